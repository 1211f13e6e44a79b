/*
 * Exercises RetailSale against a real firm database through DocumentFixture: the header it opens,
 * the sums and rounding its save writes to DOKLADY, the card and cash payment parts, abandoning,
 * printing and the first number of an empty series. The fixture's helpers add stored lines and
 * read header columns back by the sale's number, so every check sees what was committed rather
 * than the sale's memory. Each sale is built from TestSaleEnv, which gives a fixed date, clock and
 * rounding to whole crowns.
 */
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "../DocumentFixture.h"
#include "RetailTestEnv.h"
#include "documents/retail/CashRegisterFiles.h"
#include "documents/retail/RetailSale.h"
#include "platform/textcodec/TextCodec.h"

class RetailSaleTest : public DocumentFixture {
protected:
    // Builds on TestSaleEnv; a test passes its own rate list only when it needs a rate outside 0,
    // 12 and 21.
    RetailSale::Env env(const char* rates = "0;12;21") { return TestSaleEnv(centre(), rates); }
    // A line of the sale, stored (the sale reads in a transaction of its own).
    void item(RetailSale& s, int poradi, const char* ks, const char* price, const char* withVat,
              const char* rate) {
        // The last two arguments are an extra column list and its values, spliced after the fixed
        // columns, so each starts with a comma.
        addLine(s.kind(), s.number(), poradi, QString::fromLatin1(ks), QString::fromLatin1(price),
                QString::fromLatin1(withVat), QString::fromLatin1(rate), u", TEXT"_qs,
                u", 'Zboží'"_qs);
        tx->commitRetaining();
    }
    // The column name is spliced into the SQL unquoted, so a reserved word must arrive already
    // quoted, as "\"TIMESTAMP\"" does below.
    db::Value header(const RetailSale& s, const char* column) {
        return scalar(QStringLiteral("select %1 from DOKLADY where DOKLAD_TYP = 'MAL' and "
                                     "CISLO_DOKLADU = '%2'")
                          .arg(QString::fromLatin1(column), s.number()));
    }
    // Filters only on CISLO_DOKLADU, so rows of other document kinds with the same number would be
    // counted too.
    int count(const char* table, const RetailSale& s) {
        return int(scalar(QStringLiteral("select count(*) from %1 where CISLO_DOKLADU = '%2'")
                              .arg(QString::fromLatin1(table), s.number()))
                       .toInt());
    }
};

// Totals with VAT: 121 + 112 + 0.45 = 233.45, which rounds to 233. Both 12% lines go to ZAKL5/DPH5
// (100 + 0.4 = 100.4 and 12 + 0.05 = 12.05), the 21% line to ZAKL22/DPH22, and ZAOKROUHLENI holds
// 233 - 233.45 = -0.45.
TEST_F(RetailSaleTest, CashWithACardPartSavesTheSummaryAndPaysInFull) {
    RetailSale s(firm(), *tx, dialogs, env());
    s.begin();
    // Before the save the header exists but is not yet marked paid.
    EXPECT_EQ(header(s, "KOMPLETNE_UHRAZENO").trimmed(), u"F"_qs);
    EXPECT_EQ(header(s, "DOPRAVA").trimmed(), u"Osobní převzetí"_qs);
    item(s, 1, "1", "100", "121", "21");
    item(s, 2, "2", "50", "112", "12");
    item(s, 3, "1", "0.4", "0.45", "12");
    EXPECT_EQ(s.PrepocetCelkem(), Decimal(233));  // 233.45 rounded to whole crowns
    // 234 exceeds the rounded total of 233; 100 is within it and is kept as KARTOU_KC.
    EXPECT_FALSE(s.setCardPart(Decimal(234)));    // above the total: refused
    EXPECT_TRUE(s.setCardPart(Decimal(100)));
    ASSERT_TRUE(s.save());
    struct Expect {
        const char* column;
        const char* value;
    };
    const Expect expected[] = {{"ZAKL5", "100.4"},   {"DPH5", "12.05"},
                               {"ZAKL22", "100"},    {"DPH22", "21"},
                               {"CELKEMKC", "233"},  {"UHRAZENO_KC", "233"},
                               {"KARTOU_KC", "100"}, {"ZAOKROUHLENI", "-0.45"}};
    for (const Expect& e : expected)
        EXPECT_EQ(header(s, e.column).toDecimal(), *Decimal::parse(QString::fromLatin1(e.value)))
            << e.column;
    EXPECT_EQ(header(s, "KOMPLETNE_UHRAZENO").trimmed(), u"T"_qs);
    // The payment date is the environment's today, not the real date.
    EXPECT_EQ(header(s, "UHRADA_DATUM").toDate(), QDate(2026, 3, 5));
    EXPECT_TRUE(header(s, "ID_EET").isNull());  // sales registration is only carried
}

