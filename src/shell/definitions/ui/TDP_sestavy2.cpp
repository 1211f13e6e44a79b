/*
 * The list of report definitions. The constructor inserts four actions at the top of the functions
 * menu, and two of them are enabled only when the `Autor` flag is set. Editing opens a SESTAVY row
 * in the record window; a new row gets the next AIC, and an author row keeps only PORADI and
 * AKTIVNI writable. A copy takes its AIC from Zvolit_ID_pro_kopii_automat, and After_kopie_zmeny
 * marks it as the user's own. The author's actions number the definitions or export them to CSV,
 * and every data action reloads the list.
 */
#include "shell/definitions/ui/TDP_sestavy2.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>

#include "core/files/FilesUtils.h"
#include "core/reports/AuthorDefinitions.h"
#include "core/reports/ReportFiles.h"
#include "core/startup/ProgramState.h"
#include "platform/db/Dataset.h"
#include "platform/db/Error.h"
#include "shell/list/RecordWindowLogic.h"
#include "shell/definitions/DefinitionRows.h"
#include "shell/definitions/ui/TZaznam_sestavy.h"

TDP_sestavy2::TDP_sestavy2(ListWindowEnv env, const Tdatapohled& view, QWidget* parent)
    : TDataPohled0(std::move(env), view, parent), record_(new TZaznam_sestavy(this)) {
    QMenu* menu = functionsMenu();
    // With an empty menu, `first` is null, and insertAction then appends; either way, the four
    // actions appear in the order of the list.
    QAction* first = menu->actions().value(0);
    auto* del = new QAction(
        QStringLiteral("Smazat tuto uživatelskou tiskovou sestavu (tj. obnovit autorskou)"), menu);
    del->setObjectName(QStringLiteral("Smazatuivatelskoutiskovousestavu1"));
    connect(del, &QAction::triggered, this, &TDP_sestavy2::Smazatuivatelskoutiskovousestavu1Click);
    auto* import = new QAction(
        QStringLiteral("Import nových autorských definic (importy dat\\sest.csv)"), menu);
    import->setObjectName(QStringLiteral("Importnovchautorskchdefinicimportydatsestcsv1"));
    connect(import, &QAction::triggered, this,
            &TDP_sestavy2::Importnovchautorskchdefinicimportydatsestcsv1Click);
    auto* number = new QAction(QStringLiteral("Vytvořit AUTOR_ID"), menu);
    number->setObjectName(QStringLiteral("VytvoitAUTORID1"));
    // `Autor` is read once, when the list is built.
    number->setEnabled(Autor);
    connect(number, &QAction::triggered, this, &TDP_sestavy2::VytvoitAUTORID1Click);
    auto* exportAuthor = new QAction(QStringLiteral("Export autorských sestav"), menu);
    exportAuthor->setObjectName(QStringLiteral("N3"));
    exportAuthor->setEnabled(Autor);
    connect(exportAuthor, &QAction::triggered, this, &TDP_sestavy2::N3Click);
    for (QAction* a : {del, import, number, exportAuthor}) menu->insertAction(first, a);
}

bool TDP_sestavy2::editRow(const QString& key, const QStringList& writable) {
    if (!logic().env().system || !logic().env().tx) return false;
    try {
        std::unique_ptr<db::Dataset> row =
            DefinitionRows::openRow(*logic().env().system, *logic().env().tx,
                                    QStringLiteral("SESTAVY"), QStringLiteral("AIC"), key);
        if (!row) return false;
        if (key.isEmpty())
            row->setField(QStringLiteral("AIC"),
                          DefinitionRows::nextAic(*logic().env().system, *logic().env().tx));
        // An empty list leaves every field writable.
        record_->setWritable(writable);
        return editInRecordWindow(*record_, *row);
    } catch (const db::Error& e) {
        logic().dialogs().error(RecordWindowLogic::errorText(e));
    }
    return false;
}

void TDP_sestavy2::bt_dalsiClick() {
    if (!DefinitionRows::mayChange(logic().env(), logic().dialogs())) return;
    TDataPohled0::bt_dalsiClick();
    editRow({}, {});
}

