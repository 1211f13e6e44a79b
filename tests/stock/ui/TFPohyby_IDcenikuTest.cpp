#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>

#include <gtest/gtest.h>

#include "../StockFixture.h"
#include "stock/ui/TFPohyby_IDceniku.h"
#include "support/RecordingDialogService.h"

namespace {

class TFPohyby_IDcenikuTest : public StockFixture {
protected:
    void SetUp() override {
        StockFixture::SetUp();
        addItem(QStringLiteral("A"), "10", "100");
        addLine({QStringLiteral("PS"), QStringLiteral("1"), 1, QDate(2026, 1, 5),
                 QStringLiteral("T"), QStringLiteral("5"), QStringLiteral("120"),
                 QStringLiteral("A")});
        addLine({QStringLiteral("DL"), QStringLiteral("2"), 1, QDate(2026, 1, 6),
                 QStringLiteral("F"), QStringLiteral("3"), QStringLiteral("150"),
                 QStringLiteral("A")});
        addLine({QStringLiteral("NAB"), QStringLiteral("3"), 1, QDate(2026, 1, 7),
                 QStringLiteral("F"), QStringLiteral("9"), QStringLiteral("150"),
                 QStringLiteral("A")});
        addLine({QStringLiteral("PFA"), QStringLiteral("4"), 1, QDate(2026, 1, 8),
                 QStringLiteral("T"), QStringLiteral("1"), QStringLiteral("150"),
                 QStringLiteral("A")});
        // Stock prices as the stock walk left them; the offer and the invoice move no stock.
        exec(QStringLiteral("update POHYB set JEDN_CENA_SKLAD = case DOKLAD_TYP when 'PS' then 120 "
                            "else 104 end, SKLAD = case when DOKLAD_TYP in ('NAB', 'PFA') then "
                            "'F' else 'T' end"),
             {});
        tx.start();
    }
    RecordingDialogService dialogs;
    db::Transaction tx{firm()};
};

TEST_F(TFPohyby_IDcenikuTest, StockLinesSumIntoTheEndStateAndTheViewsFilterTheLines) {
    TFPohyby_IDceniku window(firm(), tx, kStred, 2026);
    window.Nastav_polozku(QStringLiteral("A"), QStringLiteral("10"), QStringLiteral("100"),
                          QStringLiteral("Zboží A"), QStringLiteral("A"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Přehled pohybů položky  Zboží A   A"));
    const auto text = [&](const char* name) {
        return window.summaryEdit(QString::fromLatin1(name))->text();
    };
    EXPECT_EQ(QStringList({text("receiptQty"), text("receiptValue"), text("issueQty"),
                           text("issueValue"), text("endQty"), text("endValue"), text("endPrice")}),
              QStringList({"5", "600,00", "-3", "-312,00", "12", "1288,00", "107,33"}));
    // The stock lines, the last one current; an issue in red on green.
    ASSERT_EQ(window.DBGrid1->rowCount(), 2);
    EXPECT_EQ(window.DBGrid1->currentRow(), 1);
    EXPECT_EQ(window.DBGrid1->item(1, 0)->foreground().color(), QColor(Qt::red));
    EXPECT_NE(window.DBGrid1->item(0, 0)->foreground().color(), QColor(Qt::red));
    // F8 steps through the live lines (no offer) and all lines back to the stock lines.
    const QList<int> rows{3, 4, 2};
    for (int expected : rows) {
        window.nextView();
        EXPECT_EQ(window.DBGrid1->rowCount(), expected)
            << window.ComboBox1->currentText().toStdString();
    }
}

TEST_F(TFPohyby_IDcenikuTest, ReceiptOfANegativeQuantityIsAnIssueAndNoEndQuantityNoPrice) {
    ItemMovements::Line back;
    back.sklad = QStringLiteral("T");
    back.prijem = QStringLiteral("T");
    back.ks = Decimal(-2);
    back.jednCenaSklad = Decimal(50);
    EXPECT_TRUE(back.isIssue());
    const auto s = ItemMovements::summarize(Decimal(2), Decimal(50), {back});
    EXPECT_EQ(s.issueQty, Decimal(-2));
    EXPECT_EQ(s.endValue, Decimal(0));
    EXPECT_FALSE(s.endPrice);
}

TEST_F(TFPohyby_IDcenikuTest, LockedLinesOfTheViewAndTheCardOpenedByItsId) {
    bool shown = false;
    auto saved = TFPohyby_IDceniku::showWindow();
    TFPohyby_IDceniku::showWindow() = [&](TFPohyby_IDceniku& w) {
        shown = true;
        EXPECT_EQ(w.summaryEdit(QStringLiteral("openingQty"))->text(), QStringLiteral("10"));
        w.lockLines();
        EXPECT_EQ(w.lines().front().lock, QStringLiteral("T"));
    };
    ZobrazPohybyPolozky(firm(), tx, kStred, 2026, QStringLiteral("A"), nullptr);
    // A stock price typed for the first line ("1 234.5"); a typo writes nothing.
    TFPohyby_IDceniku window(firm(), tx, kStred, 2026);
    window.Nastav_polozku(QStringLiteral("A"), {}, {}, {}, {});
    window.DBGrid1->setCurrentCell(0, 0);
    for (const char* typed : {"1 234.5", "12x"}) {
        window.askPrice = [typed] { return std::optional<QString>(QString::fromLatin1(typed)); };
        window.setLinePrice(false);
        window.DBGrid1->setCurrentCell(0, 0);
    }
    EXPECT_EQ(window.lines().front().skladovaCena1, *Decimal::parse(u"1234.5"));
    EXPECT_EQ(window.DBGrid1->currentRow(), 0);
    TFPohyby_IDceniku::showWindow() = saved;
    EXPECT_TRUE(shown);
    EXPECT_TRUE(dialogs.texts().contains(QStringLiteral("Uzamčeno")));
    tx.commit();
    EXPECT_EQ(rows(QStringLiteral("select count(*) from POHYB where \"LOCK\" = 'T'"), {}),
              QStringList({"2"}));
}

}  // namespace
