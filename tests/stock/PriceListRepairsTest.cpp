/*
 * Tests the price-list repairs against a real firm database set up by StockFixture: the ID change
 * of PriceListBrowse, item groups built from IDs, items added from movement lines, and the
 * StockMovementChecks repairs and reports over POHYB. The helpers insert raw CENIK and POHYB rows
 * with plain SQL, so each test holds exactly the rows a repair should see, with lines of centre S2
 * beside kStred that must stay untouched. cards() and lineItems() flatten the two tables into
 * sorted strings, so a table's whole state compares against one list before and after a repair.
 */
#include "StockFixture.h"
#include "support/RecordingMainWindowLink.h"
#include "core/dbhelpers/SystemInfo.h"
#include "support/RecordingDialogService.h"
#include "stock/PriceListBrowse.h"
#include "shell/mainwindow/LookupServices.h"
#include "stock/StockMovementChecks.h"

namespace {

// Short item IDs shared by the tests below.
const QString A = QStringLiteral("A"), B = QStringLiteral("B");
// Default DATUM of raw lines; tests that need lines in a date order pass their own dates.
const QDate kDay(2026, 3, 2);

}  // namespace

// The ID change, the item groups, the items rebuilt from lines and the checks of the lines,
// over real price lists and lines of centre S1 (warehouse 1) beside centre S2.
class PriceListRepairsTest : public StockFixture {
protected:
    // Inserts a bare CENIK row with only ID, centre, warehouse, name and type; the type defaults
    // to "Z", which the group tests expect to stay on plain items.
    static void addCard(const QString& id, const QString& stred, const QString& sklad,
                        const QString& name = {}, const QString& typ = QStringLiteral("Z")) {
        exec(QStringLiteral("insert into CENIK (ID, STRED, ID_SKLAD, NAZEV, TYP_POLOZKY) values "
                            "(:ID, :S, :K, :N, :T)"),
             {{QStringLiteral("ID"), id},
              {QStringLiteral("S"), stred},
              {QStringLiteral("K"), sklad},
              {QStringLiteral("N"), name},
              {QStringLiteral("T"), typ}});
    }
    // Inserts a POHYB row directly. PORADI is the row count plus one, so lines number up in
    // insertion order and lineItems() sorts one item's lines by it. Warehouse '1', quantity 1,
    // unit price 1 and unit 'ks' are fixed. The ID is a db::Value so a default-constructed one can
    // insert a line without an item. The type defaults to "X", a letter no card uses, so a repair
    // that sets the type shows in lineItems().
    static void addRawLine(const QString& stred, const QString& kind, const QString& number,
                           const db::Value& id, const QString& text = {},
                           const QString& typ = QStringLiteral("X"), QDate date = kDay) {
        exec(QStringLiteral("insert into POHYB (STRED, DOKLAD_TYP, CISLO_DOKLADU, PORADI, DATUM, "
                            "ID_CENIK, ID_SKLAD, SKLAD, PRIJEM, KS, JEDN_CENA, TEXT, TYP_POLOZKY, "
                            "MJ) values (:S, :T, :C, (select count(*) + 1 from POHYB), :D, :ID, "
                            "'1', 'F', 'F', 1, 1, :X, :Y, 'ks')"),
             {{QStringLiteral("S"), stred},
              {QStringLiteral("T"), kind},
              {QStringLiteral("C"), number},
              {QStringLiteral("D"), date},
              {QStringLiteral("ID"), id},
              {QStringLiteral("X"), text},
              {QStringLiteral("Y"), typ}});
    }
    // Builds a fresh PriceListBrowse for kStred/kSklad each call; message receives the text the
    // user would see.
    static bool change(const QString& from, const QString& to, QString& message) {
        return PriceListBrowse(firm(), kStred, kSklad).ZmenaID(from, to, message);
    }
    // Each card as centre/warehouse/ID/ID_1_1, with an empty last part where ID_1_1 is null.
    static QStringList cards() {
        return rows(QStringLiteral("select STRED || '/' || ID_SKLAD || '/' || ID || '/' || "
                                   "coalesce(ID_1_1, '') from CENIK order by 1"),
                    {});
    }
    // Each line as centre/item/type, "-" for a line without an item, ordered so one item's lines
    // keep their PORADI order.
    static QStringList lineItems() {
        return rows(QStringLiteral("select STRED || '/' || coalesce(ID_CENIK, '-') || '/' || "
                                   "coalesce(TYP_POLOZKY, '') from POHYB order by STRED, "
                                   "ID_CENIK, PORADI"),
                    {});
    }
};

