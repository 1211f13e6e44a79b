/*
 * Tests for FirmRules against the system database: which firm IDs are allowed, tax number and bank
 * choice parsing, the reasons a firm may not be deleted, the sample firm DEMO and a checked bulk
 * change. ContactLinks is tested as well: it builds mailto and web links from contact fields,
 * allows only those schemes, and lets a chooser pick when a field holds several addresses. The
 * fixture keeps DEMO, adds ABC and XYZ, then starts the transaction under test; committedValue
 * reads through a transaction of its own.
 */
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include "platform/db/Dataset.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "shell/masterdata/Committed.h"
#include "shell/masterdata/ContactLinks.h"
#include "shell/masterdata/FirmRules.h"
#include "shell/masterdata/RecordRow.h"
#include "support/RecordingDialogService.h"
#include "support/SharedDatabasesTest.h"

namespace {

class FirmRulesTest : public SharedDatabasesTest {
protected:
    void SetUp() override {
        // Every firm but DEMO is removed so that ABC and XYZ can be inserted again on each run.
        TestDatabases::exec(
            system(), {QStringLiteral("delete from FIRMY where ID <> 'DEMO'"),
                       QStringLiteral("insert into FIRMY (ID, NAZEV) values ('ABC', 'Abc')"),
                       QStringLiteral("insert into FIRMY (ID, NAZEV) values ('XYZ', 'Xyz')")});
        tx = std::make_unique<db::Transaction>(system());
        tx->start();
    }
    void TearDown() override {
        // Rolled back only while still active, since the rules under test commit it themselves.
        if (tx->isActive()) tx->rollback();
    }
    QString committed(const QString& sql) { return committedValue(system(), sql); }

