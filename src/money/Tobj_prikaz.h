#pragma once

#include <QDate>
#include <QSet>

#include <functional>
#include <QString>
#include <QStringList>

#include "platform/decimal/Decimal.h"

class DialogService;
namespace db {
class Database;
class Transaction;
}  // namespace db

// A payment order (PRIKAZ with its items in DPRIKAZ) on a firm database, without windows:
// made for the marked documents of a document list (NovyPrikaz, NovaPolozka per payment,
// FinalizePrikaz), or found again and written for the bank (LocatePrikaz, ExportUDR1).
class Tobj_prikaz {
public:
    // kodyBank: the known bank codes (OvereniUctu::KodyBank of the system database).
    Tobj_prikaz(db::Database& firm, db::Transaction& tx, QSet<QString> kodyBank,
                DialogService& dialogs);

    // Starts a new order numbered after the highest one of the cost centre; it stays pending
    // (and is removed by FinalizePrikaz) until its first item is written.
    void NovyPrikaz(const QString& ucet, const QString& kodBanky, const QString& stred);
    // Adds an item to the current order; nothing when the amount is not positive or the account
    // or the bank code is empty. A bad account, code or symbol is warned about, the item is
    // written all the same (the export refuses it later).
    void NovaPolozka(const QString& ucet, const QString& kodBanky, const Decimal& castka,
                     const QString& vs, const QString& ks, const QString& ss, const QString& text,
                     const QString& poznamka);
    // The sum of the current order's items, stored as its CELKOVA_CASTKA when it differs.
    Decimal GetSumaPrikazu();
    // Removes a pending order without items and commits.
    void FinalizePrikaz();
    // Makes the order current; true when it exists.
    bool LocatePrikaz(const QString& stred, int cislo);
    // True when every item of the current order passes the account, bank-code and symbol checks
    // and pays out no negative amount.
    bool KontrolaUctu();
    // Writes "prikaz_domaci_det.csv" and "prikaz_domaci_hlav.csv" into the folder; an empty
    // guid gets a new one. The old pair is removed first, its header before its items, so a
    // refused export leaves none and an export stopped at any step leaves no header without
    // its own items; an old header that cannot be removed fails the export, its items kept.
    bool ExportUDR1(const QString& folder, QString& guid, const QDate& dnes = QDate::currentDate());
    // True when the folder holds a whole pair of export files of the export `guid`: the header
    // names it and its total is the sum of the items beside it (a reader never takes a new file
    // with an old partner, or one alone).
    static bool PairBelongsTogether(const QString& folder, const QString& guid);

    static bool JenCislice(const QString& text);

    int cislo() const { return cislo_; }
    const QString& stred() const { return stred_; }
    // The lines KontrolaUctu built, one per item with its faults.
    const QStringList& log() const { return log_; }

    static QString souborPolozek() { return QStringLiteral("prikaz_domaci_det.csv"); }
    static QString souborHlavicky() { return QStringLiteral("prikaz_domaci_hlav.csv"); }

    // Test hook: runs between the removals of the old pair's two files, where a program
    // killed half-way stops.
    std::function<void()> afterFirstRemoval;

private:
    // False (nothing removed) when the header cannot be removed.
    bool removePair(const QString& hlav, const QString& det);

    struct Polozka {
        int poradi = 0;
        QString ucet, kodBanky, vs, ss, ks, popis;
        Decimal castka;
    };
    QList<Polozka> polozky();

    db::Database& firm_;
    db::Transaction& tx_;
    QSet<QString> kodyBank_;
    DialogService& dialogs_;
    QString stred_;
    int cislo_ = 0;
    int dalsiPoradi_ = 1;
    bool ceka_ = false;
    QStringList log_;
};
