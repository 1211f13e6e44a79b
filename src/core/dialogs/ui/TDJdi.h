#pragma once

#include <QDialog>

#include "core/dialogs/GoToSearch.h"

class ListRows;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "Jdi na ...": moves a list to the first row whose key column begins with the typed text.
class TDJdi : public QDialog {
    Q_OBJECT
public:
    explicit TDJdi(QWidget* parent = nullptr);

    void Nastav(ListRows& rows, const QString& keyColumn, KeyKind kind);
    // The search of the OK button; true when a row was found.
    bool NajdiKlic();

    QLabel* Label1 = nullptr;
    QLabel* Lab_klic = nullptr;
    QLineEdit* Edit_jdina = nullptr;
    QCheckBox* chb_start = nullptr;
    QPushButton* Butt_OK = nullptr;
    QPushButton* Butt_zrusit = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ListRows* rows_ = nullptr;
    QString keyColumn_;
    KeyKind kind_ = KeyKind::Any;
};
