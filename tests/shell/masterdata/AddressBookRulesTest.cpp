/*
 * Tests for the address book rules against the shared firm database. PartnerUsage counts the
 * documents that name a partner as buyer or invoiced partner and builds the refusal text for
 * deleting marked partners. AdresarChanges changes many partners at once by their cost centre and
 * ID, checks every value first, and sets a bank account on documents. The fixture seeds the tables
 * before it starts the transaction under test, and results are read through committedValue, which
 * uses a transaction of its own, so only committed work is seen.
 */
#include <gtest/gtest.h>

#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "shell/masterdata/AdresarChanges.h"
#include "shell/masterdata/Committed.h"
#include "shell/masterdata/PartnerUsage.h"
#include "support/RecordingDialogService.h"
#include "support/SharedDatabasesTest.h"

namespace {

// Partners P01..P12 of cost centre 001 and P01 of cost centre 002.
class AddressBookRulesTest : public SharedDatabasesTest {
protected:
    // Both tables are emptied and 13 partners are inserted before tx starts, so the transaction
    // under test sees them as committed data.
    void SetUp() override {
        TestDatabases::exec(
            firm(), {QStringLiteral("delete from ADRESAR"), QStringLiteral("delete from DOKLADY")});
        // arg(i, 2, 10, '0') pads the number to two digits: 1 gives P01 and 12 gives P12, which
        // keeps the IDs in order for the between checks below.
        for (int i = 1; i <= 12; ++i)
            TestDatabases::exec(firm(), {QStringLiteral("insert into ADRESAR (ID, STRED, NAZEV) "
                                                        "values ('P%1', '001', 'Firma %1')")
                                             .arg(i, 2, 10, QLatin1Char('0'))});
        TestDatabases::exec(firm(), {QStringLiteral("insert into ADRESAR (ID, STRED) values "
                                                    "('P01', '002')")});
        tx = std::make_unique<db::Transaction>(firm());
        tx->start();
    }
    void TearDown() override {
        // Rolled back only while still active, since the rules under test commit it themselves.
        if (tx->isActive()) tx->rollback();
    }
    // Inserts a VFA document of 2026; a null invoiced partner or account becomes SQL null, and the
    // cost centre defaults to 001.
    static void document(const QString& number, const char* buyer, const char* invoiced,
                         const char* centre = "001", const char* account = nullptr) {
        TestDatabases::exec(
            firm(),
            {QStringLiteral("insert into DOKLADY (STRED, DOKLAD_TYP, CISLO_DOKLADU, ROK, "
                            "FIRMA_ID, FAKT_FIRMA_ID, UCET) values ('%1', 'VFA', '%2', "
                            "2026, '%3', %4, %5)")
                 .arg(QString::fromLatin1(centre), number, QString::fromLatin1(buyer),
                      invoiced ? QStringLiteral("'%1'").arg(invoiced) : QStringLiteral("null"),
                      account ? QStringLiteral("'%1'").arg(account) : QStringLiteral("null"))});
    }
    QString committed(const QString& sql) { return committedValue(firm(), sql); }
    // Builds whole partner keys, both ends included: keys("002", 1, 2) gives 002/P01 and 002/P02,
    // of which only the first exists.
    static QList<AdresarChanges::Key> keys(const QString& centre, int from, int to) {
        QList<AdresarChanges::Key> out;
        for (int i = from; i <= to; ++i)
            out.append({centre, QStringLiteral("P%1").arg(i, 2, 10, QLatin1Char('0'))});
        return out;
    }
    QStringList ids(int from, int to) {
        QStringList out;
        for (int i = from; i <= to; ++i)
            out << QStringLiteral("P%1").arg(i, 2, 10, QLatin1Char('0'));
        return out;
    }

