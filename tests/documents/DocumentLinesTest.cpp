/*
 * Runs DocumentLines against POHYB rows of the fixture: KontrolaSazebDPH_A sums one document's
 * lines by VAT class and reports rates the given set does not know, and AktualizujRadkyDokladu
 * pushes header values into every line before summing them. Both match the document by kind,
 * number and centre, treating a padded kind like the bare one.
 */
#include <gtest/gtest.h>

#include "DocumentFixture.h"
#include "documents/DocumentLines.h"

namespace {

class DocumentLinesTest : public DocumentFixture {
protected:
    // A fresh object per call, bound to the fixture's transaction and centre 001.
    DocumentLines lines() { return DocumentLines(firm(), *tx, dialogs, centre()); }
    // First reduced, basic and second reduced rate; the second is 0 here, so 15 % falls in no
    // class.
    const DocumentRates rates2026{Decimal(12), Decimal(21), Decimal(0)};
};

TEST_F(DocumentLinesTest, SummaryOfOneDocumentOnlyAndPaddedKinds) {
    addLine("DL", "00001", 1, "3", "100", "363", "21");
    addLine("DL", "00001", 2, "1", "40", "46", "15");  // unknown in the 2026 set
    // The same number in another kind and another centre stays apart.
    addLine("VFA", "00001", 1, "1", "1000", "1210", "21");
    addLine("DL", "00001", 1, "1", "1000", "1210", "21", {}, {}, QStringLiteral("002"));

    for (const char* kind : {"DL", "DL "}) {
        dialogs.clear();
        // Both spellings sum the same two lines: 3*100=300 base and 363-300=63 tax; the 15 % line
        // counts in lines but in no class, hence one message each round.
        const VatSums sums = lines().KontrolaSazebDPH_A(kind, "00001", rates2026);
        EXPECT_EQ(sums.zakl22, Decimal(300));
        EXPECT_EQ(sums.dph22, Decimal(63));
        EXPECT_EQ(sums.lines, 2);
        EXPECT_EQ(dialogs.texts(),
                  QStringList{QStringLiteral("Kontrola A - Neznámá sazba DPH u dokladu DL-00001")});
    }
    // The document's older rate set knows 15 %: nothing is left out.
    dialogs.clear();
    // With 15 % as the reduced rate, base 40 and tax 46-40=6 go to the reduced class.
    const VatSums old = lines().KontrolaSazebDPH_A(
        "DL", "00001", DocumentRates{Decimal(15), Decimal(21), Decimal(10)});
    EXPECT_EQ(old.zakl5, Decimal(40));
    EXPECT_EQ(old.dph5, Decimal(6));
    EXPECT_TRUE(dialogs.texts().isEmpty());
}

TEST_F(DocumentLinesTest, HeaderPushWritesPartnerDateJobAndStockFlags) {
    addLine("PS", "00007", 1, "2", "50", "121", "21", ", ZAKAZKA, PRIJEM", ", 'VLASTNI', 'F'");
    addLine("PS", "00007", 2, "1", "10", "12.1", "21", ", ODPIS", ", 'T'");
    addLine("PS", "00007", 3, "0", "0", "0", "null", ", TYP_POLOZKY", ", 'U'");  // a text line
    // Partner, date, job and stock flags go into every line: 'SP' sets SKLAD and PRIJEM, ODPIS is
    // reset, and a line with its own ZAKAZKA keeps it; the base is 2*50 + 1*10 = 110.
    const VatSums sums = lines().AktualizujRadkyDokladu(
        "PS ", "00007", {"P01", QDate(2026, 4, 1), "Z-26", "SP"}, rates2026);
    EXPECT_EQ(sums.zakl22, Decimal(110));
    EXPECT_EQ(sums.lines, 3);
    // A text line of no rate and no base is no reason for the check B message.
    EXPECT_TRUE(dialogs.texts().isEmpty());

    db::Query q(firm(), *tx);
    q.setSql(
        "select ID_FIRMA, DATUM, ZAKAZKA, SKLAD, PRIJEM, ODPIS from POHYB "
        "where DOKLAD_TYP = 'PS' order by PORADI");
    q.execute();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).trimmed(), "P01");
    EXPECT_EQ(q.value(1).toDate(), QDate(2026, 4, 1));
    EXPECT_EQ(q.value(2).trimmed(), "VLASTNI");  // a line's own job stays
    EXPECT_EQ(q.value(3).trimmed(), "T");
    EXPECT_EQ(q.value(4).trimmed(), "T");
    EXPECT_EQ(q.value(5).trimmed(), "F");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(2).trimmed(), "Z-26");
    EXPECT_EQ(q.value(5).trimmed(), "F");
    q.close();

    // No stock flags: SKLAD off, PRIJEM unchanged.
    lines().AktualizujRadkyDokladu("PS", "00007", {"P01", QDate(2026, 4, 1), {}, {}}, rates2026);
    EXPECT_EQ(scalar("select count(*) from POHYB where SKLAD = 'F' and PRIJEM = 'T'").toInt(), 3);

    // A 15 % line under the 2026 set makes the push report the check B message.
    addLine("VFA", "00002", 1, "1", "100", "115", "15");
    lines().AktualizujRadkyDokladu("VFA", "00002", {"P01", QDate(2026, 4, 1), {}, {}}, rates2026);
    EXPECT_EQ(dialogs.texts().last(),
              QStringLiteral("Kontrola B- Neznámá sazba DPH u dokladu VFA-00002"));
}

}  // namespace
