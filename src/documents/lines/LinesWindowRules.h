#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>
#include <optional>

#include "documents/lifecycle/DocumentKey.h"
#include "platform/db/Value.h"
#include "platform/decimal/Decimal.h"

class DialogService;
namespace db {
class Database;
class Dataset;
class Transaction;
}  // namespace db

// The lines (POHYB rows) of one document and what the lines window does with them: new,
// inserted, moved and deleted lines, a discount on all lines, the fee lines of electro-waste
// items, the take-over of another document's lines, the search. A change is not written
// into the caller's transaction while the window is open: it is tried there (under a
// savepoint taken back at once) and held until the save (db::Transaction::holdUntilSave),
// so an open document holds none of its line rows. The lines are read through the held
// changes. The save (or the commit of the caller's transaction) writes them line by line,
// in order; a rollback drops them. A change that fails is neither held nor shown.
class LinesWindowRules {
public:
    LinesWindowRules(db::Database& firm, db::Transaction& tx, DocumentKey key, QString sklad,
                     DialogService& dialogs);
    ~LinesWindowRules();

    // The lines in PORADI order, read again by reload().
    void reload();
    int count() const { return int(rows_.size()); }
    const QStringList& fields() const { return fields_; }
    db::Value value(int row, const QString& field) const;
    int poradi(int row) const { return int(value(row, QStringLiteral("PORADI")).toInt()); }
    // The sum of a column over the lines as last read (null as 0).
    Decimal sum(const QString& field) const;
    int rowOf(int poradi) const;  // -1 when absent
    const DocumentKey& key() const { return key_; }

    // A new line at the position, appended with the document's keys (the editor fills it).
    std::unique_ptr<db::Dataset> newLine(int poradi, bool rozpustitF = true);
    // The line at the position in edit state.
    std::unique_ptr<db::Dataset> editLine(int poradi);
    // The line from newLine or editLine as the user left it: held as an insert of the line
    // or an update of its changed columns. Marked as waiting for the stock update first
    // (AKTUALIZUJ "T") when `markChanged`. A write the database refuses (a row another
    // workstation holds) is said as a save says it and nothing is held: false.
    bool post(db::Dataset& line, bool markChanged = true);
    // Another write of this document's lines, held as the commands above are: tried now,
    // run again at the save. It must capture values, not this object.
    void hold(std::function<void()> write);
    int nextPoradi() const;  // last PORADI + 1, 1 for a document without lines

    // Opens a gap at the position (the line there and those after move one down).
    void openGap(int poradi);
    // Swaps the line with its neighbour through the free position 0; the moved line's new
    // position (unchanged at the first line up or the last down).
    int move(int poradi, bool up);
    // False (and the database's reason shown) when the line could not be deleted.
    bool remove(int poradi);
    void removeAll();

    // The discount (signed per cent) typed for all lines: blanks and "%" dropped; empty means
    // nothing. A text that is no number is reported and nothing changes. True when applied.
    bool applyDiscount(const QString& typed);
    // One fee line per electro-waste code of the lines' items (summed quantities), at the
    // basic VAT rate given (the one in force for the document). Lines whose item has no code
    // are reported. The number of fee lines made.
    int addRemaLines(Decimal basicRate);
    // Appends the lines of another document of the cost centre behind these. The kind must be
    // a document kind. The number of lines taken over.
    int takeOver(const QString& kind, const QString& number);
    // The first line from `fromRow` on whose item number or text contains the text (Czech
    // upper case); the last line when none does.
    int search(const QString& text, int fromRow) const;

private:
    std::unique_ptr<db::Dataset> lineDataset(int poradi);
    void readRows();
    // Held statements over this document's lines, each with its own extra parameters.
    void holdStatements(const QString& sql, QList<QList<std::pair<QString, db::Value>>> extras);
    void holdInserts(QList<QHash<QString, db::Value>> rows);

    db::Database& firm_;
    db::Transaction& tx_;
    DocumentKey key_;
    QString sklad_;
    DialogService& dialogs_;
    QStringList fields_;
    QVector<QVector<db::Value>> rows_;
};
