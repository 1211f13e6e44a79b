#include <QAction>

#include <gtest/gtest.h>

#include "../StockFixture.h"
#include "core/catalogue/DataViewCatalogue.h"
#include "core/dbhelpers/TSyI.h"
#include "shell/mainwindow/ui/ModuleOpener.h"
#include "stock/ui/TDP_cenik2.h"
#include "support/RecordingDialogService.h"

namespace {

// The price list of cost centre S1, warehouse 1, opened as the main menu opens it.
class TDP_cenik2Test : public StockFixture {
protected:
    void SetUp() override {
        StockFixture::SetUp();
        TestDatabases::exec(firm(), {QStringLiteral("delete from SYSTEMINFO_F")});
        catalogue.InitDataViews(kStred, kSklad);
        counters.SetDatabase(firm());
    }
    ListWindowEnv env() {
        ListWindowEnv e;
        e.firm = &firm();
        e.system = &system();
        e.tx = &tx;
        e.counters = &counters;
        e.userId = QStringLiteral("3");
        e.userName = QStringLiteral("Novák");
        e.costCentre = kStred;
        e.catalogue = &catalogue;
        return e;
    }
    static int rowOf(TDataPohled0& w, const QString& id) {
        for (int r = 0; r < w.logic().model().rowCount(); ++r)
            if (w.logic().model().value(r, QStringLiteral("ID")).trimmed() == id) return r;
        return -1;
    }

    RecordingDialogService dialogs;
    db::Transaction tx{firm()};
    TSyI counters{dialogs};
    DataViewCatalogue catalogue;
};

// An item is refused while it holds an opening stock, a stock or goods movements (offers do
// not count), with the reason; an item free of them is deleted.
TEST_F(TDP_cenik2Test, DeleteIsRefusedWhileTheItemHoldsStockOrMovements) {
    addItem(QStringLiteral("A"), "0", "0");
    addItem(QStringLiteral("B"), "5", "10");
    addItem(QStringLiteral("C"), "0", "0");
    addItem(QStringLiteral("D"), "0", "0");
    addLine({QStringLiteral("DL"), QStringLiteral("0001"), 1, QDate(2026, 3, 2),
             QStringLiteral("F"), QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("A")});
    addLine({QStringLiteral("DL"), QStringLiteral("0001"), 2, QDate(2026, 3, 2),
             QStringLiteral("F"), QStringLiteral("2"), QStringLiteral("10"), QStringLiteral("A")});
    addLine({QStringLiteral("NAB"), QStringLiteral("0001"), 1, QDate(2026, 3, 2),
             QStringLiteral("F"), QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("C")});
    exec(QStringLiteral("update POHYB set TYP_POLOZKY = 'Z'"), {});
    exec(QStringLiteral("update CENIK set SKLADEM = 0.001 where ID = 'D'"), {});
    tx.start();

    ModuleOpener opener(
        catalogue, [this] { return env(); }, nullptr);
    RegisterPriceListWindow(opener);
    auto* w = qobject_cast<TDP_cenik2*>(opener.open(QStringLiteral("CEN")));
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->initItem()->isVisible());
    const struct {
        const char* id;
        const char* refusal;  // empty: deleted
    } cases[] = {
        {"A", "Tuto skladovou kartu nelze zrušit... Jsou na ní evidovány pohyby. Počet = 2"},
        {"B", "Tuto skladovou kartu nelze zrušit... nemá prázdný počáteční stav skladu."},
        {"D", "Tuto skladovou kartu nelze zrušit... nemá prázdný stav skladu."},
        {"C", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const QString id = QString::fromLatin1(c.id);
        const int row = rowOf(*w, id);
        ASSERT_GE(row, 0);
        w->setCurrentRow(row);
        dialogs.answer(DialogButton::Yes);
        w->bt_zrusitClick();
        const QString refusal = QString::fromUtf8(c.refusal);
        if (!refusal.isEmpty()) EXPECT_EQ(dialogs.texts().last(), refusal);
        EXPECT_EQ(rows(QStringLiteral("select count(*) from CENIK where ID = :ID"), id).value(0),
                  refusal.isEmpty() ? QStringLiteral("0") : QStringLiteral("1"));
    }
    delete w;  // the window must not outlive the test's transaction
}

}  // namespace