// Every refusal returns false with its own message; only renaming A to itself is accepted.
TEST_F(PriceListRepairsTest, IdChangeRefusals) {
    addCard(A, kStred, kSklad);
    addCard(B, kStred, QStringLiteral("2"));  // B is taken in another warehouse of the centre
    // One character over the 30-character limit that the refusal messages name.
    const QString long31(31, u'X');
    struct Case {
        QString from, to;
        bool ok;
        QString message;
    } cases[] = {
        {A, A, true, "Změna úspěšně provedena..."},
        {A, "", false, "Nové ID není zadáno..."},
        {long31, B, false, "Délka starého ID je větší než 30..."},
        {A, long31, false, "Délka nového ID je větší než 30..."},
        {"NIC", "N", false, "Staré ID v databázi neexistuje..."},
        {A, B, false, "Nové ID již v databázi existovalo - změna nemohla být provedena !"},
    };
    // Taken once, so the final check proves that no case, not even the accepted A to A, altered
    // any card.
    const QStringList before = cards();
    RecordingDialogService dialogs;
    for (const Case& c : cases) {
        // Cleared per case, so each expectation sees only the dialogs of its own change.
        dialogs.clear();
        QString message;
        EXPECT_EQ(change(c.from, c.to, message), c.ok) << c.to.toStdString();
        EXPECT_EQ(message, c.message);
        // The old ID not found is named by the search first.
        EXPECT_EQ(dialogs.texts(), c.message.startsWith(u"Staré ID")
                                       ? QStringList{LookupServices::notFoundText(c.from)}
                                       : QStringList{})
            << c.to.toStdString();
    }
    EXPECT_EQ(cards(), before);
}

// The item is renamed in every warehouse of the centre with its lines there; the other
// centre keeps its item and lines; the first ID of the year stays in ID_1_1. A failure
// halfway renames nothing.
TEST_F(PriceListRepairsTest, IdChangeRenamesCardsAndLinesOfTheCentreInOneUnit) {
    // A exists in both warehouses of kStred and once in S2, each with one line below.
    addCard(A, kStred, kSklad);
    addCard(A, kStred, QStringLiteral("2"));
    addCard(A, QStringLiteral("S2"), kSklad);
    addRawLine(kStred, QStringLiteral("DL"), QStringLiteral("1"), A);
    addRawLine(QStringLiteral("S2"), QStringLiteral("DL"), QStringLiteral("1"), A);
    const QStringList before = cards() + lineItems();
    // The trigger raises an exception when a POHYB row is updated to ID 'A2', so the rename fails
    // inside the lines' update, after any card updates it ran before.
    TestDatabases::exec(
        firm(), {QStringLiteral("create exception E_ID_TEST 'injected'"),
                 QStringLiteral("create trigger TRG_ID_TEST for POHYB before update as "
                                "begin if (new.ID_CENIK = 'A2') then exception E_ID_TEST; end")});
    QString message;
    EXPECT_FALSE(change(A, QStringLiteral("A2"), message));
    // The database exception text reaches the message.
    EXPECT_TRUE(message.contains(QStringLiteral("injected"))) << message.toStdString();
    TestDatabases::exec(firm(), {QStringLiteral("drop trigger TRG_ID_TEST"),
                                 QStringLiteral("drop exception E_ID_TEST")});
    // Cards and lines are exactly as before, so the cards renamed before the failing update were
    // undone with it.
    EXPECT_EQ(cards() + lineItems(), before);

    ASSERT_TRUE(change(A, QStringLiteral("A2"), message));
    EXPECT_EQ(message, "Změna úspěšně provedena...");
    // Only the card in the browse's own warehouse records the old ID in ID_1_1; the card of
    // warehouse 2 is renamed without it, and S2 keeps A.
    EXPECT_EQ(cards(), (QStringList{"S1/1/A2/A", "S1/2/A2/", "S2/1/A/"}));
    EXPECT_EQ(lineItems(), (QStringList{"S1/A2/X", "S2/A/X"}));
    // A second rename leaves ID_1_1 at A instead of overwriting it with A2.
    ASSERT_TRUE(change(QStringLiteral("A2"), QStringLiteral("A3"), message));
    EXPECT_EQ(cards().first(), "S1/1/A3/A");  // still the first ID of the year
}

