#pragma once

#include <QDialog>

#include "documents/linedialogs/LineBulkChange.h"

class QCheckBox;
class QLineEdit;

// The bulk-change dialog of the lines window: which of four line columns to set and to
// what. An input is enabled while its box is ticked (the unit's input starts disabled).
class Thz_specifikace : public QDialog {
    Q_OBJECT
public:
    explicit Thz_specifikace(QWidget* parent = nullptr);

    // The ticked changes.
    LineBulkChange changes() const;
    QCheckBox* Z[4] = {};
    QLineEdit* str[4] = {};

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