void TDP_sestavy2::bt_opravaClick() {
    if (!DefinitionRows::mayChange(logic().env(), logic().dialogs())) return;
    TDataPohled0::bt_opravaClick();
    const int row = currentRow();
    QStringList writable;
    if (logic().model().value(row, QStringLiteral("AUTORSKA")).trimmed() == QLatin1String("T")) {
        logic().dialogs().showMessage(
            QStringLiteral("Toto je autorská definice - nelze ji opravovat !"));
        // After the message, the author row still opens, with only PORADI and AKTIVNI writable.
        writable = DefinitionRows::authorEditable();
    }
    // The statement dump below follows only when the record window saved the row.
    if (!editRow(logic().model().value(row, QStringLiteral("AIC")).trimmed(), writable)) return;
    // The list's statement goes to the log folder for the author to check.
    if (Akt_program.dumpdir.isEmpty()) return;
    QDir().mkpath(Akt_program.dumpdir);
    // WriteFileWhole returns the error text, or an empty string on success.
    const QString failed = WriteFileWhole(Akt_program.dumpdir + QStringLiteral("/sql.txt"), logic().sql().toUtf8());
    if (!failed.isEmpty()) logic().dialogs().error(failed);
}

void TDP_sestavy2::BT_kopieClick() {
    if (DefinitionRows::mayChange(logic().env(), logic().dialogs())) TDataPohled0::BT_kopieClick();
}

void TDP_sestavy2::bt_zrusitClick() {
    if (DefinitionRows::mayChange(logic().env(), logic().dialogs())) TDataPohled0::bt_zrusitClick();
}

QString TDP_sestavy2::Zvolit_ID_pro_kopii_automat() {
    // Without a system database or transaction, the copy gets no id.
    if (!logic().env().system || !logic().env().tx) return {};
    return QString::number(DefinitionRows::nextAic(*logic().env().system, *logic().env().tx));
}

void TDP_sestavy2::After_kopie_zmeny(const QString& newId) {
    // `newId` is the AIC that Zvolit_ID_pro_kopii_automat gave, read back as a number.
    DefinitionRows::makeOwnCopy(*logic().env().system, *logic().env().tx, newId.toInt());
}

bool TDP_sestavy2::Kopie_zaznamu() {
    const bool copied = TDataPohled0::Kopie_zaznamu();
    // The list is reloaded only after a copy that succeeded.
    if (copied) Nacti_data();
    return copied;
}

void TDP_sestavy2::VytvoitAUTORID1Click() {
    if (!Autor) {
        logic().dialogs().showMessage(QStringLiteral(
            "Na tomto PC nelze danou funkci zvolit. Navíc je určena POUZE pro autora !"));
        return;
    }
    if (!logic().env().system || !logic().env().tx) return;
    try {
        AuthorDefinitions::numberDatabase(*logic().env().system, *logic().env().tx);
        // commitRetaining keeps the transaction open for the list; on error it is rolled back only
        // if it is still active, and the list reloads in both cases.
        logic().env().tx->commitRetaining();
    } catch (const db::Error& e) {
        if (logic().env().tx->isActive()) logic().env().tx->rollbackRetaining();
        logic().dialogs().error(e.message());
    }
    Nacti_data();
}

void TDP_sestavy2::N3Click() {
    if (!Autor || !logic().env().system || !logic().env().tx) return;
    // The list shows the author definitions being exported, until it is shown again.
    logic().setFilter(QStringLiteral("Select * from SESTAVY where (AUTORSKA = 'T') order by "
                                     "ID_DATABAZE,AUTOR_ID"),
                      {}, {});
    Nacti_data();
    // `basedir` is joined without a separator, so it has to end with one.
    const QString folder = Akt_program.basedir + QStringLiteral("Importy dat");
    QDir().mkpath(folder);
    try {
        // A database error and a write error both end here, before the success message.
        const QString failed = WriteFileWhole(
            folder + QStringLiteral("/sest.csv"),
            AuthorDefinitions::toCsv(AuthorDefinitions::readDatabase(*logic().env().system, *logic().env().tx)));
        if (!failed.isEmpty()) {
            logic().dialogs().error(failed);
            return;
        }
    } catch (const db::Error& e) {
        logic().dialogs().error(e.message());
        return;
    }
    logic().dialogs().showMessage(QStringLiteral("Vyexportováno do [EXE]\\Importy dat\\sest.csv"));
}

void TDP_sestavy2::Smazatuivatelskoutiskovousestavu1Click() {
    // The template name is the current row's NAZEV_PTS, trimmed of padding.
    const QString name = logic().model().value(currentRow(), QStringLiteral("NAZEV_PTS")).trimmed();
    ReportFiles(Akt_program.ptsdir).deleteUserCopy(name, logic().dialogs());
}

void TDP_sestavy2::Importnovchautorskchdefinicimportydatsestcsv1Click() {
    // The import needs only the system database, not the list's transaction.
    if (!DefinitionRows::mayChange(logic().env(), logic().dialogs()) || !logic().env().system)
        return;
    AuthorDefinitions::import(Akt_program.basedir + QStringLiteral("Importy dat/sest.csv"),
                              *logic().env().system, logic().dialogs());
    // The list is reloaded whatever the import reported.
    Nacti_data();
}