// The lines take their item's type letter; a missing item gives "O", and so do the centre's
// lines without an item; one item's repair touches no other item's lines.
TEST_F(PriceListRepairsTest, TypeRepairFollowsThePriceList) {
    // Three cards of types S, I1 and Z; lines follow for each, two for the missing NIC, one
    // without an item in each centre, and one in S2 naming SL.
    addCard(QStringLiteral("SL"), kStred, kSklad, {}, QStringLiteral("S"));
    addCard(QStringLiteral("GR"), kStred, kSklad, {}, QStringLiteral("I1"));
    addCard(QStringLiteral("ZB"), kStred, kSklad, {}, QStringLiteral("Z"));
    for (const char* id : {"SL", "GR", "ZB", "NIC", "NIC"})
        addRawLine(kStred, QStringLiteral("VFA"), QStringLiteral("1"), QString::fromLatin1(id));
    addRawLine(kStred, QStringLiteral("VFA"), QStringLiteral("1"), db::Value(), {},
               QStringLiteral("T"));
    addRawLine(QStringLiteral("S2"), QStringLiteral("VFA"), QStringLiteral("1"), QStringLiteral("SL"));
    addRawLine(QStringLiteral("S2"), QStringLiteral("VFA"), QStringLiteral("1"), db::Value(), {},
               QStringLiteral("T"));
    StockMovementChecks checks(firm(), kStred, kSklad);
    // The report prints OK indented by 46 blanks.
    const QString ok = QString(46, u' ') + QStringLiteral("OK");
    const QString title = QStringLiteral("Kontrola a oprava TYPU položky dle ceníku...");
    // Repairing SL alone counts 2: the SL line set to S and the centre's item-less line set to O;
    // GR, ZB, NIC and both S2 lines stay X or T.
    auto r = checks.OpravaTypuPolozky(QStringLiteral("SL"));
    EXPECT_EQ(r.errors, 2);
    EXPECT_TRUE(r.messages.isEmpty());
    EXPECT_EQ(r.log, (QStringList{"", "", title, "Update_typ_polozky: SL-S", ok,
                                  "----- konec kontroly ----- "}));
    EXPECT_EQ(lineItems(), (QStringList{"S1/-/O", "S1/GR/X", "S1/NIC/X", "S1/NIC/X", "S1/SL/S", "S1/ZB/X",
                                        "S2/-/T", "S2/SL/X"}));
    // A repair of all items counts 4 more changed lines: GR to I, ZB to Z and both NIC lines to O.
    // The I1 card gives its lines only the letter I.
    r = checks.OpravaTypuPolozky(QString());
    EXPECT_EQ(r.errors, 4);
    // The missing item is named once for each of its lines.
    EXPECT_EQ(r.messages, QStringList(2, LookupServices::notFoundText(QStringLiteral("NIC"))));
    // Each item appears once in ID order; NIC is followed by its not-found line.
    EXPECT_EQ(r.log, (QStringList{"", "", title, "Update_typ_polozky: GR-I", ok,
                                  "Update_typ_polozky: NIC-O", ok, "ID nebylo nalezeno. NIC",
                                  "Update_typ_polozky: SL-S", ok, "Update_typ_polozky: ZB-Z", ok,
                                  "----- konec kontroly ----- "}));
    EXPECT_EQ(lineItems(), (QStringList{"S1/-/O", "S1/GR/I", "S1/NIC/O", "S1/NIC/O", "S1/SL/S", "S1/ZB/Z",
                                        "S2/-/T", "S2/SL/X"}));
    // A second full run finds every line already right.
    EXPECT_EQ(checks.OpravaTypuPolozky(QString()).errors, 0);  // nothing left to change
}

