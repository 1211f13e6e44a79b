#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;

// "Vygenerovat výkaz DPH": picks one VAT period of the offered items.
class TVyb_dph : public QDialog {
    Q_OBJECT
public:
    explicit TVyb_dph(QWidget* parent = nullptr);
    // Fills the period box with the items and selects the first.
    void setItems(const QStringList& items);
    QString picked() const;
    bool onlyCurrentCentre() const;

    QComboBox* ComboBox1;
    QCheckBox* CHB1;
};
