#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include "documents/DocumentListLogic.h"
#include "documents/lifecycle/DocumentKey.h"
#include "shell/list/ui/TDataPohled0.h"

class QMenu;
class TZaznam1;
namespace db {
class Savepoint;
}  // namespace db

// The list window of one document kind: the kind's documents of the current cost centre,
// coloured by payment or closed state, with the derive items and the functions of the kind,
// the copy of a document with its lines, the control sums of the marked rows and F9 to the
// lines of the current document.
class TDP_doklady2 : public TDataPohled0 {
    Q_OBJECT
public:
    // What the document life cycle, derivations and the lines window plug in. An action
    // whose hook is not set stays disabled.
    struct Hooks {
        std::function<void(TDP_doklady2&)> newDocument;   // "Další" (D)
        std::function<void(TDP_doklady2&)> editDocument;  // "Oprava" (O), Enter
        std::function<void(TDP_doklady2&, const QString& target)> derive;
        std::function<void(TDP_doklady2&)> showLines;  // F9
        // Adds the list functions of the kind to the "Funkce" menu when the window is built.
        std::function<void(TDP_doklady2&, QMenu&)> functions;
        // Prepares the report variables for printing the current document ("Tisk").
        std::function<void(TDP_doklady2&)> beforePrint;
        // Prints the current document by other means than a print form (a retail sale's
        // receipt); true when it did, and "Tisk" then offers no print forms.
        std::function<bool(TDP_doklady2&)> print;
    };
    static Hooks& hooks();

    TDP_doklady2(ListWindowEnv env, const Tdatapohled& view, QWidget* parent = nullptr);
    ~TDP_doklady2() override;

    DocumentListLogic& documents() { return documents_; }
    // The document of a row of the list, read by field name (a view may order its key fields
    // as it likes); nothing for no row.
    std::optional<DocumentKey> documentKey(int row);
    QString kind() const { return documents_.kind(); }
    // The derive item of the target kind ("New_DL", "new_nab" ...), null when there is none.
    QAction* deriveItem(const QString& target) const;
    QAction* controlSumsItem() const { return Soucet; }
    QAction* linesItem() const { return Specifikace; }
    QAction* exportXmlItem() const { return ExportXml; }

    // The header window used to edit a document until the kind's own window is plugged in.
    TZaznam1& headerWindow();

    void bt_dalsiClick() override;
    void bt_opravaClick() override;
    void BT_kopieClick() override;
    void bt_TiskClick() override;
    QString Zvolit_ID_pro_kopii_automat() override;
    QString insertCopy(const QString& id,
                       const std::function<void(const QString& id)>& insert) override;
    void Kopie_detailu(const QString& oldId, const QString& newId) override;
    bool Kopie_zaznamu() override;
    void After_kopie_zmeny(const QString& newId) override;
    void afterRowsImported() override;
    void Barvy_radku(int row, MainWindowServices::CellColours& colours) override;

    void SoucetOznacenychClick();
    // Writes the marked documents (in marking order), or the current one, to a DATA_DOKLADY
    // file in the desktop's export folder.
    void ExportvybranchdokladdoXML1Click();
    void ZobrazSpecifikaciClick();
    // Sets a column of the current document and refreshes its row; the change mark toggles.
    bool ZmenitPole(const QString& column, const db::Value& value);
    // Puts the items of the "Funkce" menu into their order: derive items, spreading, lines,
    // sums, recounts, paid, bulk changes, the base's items, helper and author functions.
    void arrangeFunctions();
    // Edits the current document in the header window; the list refreshes that row only.
    // The save (header, held line changes, the header pushed into the lines, the paid state)
    // commits whole; when it fails the window stays open with the reason and nothing of it
    // stays in the shared transaction.
    bool editHeader();

protected:
    void showEvent(QShowEvent* event) override;
    // The change mark ":-)" / ";-o" flips after every change made from the window.
    void toggleMark();

private:
    void buildFunctions();
    // The save of editHeader() after the window posted the header; `unit` is released just
    // before the commit.
    void saveHeader(const DocumentKey& document, db::Savepoint& unit);

    DocumentListLogic documents_;
    std::unique_ptr<TZaznam1> header_;
    QList<QAction*> deriveItems_;
    QAction* Soucet = nullptr;
    QAction* ExportXml = nullptr;
    QAction* Specifikace = nullptr;
    bool yearChecked_ = false;
};
