#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include "core/transfer/ui/TTestBatchMove.h"
#include "documents/yeartransfer/ui/TDPrevodyRoku.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/dialogs/BusyScope.h"
#include "support/GuardedRun.h"
#include "support/SupervisorWindow.h"

namespace {

// Logs in, makes last year's firm database as a copy of this year's with `statements` run in
// it, and opens the import from the main menu.
TDPrevodyRoku* openImportOverLastYear(SupervisorWindow& w, std::initializer_list<QString> statements) {
    RegisterPreviousYearImport(*w.window);
    if (!w.login()) return nullptr;
    const QString lastPath = QDir(w.dbs.dataDir())
                                 .filePath(QStringLiteral("DEMO-%1.gdb").arg(Akt_program.rok.toInt() - 1));
    if (!QFile::copy(w.dbs.firmPath(), lastPath)) return nullptr;
    {
        db::Database last;
        last.connect(w.dbs.params(lastPath));
        TestDatabases::exec(last, statements);
    }
    w.trigger("mnu_minuleobdobi");
    return w.window->findChild<TDPrevodyRoku*>();
}

}  // namespace

TEST(TDPrevodyRokuTest, TheMenuItemOpensTheImportAndVseTicksItsBoxes) {
    SupervisorWindow w;
    auto* dialog = openImportOverLastYear(
        w, {"insert into ADRESAR (ID, STRED, NAZEV) values ('NOVAK', '000', 'Novák')"});
    ASSERT_NE(dialog, nullptr);
    dialog->box("CH_NAB")->setChecked(true);
    dialog->box("ch_all")->click();
    for (const char* name : {"ch_cenik", "ch_adresar", "ch_pokladny2", "ch_VFA", "ch_novedoklady", "CH_NAB"})
        EXPECT_TRUE(dialog->box(QString::fromLatin1(name))->isChecked()) << name;
    EXPECT_FALSE(dialog->box("CH_PRO")->isChecked());
    dialog->box("ch_all")->click();
    EXPECT_FALSE(dialog->box("ch_adresar")->isChecked());
    EXPECT_TRUE(dialog->box("CH_NAB")->isChecked());  // "vše" leaves the others

    dialog->box("ch_adresar")->setChecked(true);
    w.dialogs.clear();
    for (QPushButton* b : dialog->findChildren<QPushButton*>("Button1"))
        if (b->window() == dialog) b->click();  // not the copy window's own "Zavřít"
    EXPECT_EQ(w.dialogs.texts(), QStringList{"Adresář OK"});
    EXPECT_TRUE(dialog->batchWindow()->closeButton()->isEnabled());
    db::Transaction tx(w.dm.Database_firma, db::TxKind::Report);
    db::Query q(w.dm.Database_firma, tx);
    q.setSql("select NAZEV from ADRESAR where ID = 'NOVAK' and STRED = '000'");
    q.execute();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).trimmed(), QStringLiteral("Novák"));

    // "Přerušit všechny importy !!" can be pressed while the import runs: the copies after it
    // do nothing.
    dialog->box("ch_texty")->setChecked(true);
    auto* abort = dialog->batchWindow()->findChild<QPushButton*>(QStringLiteral("Button2"));
    ASSERT_NE(abort, nullptr);
    bool pressable = false;
    QTimer::singleShot(0, abort, [abort, &pressable] {
        pressable = abort->isEnabled();
        abort->click();
    });
    w.dialogs.clear();
    for (QPushButton* b : dialog->findChildren<QPushButton*>("Button1"))
        if (b->window() == dialog) b->click();
    EXPECT_TRUE(pressable);
    EXPECT_FALSE(w.dialogs.texts().contains(QStringLiteral("Texty OK"))) << w.dialogs.texts().join(u'|').toStdString();
    EXPECT_TRUE(w.dialogs.texts().contains(BatchMove::incompleteText()));
}

// An error the import lets through (here last year's stocktaking holds a value no amount can
// hold) ends the run too: it is shown, and the program and the dialog take input again.
TEST(TDPrevodyRokuTest, AnErrorEndsTheBusyRun) {
    SupervisorWindow w;
    auto* dialog = openImportOverLastYear(
        w, {"delete from SKLAD2",
            "insert into SKLAD2 (STRED, ID_SKLAD, CENIK_ID, CELKEM_KONEC_OBDOBI, "
            "CELKEM_KONEC_OBDOBI_KC) values ('000', '1', 'A', 0.0001, 9000000000000)"});
    ASSERT_NE(dialog, nullptr);
    QPushButton* inv = dialog->findChild<QPushButton*>(QStringLiteral("Button6"));
    ASSERT_NE(inv, nullptr);
    w.dialogs.clear();
    const GuardedRun r = GuardedRun::run([inv] { inv->click(); }, w.dm.IBTransaction1, w.dialogs);
    EXPECT_EQ(r.errors.size(), 1) << r.errors.join(u'|').toStdString();
    EXPECT_TRUE(r.loopWentOn);
    EXPECT_FALSE(BusyScope::active());
    EXPECT_TRUE(inv->isEnabled());
    EXPECT_TRUE(dialog->batchWindow()->closeButton()->isEnabled());
}
