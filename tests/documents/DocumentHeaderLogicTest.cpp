/*
 * Drives DocumentHeaderLogic against real DOKLADY rows opened through a Dataset in edit state,
 * checking partner and billing lookups, the firm's own accounts, preset texts, price-list notes,
 * the totals summary and saving. Each test adds its documents through the fixture, then calls
 * open(), which builds a fresh Dataset and logic object bound to the fixture's transaction and
 * rate table. field() reads back what the logic wrote into the open header, and every message the
 * logic shows lands in the recording dialog service, so tests assert both fields and exact texts.
 */
#include <gtest/gtest.h>

#include "DocumentFixture.h"
#include "documents/DocumentHeaderLogic.h"
#include "platform/db/Dataset.h"
#include "platform/db/UpdateSql.h"

namespace {

class DocumentHeaderLogicTest : public DocumentFixture {
protected:
    void SetUp() override {
        DocumentFixture::SetUp();
        // P01 names P02 as its billing partner through ID_FAKTURACNI_ADRESY and carries a due
        // period of 21 and a ZPRAVA text that the lookup test expects as a message; P03 sits in
        // centre 002 so a lookup scoped to centre 001 misses it.
        run("insert into ADRESAR (ID, STRED, NAZEV, ULICE, MESTO, PSC, STAT, ICO, JMENO, "
            "KONTAKT_VYMAHANI, SPLATNOST_FAKTUR, ID_FAKTURACNI_ADRESY, ZPRAVA) values ('P01', "
            "'001', 'Odběratel', 'Dlouhá 1', 'Brno', '602 00', 'Česká republika', '111', "
            "'Jan Novák', 'účtárna', 21, 'P02', 'Platí pozdě')");
        run("insert into ADRESAR (ID, STRED, NAZEV, ULICE, MESTO, PSC) values ('P02', '001', "
            "'Centrála', 'Krátká 2', 'Praha', '110 00')");
        run("insert into ADRESAR (ID, STRED, NAZEV) values ('P03', '002', 'Jiné středisko')");
    }

