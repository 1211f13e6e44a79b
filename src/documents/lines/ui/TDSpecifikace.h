#pragma once

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>

#include "documents/DocumentRates.h"
#include "documents/lifecycle/DocumentKey.h"
#include "shell/mainwindow/ModuleOpening.h"

class CenikLookup;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableWidget;
class LinesWindowRules;
class TFPolozkaSpecifikace;
namespace db {
class Database;
class Dataset;
class Transaction;
}  // namespace db

// "Specifikace dokladu": the lines of one document. Lines are added (F4, one after another
// until the editor is closed without saving), inserted, edited, deleted and moved; the popup
// offers fee lines, bulk changes, the take-over of another document's lines, deleting all
// lines and the workbook export. Every change is held in the caller's transaction until its
// save (LinesWindowRules): the open window holds no line row.
class TDSpecifikace : public QDialog {
    Q_OBJECT
public:
    using AskText = std::function<std::optional<QString>(
        const QString& caption, const QString& prompt, const QString& proposal)>;
    TDSpecifikace(db::Database& firm, db::Transaction& tx, const DocumentKey& key, bool editable,
                  QWidget* parent = nullptr);
    ~TDSpecifikace() override;

    // The line editor: shows the line (insert or edit state), true when saved. The program's
    // editor by default; tests put their own.
    std::function<bool(db::Dataset& line)> lineEditor;
    AskText askText;                                          // one-line input
    std::function<bool(const QString& warning)> confirmCode;  // the confirmation code
    std::function<void(const QString& path)> openFile;        // opens the exported workbook
    // The document's own rates, at which lines take an item's rate class and fee lines the
    // basic rate; the opener sets them from the header it edits, else the stored header's.
    std::optional<DocumentRates> rates;

    LinesWindowRules& lines() { return *lines_; }
    int currentPoradi() const;
    void setCurrentPoradi(int poradi);
    bool Editace = false;
    bool AutomatickyNovy = false;
    // A posted line is marked as waiting for the stock update (AKTUALIZUJ "T"); a window that
    // updates the stock of all its lines itself turns this off.
    bool markPostedLines = true;

    void BDalsiClick();
    void BOpravaClick();
    void BVlozitClick();
    void BSmazatClick();
    void moveLine(bool up);
    void BHromSlevaClick();
    void BHledejClick();
    void BParametryClick();
    void mnu_remaClick();
    void mnu_prevzitClick();
    // "Hromadné změny": the ticked line columns set on the selected lines (or the current one).
    void mnu_hromadne_zmenyClick();
    std::function<bool(QDialog& dialog)> showDialog;  // modal by default; tests answer it
    void mnu_initClick();
    // F9: the price-list movements of the current line's item.
    void Zobrazpohybyttopolokyvcenku1Click();
    // The workbook of the lines (extended: with the items' codes and notes); its path.
    QString exportXls(bool extended, const QString& folder = {});

    QTableWidget* DBGrid1 = nullptr;
    QPushButton* BDalsi = nullptr;
    QPushButton* BVlozit = nullptr;
    QPushButton* BOprava = nullptr;
    QPushButton* BSmazat = nullptr;
    QPushButton* BParametry = nullptr;
    QPushButton* BHromSleva = nullptr;
    QPushButton* Bt_ulozit = nullptr;
    QPushButton* Button7 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QPushButton* BHledej = nullptr;
    QMenu* PopupMenu1 = nullptr;

    static QString presetLayout();
    // The grid's columns: "Uložení nastavení zobrazení" into the user's profile (section
    // "Specifikace" + kind), "Načti přednastavené" from the built-in preset, "Ulož jako
    // přednastavené" as preset text on the clipboard (returned).
    void Uloennastavenzobrazen1Click();
    void Natipednastaven1Click();
    QString Ulojakopednastaven1Click();
    QStringList columns() const { return columns_; }
    // The rate that replaces the item's own on lines filled from the price list while a
    // document of a kind with a preset rate is edited; empty otherwise.
    static inline QString PredvolenaSazbaDPH;
    // The line parameters of the program (the opener's), or these when there is none.
    static ModuleOpening::LineParams& lineParams();

protected:
    void showEvent(QShowEvent* event) override;
    // Called once after every refill of the grid (a line added, changed or removed).
    virtual void filled() {}
    // The lines as the grid shows them.
    const LinesWindowRules& lines() const { return *lines_; }

private:
    // The line editor on the line, posted when it is left with OK; a post the database
    // refuses (said) opens the editor again on the line as typed. False when cancelled.
    bool editAndPost(db::Dataset& line);
    void fill();
    void applyLayout(const struct GridLayout& layout);
    QString layoutSection() const;
    bool editWithProgramEditor(db::Dataset& line);
    // `rates`, else those of the stored header (today's without one). Throws
    // Tobj_dph::MissingRate when the firm has no rate for the document's date.
    DocumentRates documentRates();
    std::optional<QString> ask(const QString& caption, const QString& prompt,
                               const QString& proposal);

    db::Database& firm_;
    db::Transaction& tx_;
    std::unique_ptr<LinesWindowRules> lines_;
    std::unique_ptr<CenikLookup> lookup_;
    std::unique_ptr<TFPolozkaSpecifikace> editor_;
    QStringList columns_;
};

// Opens the lines window of the document modally; true when it was closed with OK.
bool ZobrazSpecifikaciDokladu(db::Database& firm, db::Transaction& tx, const DocumentKey& key,
                              bool editable, QWidget* parent = nullptr);
