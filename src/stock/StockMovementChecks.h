#pragma once

#include <QString>
#include <QStringList>

namespace db {
class Database;
class Transaction;
}  // namespace db

// The maintenance checks of the document lines (POHYB) of a cost centre: lines naming an item
// the price list lacks, lines without their document's header, the repair of the lines' item
// type from the price list (OpravaTypuPolozky, also run by the price list after an item is
// saved) and the renaming of item IDs by the lines' texts. Each check is a few set-based
// statements, not a look-up per line; every value is bound.
class StockMovementChecks {
public:
    StockMovementChecks(db::Database& firm, const QString& stred, const QString& sklad);

    struct Report {
        QStringList lines;     // the report file's lines
        QStringList log;       // lines for the main window's log
        QStringList messages;  // messages to show one by one
        int errors = 0;
    };

    // The lines of the item (all items of the centre when `id` is empty) take the first letter
    // of their item's type, "O" when the item is missing or has none; the centre's lines
    // without an item take "O" too. In the caller's transaction; the lines changed. With
    // `log` the check's log lines (title, each item with its letter, end) are added to it.
    static int OpravaTypuPolozky(db::Database& firm, db::Transaction& tx, const QString& stred,
                                 const QString& sklad, const QString& id,
                                 QStringList* log = nullptr);
    // The same in its own unit of work, with the check's log lines.
    Report OpravaTypuPolozky(const QString& id);

    // "Kontrola existence ID v Ceníku pro aktuální středisko": a missing item is also told
    // as the price-list look-up tells it, once per ID.
    Report checkItemIds();
    // "Kontrola existence hlavičky dokladu pro aktuální středisko".
    Report checkHeaders();
    // A missing header as the report writes it: the kind to 4 and the number to 17 characters.
    static QString headerFaultLine(const QString& kind, const QString& number);

    // "Inteligentní oprava ID(old) na ID(new) dle textu položek": in one unit of work, each
    // group of lines of one text whose newest line names NEW and older ones one other ID OLD
    // has OLD renamed to NEW; a third ID makes the group ambiguous (reported, left alone).
    // Both items of every rename are recounted.
    Report renameByText();

    static QString itemIdsReportName() {
        return QStringLiteral("Kontrola Pohyby_IDcenik x existence Cenik_ID.txt");
    }
    static QString headersReportName() {
        return QStringLiteral("Kontrola Existence hlavičky dokladu.txt");
    }

private:
    // Names the checked items on the status line, as the check walks them.
    void showCheckedItems(db::Transaction& tx);

    db::Database& db_;
    QString stred_;
    QString sklad_;
};
