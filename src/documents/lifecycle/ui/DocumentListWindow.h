#pragma once

#include <QList>

#include <functional>
#include <memory>

#include "documents/DocumentHeaderLogic.h"
#include "documents/lifecycle/DocumentEdit.h"
#include "documents/lifecycle/DocumentLifeCycle.h"
#include "documents/ui/TDP_doklady2.h"

class ModuleOpener;
class TZamek;
class TZaznam1;

// The list window of a document kind with the life cycle of its documents: a new document
// (also for another year) and an edit through the record window of the kind, each a unit of
// work under the document's edit lock; deleting with a safety copy; closing, opening and
// marking as paid.
class DocumentListWindow : public TDP_doklady2 {
    Q_OBJECT
public:
    DocumentListWindow(ListWindowEnv env, const Tdatapohled& view, QWidget* parent = nullptr);

    // "Další" (also "Doklad k jinému roku" with the year); true when saved.
    bool newDocument(int year = 0);
    // "Oprava"; true when saved.
    bool editDocument();
    void bt_zrusitClick() override;
    void Dokladkjinemuroku1Click();
    void Uzamknoutdoklad1Click() { setClosed(true); }
    void Odemknoutdoklad1Click() { setClosed(false); }
    void Nastavitdokladjakouhrazen1Click();

    // The documents of the marked rows, or of the current row when none is marked.
    QList<DocumentKey> selectedKeys();
    DocumentEdit::Env editEnv();
    DocumentHeaderLogic::Env headerEnv(db::Transaction& tx);

    // Replaceable steps (tests answer them): showing the record window over the header row
    // (true when saved), the change calculator, the one-line input.
    static std::function<bool(TZaznam1& window, db::Dataset& header)>& showRecordWindow();
    static std::function<void(Decimal amount, Decimal card)>& showCalculator();
    static std::function<std::optional<QString>(const QString&, const QString&, const QString&)>&
    askText();
    // The edit locks (the main window's by default): tests set locks(), editLocks() answers.
    static TZamek*& locks();
    static TZamek* editLocks();
    // The folder of the safety copies of deleted documents.
    static QString copiesFolder();

private:
    bool EditujDoklad(DocumentEdit& edit);
    DocumentLifeCycle::Env lifeCycleEnv();
    // Runs the action on the selected documents, shows a database error, re-reads the list.
    void onSelected(
        const std::function<void(DocumentLifeCycle&, const QList<DocumentKey>&)>& action);
    void setClosed(bool closed);
    void relocate(const DocumentKey& key);
};

// The record window of a kind (TZaznam2 and its kinds, TZaznam3 and its kinds); none for
// kinds without one.
std::unique_ptr<TZaznam1> CreateRecordWindow(const QString& kind, DocumentHeaderLogic::Env env,
                                             QWidget* parent = nullptr);

// Makes every document list a DocumentListWindow and plugs the new/edit actions and the lines
// window into the list and header windows.
void RegisterDocumentLifeCycle(ModuleOpener& opener);
