#pragma once

#include <QDialog>

// The double-entry books' choice dialog: created once at start, when the start went through,
// and kept for the whole run. The books fill it with their choices when they land.
class TFVyberCo : public QDialog {
    Q_OBJECT
public:
    explicit TFVyberCo(QWidget* parent = nullptr);
};
