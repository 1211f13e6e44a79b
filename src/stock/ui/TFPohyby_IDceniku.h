#pragma once

#include <QDialog>
#include <QList>

#include <functional>
#include <optional>

#include "stock/ItemMovements.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QTableWidget;
namespace db {
class Database;
class Transaction;
}  // namespace db

// "Přehled pohybů daného ID z Ceníku": the document lines of one price-list item, by view
// (stock lines, live lines, all), the stock lines summed into the item's end state; stock
// lines on green, issues in red. Reads in the caller's transaction. Its changes ("Lock
// obraty", a stock price, a move) of the lines of the document the caller edits go into
// that document's held changes; those of other documents' lines take their edit locks and
// are committed at once in a unit of their own, never left in the caller's unit.
class TFPohyby_IDceniku : public QDialog {
    Q_OBJECT
public:
    TFPohyby_IDceniku(db::Database& firm, db::Transaction& tx, const QString& centre, int year,
                      QWidget* parent = nullptr);

    // Opened from the document edited in the caller's transaction.
    void setOpenDocument(const ItemMovements::Document& document);

    // Prepares the window for the item: the opening quantity and unit price as texts, the
    // caption "Přehled pohybů položky  <first>   <second>", the first view.
    void Nastav_polozku(const QString& item, const QString& openingQty, const QString& openingPrice,
                        const QString& first, const QString& second);
    void Nastav_zobrazeni(int view);
    void nextView();   // F8
    void lockLines();  // "Lock obraty"
    // "Přeřadit na jinou skladovou kartu #": the marked lines (the current one when none is
    // marked) go to the item picked in the price list, both items recounted.
    void moveLines();
    // "Zobrazit specifikaci dokladu pro toto ID": the current line's document.
    void showDocument();
    // A click on the year: the same item in the firm's database of the year before, in a
    // window of its own with its own connection; refused when this window's database is not
    // named by its year, reported when that year's database is missing.
    void previousYear();
    bool isPreviousYear() const { return previousYear_; }
    int year() const { return year_; }
    // The current line's stock price (or stock unit price) as typed; the next line follows.
    void setLinePrice(bool unitPrice);
    std::function<std::optional<QString>()> askPrice;  // "Nová skladová cena"; tests answer it
    std::function<QString()> pickItem;                 // the price list in pick mode
    // The warehouse whose card the summary counts and a move recounts; the current one by
    // default.
    QString sklad;

    // How the window is shown: modally by default; tests look at it instead.
    static std::function<void(TFPohyby_IDceniku&)>& showWindow();

    const QList<ItemMovements::Line>& lines() const { return lines_; }
    const ItemMovements::Summary& summary() const { return summary_; }
    QLineEdit* summaryEdit(const QString& name) const;

    QComboBox* ComboBox1 = nullptr;  // the view
    QTableWidget* DBGrid1 = nullptr;
    QLabel* yearLabel = nullptr;
    QMenu* PopupMenu1 = nullptr;

private:
    void changed();
    void fill();
    void showSummary();

    db::Database& firm_;
    db::Transaction& tx_;
    QString centre_;
    int year_;
    bool previousYear_ = false;
    QWidget* summaryPanel_ = nullptr;
    ItemMovements movements_;
    QString item_;
    QList<ItemMovements::Line> lines_;
    ItemMovements::Summary summary_;
};

// The movements of the item with the name and opening state of its card in the warehouse,
// shown modally; nothing for an empty item. `openDocument`: the document edited in `tx`, when
// opened from it.
void ZobrazPohybyPolozky(db::Database& firm, db::Transaction& tx, const QString& centre, int year,
                         const QString& item, const QString& warehouse, QWidget* parent,
                         const std::optional<ItemMovements::Document>& openDocument = {});