    RecordingDialogService dialogs;
    std::unique_ptr<db::Transaction> tx;
};

TEST_F(AddressBookRulesTest, TheDeleteGuardCountsEveryMarkedPartnerAsBuyerOrInvoicedPartner) {
    document(QStringLiteral("1"), "P01", nullptr);
    document(QStringLiteral("2"), "P01", "P01", "002");
    document(QStringLiteral("3"), "P05", "P03");
    document(QStringLiteral("4"), "P07", nullptr);
    PartnerUsage usage(firm(), *tx);
    // P01 is buyer of document 1 and both buyer and invoiced partner of document 2 of centre 002,
    // and counts 2: a document is counted once, whatever its cost centre.
    EXPECT_EQ(usage.documentCount(QStringLiteral("P01")), 2);
    EXPECT_EQ(usage.documentCount(QStringLiteral("P03")), 1);
    EXPECT_EQ(usage.documentCount(QStringLiteral("P02")), 0);
    // Marking P02 and P03 together: the partner in use is found although it is not current.
    EXPECT_EQ(usage.deleteRefusal({QStringLiteral("P02"), QStringLiteral("P03")}),
              QStringLiteral("Nelze smazat používaný kontakt. počet=1\nP03"));
    // With document 5, P01 has three documents; marked alone, its refusal carries only the number,
    // while the P02 and P03 case above names the partner in use.
    document(QStringLiteral("5"), "P01", nullptr);
    EXPECT_EQ(usage.deleteRefusal({QStringLiteral("P01")}),
              QStringLiteral("Nelze smazat používaný kontakt. počet=3"));
    // P08 to P12 appear on no document, so there is nothing to refuse.
    EXPECT_EQ(usage.deleteRefusal(ids(8, 12)), QString());
}

// Each partner is addressed by its whole key: P01 of cost centre 002 is another partner than
// P01 of 001.
TEST_F(AddressBookRulesTest, BulkChangeCountsChangesOfThePartnersByTheirWholeKey) {
    AdresarChanges changes(firm(), *tx, dialogs);
    AdresarChanges::Bulk bulk;
    bulk.level = {{QStringLiteral("PC_B"), QStringLiteral("1,25")}};
    bulk.zprava = QStringLiteral("Platí jen předem");
    // Two fields on ten partners give 20 changes, and each of P01 to P10 of 001 now has ZPRAVA
    // set.
    EXPECT_EQ(changes.bulkChange(keys(QStringLiteral("001"), 1, 10), bulk), 20);
    EXPECT_EQ(committed(QStringLiteral("select count(*) from ADRESAR where ZPRAVA is not null")),
              QStringLiteral("10"));
    EXPECT_EQ(committed(QStringLiteral("select KOEFICIENT_CENOVE_HLADINY from ADRESAR where ID = "
                                       "'P10' and STRED = '001'")),
              QStringLiteral("1,25"));

    AdresarChanges::Bulk days;
    days.splatnost = QStringLiteral("30");
    // Of 002/P01 and 002/P02 only the first exists, so one field on one partner counts 1, and
    // 001/P01 keeps its due days.
    EXPECT_EQ(changes.bulkChange(keys(QStringLiteral("002"), 1, 2), days), 1);
    EXPECT_EQ(committed(QStringLiteral("select list(STRED || ID) from ADRESAR where SPLATNOST_FAKTUR = 30")),
              QStringLiteral("002P01"));
}

// Many partners are changed batch by batch through one statement: every partner given is
// changed, across the batches and in the short last one, and none beside them.
TEST_F(AddressBookRulesTest, BulkChangeOfManyPartnersChangesExactlyThoseGiven) {
    for (int i = 13; i <= 60; ++i)
        TestDatabases::exec(firm(), {QStringLiteral("insert into ADRESAR (ID, STRED) values ('P%1', '001')").arg(i)});
    AdresarChanges changes(firm(), *tx, dialogs);
    AdresarChanges::Bulk bulk;
    bulk.referent = QStringLiteral("Nová");
    // P02 to P59 are 58 partners with one field each, hence 58.
    EXPECT_EQ(changes.bulkChange(keys(QStringLiteral("001"), 2, 59), bulk), 58);
    EXPECT_EQ(committed(QStringLiteral("select count(*) from ADRESAR where REFERENT = 'Nová' and STRED = '001' and "
                                       "ID between 'P02' and 'P59'")),
              QStringLiteral("58"));
    // The neighbours just outside the range and the same ID in centre 002 keep their REFERENT.
    EXPECT_EQ(committed(QStringLiteral("select count(*) from ADRESAR where REFERENT is distinct from 'Nová' and "
                                       "STRED || ID in ('001P01', '001P60', '002P01')")),
              QStringLiteral("3"));
    EXPECT_EQ(committed(QStringLiteral("select count(*) from ADRESAR")), QStringLiteral("61"));
}

TEST_F(AddressBookRulesTest, ABulkChangeWithABadValueChangesNothing) {
    AdresarChanges changes(firm(), *tx, dialogs);
    struct Case {
        const char* what;
        AdresarChanges::Bulk bulk;
    };
    // Each bulk holds one bad value: due days written with the letter O, a coefficient that is not
    // a number, a referent of 61 characters; badDays also sets a valid ZPRAVA.
    AdresarChanges::Bulk badDays, badCoefficient, longText;
    badDays.zprava = QStringLiteral("x");
    badDays.splatnost = QStringLiteral("3O");
    badCoefficient.level = {{QStringLiteral("PC_A"), QStringLiteral("abc")}};
    longText.referent = QString(61, u'R');
    for (const Case& c : {Case{"days", badDays}, Case{"coefficient", badCoefficient},
                          Case{"long text", longText}}) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(changes.bulkChange(keys(QStringLiteral("001"), 1, 12), c.bulk), -1);
    }
    EXPECT_EQ(dialogs.shown().size(), 3);
    // Not even the valid ZPRAVA of badDays was written, so a refused bulk writes no field.
    EXPECT_EQ(committed(QStringLiteral("select count(*) from ADRESAR where ZPRAVA is not null or "
                                       "REFERENT is not null or CENOVA_HLADINA is not null")),
              QStringLiteral("0"));
}

