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
#include "support/SupervisorWindow.h"

TEST(TDPrevodyRokuTest, TheMenuItemOpensTheImportAndVseTicksItsBoxes) {
    SupervisorWindow w;
    RegisterPreviousYearImport(*w.window);
    ASSERT_TRUE(w.login());
    const QString lastPath = QDir(w.dbs.dataDir())
                                 .filePath(QStringLiteral("DEMO-%1.gdb").arg(Akt_program.rok.toInt() - 1));
    ASSERT_TRUE(QFile::copy(w.dbs.firmPath(), lastPath));
    {
        db::Database last;
        last.connect(w.dbs.params(lastPath));
        TestDatabases::exec(last, {"insert into ADRESAR (ID, STRED, NAZEV) values ('NOVAK', '000', 'Novák')"});
    }
    w.trigger("mnu_minuleobdobi");
    auto* dialog = w.window->findChild<TDPrevodyRoku*>();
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
