#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class QLineEdit;
namespace db {
class Database;
class Transaction;
}  // namespace db

// "Přenos do JUCTO": the movement type of the journal rows a transfer of documents or bank
// lines writes. With Typ_pohybu set, the F2 pick offers only movement types of that TYP.
class Tdgetparams_prenosbankajucto : public QDialog {
    Q_OBJECT
public:
    Tdgetparams_prenosbankajucto(db::Database& firm, db::Transaction& tx, QWidget* parent = nullptr);

    QString Typ_pohybu;
    QLineEdit* Pohyb = nullptr;
    // The movement type chosen; empty when the dialog was cancelled.
    QString movementType() const;
    // The movement-type pick (the main window's by default); tests replace it.
    std::function<QString(const QString& type)> pick;

    void leavePohyb();
    void bt_provestClick();

private:
    db::Database& firm_;
    db::Transaction& tx_;
};