    RecordingDialogService dialogs;
    std::unique_ptr<db::Transaction> tx;
};

TEST(FirmIds, OnlyLettersDigitsUnderscoreAndHyphenNameAFirm) {
    for (const char* ok : {"DEMO", "FIRMA_2", "a-b"})
        EXPECT_TRUE(FirmRules::isValidId(QString::fromLatin1(ok))) << ok;
    // An empty ID, path separators, a colon, a dot, a blank and a letter outside ASCII are all
    // refused.
    for (const char* bad : {"", "../X", "A/B", "C:X", "A.B", "A B", "Ž"})
        EXPECT_FALSE(FirmRules::isValidId(QString::fromUtf8(bad))) << bad;
    // idKey upper-cases an allowed character and returns a null QChar for one that is not allowed.
    EXPECT_EQ(FirmRules::idKey(u'a'), QChar(u'A'));
    EXPECT_TRUE(FirmRules::idKey(u'/').isNull());
    EXPECT_TRUE(FirmRules::idKey(u'.').isNull());
}

TEST(FirmTaxData, TheCountryPrefixDoesNotCountInALegalPersonsDic) {
    // The CZ prefix is left out: CZ12345678 has eight digits like 12345678, while nine digits do
    // not count as a legal person.
    EXPECT_TRUE(FirmRules::isLegalPersonDic(QStringLiteral("CZ12345678")));
    EXPECT_TRUE(FirmRules::isLegalPersonDic(QStringLiteral("12345678")));
    EXPECT_FALSE(FirmRules::isLegalPersonDic(QStringLiteral("CZ123456789")));
    // Only the first two parts of "code-name-place" are kept; the place is dropped.
    EXPECT_EQ(FirmRules::splitBankChoice(QStringLiteral("0100-Komerční banka-Praha")),
              std::make_pair(QStringLiteral("0100"), QStringLiteral("Komerční banka")));
}

TEST_F(FirmRulesTest, AFirmWithDatabasesLoggedInOrAUsersDefaultIsNotDeleted) {
    FirmRules rules(system(), *tx, dialogs);
    const QString data = dbs().dataDir();
    // The third argument is the firm logged in, so XYZ is refused as logged in.
    EXPECT_TRUE(rules.deleteRefusal(QStringLiteral("XYZ"), data, QStringLiteral("XYZ"))
                    .contains(QStringLiteral("přihlášena")));
    // An empty file is enough: the refusal names the database file found in the data folder.
    QFile file(data + QStringLiteral("/ABC-2025.gdb"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_EQ(rules.deleteRefusal(QStringLiteral("ABC"), data, QStringLiteral("DEMO")),
              QStringLiteral("Firmu ABC nelze smazat, má databáze: ABC-2025.gdb"));
    // Removed so that ABC is free again for the last check.
    file.remove();
    TestDatabases::exec(system(), {QStringLiteral("insert into UZIVATEL (ID, JMENO, FIRMA) values "
                                                  "('U1', 'U1', 'XYZ')")});
    // A user whose default firm is XYZ blocks its deletion.
    EXPECT_EQ(rules.deleteRefusal(QStringLiteral("XYZ"), data, QStringLiteral("DEMO")),
              QStringLiteral("Firmu XYZ nelze smazat, je výchozí firmou uživatelů: U1"));
    TestDatabases::exec(system(), {QStringLiteral("delete from UZIVATEL where ID = 'U1'")});
    EXPECT_EQ(rules.deleteRefusal(QStringLiteral("ABC"), data, QStringLiteral("DEMO")), QString());
}

TEST_F(FirmRulesTest, TheSampleFirmIsMadeOnceAndKeepsItsFixedData) {
    FirmRules rules(system(), *tx, dialogs);
    // DEMO already exists, so no sample firm is made.
    EXPECT_FALSE(rules.createSampleFirm());  // the installation's DEMO is there
    auto demo = RecordRow::open(system(), *tx, QStringLiteral("FIRMY"), QStringLiteral("ID"),
                                {db::Value("DEMO")});
    ASSERT_FALSE(demo->eof());
    // The rule puts the fixed name and the DIC of ten X characters into the opened row.
    FirmRules::applySampleFirmRule(*demo);
    EXPECT_EQ(demo->field(QStringLiteral("NAZEV")).trimmed(), QStringLiteral("---DEMO FIRMA---"));
    EXPECT_EQ(demo->field(QStringLiteral("DIC")).trimmed(), QStringLiteral("XXXXXXXXXX"));
}

TEST_F(FirmRulesTest, BulkChangeIsCheckedAndSetBased) {
    FirmRules rules(system(), *tx, dialogs);
    FirmRules::Bulk bad;
    bad.jucto = true;
    // 20x6 is no year, so the whole change is refused with -1 and JUCTO stays unset on both firms.
    bad.maxObdobi = QStringLiteral("20x6");
    EXPECT_EQ(rules.bulkChange({QStringLiteral("ABC"), QStringLiteral("XYZ")}, bad), -1);
    EXPECT_EQ(committed(QStringLiteral("select count(*) from FIRMY where JUCTO = 'T'")),
              QStringLiteral("0"));
    FirmRules::Bulk ok;
    ok.jucto = true;
    ok.maxObdobi = QString();  // empty: the year stays
    // One changed field on each of the two firms gives 2.
    EXPECT_EQ(rules.bulkChange({QStringLiteral("ABC"), QStringLiteral("XYZ")}, ok), 2);
    EXPECT_EQ(committed(QStringLiteral("select count(*) from FIRMY where JUCTO = 'T'")),
              QStringLiteral("2"));
}

TEST(ContactLinksTest, OnlyMailAndWebLinksOfTheFirstAddress) {
    // Only the first address of a list separated by semicolons becomes the link.
    EXPECT_EQ(ContactLinks::mail(QStringLiteral("jan@firma.cz; eva@firma.cz")).toString(),
              QStringLiteral("mailto:jan@firma.cz"));
    EXPECT_TRUE(ContactLinks::mail(QStringLiteral("file:/etc/passwd")).isEmpty());
    EXPECT_TRUE(ContactLinks::mail(QString()).isEmpty());
    EXPECT_EQ(ContactLinks::web(QStringLiteral("www.firma.cz, www.jina.cz")).toString(),
              QStringLiteral("http://www.firma.cz"));
    EXPECT_EQ(ContactLinks::web(QStringLiteral("https://firma.cz/kontakt")).toString(),
              QStringLiteral("https://firma.cz/kontakt"));
    // file, javascript and smb links are refused, like an empty field.
    for (const char* bad : {"file:///etc/passwd", "javascript://x", "smb://server/share", ""})
        EXPECT_TRUE(ContactLinks::web(QString::fromLatin1(bad)).isEmpty()) << bad;
}

// F2 of a contact field: one e-mail address opens at once, several are offered (a bare name
// takes the domain before it), web addresses are always offered; empty fields are said.
TEST(ContactLinksTest, SeveralAddressesAreOfferedToChooseFrom) {
    // Each case gives the contact field, what the chooser must be offered, the user's pick and the
    // link and message expected.
    RecordingDialogService dialogs;
    struct Case {
        bool web;
        const char* field;
        QStringList offered;  // empty: no choice shown
        const char* pick;     // the user's choice (null: cancelled)
        const char* link;
        const char* message;  // the start of what is said, or null
    };
    const Case cases[] = {
        {false, " jan@firma.cz ", {}, nullptr, "mailto:jan@firma.cz", nullptr},
        {false, "jan@firma.cz; eva@jinde.cz", {"jan@firma.cz", "eva@jinde.cz"}, "eva@jinde.cz", "mailto:eva@jinde.cz", nullptr},
        {false, "jan@firma.cz, eva", {"jan@firma.cz", "eva@firma.cz"}, "eva@firma.cz", "mailto:eva@firma.cz", nullptr},
        {false, "eva jan@firma.cz", {"eva", "jan@firma.cz"}, "jan@firma.cz", "mailto:jan@firma.cz", nullptr},
        {false, "a@b.cz;c@d.cz", {"a@b.cz", "c@d.cz"}, nullptr, "", nullptr},
        {false, "   ", {}, nullptr, "", "Není zadána E-mailová adresa"},
        {false, "jiří@firma.cz", {}, nullptr, "", "E-mailová adresa pravděpodobně"},
        {true, "www.firma.cz", {"www.firma.cz"}, "www.firma.cz", "http://www.firma.cz", nullptr},
        {true, "www.firma.cz; https://jina.cz", {"www.firma.cz", "https://jina.cz"}, "https://jina.cz", "https://jina.cz", nullptr},
        {true, "", {}, nullptr, "", "Není zadána WWW stránka"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        dialogs.clear();
        QStringList offered;
        // Records what is offered and answers with the case's pick, or nullopt to cancel.
        const ContactLinks::Chooser choose = [&](const QString&, const QStringList& lines) {
            offered = lines;
            return c.pick ? std::optional<QString>(QString::fromUtf8(c.pick)) : std::nullopt;
        };
        const QString field = QString::fromUtf8(c.field);
        const QUrl link = c.web ? ContactLinks::OpenWebPage(field, dialogs, choose)
                                : ContactLinks::MailToAddress(field, dialogs, choose);
        EXPECT_EQ(link.toString(), QString::fromUtf8(c.link));
        EXPECT_EQ(offered, c.offered);
        // When a message is expected there is exactly one, and it begins with the expected text.
        if (c.message) {
            ASSERT_EQ(dialogs.texts().size(), 1);
            EXPECT_TRUE(dialogs.texts()[0].startsWith(QString::fromUtf8(c.message))) << dialogs.texts()[0].toStdString();
        } else {
            EXPECT_TRUE(dialogs.texts().isEmpty());
        }
    }
}

}  // namespace