TEST_F(PriceListRepairsTest, GroupsAndItemsFromLines) {
    // DEF-1 carries a group-style name beginning with ">", and XYZ one with ">>"; ABC and XYZ
    // already exist as cards of their own first part.
    addCard(QStringLiteral("ABC-12-X"), kStred, kSklad);
    addCard(QStringLiteral("ABC"), kStred, kSklad, QStringLiteral("stará skupina"));
    addCard(QStringLiteral("XYZ"), kStred, kSklad, QStringLiteral(">> podskupina"));
    addCard(QStringLiteral("DEF-1"), kStred, kSklad, QStringLiteral("> skupina"));
    addCard(QStringLiteral("AB"), kStred, kSklad);
    PriceListBrowse browse(firm(), kStred, kSklad);
    EXPECT_EQ(browse.groupsByFirstPart().added, 1);  // DEF; ABC and XYZ exist
    const QString groups = QStringLiteral(
        "select ID || '/' || SKUPINA || '/' || TYP_POLOZKY || '/' || coalesce(NAZEV, '') from "
        "CENIK order by ID");
    // Each card's group is the part before the first dash. The new DEF card takes type I1 and a
    // capitalised name like the ">" card of its group, while the ">>" card XYZ is typed I2; plain
    // items stay Z.
    EXPECT_EQ(rows(groups, {}),
              (QStringList{"AB/AB/Z  /", "ABC/ABC/Z  /stará skupina", "ABC-12-X/ABC/Z  /",
                           "DEF/DEF/I1 /> SKUPINA DEF", "DEF-1/DEF/I1 /> skupina",
                           "XYZ/XYZ/I2 />> podskupina"}));
    // Group lengths 9 and 0 are refused with false.
    EXPECT_FALSE(browse.groupsByLeadingChars(9));
    EXPECT_FALSE(browse.groupsByLeadingChars(0));
    // With 3, each group is the ID's first three characters, or the whole ID when shorter, as for
    // AB.
    ASSERT_TRUE(browse.groupsByLeadingChars(3));
    EXPECT_EQ(rows(QStringLiteral("select SKUPINA from CENIK order by ID"), {}),
              (QStringList{"AB", "ABC", "ABC", "DEF", "DEF", "XYZ"}));

    // NEW is named on two lines of kStred with different texts; JINDE only in S2; AB already has a
    // card.
    addRawLine(kStred, QStringLiteral("DL"), QStringLiteral("1"), QStringLiteral("NEW"),
               QStringLiteral("b text"), QStringLiteral("Z"));
    addRawLine(kStred, QStringLiteral("DL"), QStringLiteral("2"), QStringLiteral("NEW"),
               QStringLiteral("a text"), QStringLiteral("Z"));
    addRawLine(QStringLiteral("S2"), QStringLiteral("DL"), QStringLiteral("1"), QStringLiteral("JINDE"));
    addRawLine(kStred, QStringLiteral("DL"), QStringLiteral("3"), QStringLiteral("AB"));
    RecordingMainWindowLink link;
    // Only NEW is added: JINDE belongs to the other centre and AB exists.
    EXPECT_EQ(browse.addMissingFromLines(), 1);
    // Each item the centre's lines name passes the status line once.
    EXPECT_EQ(link.statuses, (QStringList{"AB", "NEW"}));
    // The new card lands in kStred and kSklad with the unit of its lines, VAT 22, type Z and the
    // text "a text" behind "## ".
    EXPECT_EQ(rows(QStringLiteral("select STRED || '/' || ID_SKLAD || '/' || NAZEV || '/' || "
                                  "TYP_POLOZKY || '/' || MJ || '/' || SAZBA_DPH from CENIK "
                                  "where ID = 'NEW'"),
                   {}),
              QStringList{"S1/1/## a text/Z  /ks/22"});
}