    // Opens the header of the document in edit state.
    DocumentHeaderLogic& open(const QString& kind, const QString& number) {
        // Each call replaces both the Dataset and the logic, so a reference returned by an earlier
        // open() must not be used after the next one, as the preset-text test keeps in mind when
        // it moves from VFA to DL.
        header = std::make_unique<db::Dataset>(firm(), *tx);
        // The update statement keys DOKLADY on centre, kind, number and year, so posting the
        // edited row writes back only the opened document.
        header->setUpdateSql(db::UpdateSql::forTable(
            firm(), "DOKLADY", {"STRED", "DOKLAD_TYP", "CISLO_DOKLADU", "ROK"}));
        header->setSelectSql(
            "select * from DOKLADY where STRED = :S and DOKLAD_TYP = :K and "
            "CISLO_DOKLADU = :C");
        header->setParam("S", centre());
        header->setParam("K", kind);
        header->setParam("C", number);
        header->open();
        header->edit();
        // Firm and system databases, the shared transaction, the fixture's rates and centre 001,
        // then the firm ID that OwnAccountsOfTheFirm updates in FIRMY and the user name that
        // prepareShow writes into VYSTAVIL.
        DocumentHeaderLogic::Env env{&firm(),  &system(), tx.get(), &rates,
                                     centre(), "DEMO",    "Novák",  Decimal::fromRaw(500'000)};
        logic = std::make_unique<DocumentHeaderLogic>(env, dialogs);
        logic->setHeader(header.get());
        return *logic;
    }
    // Trimmed so padded column values compare with the plain expected text.
    QString field(const char* name) { return header->field(name).trimmed(); }

    std::unique_ptr<db::Dataset> header;
    std::unique_ptr<DocumentHeaderLogic> logic;
};

// partnerLookup copies the delivery fields of P01 (JMENO into PRIJEM, KONTAKT_VYMAHANI as is) and,
// through its billing ID, P02's name and city into the FAKT_ fields; the due period goes to
// SplatnostFaktur and ZPRAVA is shown once, after a title line and a carriage return.
TEST_F(DocumentHeaderLogicTest, PartnerFillsDeliveryAndBillingAddress) {
    addDocument("VFA", "00001");
    DocumentHeaderLogic& h = open("VFA", "00001");
    EXPECT_TRUE(h.partnerLookup("P01"));
    EXPECT_EQ(field("FIRMA_ID"), "P01");
    EXPECT_EQ(field("NAZEV"), "Odběratel");
    EXPECT_EQ(field("STAT"), "Česká republika");
    EXPECT_EQ(field("PRIJEM"), "Jan Novák");
    EXPECT_EQ(field("KONTAKT_VYMAHANI"), "účtárna");
    EXPECT_EQ(field("FAKT_FIRMA_ID"), "P02");
    EXPECT_EQ(field("FAKT_NAZEV"), "Centrála");
    EXPECT_EQ(field("FAKT_MESTO"), "Praha");
    EXPECT_EQ(h.SplatnostFaktur, 21);
    EXPECT_EQ(dialogs.texts(), QStringList{"Zpráva z ADRESAR k ID=P01\rPlatí pozdě"});

    // A header with a name is never overwritten.
    EXPECT_FALSE(h.partnerLookup("P02"));
    EXPECT_EQ(field("NAZEV"), "Odběratel");
}

// Each miss returns false, shows one message naming the ID exactly as given, and leaves NAZEV
// empty, whether the ID belongs to another centre or contains quote characters, which are matched
// as whole values and so find no row.
TEST_F(DocumentHeaderLogicTest, UnknownOrForeignOrQuotedIdsAreNotFound) {
    addDocument("VFA", "00001");
    DocumentHeaderLogic& h = open("VFA", "00001");
    // Another centre's partner, and an ID that would end a pasted literal.
    for (const char* id : {"P03", "P0'--", "x'or'1"}) {
        // Cleared each round so the expectation sees only this lookup's message.
        dialogs.clear();
        EXPECT_FALSE(h.partnerLookup(id));
        EXPECT_EQ(dialogs.texts(),
                  QStringList{QStringLiteral("Edit3Exit: Nepodařilo se najít v dm1.adresar "
                                             "záznam s ID=") +
                              id});
        EXPECT_EQ(field("NAZEV"), "");
    }
    // The billing lookup misses the same way, and copying the delivery address of a header that
    // never found a partner leaves FAKT_NAZEV empty.
    EXPECT_FALSE(h.billingLookup("P0' --"));
    h.billingLikeDelivery();
    EXPECT_EQ(field("FAKT_NAZEV"), "");
}

// prepareShow fills the firm's first account with its specific symbol and the issuing user;
// NastavNasUcet(2) switches to the second account and its currency.
TEST_F(DocumentHeaderLogicTest, OwnAccountsOfTheFirm) {
    // Written straight into the system database's FIRMY row whose ID is the one passed in the
    // logic's Env.
    TestDatabases::exec(system(), {"update FIRMY set UCET_CISLO = '123', SS = '77', MENA1 = 'CZK', "
                                   "UCET_CISLO2 = '456', MENA2 = 'EUR' where ID = 'DEMO'"});
    addDocument("VFA", "00001");
    DocumentHeaderLogic& h = open("VFA", "00001");
    h.prepareShow();
    EXPECT_EQ(field("NAS_UCET"), "123");
    EXPECT_EQ(field("NAS_SS"), "77");
    EXPECT_EQ(field("VYSTAVIL"), "Novák");
    h.NastavNasUcet(2);
    EXPECT_EQ(field("NAS_UCET"), "456");
    EXPECT_EQ(field("MENA"), "EUR");
    EXPECT_EQ(field("NAS_SS"), "");  // account 2 has no specific symbol
}

// presetTexts selects TEXTY rows of centre 001 or '*' by the document's series in RADY: an entry
// with a trailing 1 (VFA1, DL1) gives a before-text, a bare code (VFA, PFA) an after-text, and an
// empty RADY appears in both lists; centre 002 never appears.
TEST_F(DocumentHeaderLogicTest, PresetTextsBySeriesAndCentre) {
    struct Row {
        const char* centre;
        const char* id;
        const char* popis;
        const char* rady;
    };
    const Row rows[] = {
        {"001", "1", "Před VFA", "VFA1"}, {"001", "2", "Za VFA", "VFA"},
        {"001", "3", "Oboje", ""},        {"*", "4", "Všude", "PFA;VFA"},
        {"002", "5", "Cizí", ""},         {"001", "6", "Za PFA, před DL", "PFA;DL1"},
    };
    // POZNAMKA gets 'text ' plus the ID; only POPIS is compared below.
    for (const Row& r : rows)
        run(QStringLiteral("insert into TEXTY (STRED, ID, POPIS, RADY, POZNAMKA) values "
                           "('%1', '%2', '%3', '%4', 'text %2')")
                .arg(r.centre, r.id, r.popis, r.rady));
    addDocument("VFA", "00001");
    addDocument("DL", "00001");
    auto names = [](const QList<DocumentHeaderLogic::PresetText>& texts) {
        QStringList n;
        for (const auto& t : texts) n << t.popis;
        return n;
    };
    DocumentHeaderLogic& vfa = open("VFA", "00001");
    EXPECT_EQ(names(vfa.presetTexts(true)), (QStringList{"Před VFA", "Oboje"}));
    EXPECT_EQ(names(vfa.presetTexts(false)), (QStringList{"Za VFA", "Oboje", "Všude"}));
    DocumentHeaderLogic& dl = open("DL", "00001");
    EXPECT_EQ(names(dl.presetTexts(true)), (QStringList{"Oboje", "Za PFA, před DL"}));
    // appendLines adds a newline only when the first text is not empty.
    EXPECT_EQ(DocumentHeaderLogic::appendLines("a\nb", "c"), "a\nb\nc");
    EXPECT_EQ(DocumentHeaderLogic::appendLines("", "c"), "c");
}

// priceListNotes walks the lines in PORADI order, takes each ID_CENIK once, and for items with a
// DOKLADOVA_POZNAMKA writes the heading then 'AD "id" : ' plus the note, indenting its further
// lines by six spaces; PISEK has no note and is skipped, PRYC is not in CENIK and is reported.
TEST_F(DocumentHeaderLogicTest, PriceListNotesOfTheItemsUnderTheirIds) {
    run("insert into CENIK (ID, STRED, ID_SKLAD, NAZEV, DOKLADOVA_POZNAMKA) values "
        "('CEM25', '001', '0', 'Cement', 'Skladujte v suchu.\nZáruka 6 měsíců.')");
    run("insert into CENIK (ID, STRED, ID_SKLAD, NAZEV) values ('PISEK', '001', '0', 'Písek')");
    run("insert into CENIK (ID, STRED, ID_SKLAD, NAZEV, DOKLADOVA_POZNAMKA) values "
        "('ZED', '001', '0', 'Zeď', 'Jen pro vnitřní použití.')");
    addDocument("VFA", "00001");
    // Lines are numbered 1 to 5 in the listed order; CEM25 appears twice to show it is noted once.
    int poradi = 0;
    // In the order of the lines, each item once; an item gone from the price list is said.
    for (const char* item : {"ZED", "CEM25", "PRYC", "PISEK", "CEM25"})
        addLine("VFA", "00001", ++poradi, "1", "1", "1", "21", ", ID_CENIK",
                QStringLiteral(", '%1'").arg(item));
    EXPECT_EQ(open("VFA", "00001").priceListNotes(),
              "------ speciální produktové poznámky a podmínky --- dle ID ve specifikaci ------\n"
              "AD \"ZED\" : Jen pro vnitřní použití.\n"
              "AD \"CEM25\" : Skladujte v suchu.\n      Záruka 6 měsíců.");
    EXPECT_EQ(dialogs.texts(),
              QStringList{"SetSQLCenik2 nenalezlo v ceniku požadovaný záznam \r_PRYC_"});
    addDocument("VFA", "00002");
    // A document with no lines gives an empty string, heading included.
    EXPECT_EQ(open("VFA", "00002").priceListNotes(), "");
}

// afterLines compares the lines' sums with the header's stored totals: a header never summed gets
// them written without asking and nothing is returned, an equal one returns nothing, and a
// differing one returns the new totals without storing them.
TEST_F(DocumentHeaderLogicTest, SummaryWrittenOnceThenOffered) {
    addDocument("VFA", "00001", ", SAZBY_DPH", ", '0;15;21;10'");
    addLine("VFA", "00001", 1, "3", "100", "363", "21");
    addLine("VFA", "00001", 2, "1", "100", "110", "10");
    DocumentHeaderLogic& h = open("VFA", "00001");
    // Never summed: written without asking.
    EXPECT_FALSE(h.afterLines());
    // Order is ZAKL0, ZAKL5, ZAKL22, DPH5, DPH22, without VAT, VAT, total, rounding; the header's
    // own set 0;15;21;10 makes 10 % reduced: 3*100=300 base with 363-300=63 tax, 100 base with
    // 110-100=10 tax, total 473.
    EXPECT_EQ(TotalsValues(h.storedTotals()),
              (QList<Decimal>{0, 100, 300, 10, 63, 400, 73, 473, 0}));
    EXPECT_TRUE(dialogs.texts().isEmpty());
    // Equal: nothing to offer.
    EXPECT_FALSE(h.afterLines());
    // A changed line: the new amounts are offered, the header keeps its own.
    run("update POHYB set CENA_S_DPH = 121.5, JEDN_CENA = 100.4 where PORADI = 2");
    const auto offered = h.afterLines();
    ASSERT_TRUE(offered);
    EXPECT_EQ(offered->zakl5, *Decimal::parse(u"100,4"));
    EXPECT_EQ(offered->celkemKc, *Decimal::parse(u"484,5"));
    EXPECT_EQ(h.storedTotals().celkemKc, Decimal(473));
    // A closed document is never recounted, but an unknown rate of its lines is said.
    header->setField("UZAVRENO", "T");
    dialogs.clear();
    EXPECT_FALSE(h.afterLines());
    EXPECT_TRUE(dialogs.texts().isEmpty());
    // 17 % is not in the document's set, so the closed document still reports the unknown rate by
    // its reference, while the stored total stays 473.
    run("update POHYB set SAZBA_DPH = 17 where PORADI = 2");
    EXPECT_FALSE(h.afterLines());
    EXPECT_EQ(dialogs.texts(),
              QStringList{"Kontrola A - Neznámá sazba DPH u dokladu VFA-00001"});
    EXPECT_EQ(h.storedTotals().celkemKc, Decimal(473));
}

// save() posts the edited header and returns whether posting succeeded; an unset EURO_KURS is
// stored as 1.
TEST_F(DocumentHeaderLogicTest, SaveSucceedsOnlyWhenPosted) {
    addDocument("VFA", "00001");
    DocumentHeaderLogic& h = open("VFA", "00001");
    h.header()->setField("POPIS", "Oprava");
    EXPECT_TRUE(h.save());
    EXPECT_EQ(scalar("select EURO_KURS from DOKLADY").toDecimal(), Decimal(1));
    EXPECT_EQ(scalar("select POPIS from DOKLADY").trimmed(), "Oprava");

    // A second edit with a value too long for TYP_DOKLADU makes the post fail: save() returns
    // false and reports the error through the dialogs instead of throwing.
    h.header()->edit();
    h.header()->setField("TYP_DOKLADU", "ABCDE");  // longer than the column
    EXPECT_FALSE(h.save());
    EXPECT_FALSE(dialogs.texts().isEmpty());
}

}  // namespace
