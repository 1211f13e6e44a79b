#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

#include "core/catalogue/EditLock.h"
#include "core/dbhelpers/StoredRow.h"
#include "platform/decimal/Decimal.h"

class TZamek;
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
    bool operator==(const TemplateRow&) const = default;
};

// The posting templates as their windows change them (VZTAH with its rows DVZTAH): the edit
// of one template, the change of a template's ID everywhere it is used, the check of the
// accounts against the chart, and the copy of rows. Each change is one unit of work.
// A stored template is edited under its edit lock and saved by what changed since it was
// read: the header columns the user changed and the rows removed, changed (renumbered
// included) or added, each checked against the stored row, so a change another workstation
// made meanwhile is kept or the save is refused with the reason.
class PostingTemplateEdit {
public:
    // Without a lock object nothing is locked (the changes are still checked at the save).
    explicit PostingTemplateEdit(db::Database& firm, TZamek* locks = nullptr,
                                 QString userId = {});

    // The edit lock's key of a template.
    static QString lockId(const QString& id);

    // The TYP_<series> columns, in the order of the window's check boxes with their captions.
    static const QList<std::pair<QString, QString>>& seriesFlags();
    // The amount codes with the labels of the row dialog.
    static const QList<std::pair<QString, QString>>& amountCodes();

    // A new header row: every series flag 'F'.
    void prepareNew(db::Dataset& header);
    // Takes the edit lock of the template with the ID. False, with refusal(), when another
    // user holds it: it is not to be edited then.
    bool lock(const QString& id);
    // Takes the lock unless lock() took it, then reads the rows; empty series flags become 'F'.
    bool open(db::Dataset& header);
    const QString& refusal() const { return refusal_; }
    // The key of the lock the record window renews; empty when none is held.
    QString lockKey() const { return lock_.held() ? lock_.id() : QString(); }
    bool isNew() const { return isNew_; }

    // The rows in their order; save() numbers them 1, 2, ... in this order.
    QList<TemplateRow> rows;
    TemplateRow newRow() const;  // PORADI the last + 1, KOEF 100, flags off
    // Whether `rows` differ from the stored rows (a row added, changed, moved or removed).
    bool rowsChanged() const { return rows != stored_; }
    // A variable account applies to an expense (MD 5xx) or revenue (DAL 6xx) account only.
    static bool mayVaryMd(const QString& md) { return md.trimmed().startsWith(u'5'); }
    static bool mayVaryDal(const QString& dal) { return dal.trimmed().startsWith(u'6'); }

    // Header and rows in one unit of work; a new template's ID must be free ("Toto ID již v
    // databázi existuje ..." thrown as db::Error, nothing written). A template renamed or
    // removed meanwhile, a row another user changed, or the lock held by another user now:
    // db::Error with the reason, nothing written.
    void save(db::Dataset& header);

    // "Změna ID položky" in one unit of work over VZTAH, DVZTAH, DOKLADY, POKLADNA and BANKA,
    // the new ID upper-cased; false with the refusal in `message` when the new ID is taken or
    // empty, or when another user has the template open.
    bool changeId(const QString& oldId, const QString& newId, QString& message);
    // The rows of a template copied under another ID, in the caller's transaction.
    void copyRows(db::Transaction& tx, const QString& fromId, const QString& toId);
    // "Kontrola existence účtů v účetní osnově": per template (ID order) with an account of
    // its rows missing from the chart, the lines "Účet <account> neexistuje " (each account
    // looked up once; "000.0000" passes).
    QList<std::pair<QString, QStringList>> missingAccounts();

private:
    QList<TemplateRow> readRows(db::Transaction& tx, const QString& id);
    void touchHeader(db::Transaction& tx);
    void writeRows(db::Transaction& tx, const QString& id);

    db::Database& db_;
    TZamek* locks_;
    QString userId_;
    EditLock lock_;
    QString refusal_;
    QString id_;
    bool isNew_ = false;
    QList<TemplateRow> stored_;  // the rows as read or last saved
    StoredRow storedHeader_;
};