// The sale's time stamp is the time of its save, not of its first line.
TEST_F(RetailSaleTest, TheTimeStampIsTheTimeOfTheSave) {
    QDateTime clock(QDate(2026, 3, 5), QTime(10, 0));
    RetailSale::Env e = env();
    // The lambda captures clock by reference, so moving clock later changes what the sale reads at
    // the save.
    e.clock = [&clock] { return clock; };
    RetailSale s(firm(), *tx, dialogs, e);
    s.begin();
    item(s, 1, "1", "100", "121", "21");
    clock = QDateTime(QDate(2026, 3, 5), QTime(10, 7, 30));
    ASSERT_TRUE(s.save());
    EXPECT_EQ(header(s, "\"TIMESTAMP\"").toString(), u"5.3.2026 10:07:30"_qs);
}

// With rates 12 and 10 both below the top rate, both bases land in ZAKL5: 100 + 100 = 200 and tax
// 12 + 10 = 22.
TEST_F(RetailSaleTest, EachReducedRateTaxesItsOwnBase) {
    RetailSale s(firm(), *tx, dialogs, env("0;12;21;10"));
    s.begin();
    item(s, 1, "1", "100", "112", "12");
    item(s, 2, "1", "100", "110", "10");
    ASSERT_TRUE(s.save());
    EXPECT_EQ(header(s, "ZAKL5").toDecimal(), Decimal(200));
    EXPECT_EQ(header(s, "DPH5").toDecimal(), Decimal(22));
}

TEST_F(RetailSaleTest, F8TogglesCardAndCash) {
    RetailSale s(firm(), *tx, dialogs, env());
    s.begin();
    item(s, 1, "1", "100", "121", "21");
    // Recounts first, so the card part taken by the toggle is the current total of 121.
    s.PrepocetCelkem();
    s.Label5Click();
    EXPECT_EQ(s.payment(), RetailSale::card());
    EXPECT_EQ(s.cardPart(), Decimal(121));
    s.Label5Click();
    EXPECT_EQ(s.payment(), RetailSale::cash());
    EXPECT_EQ(s.cardPart(), Decimal());
}

