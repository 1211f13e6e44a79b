#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// "Změna ID v databázi": asks for the new ID when a list renames a key. OK with an empty
// input counts as Storno. The caller may limit the input's length through NewID.
class TDNewID : public QDialog {
    Q_OBJECT
public:
    explicit TDNewID(QWidget* parent = nullptr);

    QLineEdit* NewID = nullptr;
    QPushButton* OK = nullptr;
    QPushButton* Storno = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};
