#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

#include "platform/decimal/Decimal.h"

namespace db {
class Database;
class Dataset;
class Transaction;
}  // namespace db

// One row of a posting template (DVZTAH).
struct TemplateRow {
    int poradi = 0;
    QString polozka;  // amount code: Z0, Z5, Z2, D5, D2, CB, CD, CS, ZA
    QString md, dal;
    Decimal koef = Decimal::fromInt(100);
    bool varMd = false, varDal = false;
};

// The posting templates as their windows change them (VZTAH with its rows DVZTAH): the edit
// of one template, the change of a template's ID everywhere it is used, the check of the
// accounts against the chart, and the copy of rows. Each change is one unit of work.
class PostingTemplateEdit {
public:
    explicit PostingTemplateEdit(db::Database& firm);

    // The TYP_<series> columns, in the order of the window's check boxes with their captions.
    static const QList<std::pair<QString, QString>>& seriesFlags();
    // The amount codes with the labels of the row dialog.
    static const QList<std::pair<QString, QString>>& amountCodes();

    // A new header row: every series flag 'F'.
    void prepareNew(db::Dataset& header);
    // The rows of the header's template; empty series flags become 'F'.
    void open(db::Dataset& header);
    bool isNew() const { return isNew_; }

    // The rows in their order; save() numbers them 1, 2, ... in this order.
    QList<TemplateRow> rows;
    TemplateRow newRow() const;  // PORADI the last + 1, KOEF 100, flags off
    // A variable account applies to an expense (MD 5xx) or revenue (DAL 6xx) account only.
    static bool mayVaryMd(const QString& md) { return md.trimmed().startsWith(u'5'); }
    static bool mayVaryDal(const QString& dal) { return dal.trimmed().startsWith(u'6'); }

    // Header and rows in one unit of work; a new template's ID must be free ("Toto ID již v
    // databázi existuje ..." thrown as db::Error, nothing written).
    void save(db::Dataset& header);

    // "Změna ID položky" in one unit of work over VZTAH, DVZTAH, DOKLADY, POKLADNA and BANKA,
    // the new ID upper-cased; false with the refusal in `message` when the new ID is taken or empty.
    bool changeId(const QString& oldId, const QString& newId, QString& message);
    // The rows of a template copied under another ID, in the caller's transaction.
    void copyRows(db::Transaction& tx, const QString& fromId, const QString& toId);
    // "Kontrola existence účtů v účetní osnově": per template (ID order) with an account of
    // its rows missing from the chart, the lines "Účet <account> neexistuje " (each account
    // looked up once; "000.0000" passes).
    QList<std::pair<QString, QStringList>> missingAccounts();

private:
    db::Database& db_;
    QString id_;
    bool isNew_ = false;
};