// Check 1 lists the missing items with their documents, check 2 the lines without a header
// of their own centre, padded as the report prints them.
// A first part longer than the group column is cut, and each such part is named once.
TEST_F(PriceListRepairsTest, GroupsCutToTheColumnAreNamed) {
    // ŠROUBOVÁKY has ten letters, two more than the group column holds, and its two cards share
    // it; ŠROUBOVÁ-3 has exactly the cut form.
    addCard(QStringLiteral("ŠROUBOVÁKY-1"), kStred, kSklad);
    addCard(QStringLiteral("ŠROUBOVÁKY-2"), kStred, kSklad);
    addCard(QStringLiteral("ŠROUBOVÁ-3"), kStred, kSklad);
    addCard(QStringLiteral("MATKY-1"), kStred, kSklad);
    const PriceListBrowse::Groups groups =
        PriceListBrowse(firm(), kStred, kSklad).groupsByFirstPart();
    EXPECT_EQ(groups.added, 2);  // MATKY and ŠROUBOVÁ, which both cut parts share
    // The cut is named once though two cards carry it.
    EXPECT_EQ(groups.cut, QStringList{u"ŠROUBOVÁKY -> ŠROUBOVÁ"_qs});
    EXPECT_EQ(
        PriceListBrowse::cutGroupsText(groups.cut),
        u"Skupina má nejvýše 8 znaků, tyto skupiny byly zkráceny:\nŠROUBOVÁKY -> ŠROUBOVÁ"_qs);
    // An empty list gives no text, so there is nothing to report.
    EXPECT_TRUE(PriceListBrowse::cutGroupsText({}).isEmpty());
    // All three Š cards end up in one group, since the cut part equals ŠROUBOVÁ.
    EXPECT_EQ(rows(QStringLiteral("select ID || '/' || SKUPINA from CENIK order by ID"), {}),
              (QStringList{u"MATKY/MATKY"_qs, u"MATKY-1/MATKY"_qs, u"ŠROUBOVÁ/ŠROUBOVÁ"_qs,
                           u"ŠROUBOVÁ-3/ŠROUBOVÁ"_qs, u"ŠROUBOVÁKY-1/ŠROUBOVÁ"_qs,
                           u"ŠROUBOVÁKY-2/ŠROUBOVÁ"_qs}));
}

TEST_F(PriceListRepairsTest, ChecksOfItemsAndHeaders) {
    // A has a card; NIC is named by DL 124 and VFA 7 without one; JINDE sits only in S2 and stays
    // out of the check.
    addCard(A, kStred, kSklad);
    addRawLine(kStred, QStringLiteral("DL"), QStringLiteral("123"), A);
    addRawLine(kStred, QStringLiteral("DL"), QStringLiteral("124"), QStringLiteral("NIC"));
    addRawLine(kStred, QStringLiteral("VFA"), QStringLiteral("7"), QStringLiteral("NIC"));
    addRawLine(QStringLiteral("S2"), QStringLiteral("DL"), QStringLiteral("9"), QStringLiteral("JINDE"));
    // DL 124 gets a header only in S2, while VFA 7 gets one in kStred, so DL 123 and DL 124 lack a
    // header of their own centre.
    exec(QStringLiteral("insert into DOKLADY (STRED, DOKLAD_TYP, CISLO_DOKLADU, ROK) values "
                        "('S2', 'DL', '124', '2026')"),
         {});
    exec(QStringLiteral("insert into DOKLADY (STRED, DOKLAD_TYP, CISLO_DOKLADU, ROK) values "
                        "(:S, 'VFA', '7', '2026')"),
         {{QStringLiteral("S"), kStred}});
    StockMovementChecks checks(firm(), kStred, kSklad);
    RecordingMainWindowLink link;
    // NIC counts as one error and lists both its documents.
    auto r = checks.checkItemIds();
    EXPECT_EQ(link.statuses, (QStringList{A, ""}));  // the items checked, by the hundred; cleared
    EXPECT_EQ(r.errors, 1);
    EXPECT_EQ(r.lines, (QStringList{"Kontrola ID_CENIK v Pohyby, které neexistuje v Ceníku...", "",
                                    "Toto ID neexistuje v Ceníku: NIC", "",
                                    "Doklady obsahující ID_CENIK = NIC", "DL-124", "VFA-7", "",
                                    "----- konec kontroly ----- počet chyb : 1"}));
    EXPECT_EQ(r.messages,
              QStringList{"SetSQLCenik2 nenalezlo v ceniku požadovaný záznam \r_NIC_"});
    link.statuses.clear();
    r = checks.checkHeaders();
    EXPECT_EQ(link.statuses, (QStringList{"DL-123", ""}));  // the documents walked, by the hundred
    EXPECT_EQ(r.errors, 2);  // DL 124 has a header only in S2
    // The type is padded to four characters and the number with blanks after it.
    EXPECT_EQ(r.lines.value(1), "DL  -123              ");
    EXPECT_EQ(r.lines.value(2), "DL  -124              ");
    // A number that fills the width is kept whole, not cut.
    EXPECT_EQ(StockMovementChecks::headerFaultLine("DL", QString(18, u'1')), "DL  -" + QString(18, u'1'));
    EXPECT_EQ(r.messages, QStringList{"Počet nalezených chyb : 2"});
}

