/*
 * Lists posting templates and edits them in the Tzaz_dvztah record window through a
 * PostingTemplateEdit that exists for one edit only and is detached from the window afterwards.
 * Editing an existing template first takes its edit lock by ID, and a refusal is shown instead of
 * opening the window. The functions menu adds the ID change, a check of the templates' accounts
 * against the chart that opens each template with missing accounts for editing in turn, and an XML
 * export of the marked templates into a file named by date and time. Copying a template also
 * copies its rows.
 */
#include "books_double/ui/Tdp_vztah2.h"

#include <QDateTime>
#include <QDir>
#include <QLineEdit>
#include <QMenu>

#include "books_double/PostingTemplateEdit.h"
#include "books_double/Tobj_predkontace.h"
#include "books_double/ui/Tzaz_dvztah.h"
#include "core/files/ExportFolder.h"
#include "core/files/FilesUtils.h"
#include "platform/db/Dataset.h"
#include "platform/db/Error.h"
#include "platform/dialogs/DialogService.h"
#include "shell/list/ListModel.h"
#include "shell/list/RecordWindowLogic.h"
#include "shell/mainwindow/ui/TFmain.h"

Tdp_vztah2::Tdp_vztah2(ListWindowEnv env, const Tdatapohled& view, QWidget* parent)
    : IdKeyedList(std::move(env), view, parent), record_(new Tzaz_dvztah(this)) {
    setObjectName(QStringLiteral("Tdp_vztah2"));
    addFunction(QStringLiteral("Změna ID položky"), QStringLiteral("ZmenaIDpolozky1"),
                [this] { ZmenaIDpolozky1Click(); });
    addFunction(QStringLiteral("Kontrola existence účtů v účetní osnově"),
                QStringLiteral("KontrolaUctu1"), [this] { KontrolaUctu1Click(); });
    // The database functions follow the separator of the functions menu.
    auto* xml = new QAction(QStringLiteral("Export vybraných položek do XML"), this);
    xml->setObjectName(QStringLiteral("ExportXML1"));
    connect(xml, &QAction::triggered, this, [this] { ExportXML1Click(); });
    functionsMenu()->addAction(xml);
}

TZamek* Tdp_vztah2::editLocks() const {
    // Locks set from outside win; otherwise the main window's are used, and null when there is no
    // main window.
    return locks ? locks : (Fmain ? Fmain->zamek() : nullptr);
}

void Tdp_vztah2::bt_dalsiClick() {
    if (!isEnabled("bt_dalsi")) return;
    TDataPohledSeznam::bt_dalsiClick();
    try {
        PostingTemplateEdit edit(database(), editLocks(), logic().env().editLockHolder());
        record_->setEdit(&edit);
        // prepareNew fills the fresh row before the window shows it; the stack-held edit is
        // detached on both the normal path and the error path.
        editNewIn(*record_, [&edit](db::Dataset& row) { edit.prepareNew(row); });
        record_->setEdit(nullptr);
    } catch (const db::Error& e) {
        record_->setEdit(nullptr);
        logic().dialogs().error(RecordWindowLogic::errorText(e));
    }
}

bool Tdp_vztah2::editCurrent() {
    bool saved = false;
    try {
        PostingTemplateEdit edit(database(), editLocks(), logic().env().editLockHolder());
        // The lock is taken by the current ID before the window opens. When it is refused, the
        // text is shown and the method returns before anything is attached to record_.
        if (!edit.lock(currentValue(QStringLiteral("ID")))) {
            logic().dialogs().showMessage(edit.refusal());
            return false;
        }
        record_->setEdit(&edit);
        record_->Klic_zamku = edit.lockKey();
        record_->setLocks(editLocks());
        saved = editCurrentIn(*record_, [&edit](db::Dataset& row) { edit.open(row); });
    } catch (const db::Error& e) {
        logic().dialogs().error(RecordWindowLogic::errorText(e));
    }
    // Clearing here, after the try, covers success and error alike.
    record_->Klic_zamku.clear();
    record_->setEdit(nullptr);
    return saved;
}

void Tdp_vztah2::bt_opravaClick() {
    if (!isEnabled("bt_oprava")) return;
    if (currentValue(QStringLiteral("ID")).isEmpty()) return;
    TDataPohledSeznam::bt_opravaClick();
    editCurrent();
}

void Tdp_vztah2::Kopie_detailu(const QString& oldId, const QString& newId) {
    PostingTemplateEdit(database()).copyRows(tx(), oldId, newId);
}

void Tdp_vztah2::ZmenaIDpolozky1Click() {
    const QString oldId = currentValue(QStringLiteral("ID"));
    if (oldId.isEmpty()) return;
    // The new ID is trimmed and upper-cased, so " ab1 " becomes "AB1"; a blank answer cancels.
    const QString newId = newIdFromUser().trimmed().toUpper();
    if (newId.isEmpty()) return;
    // The list's transaction holds nothing of the templates while the change runs.
    if (tx().isActive()) tx().commitRetaining();
    QString message;
    bool ok = false;
    try {
        ok = PostingTemplateEdit(database(), editLocks(), logic().env().editLockHolder())
                 .changeId(oldId, newId, message);
    } catch (const db::Error& e) {
        message = RecordWindowLogic::errorText(e);
    }
    // An empty message shows no dialog.
    if (!message.isEmpty()) logic().dialogs().showMessage(message);
    logic().incrementCounter();
    Nacti_data();
    // After success the list stands on the new ID, otherwise on the old one.
    standOn(ok ? newId : oldId);
}

void Tdp_vztah2::KontrolaUctu1Click() {
    QList<std::pair<QString, QStringList>> missing;
    try {
        missing = PostingTemplateEdit(database()).missingAccounts();
    } catch (const db::Error& e) {
        logic().dialogs().error(e.message());
        return;
    }
    for (const auto& [id, lines] : missing) {
        // Each missing account is a line of its own, ended by "\r".
        logic().dialogs().showMessage(lines.join(QStringLiteral("\r")) + QStringLiteral("\r"));
        // Each template is reported first. When it is in the current list, its edit window opens
        // before the next report; a template the list does not show is only reported.
        if (standOn(id)) editCurrent();
    }
    logic().dialogs().showMessage(QStringLiteral("Kontrola předkontací je ukončena"));
}

void Tdp_vztah2::ExportXML1Click() {
    QStringList ids = markedOrCurrent(QStringLiteral("ID"));
    // Rows with an empty ID are dropped, and when none remain nothing is exported.
    ids.removeAll(QString());
    if (ids.isEmpty()) return;
    // A folder set from outside wins over the shared export folder; an empty result or a failed
    // mkpath stops the export.
    const QString folder = exportFolder.isEmpty() ? ExportFolder::ensure() : exportFolder;
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        logic().dialogs().error(QStringLiteral("Složku pro export nelze vytvořit."));
        return;
    }
    // The file name is built from the current date and time, so each export writes a new file.
    const QString file = QDir(folder).filePath(ExpandDateTemplate(
        QStringLiteral("$R-$MM-$DD $HH-$NN-$SS predkontace.xml"), QDateTime::currentDateTime()));
    Tobj_predkontace templates(database(), logic().dialogs());
    // Only a successful export produces a message here.
    if (templates.ExportXML(file, ids))
        logic().dialogs().showMessage(QStringLiteral("Soubor byl uložen do souboru ") + file);
}
