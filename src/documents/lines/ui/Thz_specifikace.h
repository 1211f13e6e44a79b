#pragma once

#include <QDialog>

#include <optional>

#include "documents/lines/SpecifikaceDokladu.h"

class QCheckBox;
class QLineEdit;

// The bulk change of the lines window: which of four line columns to set and to what.
class Thz_specifikace : public QDialog {
    Q_OBJECT
public:
    explicit Thz_specifikace(QWidget* parent = nullptr);
    // The ticked columns with their values; nothing when none is ticked.
    std::optional<SpecifikaceDokladu::BulkChange> change() const;

    QCheckBox* Z[4] = {};
    QLineEdit* str[4] = {};
};
