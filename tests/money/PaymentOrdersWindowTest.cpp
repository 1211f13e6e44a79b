#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>

#include "core/startup/ProgramState.h"
#include "money/MoneyMenu.h"
#include "money/OvereniUctu.h"
#include "money/Tobj_prikaz.h"
#include "money/ui/MoneyWindows.h"
#include "money/ui/Tdp_prikazy2.h"
#include "platform/db/Query.h"
#include "support/ModuleWindowsTest.h"

namespace {

class PaymentOrdersWindowTest : public ModuleWindowsTest {};

QAction* functionAction(TDataPohled0& w, const QString& name) {
    for (QAction* a : w.functionsMenu()->actions())
        if (a->objectName() == name) return a;
    return nullptr;
}

TEST_F(PaymentOrdersWindowTest, TheCurrentOrderIsExportedForTheBankFromTheFunctionsMenu) {
    QTemporaryDir program;
    const QString oldExedir = Akt_program.exedir;
    Akt_program.exedir = program.path() + u'/';

    {
        Tobj_prikaz p(firm(), *tx_, OvereniUctu::KodyBank(system(), *tx_), dialogs_);
        p.NovyPrikaz(QStringLiteral("2000145399"), QStringLiteral("0800"), QStringLiteral("001"));
        p.NovaPolozka(QStringLiteral("19-123457"), QStringLiteral("0800"), Decimal::fromInt(1000),
                      QStringLiteral("12"), QString(), QString(), QStringLiteral("Faktura"), QString());
        p.NovaPolozka(QStringLiteral("123457"), QStringLiteral("2010"), Decimal::fromScaled(2345, 1),
                      QStringLiteral("13"), QString(), QString(), QStringLiteral("Nájem"), QString());
        p.FinalizePrikaz();
    }
    RegisterMoneyWindows(*opener_);
    ASSERT_EQ(run("mnu_prikazy2"), MenuDispatcher::Outcome::Ran);
    auto* w = qobject_cast<Tdp_prikazy2*>(opener_->window(QStringLiteral("PRIKAZ")));
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(editable(*w));
    QAction* exportAction = functionAction(*w, QStringLiteral("Exportpkazudobanky1"));
    ASSERT_NE(exportAction, nullptr);
    EXPECT_EQ(exportAction->text(), QStringLiteral("Export příkazu do banky"));

    dialogs_.clear();
    exportAction->trigger();
    EXPECT_TRUE(w->lastExportOk()) << dialogs_.texts().join(u'|').toStdString();
    const QDir folder(program.path() + QStringLiteral("/internetbanking/podklady"));
    QFile det(folder.filePath(Tobj_prikaz::souborPolozek()));
    ASSERT_TRUE(det.open(QIODevice::ReadOnly));
    const QByteArray lines = det.readAll();
    EXPECT_TRUE(lines.contains(";1000;CZK;0;19-123457;0800;12;;;Faktura;;;;Faktura\r\n")) << lines.toStdString();
    EXPECT_TRUE(lines.contains(";234,5;CZK;0;123457;2010;13;;;Najem;;;;Najem\r\n")) << lines.toStdString();
    QFile hlav(folder.filePath(Tobj_prikaz::souborHlavicky()));
    ASSERT_TRUE(hlav.open(QIODevice::ReadOnly));
    EXPECT_TRUE(hlav.readAll().contains(";2000145399;0800;1234,5;CZK;"));

    Akt_program.exedir = oldExedir;
}

}  // namespace
