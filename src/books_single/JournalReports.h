#pragma once

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

#include "platform/db/Value.h"

class DialogService;
namespace db {
class Database;
class Transaction;
}  // namespace db

// The data of the journal's prints: the rows each print runs over (a select of JDENIK with
// bound values), the report variables it sets (`Promenne_sestav` by index), and the recounts
// two of them write first. The codes of the definitions in SESTAVY are the prints' own.
class JournalReports {
public:
    JournalReports(db::Database& firm, db::Transaction& tx) : firm_(firm), tx_(tx) {}

    struct Print {
        QString code;                         // SESTAVY.ID_DATABAZE of the definitions
        QString select;                       // the rows of the print
        QHash<QString, db::Value> params;
        QHash<int, QString> variables;        // report variables by index
    };

    // "Tisk obratů tohoto typu POHYBU" (JDENIK_F1): the period's rows with the opening sums
    // before it. The caller recounts the year first (recountBalance), before the period is asked.
    std::optional<Print> movementTypeTurnover(const QString& pohyb, int year, const QDate& from,
                                              const QDate& to);
    // The running balance KONC_STAV and the channel columns of the movement type's rows of the
    // year, in one statement (its own unit of work, committed); the number of rows written.
    qint64 recountBalance(const QString& pohyb, int year);
    // "Tisk obratů tohoto KONTA" (JDENIK_F2).
    std::optional<Print> entryTypeTurnover(const QString& konto, int year, const QDate& from,
                                           const QDate& to);
    // "Tisk celkových obratů pro všechna  KONTA" (JKONTO_F1): OBRATY_PRIJEM and OBRATY_VYDEJ of
    // every entry type from the period's rows (committed); entry types of the rows that JKONTO
    // lacks are reported once.
    Print entryTypesTurnover(const QDate& from, const QDate& to, DialogService& dialogs);
    // "Finanční uzávěrka" (JDENIK_F3).
    Print financialClosing(const QDate& from, const QDate& to);
    // "Tisk sumací jednotlivých sloupců v deníku" (JDENIK_F4).
    Print columnSums(int year);
    // The cash voucher of a row (JDENIK_V for an expense, JDENIK_P otherwise); its empty VAT
    // columns of the side are stored as 0 first. An amount of 1 000 000 000 or more cannot be
    // written in words: std::out_of_range with the reason, nothing written.
    std::optional<Print> voucher(qint64 aic);

    static QString period(const QDate& from, const QDate& to);

private:
    QString name(const QString& table, const QString& id);
    // The messages naming the period's entry types that JKONTO lacks, in the walk's order.
    QStringList missingEntryTypes(const QDate& from, const QDate& to);

    db::Database& firm_;
    db::Transaction& tx_;
};
