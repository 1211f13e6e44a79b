/*
 * Checks that running the "mnu_dph1" menu action opens the "DPH" window as a visible
 * Tdp_vykaz_dph2, with only "bt_dalsi" enabled and every column titled by a caption. The test
 * registers the VAT windows with opener_, wires a VatMenu to the dispatcher through the NoWindows
 * stub, and then runs the action.
 */
#include <gtest/gtest.h>

#include "vat/VatMenu.h"
#include "vat/ui/Tdp_vykaz_dph2.h"
#include "vat/ui/VatWindows.h"
#include "support/ModuleWindowsTest.h"

namespace {

// Non-interactive UI stub: it has no progress bar, records shown lines, picks no period and
// accepts each text prompt's default.
class NoWindows : public VatMenu::Ui {
public:
    TwoBarProgress* progress() override { return nullptr; }
    void showLines(const QStringList& lines) override { shown << lines; }
    QString choosePeriod(const QStringList&) override { return {}; }
    QString inputText(const QString&, const QString&, const QString& d) override { return d; }
    QStringList shown;
};

class VatModuleTest : public ModuleWindowsTest {};

TEST_F(VatModuleTest, TheVatReportOpensFromTheMenuWithOnlyItsNewReportAction) {
    // This must come before run(), so that the opener can create the "DPH" window.
    RegisterVatWindows(*opener_);
    NoWindows ui;
    VatMenu menu([this] { return menuEnv(); }, ui, dialogs_);
    menu.registerHandlers(dispatcher_);

    EXPECT_EQ(run("mnu_dph1"), MenuDispatcher::Outcome::Ran);
    TDataPohled0* w = opener_->window(QStringLiteral("DPH"));
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_NE(qobject_cast<Tdp_vykaz_dph2*>(w), nullptr);
    EXPECT_TRUE(w->button(QStringLiteral("bt_dalsi"))->isEnabled());
    for (const char* b : {"bt_oprava", "BT_kopie", "bt_zrusit"})
        EXPECT_FALSE(w->button(QString::fromLatin1(b))->isEnabled()) << b;

    // The columns are titled by caption, not by field name.
    const ListModel& m = w->logic().model();
    // Maps each column's field name to its header title.
    QHash<QString, QString> titles;
    for (int c = 0; c < m.columnCount(); ++c)
        titles.insert(m.columnField(c), m.headerData(c, Qt::Horizontal).toString());
    EXPECT_EQ(titles.value(QStringLiteral("Z5")), QStringLiteral("Základ SS"));
    EXPECT_EQ(titles.value(QStringLiteral("Z22")), QStringLiteral("Základ ZS"));
    EXPECT_EQ(titles.value(QStringLiteral("DPH22")), QStringLiteral("DPH ZS"));
    EXPECT_EQ(titles.value(QStringLiteral("CELKEM")), QStringLiteral("Součet"));
    // Every column's title must differ from its field name, not just the four checked above.
    for (auto it = titles.cbegin(); it != titles.cend(); ++it)
        EXPECT_NE(it.key(), it.value()) << it.key().toStdString();
}

}  // namespace
