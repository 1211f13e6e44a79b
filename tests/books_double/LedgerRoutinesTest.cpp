/*
 * Exercises LedgerRoutines, which runs lookups over the journal and the source-document tables
 * inside one db::Transaction. These lookups give the amount of a source document found from its
 * journal number, the posted document numbers in the journal and in JDENIK, the open balance of a
 * symbol per account, and an account's name with its type. SetUp empties the cash, bank,
 * internal-document and JDENIK tables so each test sees only its own inserts.
 */
#include "LedgerFixture.h"
#include "books_double/LedgerRoutines.h"

namespace {

class LedgerRoutinesTest : public LedgerFixture {
protected:
    void SetUp() override {
        LedgerFixture::SetUp();
        TestDatabases::exec(firm(), {QStringLiteral("delete from POKLADNA"), QStringLiteral("delete from BANKA"),
                                     QStringLiteral("delete from INTERNI_DOKLADY"),
                                     QStringLiteral("delete from JDENIK")});
    }
};

TEST_F(LedgerRoutinesTest, AmountOfTheSourceRecordByTheNumbersPrefix) {
    TestDatabases::exec(
        firm(),
        {QStringLiteral("insert into POKLADNA (CISLO, ID_POKLADNA, STRED, RADA, CISLO_DOKLADU, CASTKA) "
                        "values (1, '01', '001', 'PP', '123', 500)"),
         QStringLiteral("insert into BANKA (NAS_UCET, ID, MENA, CASTKA, STRED) values "
                        "('123/0100', '7/0001', 'CZK', -250.5, '001')"),
         QStringLiteral("insert into INTERNI_DOKLADY (STRED, DOKLAD_TYP, CISLO_DOKLADU, SUMA_MD, "
                        "SUMA_DAL) values ('001', 'INT', '5', 100, 90)"),
         QStringLiteral("insert into DOKLADY (STRED, DOKLAD_TYP, CISLO_DOKLADU, ROK, CELKEMKC) "
                        "values ('001', 'VFA', '0001', 2026, 1210)")});
    // amounts is the text of both out-values joined by '|'. Both start at -1, so a -1 shows a
    // value the call left as it was.
    struct Case {
        const char* centre;
        const char* number;
        bool found;
        const char* amounts;
    };
    // The part before the first '-' matches the table. P-01-PP123 splits into register 01, series
    // PP and number 123. B- takes the bank ID, INT- gives the debit and credit sums, and VFA-
    // gives the invoice total. A wrong centre, a shortened number or a number without its leading
    // zeros finds nothing, and PFA finds nothing because only a VFA invoice exists.
    const Case cases[] = {
        {"001", "P-01-PP123", true, "500|-1"},
        {"002", "P-01-PP123", false, "-1|-1"},
        {"001", "P-01-PP12", false, "-1|-1"},
        {"001", "B-7/0001", true, "-250,5|-1"},
        {"001", "INT-5", true, "100|90"},
        {"001", "VFA-0001", true, "1210|-1"},
        {"001", "VFA-1", false, "-1|-1"},
        {"001", "PFA-0001", false, "-1|-1"},
    };
    db::Transaction tx(firm());
    LedgerRoutines routines(firm(), tx);
    for (const Case& c : cases) {
        Decimal amount = -1, second = -1;
        EXPECT_EQ(routines.Get_Castka_zdrojoveho_dokladu(QString::fromLatin1(c.centre),
                                                         QString::fromLatin1(c.number), amount,
                                                         second),
                  c.found)
            << c.number;
        // Decimal::toString writes a decimal comma, as -250,5 shows.
        EXPECT_EQ(amount.toString() + u'|' + second.toString(), QString::fromLatin1(c.amounts))
            << c.number;
    }
    tx.commit();
}

TEST_F(LedgerRoutinesTest, PostedNumbersOpeningSymbolsBalanceOfASymbolAndTheAccountName) {
    addAccount(QStringLiteral("311.0000"), QStringLiteral("Odběratelé"), QStringLiteral("A"));
    const QDate d(2026, 3, 1);
    const QString c311 = QStringLiteral("311.0000"), c321 = QStringLiteral("321.0001");
    addRow({d, QStringLiteral("VFA-1"), c311, QStringLiteral("602.0000"), "1000.10", QStringLiteral("001"), {}, QStringLiteral("VFA-1")});
    addRow({d, QStringLiteral("VFA-1"), c311, QStringLiteral("343.0000"), "210.02", QStringLiteral("001"), {}, QStringLiteral("VFA-1")});
    addRow({d, QStringLiteral("B-4"), QStringLiteral("221.0000"), c311, "500", QStringLiteral("001"), {}, QStringLiteral("VFA-1")});
    addRow({d, QStringLiteral("B-5"), QStringLiteral("221.0000"), c311, "77", QStringLiteral("002"), {}, QStringLiteral("VFA-1")});
    addRow({d, QStringLiteral("PFA-2"), QStringLiteral("504.0000"), c321, "100", QStringLiteral("001"), {}, QStringLiteral("PFA-2")});
    addRow({d, QStringLiteral("PFA-2"), c321, QStringLiteral("221.0000"), "30", QStringLiteral("001"), {}, QStringLiteral("PFA-2")});
    addRow({d, QStringLiteral("INT-3"), QStringLiteral("701.0000"), c321, "40", QStringLiteral("001"), {}, QStringLiteral("PFA-9")});
    TestDatabases::exec(firm(), {QStringLiteral("insert into JDENIK (CISLO_DOKLADU) values ('PHO-7')")});
    db::Transaction tx(firm());
    LedgerRoutines routines(firm(), tx);
    // The numbers come sorted, once each, although VFA-1 and PFA-2 have two journal rows apiece.
    EXPECT_EQ(routines.Get_Zauctovane_doklady({}, false),
              (QStringList{"B-4", "B-5", "INT-3", "PFA-2", "VFA-1"}));
    // A series prefix keeps only that series.
    EXPECT_EQ(routines.Get_Zauctovane_doklady(QStringLiteral("VFA"), false), QStringList{"VFA-1"});
    // With true the result also holds PFA-9, which appears only as the symbol of INT-3 and never
    // as a document number.
    EXPECT_EQ(routines.Get_Zauctovane_doklady(QStringLiteral("PFA"), true),
              (QStringList{"PFA-2", "PFA-9"}));
    EXPECT_EQ(routines.Get_Zauctovane_doklady_JDENIK({}), QStringList{"PHO-7"});
    QStringList saldo;
    // Each call appends one entry: debit slot;credit slot;balance. VFA-1 on 311.0000 in centre 001
    // gives 1000.10 + 210.02 - 500 = 710.12 in the first slot, since B-5 is in centre 002. PFA-2
    // on 321.0001 gives 100 credited - 30 debited = 70 in the second slot, since INT-3 carries
    // PFA-9.
    routines.Get_Saldo_predpisu(QStringLiteral("001"), QStringLiteral("VFA-1"), saldo);
    routines.Get_Saldo_predpisu(QStringLiteral("001"), QStringLiteral("PFA-2"), saldo);
    EXPECT_EQ(saldo, (QStringList{"311.0000;;710,12", ";321.0001;70"}));
    // The short number 311 finds 311.0000 in the chart, and the result is its name followed by its
    // type in parentheses.
    EXPECT_EQ(routines.Najdi_ucet(QStringLiteral("311")), "Odběratelé  (A)");
    EXPECT_EQ(routines.Najdi_ucet(QStringLiteral("312")), "Nenalezeno...");
    tx.commit();
}

}  // namespace
