/*
 * Tests PostingSelection, which builds each user's list of documents to post (DOKLADY_K_UCTOVANI)
 * from DOKLADY for a period and the ticked series. It leaves out documents whose centre and number
 * are already in the journal. select returns the count listed, or -1 when it refuses the input,
 * and it reports through the fixture's dialogs recorder, which the tests clear between runs.
 * addDocument writes a document with a fixed total of 1210 and an optional template, and listOf
 * prints one user's list sorted by centre, series and number.
 */
#include "LedgerFixture.h"
#include "books_double/PostingSelection.h"
#include "documents/listfunctions/DocumentRenumbering.h"
#include "platform/db/Transaction.h"

namespace {

class PostingSelectionTest : public LedgerFixture {
protected:
    // An empty template is stored as NULL, which listOf prints as an empty field, as in
    // 001|VFA|6||1210.
    static void addDocument(const QString& stred, const QString& kind, const QString& number,
                            const QDate& date, const QString& predkontace = {}) {
        exec(QStringLiteral("insert into DOKLADY (STRED, DOKLAD_TYP, CISLO_DOKLADU, ROK, DATUM_DPH, "
                            "NAZEV, UCTO_PREDKONTACE, CELKEMKC) values (:S, :T, :C, 2026, :D, 'Firma', "
                            ":P, 1210)"),
             {{QStringLiteral("S"), stred},
              {QStringLiteral("T"), kind},
              {QStringLiteral("C"), number},
              {QStringLiteral("D"), date},
              {QStringLiteral("P"), predkontace.isEmpty() ? db::Value() : db::Value(predkontace)}});
    }
    static QString listOf(const QString& user) {
        return text(QStringLiteral("select STRED, DOKLAD_TYP, CISLO_DOKLADU, UCTO_PREDKONTACE, "
                                   "CELKEMKC from DOKLADY_K_UCTOVANI where ID_UZIVATEL = '%1' "
                                   "order by STRED, DOKLAD_TYP, CISLO_DOKLADU")
                        .arg(user));
    }
};

TEST_F(PostingSelectionTest, ListsUnpostedDocumentsOfTheTickedSeriesAndPeriod) {
    addDocument(QStringLiteral("001"), QStringLiteral("VFA"), QStringLiteral("5"), QDate(2026, 3, 5), QStringLiteral("VFA"));
    addDocument(QStringLiteral("000"), QStringLiteral("VFA"), QStringLiteral("5"), QDate(2026, 3, 5));
    addDocument(QStringLiteral("001"), QStringLiteral("VFA"), QStringLiteral("6"), QDate(2026, 4, 1));
    addDocument(QStringLiteral("001"), QStringLiteral("PFA"), QStringLiteral("7"), QDate(2026, 3, 6));
    addDocument(QStringLiteral("001"), QStringLiteral("DL"), QStringLiteral("8"), QDate(2026, 3, 6));
    // VFA-5 of centre 000 is posted; VFA-5 of 001 is not, whatever 000 did.
    addRow({QDate(2026, 3, 5), QStringLiteral("VFA-5"), QStringLiteral("311.0000"),
            QStringLiteral("602.0000"), "1000", QStringLiteral("000")});
    PostingSelection selection(firm(), dialogs);
    // The count is 2: PFA-7 and VFA-5 of centre 001. VFA-5 of 000 is posted, VFA-6 falls in April,
    // and DL-8, though ticked and dated in March, is not among them.
    EXPECT_EQ(selection.select(QStringLiteral("ANNA"), QDate(2026, 3, 1), QDate(2026, 3, 31),
                               {QStringLiteral("VFA"), QStringLiteral("PFA"), QStringLiteral("DL")}),
              2);
    EXPECT_EQ(listOf(QStringLiteral("ANNA")), "001|PFA|7||1210;001|VFA|5|VFA|1210");
    // A second run replaces the list.
    EXPECT_EQ(selection.select(QStringLiteral("ANNA"), QDate(2026, 3, 1), QDate(2026, 4, 30),
                               {QStringLiteral("VFA")}),
              2);
    EXPECT_EQ(listOf(QStringLiteral("ANNA")), "001|VFA|5|VFA|1210;001|VFA|6||1210");
}

TEST_F(PostingSelectionTest, RefusedInputKeepsTheListAndUsersKeepTheirOwn) {
    addDocument(QStringLiteral("001"), QStringLiteral("VFA"), QStringLiteral("1"), QDate(2026, 3, 5));
    addDocument(QStringLiteral("001"), QStringLiteral("PFA"), QStringLiteral("2"), QDate(2026, 3, 5));
    PostingSelection selection(firm(), dialogs);
    const QDate from(2026, 1, 1), to(2026, 12, 31);
    ASSERT_EQ(selection.select(QStringLiteral("ANNA"), from, to, {QStringLiteral("VFA")}), 1);
    // PETR's run does not touch ANNA's list, as the next two checks show.
    ASSERT_EQ(selection.select(QStringLiteral("PETR"), from, to, {QStringLiteral("PFA")}), 1);
    EXPECT_EQ(listOf(QStringLiteral("ANNA")), "001|VFA|1||1210");
    EXPECT_EQ(listOf(QStringLiteral("PETR")), "001|PFA|2||1210");
    struct Case {
        QDate from, to;
        QStringList ticked;
        const char* message;
    };
    // Each refused input must return -1, show exactly this one message (the two date messages end
    // with a space) and leave ANNA's earlier list as it was.
    const Case cases[] = {
        {QDate(), to, {QStringLiteral("VFA")}, "Datum OD je potřeba vyplnit... "},
        {from, QDate(), {QStringLiteral("VFA")}, "Datum DO je potřeba vyplnit... "},
        {from, to, {}, "Není vybrána žádná dokladová řada - Účtování do deníku nebude pokračovat."},
    };
    for (const Case& c : cases) {
        // dialogs collects texts across calls, so it is cleared before each case in order to
        // compare one message.
        dialogs.clear();
        EXPECT_EQ(selection.select(QStringLiteral("ANNA"), c.from, c.to, c.ticked), -1);
        EXPECT_EQ(dialogs.texts(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(listOf(QStringLiteral("ANNA")), "001|VFA|1||1210");
    }
}

// The run says what the list alone does not: an empty list names the documents of the series
// and period the journal holds already, and listed documents without a usable template (none,
// or one without rows) are named with the field and page that take it.
TEST_F(PostingSelectionTest, AnEmptyListAndDocumentsWithoutTemplatesAreExplained) {
    // VFA is a template with one row, PRAZDNA has none, VFA-7 gets no template, and PFA-8 uses the
    // valid VFA template but its series is not ticked in the first run.
    exec(QStringLiteral("insert into VZTAH (ID, NAZEV) values ('VFA', 'vydané')"));
    exec(QStringLiteral("insert into VZTAH (ID, NAZEV) values ('PRAZDNA', 'bez řádků')"));
    exec(QStringLiteral("insert into DVZTAH (ID, PORADI, POLOZKA, UCET_MD, UCET_DAL) values "
                        "('VFA', 1, 'CS', '311.0000', '602.0000')"));
    addDocument(QStringLiteral("001"), QStringLiteral("VFA"), QStringLiteral("5"), QDate(2026, 3, 5), QStringLiteral("VFA"));
    addDocument(QStringLiteral("001"), QStringLiteral("VFA"), QStringLiteral("6"), QDate(2026, 3, 6), QStringLiteral("PRAZDNA"));
    addDocument(QStringLiteral("001"), QStringLiteral("VFA"), QStringLiteral("7"), QDate(2026, 3, 7));
    addDocument(QStringLiteral("001"), QStringLiteral("PFA"), QStringLiteral("8"), QDate(2026, 3, 7), QStringLiteral("VFA"));
    PostingSelection selection(firm(), dialogs);
    const QDate from(2026, 3, 1), to(2026, 3, 31);
    // All three VFA documents are listed despite their templates. The single message names only
    // VFA-6 and VFA-7, each with its centre.
    EXPECT_EQ(selection.select(QStringLiteral("ANNA"), from, to, {QStringLiteral("VFA")}), 3);
    ASSERT_EQ(dialogs.texts().size(), 1);
    EXPECT_EQ(dialogs.texts().first(),
              "Bez platné předkontace (doplňte pole \"Předkontace účto\" na stránce \"Dodatky\" "
              "dokladu, nebo hromadnou změnou v seznamu dokladů k zaúčtování): 001 VFA-6, 001 VFA-7");

    // All of them posted: the empty list names them (PFA-8 was not asked for).
    for (const char* n : {"VFA-5", "VFA-6", "VFA-7"})
        addRow({QDate(2026, 3, 5), QString::fromLatin1(n), QStringLiteral("311.0000"),
                QStringLiteral("602.0000"), "1000", QStringLiteral("001")});
    dialogs.clear();
    // Nothing is listed (0), and the message adds the documents of the ticked series and period
    // that the journal already holds.
    EXPECT_EQ(selection.select(QStringLiteral("ANNA"), from, to, {QStringLiteral("VFA")}), 0);
    EXPECT_EQ(dialogs.texts(),
              QStringList{"Ve zvoleném období a řadách není žádný nezaúčtovaný doklad - seznam "
                          "dokladů k zaúčtování je prázdný.\nUž zaúčtované v deníku: 001 VFA-5, "
                          "001 VFA-6, 001 VFA-7"});
    // All in order: nothing to say.
    dialogs.clear();
    // PFA-8 is unposted and its template has rows, so it is listed and no message is shown.
    EXPECT_EQ(selection.select(QStringLiteral("ANNA"), from, to, {QStringLiteral("PFA")}), 1);
    EXPECT_EQ(dialogs.texts(), QStringList{});
}

// A posted invoice renumbered takes its journal document along: the selection does not offer
// it for posting again under its new number.
TEST_F(PostingSelectionTest, ARenumberedPostedInvoiceIsNotOfferedAgain) {
    addDocument(QStringLiteral("001"), QStringLiteral("VFA"), QStringLiteral("00012"),
                QDate(2026, 3, 5));
    addRow({QDate(2026, 3, 5), QStringLiteral("VFA-00012"), QStringLiteral("311.0000"),
            QStringLiteral("602.0000"), "1000", QStringLiteral("001"), {},
            QStringLiteral("VFA-00012")});
    {
        // The renumbering runs in its own transaction and is committed before the selection reads.
        db::Transaction tx(firm());
        tx.start();
        DocumentRenumbering(firm(), tx).renumber(
            {QStringLiteral("001"), QStringLiteral("VFA"), QStringLiteral("00012")},
            QStringLiteral("00099"));
        tx.commit();
    }
    PostingSelection selection(firm(), dialogs);
    // The invoice, now 00099, must still count as posted, so nothing is listed and ANNA's list
    // stays empty.
    EXPECT_EQ(selection.select(QStringLiteral("ANNA"), QDate(2026, 1, 1), QDate(2026, 12, 31),
                               {QStringLiteral("VFA")}),
              0);
    EXPECT_EQ(listOf(QStringLiteral("ANNA")), QString());
}

}  // namespace