// Renaming by text: the newest line's ID wins over one other ID of the same text, both
// cards recounted; a third ID leaves the group alone.
TEST_F(PriceListRepairsTest, RenameByTextRecountsBothItems) {
    // Both cards start at zero stock, so the recount shows only what the lines add.
    addItem(A, "0", "0");
    addItem(B, "0", "0");
    // B's line is older than A's, so A is the newest ID of the text Šroub set on both lines below.
    addLine({"PS", "0001", 1, QDate(2026, 3, 1), "T", "4", "10", B});
    addLine({"PS", "0002", 1, QDate(2026, 3, 5), "T", "1", "10", A});
    TestDatabases::exec(firm(), {QStringLiteral("update POHYB set TEXT = 'Šroub'")});
    int day = 4;
    // The pre-decrement dates the X, Y and Z lines on the 3rd, 2nd and 1st, so X is newest but two
    // other IDs share its text.
    for (const char* id : {"X", "Y", "Z"})
        addRawLine(kStred, QStringLiteral("VFA"), QString::fromLatin1(id), QString::fromLatin1(id),
                   QStringLiteral("Žába"), QStringLiteral("X"), QDate(2026, 3, --day));
    StockMovementChecks checks(firm(), kStred, kSklad);
    const auto r = checks.renameByText();
    // Only the ambiguous Žába group counts as an error; the B-to-A rename is logged as done.
    EXPECT_EQ(r.errors, 1);
    // The log follows the groups in the order of their texts.
    EXPECT_EQ(r.log, (QStringList{
                         "Inteligentní oprava ID_CENIK(old) na ID_CENIK(new) dle textu položek...",
                         "OK změna;B;A", "NEJEDNOZNAČNOST;NEW=X;OLD1=Y;OLD2=Z",
                         "----- konec kontroly ----- "}));
    EXPECT_EQ(r.messages, QStringList{"Nejednoznačnost přejmenování u NEW_ID = X\rOLD_ID = "
                                      "Y\rOLD_ID2 = Z"});
    // B's line now names A, and X, Y and Z stay as they were.
    EXPECT_EQ(rows(QStringLiteral("select distinct ID_CENIK from POHYB order by 1"), {}),
              (QStringList{"A", "X", "Y", "Z"}));
    // A holds both lines, 4 + 1 = 5; B holds none.
    EXPECT_EQ(card(A), "5|10");
    EXPECT_EQ(card(B), "0|0");
}

// The reports warn only while the last stock update is marked unfinished.
TEST_F(PriceListRepairsTest, ReportsWarnOfAnUnfinishedStockUpdate) {
    // The key as another program of the firm stores it (capitals), and lower-cased as earlier
    // versions of this one did.
    for (const char* key : {"CENIK_AKTUALIZACE", "cenik_aktualizace"}) {
        // NEDODELANO must give the warning and HOTOVO none, under either spelling of the key.
        for (const auto& [value, warning] :
             {std::pair{"NEDODELANO",
                        "Při poslední aktualizaci skladu tato nebyla dokončena = stavy skladu "
                        "nesouhlasí"},
              std::pair{"HOTOVO", ""}}) {
            SetSystemInfo(firm(), QString::fromLatin1(key), QString::fromLatin1(value));
            EXPECT_EQ(PriceListBrowse::unfinishedUpdateWarning(firm()), QString::fromUtf8(warning))
                << key;
        }
        // The key is set unfinished again and then deleted under the capitalised name; the test
        // expects no warning after that, for both spellings.
        SetSystemInfo(firm(), QString::fromLatin1(key), QStringLiteral("NEDODELANO"));
        DeleteSystemInfo(firm(), QStringLiteral("CENIK_AKTUALIZACE"));
        EXPECT_EQ(PriceListBrowse::unfinishedUpdateWarning(firm()), QString()) << key;
    }
}
