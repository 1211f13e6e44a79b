#include "documents/ui/DocumentWindows.h"

#include "documents/DocumentKinds.h"
#include "documents/lifecycle/ListDocumentLocks.h"
#include "documents/lifecycle/ui/DocumentListWindow.h"
#include "documents/lines/ui/TDSpecifikace.h"
#include "documents/serial/Tobj_sn.h"
#include "documents/ui/TDP_doklady2.h"
#include "platform/dialogs/DialogService.h"
#include "stock/ui/StockWindowHooks.h"
#include "shell/mainwindow/ui/ModuleOpener.h"

void RegisterDocumentWindows(ModuleOpener& opener) {
    const auto factory = [](ListWindowEnv env, const Tdatapohled& view,
                            QWidget* owner) -> TDataPohled0* {
        return new TDP_doklady2(std::move(env), view, owner);
    };
    for (const DocumentKind& kind : DocumentKinds()) opener.setWindowClass(kind.code, factory);
    // The documents of the whole firm, every kind and cost centre.
    opener.setWindowClass(QStringLiteral("DOKLADY"), factory);
    // The stock windows show a document's lines and an item's serial numbers through these.
    StockWindowHooks& stock = StockWindowHooks::get();
    stock.showDocumentLines = [](db::Database& firm, db::Transaction& tx, const QString& centre,
                                 const QString& kind, const QString& number, QWidget* parent) {
        ZobrazSpecifikaciDokladu(firm, tx, {centre, kind, number}, false, parent);
    };
    // Their changes of other documents' lines take the documents' edit locks first, as the
    // document list's functions do.
    stock.documentLocks = [](const QList<ItemMovements::Document>& documents,
                             const std::function<void(const QList<ItemMovements::Document>&)>& work) {
        ListDocumentLocks held(DocumentListWindow::editLocks(),
                               ModuleOpener::programEnv().lockOwner());
        QList<DocumentKey> keys;
        for (const ItemMovements::Document& d : documents) keys << DocumentKey{d.stred, d.kind, d.number};
        QList<ItemMovements::Document> taken;
        for (const DocumentKey& k : held.take(keys, DialogService::instance()))
            taken << ItemMovements::Document{k.stred, k.kind, k.number};
        work(taken);
    };
    stock.showSerialNumbers = [](db::Database& firm, db::Transaction& tx, const QString& centre,
                                 const QString& item, DialogService& dialogs) {
        Tobj_sn(firm, tx).ZobrazObratySN(centre, item, dialogs);
    };
}
