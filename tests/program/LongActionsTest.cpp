#include <QAction>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

#include "core/dialogs/ui/TTeplomer.h"
#include "core/files/FilesUtils.h"
#include "core/startup/ProgramState.h"
#include "money/ui/MoneyWindows.h"
#include "money/ui/Tdp_banka2.h"
#include "platform/db/Query.h"
#include "platform/dialogs/BusyScope.h"
#include "platform/ui/TProgressForm.h"
#include "platform/zip/TZip.h"
#include "stock/TObj_sklad_aktualizace.h"
#include "support/ModuleWindowsTest.h"

namespace {

using Outcome = MenuDispatcher::Outcome;

// Every long action, started as the user starts it: from inside its first pumped event the
// user asks for its own item again, "Volba firmy" and another list - each is refused, and the
// action ends once, with its result.
class LongActionsTest : public ModuleWindowsTest {
protected:
    void SetUp() override {
        ModuleWindowsTest::SetUp();
        RegisterMoneyWindows(*opener_);
        oldDump_ = Akt_program.dumpdir;
        Akt_program.dumpdir = dump_.path();
    }
    void TearDown() override {
        Akt_program.dumpdir = oldDump_;
        ModuleWindowsTest::TearDown();
    }
    QStringList rows(const QString& sql) {
        db::Query q(firm(), *tx_);
        q.setSql(sql);
        q.execute();
        QStringList out;
        while (q.next()) out << q.value(0).trimmed();
        return out;
    }

    QTemporaryDir dump_;
    QString oldDump_;
};

struct LongAction {
    const char* name;
    // Prepares the action; returns its own item asked for again (empty: none but the menu's).
    std::function<std::function<void()>(LongActionsTest&)> prepare;
    std::function<void()> start;
    std::function<void()> check;  // the result, once and right
};

TEST_F(LongActionsTest, ARunningActionTakesNoOtherActionAndEndsOnceAndRight) {
    Tdp_banka2* bank = nullptr;
    QAction* posting = nullptr;
    QTemporaryDir files;
    int zipped = 0;
    RunResult waited;
    TObj_sklad_aktualizace::Result stock;
    const LongAction actions[] = {
        {"Nezaúčtované zaúčtovat do účto1",
         [&](LongActionsTest&) -> std::function<void()> {
             TestDatabases::exec(firm(), {QStringLiteral("delete from BANKA"), QStringLiteral("delete from JDENIK"),
                                          QStringLiteral("delete from JKONTO"), QStringLiteral("delete from JPOHYBY"),
                                          QStringLiteral("insert into JPOHYBY (ID, NAZEV, TYP) values ('BANKA', 'Banka', 'B')"),
                                          QStringLiteral("insert into JKONTO (ID, NAZEV, PP, KOEF_PSLUZBY) values "
                                                         "('TRZBY', 'Tržby', 'F', 100)")});
             for (const char* id : {"7/0001", "7/0002", "7/0003"})
                 TestDatabases::exec(firm(), {QStringLiteral("insert into BANKA (NAS_UCET, ID, MENA, DATUM, CASTKA, "
                                                             "PREDKONTACE, ZPRACOVANI, ZAUCTOVANO, ZAUCTOVANO2, STRED) "
                                                             "values ('2000145399', '%1', 'CZK', '2026-03-10', 100, "
                                                             "'TRZBY', 'OK', 'F', 'F', '001')")
                                                  .arg(QLatin1String(id))});
             EXPECT_EQ(run("mnu_banka1"), Outcome::Ran);
             bank = qobject_cast<Tdp_banka2*>(opener_->window(QStringLiteral("BANKA")));
             if (bank == nullptr) return {};
             bank->setJuctoRezim(true);
             bank->askMovementType = [] { return QStringLiteral("BANKA"); };
             bank->showLines = [](const QStringList&) {};
             for (QAction* a : bank->functionsMenu()->actions())
                 if (a->objectName() == u"mnu_zauctovat1") posting = a;
             return [&] { posting->trigger(); };
         },
         [&] {
             if (posting) posting->trigger();
         },
         [&] {
             EXPECT_EQ(rows(QStringLiteral("select CISLO_DOKLADU || ' ' || count(*) from JDENIK group by "
                                           "CISLO_DOKLADU")),
                       (QStringList{u"B-7/0001 1"_qs, u"B-7/0002 1"_qs, u"B-7/0003 1"_qs}));
             EXPECT_EQ(dialogs_.texts().count(u"Hotovo... 3/3"_qs), 1) << dialogs_.texts().join(u'\n').toStdString();
         }},
        {"zip with its progress window",
         [&](LongActionsTest&) -> std::function<void()> {
             for (const char* name : {"a.txt", "b.txt"}) {
                 QFile f(files.filePath(QString::fromLatin1(name)));
                 EXPECT_TRUE(f.open(QIODevice::WriteOnly));
                 f.write(QByteArray(200'000, 'x'));
             }
             return {};
         },
         [&] {
             TZip zip(dialogs_);
             TProgressForm form;
             zip.setProgress(&form);
             zip.OpenArchive(files.filePath(QStringLiteral("zaloha.zip")));
             zip.BaseFolder = files.path();
             zip.FileSpecs = QStringList{QStringLiteral("*.txt")};
             zipped += zip.Add();
         },
         [&] { EXPECT_EQ(zipped, 2); }},
        {"stock update with its two-bar progress",
         [&](LongActionsTest&) -> std::function<void()> { return {}; },
         [&] {
             TTeplomer progress;
             progress.state().setRepaintInterval(0);
             stock = TObj_sklad_aktualizace::AktualizujVse(firm(), QStringLiteral("001"), QStringLiteral("0"),
                                                           std::nullopt, &progress, 1);
         },
         [&] {
             EXPECT_TRUE(stock.ok) << stock.error.toStdString();
             EXPECT_FALSE(stock.aborted);
         }},
        {"waiting for an outside program",
         [&](LongActionsTest&) -> std::function<void()> { return {}; },
         [&] { waited = RunAndWait(QStringLiteral("sleep"), {QStringLiteral("0.3")}); },
         [&] {
             EXPECT_TRUE(waited.ok());
             EXPECT_EQ(waited.exitCode, 0);
         }},
    };
    for (const LongAction& a : actions) {
        SCOPED_TRACE(a.name);
        dialogs_.clear();
        const std::function<void()> own = a.prepare(*this);
        bool probed = false, pumping = false;
        QList<Outcome> outcomes;
        QTimer::singleShot(0, [&] {
            probed = true;
            pumping = BusyScope::pumping();
            if (own) own();
            outcomes << run("mnu_volbafirmy") << run("mnu_adresar");
        });
        a.start();
        EXPECT_TRUE(probed);
        EXPECT_TRUE(pumping);
        EXPECT_EQ(outcomes, (QList<Outcome>{Outcome::Busy, Outcome::Busy}));
        EXPECT_EQ(dialogs_.texts().count(BusyScope::refusalText()), own ? 3 : 2)
            << dialogs_.texts().join(u'\n').toStdString();
        EXPECT_FALSE(BusyScope::active());
        a.check();
    }
}

}  // namespace
