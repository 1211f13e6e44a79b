#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#include "books_double/DoubleEntryMenu.h"
#include "books_double/ui/DoubleEntryMenuWidgets.h"
#include "books_double/ui/DoubleEntryWindows.h"
#include "books_double/ui/Tzaz_denik.h"
#include "books_double/ui/Tzaz_int_doklad.h"
#include "books_single/ui/SingleEntryWindows.h"
#include "books_single/ui/Tzaz_jdenik.h"
#include "core/dialogs/LogBuffer.h"
#include "core/dialogs/ui/TLW.h"
#include "core/dialogs/ui/TRTF_tisk.h"
#include "documents/lifecycle/ui/DocumentListWindow.h"
#include "documents/retail/ui/RetailWindows.h"
#include "documents/ui/DocumentWindows.h"
#include "money/ui/MoneyWindows.h"
#include "money/ui/Tzaz_pokladna.h"
#include "platform/ui/WindowFit.h"
#include "shell/mainwindow/ModuleOpening.h"
#include "shell/mainwindow/ui/TFmain.h"
#include "shell/masterdata/ui/TZaznam_adresar.h"
#include "shell/settings/ui/TDkonfigurace.h"
#include "stock/ui/TDP_cenik2.h"
#include "stock/ui/TZaznam_cenik.h"
#include "program/EveryModuleWindow.h"
#include "support/ModuleWindowsTest.h"
#include "vat/ui/VatWindows.h"
#include "vehicle/ui/VehicleAndJobWindows.h"

namespace {

class WindowFramesTest : public ModuleWindowsTest {};

QString frameText(const QRect& r) {
    return QStringLiteral("%1,%2 %3×%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// On a notebook's 1366 × 768 screen (the test program's screen, screen-1366x768.json) every
// window the menus reach opens whole on the screen, frame and title bar included, and none in
// the top-left corner over the main window's menu: the main window, the list window of every
// menu item, the record windows, the settings, the log and the text preview.
TEST_F(WindowFramesTest, EveryWindowOpensWholeOnA1366x768Screen) {
    const QRect screen(0, 0, 1366, 768);
    ASSERT_EQ(QGuiApplication::primaryScreen()->availableGeometry(), screen);
    WindowFit::install();
    RegisterEveryModuleWindow(*opener_);

    QStringList misplaced;
    const auto check = [&](QWidget& w, const QString& name, bool corner = false) {
        w.show();
        const QRect frame = w.frameGeometry();
        if (!screen.contains(frame) || (!corner && frame.topLeft() == screen.topLeft()))
            misplaced << name + u' ' + frameText(frame);
        w.hide();
    };
    TFmain mainWindow;
    mainWindow.setLoginOnShow(false);
    mainWindow.show();
    const QRect main = mainWindow.frameGeometry();
    if (!screen.contains(main)) misplaced << QStringLiteral("TFmain ") + frameText(main);

    for (const ModuleOpening::Module& m : ModuleOpening::modules()) {
        TDataPohled0* w = opener_->open(QString::fromLatin1(m.view), m.freeOnClose, m.mode);
        if (w) check(*w, QString::fromLatin1(m.view));
    }

    const ListWindowEnv listEnv = env();
    JournalRowRules::Env journalEnv{&firm(), tx_.get(), &dialogs_, QStringLiteral("001")};
    CashDocumentRules::Env cashEnv;
    cashEnv.firm = &firm();
    cashEnv.tx = tx_.get();
    cashEnv.dialogs = &dialogs_;
    cashEnv.stred = QStringLiteral("001");
    const std::unique_ptr<QWidget> records[] = {
        std::make_unique<TZaznam_adresar>(), std::make_unique<TZaznam_cenik>(listEnv),
        std::make_unique<Tzaz_pokladna>(cashEnv), std::make_unique<Tzaz_jdenik>(journalEnv),
        std::make_unique<Tzaz_denik>(firm()), std::make_unique<Tzaz_int_doklad>(),
        std::make_unique<TDkonfigurace>(dialogs_, TDkonfigurace::Env{}),
        std::make_unique<TLW>(LogBuffer::global(), dialogs_, QString()),
        std::make_unique<TRTF_tisk>()};
    for (const auto& w : records) check(*w, QString::fromLatin1(w->metaObject()->className()));
    EXPECT_EQ(misplaced, QStringList());
    opener_->closeAll();
}

// The trial balance of a year with amounts in the millions, as the menu item shows it in
// the text preview: on the notebook's screen every column, the closing balance last, shows
// whole (no line runs on past the preview's edge) and the preview stays on the screen.
TEST_F(WindowFramesTest, TheTrialBalanceShowsEveryColumnWholeOnA1366x768Screen) {
    const QRect screen(0, 0, 1366, 768);
    ASSERT_EQ(QGuiApplication::primaryScreen()->availableGeometry(), screen);
    WindowFit::install();
    const int year = TestDatabases::year();
    TestDatabases::exec(
        firm(),
        {QStringLiteral("delete from DENIK"), QStringLiteral("delete from OSNOVA"),
         QStringLiteral("insert into OSNOVA (ID, NAZEV, TYP, POC_MD) values "
                        "('221.0000', 'Bankovní účty', 'A', 12345678.9)"),
         QStringLiteral("insert into OSNOVA (ID, NAZEV, TYP) values ('602.0000', 'Tržby z prodeje služeb', 'V')"),
         QStringLiteral("insert into DENIK (DATUM, CISLO_DOKLADU, CASTKA, UCET_MD, UCET_DAL) values "
                        "('%1-03-01', 'VFA-1', 98765432.1, '221.0000', '602.0000')")
             .arg(year)});
    struct Widgets : DoubleEntryMenuWidgets {
        using DoubleEntryMenuWidgets::DoubleEntryMenuWidgets;
        std::optional<TrialBalanceOptions> askTrialBalance() override {
            TrialBalanceOptions o;
            o.from = QDate(TestDatabases::year(), 1, 1);
            o.to = QDate(TestDatabases::year(), 12, 31);
            return o;
        }
    } widgets(nullptr);
    DoubleEntryMenu menu([this] { return menuEnv(); }, widgets, dialogs_);
    menu.mnu_u2_predvahaClick();
    ASSERT_EQ(dialogs_.texts(), QStringList());

    TRTF_tisk& preview = TRTF_tisk::global();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    const QString text = preview.RichEdit1->toPlainText();
    ASSERT_TRUE(text.contains(QStringLiteral("-98 765 432,10"))) << text.toStdString();
    EXPECT_EQ(preview.RichEdit1->horizontalScrollBar()->maximum(), 0);
    EXPECT_TRUE(screen.contains(preview.frameGeometry())) << frameText(preview.frameGeometry()).toStdString();
    preview.close();
}

}  // namespace