TEST_F(RetailSaleTest, AbandonAndEmptySaveLeaveNothingAndPrintOnlyASavedSale) {
    QTemporaryDir dir;
    // Both directories given to CashRegisterFiles are the temporary one, so nothing is written
    // outside it.
    CashRegisterFiles files(firm(), *tx, centre(), dir.path(), dir.path());
    CashRegisterSettings settings{u"#c"_qs, dir.filePath(u"port"_qs), u"WIN1250"_qs, u"WIN"_qs,
                                  dir.filePath(u"form"_qs)};
    {
        QFile f(settings.formFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The form prints the number (#I), then one block per line for #&, then a blank line and
        // "end"; the expected output below shows the line's text followed by its with-VAT amount
        // padded to ten characters.
        f.write("#I\r\n#&\r\n\r\nend\r\n");
    }
    RetailSale abandoned(firm(), *tx, dialogs, env());
    abandoned.begin();
    item(abandoned, 1, "1", "100", "121", "21");
    // An unsaved sale prints nothing, and the port file is not even created.
    EXPECT_FALSE(abandoned.printReceipt(files, settings));
    EXPECT_FALSE(QFile::exists(settings.port));
    abandoned.abandon();
    EXPECT_EQ(count("DOKLADY", abandoned), 0);
    EXPECT_EQ(count("POHYB", abandoned), 0);

    RetailSale empty(firm(), *tx, dialogs, env());
    // begin() returns the number it took; the abandoned sale's number is handed out again.
    EXPECT_EQ(empty.begin(), abandoned.number());  // the number is free again
    EXPECT_FALSE(empty.save());
    EXPECT_EQ(dialogs.texts().last(), u"Odesílaný doklad je prázdný !!! -  nebude uložen"_qs);
    EXPECT_EQ(count("DOKLADY", empty), 0);
    EXPECT_FALSE(empty.printReceipt(files, settings));

    RetailSale sold(firm(), *tx, dialogs, env());
    sold.begin();
    item(sold, 1, "1", "100", "121", "21");
    ASSERT_TRUE(sold.save());
    sold.abandon();  // closing after the save keeps the sale
    EXPECT_EQ(count("DOKLADY", sold), 1);
    EXPECT_TRUE(sold.printReceipt(files, settings));
    QFile port(settings.port);
    ASSERT_TRUE(port.open(QIODevice::ReadOnly));
    EXPECT_EQ(port.readAll(),
              TextCodec::encode(sold.number() + u"\r\nZboží\r\n    121.00\r\n\r\nend\r\n"_qs,
                                CodePage::Windows1250));
}

// A save that meets a stock card held by another workstation keeps the sale whole: its lines
// stay, and the next F10 saves them once the card is free.
TEST_F(RetailSaleTest, FailedSaveKeepsTheLinesForTheNextSave) {
    run(u"delete from CENIK where ID = 'ZB1'"_qs);
    run(u"insert into CENIK (ID, STRED, ID_SKLAD, NAZEV, TYP_POLOZKY, POCATECNI_STAV) values "
        "('ZB1', '001', '0', 'Zboží', 'Z', 10)"_qs);
    tx->commitRetaining();
    RetailSale s(firm(), *tx, dialogs, env());
    s.begin();
    addLine(s.kind(), s.number(), 1, u"2"_qs, u"100"_qs, u"121"_qs, u"21"_qs,
            u", TEXT, ID_CENIK, TYP_POLOZKY, ID_SKLAD"_qs, u", 'Zboží', 'ZB1', 'Z', '0'"_qs);
    tx->commitRetaining();
    {
        // A second transaction updates the stock card and keeps its row lock while the block is
        // open, so the sale's stock update conflicts.
        db::Transaction other(firm());
        db::Query hold(firm(), other);
        hold.setSql(u"update CENIK set NAZEV = NAZEV where ID = 'ZB1'"_qs);
        hold.execute();
        EXPECT_THROW(s.save(), db::Error);
        EXPECT_FALSE(s.saved());
    }
    // The failed save left the sale's single line stored.
    EXPECT_EQ(count("POHYB", s), 1);
    ASSERT_TRUE(s.save());
    EXPECT_EQ(header(s, "CELKEMKC").toDecimal(), Decimal(121));
    // The card started at 10 pieces; the line sold 2, so the save after the block leaves 8.
    EXPECT_EQ(scalar(u"select SKLADEM from CENIK where ID = 'ZB1'"_qs).toDecimal(), Decimal(8));
}

// Each case empties DOKLADY so the MAL series is empty and the first begin() must ask. The first
// prompt offers 000001. When the answer is kept (000100) or cancelled (00001), nothing is shown;
// when it is refused, one message is shown and the typed value is offered again. That second
// prompt is cancelled here, leaving 00001.
TEST_F(RetailSaleTest, AnEmptySeriesAsksForItsFirstNumberOnce) {
    const struct {
        std::optional<QString> typed;
        const char* number;
    } cases[] = {{u"000100"_qs, "000100"}, {u"12345"_qs, "00001"}, {u"12ab56"_qs, "00001"},
                 {std::nullopt, "00001"}};
    for (const auto& c : cases) {
        run(u"delete from DOKLADY"_qs);
        tx->commitRetaining();
        int asked = 0;
        RetailSale::Env e = env();
        e.askFirstNumber = [&](const QString& caption, const QString&,
                               const QString& value) -> std::optional<QString> {
            ++asked;
            EXPECT_EQ(caption, u"První číslo dokladové řady MAL"_qs);
            // A refused answer is offered again; the second prompt is cancelled.
            EXPECT_EQ(value, asked == 1 ? u"000001"_qs : c.typed.value_or(QString()));
            return asked == 1 ? c.typed : std::nullopt;
        };
        // A refused case is one where a value was typed but the expected number differs from it.
        const bool refused = c.typed && QString::fromLatin1(c.number) != *c.typed;
        dialogs.clear();
        RetailSale first(firm(), *tx, dialogs, e);
        EXPECT_EQ(first.begin(), QString::fromLatin1(c.number));
        EXPECT_EQ(dialogs.texts().size(), refused ? 1 : 0);
        RetailSale second(firm(), *tx, dialogs, e);
        second.begin();
        // The second sale finds the series non-empty and does not ask, so the count stays at one,
        // or two after a refusal.
        EXPECT_EQ(asked, refused ? 2 : 1);  // the series is no longer empty
    }
}
