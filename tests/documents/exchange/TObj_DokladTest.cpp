#include <gtest/gtest.h>

#include "ExchangeFixture.h"
#include "core/objects/Tobj_csv9.h"
#include "documents/exchange/VatRateClasses.h"
#include "platform/db/Dataset.h"
#include "support/RecordingMainWindowLink.h"
#include "platform/textcodec/TextCodec.h"

namespace {

class TObj_DokladTest : public ExchangeFixture {
protected:
    // Field order is (reduced1, basic, reduced2): 12 % reduced, 21 % basic, 10 % second reduced.
    const DocumentRates rates2026{Decimal(12), Decimal(21), Decimal(10)};
};

TEST_F(TObj_DokladTest, FindsReadsSetsAndDeletesADocument) {
    addInvoices();
    TObj_Doklad doklad(firm(), dialogs);
    int count = -1;
    // A miss returns false and sets the count to 0.
    EXPECT_FALSE(doklad.Find("001", "VFA", "00099", &count));
    EXPECT_EQ(count, 0);
    // A kind padded with a trailing space still finds the DL document.
    ASSERT_TRUE(doklad.Find("001", "DL ", "00001", &count));
    EXPECT_EQ(count, 1);
    // The reference reads "KIND-NUMBER (year;centre)".
    EXPECT_EQ(doklad.displayReference(), "DL-00001 (2026;001)");
    ASSERT_TRUE(doklad.Find("001", "VFA", "00001"));
    // Header names are matched without regard to case ("nazev").
    EXPECT_EQ(doklad.GetHlavickaAsString("nazev"), "Novák & <Syn> \"velkoobchod\"");
    EXPECT_EQ(doklad.GetHlavickaAsFloat("CELKEMKC"), *Decimal::parse(u"1210.5"));
    EXPECT_EQ(doklad.GetSumOfSpec_SazbaDane(), *Decimal::parse(u"1210.5"));
    // An unknown column throws std::out_of_range rather than returning an empty value.
    EXPECT_THROW(doklad.GetHlavickaAsString("NENI"), std::out_of_range);

    doklad.SetHlavickaAsString("ZAUCTOVANO2", "T");
    // Setting a value equal to the stored one writes nothing.
    doklad.SetHlavickaAsString("NAZEV", "Novák & <Syn> \"velkoobchod\"");  // unchanged: no write
    EXPECT_EQ(doklad.GetHlavickaAsString("ZAUCTOVANO2"), "T");
    // The change is in the object's own transaction and must be committed there before the
    // fixture's queries can see it.
    doklad.transaction().commit();
    EXPECT_EQ(scalar("select ZAUCTOVANO2 from DOKLADY where CISLO_DOKLADU = '00001' and "
                     "DOKLAD_TYP = 'VFA'")
                  .trimmed(),
              "T");
    commit();

    ASSERT_TRUE(doklad.Find("001", "VFA", "00001"));
    // Deletes the header and all its POHYB lines; the DL line of another kind is left alone.
    doklad.SmazatDoklad();
    doklad.transaction().commit();
    EXPECT_EQ(scalar("select count(*) from DOKLADY where DOKLAD_TYP = 'VFA' and "
                     "CISLO_DOKLADU = '00001'")
                  .toInt(),
              0);
    EXPECT_EQ(scalar("select count(*) from POHYB where DOKLAD_TYP = 'VFA' and "
                     "CISLO_DOKLADU = '00001'")
                  .toInt(),
              0);
    EXPECT_EQ(scalar("select count(*) from POHYB where DOKLAD_TYP = 'DL'").toInt(), 1);
}

TEST_F(TObj_DokladTest, VatBasesByTheDocumentsOwnRatesReportLinesOfNoClass) {
    // The header's basic amounts differ from the lines': the header's count.
    addDocument("VFA", "00010", ", ZAKL0, ZAKL22, DPH22, ZAKL5, DPH5, SAZBY_DPH",
                ", 30, 99, 20.5, 50, 6, '0;12;21;10'");
    addLine("VFA", "00010", 1, "1", "100", "121", "21", ", CENA_CELKEM", ", 100");
    addLine("VFA", "00010", 2, "1", "50", "56", "12", ", CENA_CELKEM", ", 50");
    addLine("VFA", "00010", 3, "1", "30", "30", "0", ", CENA_CELKEM", ", 30");
    // 15 % is not among the document's rates, so base 40 has no class. The text line with a null
    // rate is not counted as a line of no class.
    addLine("VFA", "00010", 4, "1", "40", "46", "15", ", CENA_CELKEM", ", 40");
    addLine("VFA", "00010", 5, "1", "0", "0", "null", ", CENA_CELKEM", ", 0");  // a text line
    // Without lines: the header's amounts.
    addDocument("VFA", "00011", ", ZAKL0, ZAKL22, DPH22, ZAKL5, DPH5", ", 1, 200, 42, 10, 1.2");
    commit();

    TObj_Doklad doklad(firm(), dialogs);
    ASSERT_TRUE(doklad.Find("001", "VFA", "00010"));
    const DocumentRates own = doklad.ratesOfDocument(rates);
    EXPECT_EQ(own, rates2026);
    // With the check flag on, the line of no class gives one message that names the document and
    // shows the base in Czech form, "40,00".
    const VatBases b = doklad.GetZakladyDane(own, true);
    EXPECT_EQ(b.zero, Decimal(30));
    EXPECT_EQ(b.basic, Decimal(99));
    EXPECT_EQ(b.basicTax, *Decimal::parse(u"20.5"));
    EXPECT_EQ(b.reduced1, Decimal(50));
    EXPECT_EQ(b.reduced1Tax, Decimal(6));
    EXPECT_EQ(b.reduced2, Decimal());
    EXPECT_EQ(b.unclassified, Decimal(40));
    EXPECT_EQ(b.unclassifiedLines, 1);
    ASSERT_EQ(dialogs.texts().size(), 1);
    EXPECT_TRUE(dialogs.texts().first().contains("VFA-00010"))
        << dialogs.texts().first().toStdString();
    EXPECT_TRUE(dialogs.texts().first().contains("40,00"));
    // The base is money as the user reads it.
    dialogs.clear();
    VatBases big;
    big.unclassified = *Decimal::parse(u"1234.5");
    big.unclassifiedLines = 2;
    // The line count goes in parentheses. The base is grouped and uses a decimal comma: 1234.5
    // becomes "1 234,50".
    TObj_Doklad::TellUnclassified(dialogs, QStringLiteral("VFA-00012"), big);
    EXPECT_EQ(dialogs.texts(), QStringList{u"U dokladu VFA-00012 mají řádky (2) sazbu DPH mimo sazby dokladu, "
                                           "základ 1 234,50 není v žádné sazbě."_qs});

    // Under an older rate set with 15 %, the same line is the second reduced rate.
    dialogs.clear();
    // With 15 % as the second reduced rate, the same line moves to reduced2 with tax 46 − 40 = 6.
    // The flag is off, so no message.
    const VatBases older = doklad.GetZakladyDane({Decimal(12), Decimal(21), Decimal(15)}, false);
    EXPECT_EQ(older.reduced2, Decimal(40));
    EXPECT_EQ(older.reduced2Tax, Decimal(6));
    EXPECT_EQ(older.unclassifiedLines, 0);
    EXPECT_TRUE(dialogs.texts().isEmpty());

    ASSERT_TRUE(doklad.Find("001", "VFA", "00011"));
    // With no lines, ZAKL5/DPH5 become reduced1 and its tax, and ZAKL22/DPH22 become basic and its
    // tax.
    const VatBases none = doklad.GetZakladyDane(rates2026, true);
    EXPECT_EQ(none.zero, Decimal(1));
    EXPECT_EQ(none.basic, Decimal(200));
    EXPECT_EQ(none.basicTax, Decimal(42));
    EXPECT_EQ(none.reduced1, Decimal(10));
    EXPECT_EQ(none.reduced1Tax, *Decimal::parse(u"1.2"));
}

// A line's rate belongs to a document rate when the two differ by less than 0.001; a rate
// that only rounds to it is of no class.
TEST(VatRateClassesTest, ALinesRateMatchesWithinAThousandth) {
    // Worked tolerances against 12: 11.9995 (0.0005 off) and 12.0009 (0.0009 off) match, while
    // 11.998 (0.002 off) and 12.4 do not. 9.9991 matches 10 and 0.0004 matches 0. A null base
    // pointer marks the basic-rate case 20.9995. 20.6 matches nothing.
    const struct {
        const char* rate;
        Decimal VatBases::*base;
    } cases[] = {{"11.9995", &VatBases::reduced1}, {"12.0009", &VatBases::reduced1},
                 {"11.998", &VatBases::unclassified}, {"12.4", &VatBases::unclassified},
                 {"9.9991", &VatBases::reduced2},    {"0.0004", &VatBases::zero},
                 {"20.9995", nullptr},               {"20.6", &VatBases::unclassified}};
    for (const auto& c : cases) {
        // A new VatRateClasses for each case, so one case's line never adds to another's sums.
        VatRateClasses classes({Decimal(12), Decimal(21), Decimal(10)});
        classes.add(Decimal::parse(QString::fromLatin1(c.rate)), Decimal(100), Decimal(12),
                    Decimal(112), 1);
        const VatBases b = classes.result({});
        // The basic rate's amounts are the header's: a basic line shows in the line sums.
        if (!c.base)
            EXPECT_EQ(classes.linesBasic(), Decimal(100)) << c.rate;
        else
            EXPECT_EQ(b.*c.base, Decimal(100)) << c.rate;
    }
}

// The VAT control statement walks a documents dataset: FindByDS loads the document of its
// current row; a row without the key columns is answered with the message and false.
TEST_F(TObj_DokladTest, FindByTheDatasetsCurrentRow) {
    addInvoices();
    db::Dataset list(firm(), *tx);
    list.setSelectSql("select STRED, DOKLAD_TYP, CISLO_DOKLADU from DOKLADY "
                      "order by DOKLAD_TYP, CISLO_DOKLADU");
    list.open();
    // After open the dataset stands on its first row (DL-00001), so one next() reaches VFA-00001.
    list.next();  // DL-00001 first, then VFA-00001
    TObj_Doklad doklad(firm(), dialogs);
    int count = -1;
    // The count is 1 when the row's document is found.
    ASSERT_TRUE(doklad.FindByDS(list, &count));
    EXPECT_EQ(count, 1);
    EXPECT_EQ(doklad.displayReference(), "VFA-00001 (2026;001)");
    list.next();  // VFA-00002
    ASSERT_TRUE(doklad.FindByDS(list));
    EXPECT_EQ(doklad.GetHlavickaAsString("NAZEV"), "Dvořák");
    EXPECT_TRUE(dialogs.texts().isEmpty());

    db::Dataset other(firm(), *tx);
    other.setSelectSql("select ID, NAZEV from STRED");
    other.open();
    // STRED has none of the key columns, so the call returns false, sets the count to 0 and shows
    // exactly one message.
    EXPECT_FALSE(doklad.FindByDS(other, &count));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(dialogs.texts(), QStringList{"TObj_doklad.FindByDS - chyba v provedení příkazu"});
}

// Lines at rate 0 that carry tax are a wrong zero base; with the log flag the split goes to
// the main window's log.
TEST_F(TObj_DokladTest, ZeroBaseWithTaxIsReportedAndTheSplitLogged) {
    // A 0 % line with total 105 carries 5 of tax on a zero base of 100.
    addDocument("VFA", "00020", ", ZAKL0, ZAKL22, DPH22", ", 100, 0, 0");
    addLine("VFA", "00020", 1, "1", "100", "105", "0", ", CENA_CELKEM", ", 100");
    commit();
    RecordingMainWindowLink window;
    TObj_Doklad doklad(firm(), dialogs);
    ASSERT_TRUE(doklad.Find("001", "VFA", "00020"));
    // With the check off, the faulty zero base gives no message.
    const VatBases b = doklad.GetZakladyDane(rates2026, false);
    EXPECT_EQ(b.zero, Decimal(100));
    EXPECT_TRUE(dialogs.texts().isEmpty());
    EXPECT_TRUE(window.log.isEmpty());  // the flag is off after creation

    // The log flag sends the split to the main window's log, in the order document, zd0–zd3,
    // d1–d3, with decimal commas.
    doklad.log = true;
    doklad.GetZakladyDane(rates2026, true);
    EXPECT_EQ(dialogs.texts(),
              QStringList{"Chybný výpočet pro Zákl0 u dokladu VFA-00020 (2026;001)"});
    EXPECT_EQ(window.log, (QStringList{"Doklad VFA-00020", "zd0=100,00", "zd1=0,00", "zd2=0,00",
                                       "zd3=0,00", "d1=0,00", "d2=0,00", "d3=0,00"}));
}

class DocumentCsvTest : public ExchangeFixture {
protected:
    // Joins the lines with CRLF, adds a final CRLF and encodes the text in Windows-1250 before
    // writing it.
    QString file(const QString& name, const QStringList& lines) {
        return writeBytes(TextCodec::encode(lines.join("\r\n") + "\r\n", CodePage::Windows1250),
                          name);
    }
    // Builds a new TObj_Doklad on every call; the first file holds the headers and the second the
    // lines.
    bool importCsv(const QStringList& headers, const QStringList& lines) {
        TObj_Doklad doklad(firm(), dialogs);
        return doklad.ImportCSV(file("doklady.csv", headers),
                                file("doklady_specifikace.csv", lines));
    }
    // A line's _CSV9_ID_MASTER names its header's _CSV9_ID. Header rows leave the master empty.
    const QString headerLine = "_CSV9_ID_MASTER;_CSV9_ID;STRED;DOKLAD_TYP;CISLO_DOKLADU;ROK;NAZEV";
    const QString lineHeader = "_CSV9_ID_MASTER;_CSV9_ID;PORADI;TEXT;CENA_S_DPH";
    // {G}1 is the existing VFA-00001 and is kept as it is. {G}2 is a new VFA-00050 whose quoted
    // name contains a semicolon, and {G}3 is a new DL-00050. Lines {G}5 and {G}7 belong to {G}2,
    // {G}6 to {G}3 (written with a decimal comma), and {G}4 to the existing document. A doubled
    // quote inside a quoted field stands for one quote.
    const QStringList goodHeaders{headerLine, ";{G}1;001;VFA;00001;2026;Stará",
                                  ";{G}2;001;VFA;00050;2026;\"Nová; s.r.o.\"",
                                  ";{G}3;001;DL;00050;2026;Dodací"};
    const QStringList goodLines{lineHeader, "{G}1;{G}4;1;nic;1", "{G}2;{G}5;1;šroub;121",
                                "{G}3;{G}6;1;matka;12,1", "{G}2;{G}7;2;\"dva \"\"B\"\"\";0"};
};

TEST_F(DocumentCsvTest, ImportsNewDocumentsWithTheirLinesAndKeepsExistingOnes) {
    addInvoices();
    const QStringList before = tables();
    ASSERT_TRUE(importCsv(goodHeaders, goodLines));
    EXPECT_TRUE(dialogs.texts().isEmpty());
    EXPECT_EQ(scalar("select NAZEV from DOKLADY where CISLO_DOKLADU = '00050' and "
                     "DOKLAD_TYP = 'VFA'")
                  .toString(),
              "Nová; s.r.o.");
    EXPECT_EQ(scalar("select list(TEXT, '|') from (select TEXT from POHYB where "
                     "CISLO_DOKLADU = '00050' and DOKLAD_TYP = 'VFA' order by PORADI)")
                  .toString(),
              "šroub|dva \"B\"");
    EXPECT_EQ(scalar("select count(*) from POHYB where CISLO_DOKLADU = '00050' and "
                     "DOKLAD_TYP = 'DL' and STRED = '001'")
                  .toInt(),
              1);
    // The existing VFA-00001 kept its name and its two lines.
    EXPECT_EQ(scalar("select NAZEV from DOKLADY where CISLO_DOKLADU = '00001' and "
                     "DOKLAD_TYP = 'VFA'")
                  .toString(),
              "Novák & <Syn> \"velkoobchod\"");
    // Two new headers plus three new lines: the line {G}4 of the existing document is not added.
    EXPECT_EQ(tables().size(), before.size() + 2 + 3);
}

// Each faulty pair gives one message naming line, column or value, and changes nothing.
TEST_F(DocumentCsvTest, FaultyFilesChangeNothing) {
    addInvoices();
    const QStringList before = tables();
    // Replaces entry n, or appends when n is past the end.
    auto with = [](QStringList list, int n, const QString& line) {
        if (n < list.size())
            list[n] = line;
        else
            list << line;
        return list;
    };
    const struct {
        const char* name;
        QStringList headers, lines;
        const char* message;
    } cases[] = {
        {"repeated _CSV9_ID", with(goodHeaders, 3, ";{G}2;001;DL;00050;2026;x"), goodLines,
         "Řádek 3 souboru doklady.csv: identifikátor _CSV9_ID \"{G}2\" se opakuje"},
        {"repeated document", with(goodHeaders, 3, ";{G}3;001;VFA;00050;2026;x"), goodLines,
         "Řádek 3 souboru doklady.csv: doklad 001|VFA|00050 se opakuje"},
        {"line of no header", goodHeaders, with(goodLines, 5, "{G}9;{G}8;1;x;1"),
         "Řádek 5 souboru doklady_specifikace.csv: řádek nepatří k žádnému dokladu"},
        {"line key unlike its header", goodHeaders,
         QStringList{"_CSV9_ID_MASTER;_CSV9_ID;PORADI;DOKLAD_TYP", "{G}2;{G}5;1;PFA"},
         "klíč řádku"},
        {"unknown column", with(goodHeaders, 0, headerLine + ";NAZEVX"), goodLines,
         "Soubor doklady.csv: sloupec NAZEVX v tabulce DOKLADY není"},
        {"bad number", goodHeaders, with(goodLines, 2, "{G}2;{G}5;1;šroub;12x"),
         "Řádek 2 souboru doklady_specifikace.csv: hodnotu \"12x\" pole CENA_S_DPH nelze převést"},
        {"oversize text", with(goodHeaders, 2, ";{G}2;001;VFA;00050;2026;" + QString(91, u'x')),
         goodLines, "je delší než 90 znaků"},
        {"unknown kind", with(goodHeaders, 3, ";{G}3;001;XX;00050;2026;x"), goodLines,
         "neznámý druh dokladu"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.clear();
        // Even when the earlier rows are valid, a fault anywhere leaves the tables exactly as
        // before and gives one message.
        EXPECT_FALSE(importCsv(c.headers, c.lines));
        ASSERT_EQ(dialogs.texts().size(), 1);
        EXPECT_TRUE(dialogs.texts().first().contains(QString::fromUtf8(c.message)))
            << dialogs.texts().first().toStdString();
        EXPECT_EQ(rowsText(tables()), rowsText(before));
    }
    // A missing lines file: its message, nothing else and nothing changed.
    dialogs.clear();
    TObj_Doklad doklad(firm(), dialogs);
    // A missing lines file gives exactly the not-found text for that path.
    EXPECT_FALSE(doklad.ImportCSV(file("doklady.csv", goodHeaders), dir.filePath("chybi.csv")));
    EXPECT_EQ(dialogs.texts(), QStringList{Tobj_csv9::notFoundText(dir.filePath("chybi.csv"))});
    EXPECT_EQ(rowsText(tables()), rowsText(before));
}

// With the check on, a header amount more than 1 away from its lines' sum is told, each
// class in its own message.
TEST_F(TObj_DokladTest, HeaderAmountsAwayFromTheLinesAreTold) {
    // The header's ZAKL22 of 200 is 100 away from the line's base of 100, more than the allowed 1.
    // DPH22 of 21 matches the line's tax, so only one message comes. It separates its parts with
    // CR and writes the amounts with a decimal point.
    addDocument("VFA", "00030", ", ZAKL22, DPH22", ", 200, 21");
    addLine("VFA", "00030", 1, "1", "100", "121", "21", ", CENA_CELKEM", ", 100");
    commit();
    TObj_Doklad doklad(firm(), dialogs);
    ASSERT_TRUE(doklad.Find("001", "VFA", "00030"));
    doklad.GetZakladyDane(rates2026, true);
    EXPECT_EQ(dialogs.texts(),
              QStringList{"U dokladu VFA-00030 (2026;001) nesouhlasí Zákl pro základní sazbu\r"
                          "doklad     200.00\rdle spec     100.00"});
}

}  // namespace