TEST_F(AddressBookRulesTest, AccountGoesOnDocumentsWithoutOneAndIsCommitted) {
    // Document 1 has no account, document 2 already has 111, document 3 belongs to cost centre
    // 002.
    document(QStringLiteral("1"), "P01", nullptr);
    document(QStringLiteral("2"), "P01", nullptr, "001", "111");
    document(QStringLiteral("3"), "P01", nullptr, "002");
    AdresarChanges changes(firm(), *tx, dialogs);
    // With an empty bank the call returns 0 and shows nothing.
    EXPECT_EQ(changes.UpdateDokladyAccount(QStringLiteral("001"), QStringLiteral("P01"),
                                           QStringLiteral("123456"), QString()),
              0);
    EXPECT_TRUE(dialogs.shown().isEmpty());
    // Only document 1 gets the account: document 2 keeps 111 and document 3, of another centre,
    // stays without one, leaving one null account.
    EXPECT_EQ(changes.UpdateDokladyAccount(QStringLiteral("001"), QStringLiteral("P01"),
                                           QStringLiteral("123456"), QStringLiteral("0100")),
              1);
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Nastaveno OK")});
    EXPECT_EQ(committed(QStringLiteral("select UCET || '/' || BANKA from DOKLADY where "
                                       "CISLO_DOKLADU = '1'")),
              QStringLiteral("123456/0100"));
    EXPECT_EQ(committed(QStringLiteral("select UCET from DOKLADY where CISLO_DOKLADU = '2'")),
              QStringLiteral("111"));
    EXPECT_EQ(committed(QStringLiteral("select count(*) from DOKLADY where UCET is null")),
              QStringLiteral("1"));
}

}  // namespace
