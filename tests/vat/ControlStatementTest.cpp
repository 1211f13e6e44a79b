/*
 * Tests the VAT control statement, the VAT report and the reverse-charge listings end to end
 * against the fixture's firm database. Each test inserts documents, cash or journal rows for March
 * of the current year, runs a menu item or window action, and checks the rows stored in
 * KONTROLNI_HLASENI_DET or VYKAZ_DPH, the messages recorded by dialogs_, and the XML files written
 * under a temporary desktop. Answers replies to the period and ID prompts. Before each test, SetUp
 * empties the document tables and gives the DEMO firm its tax details. Written files are checked
 * against XSD schemas with xmllint and against golden files.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <pugixml.hpp>

#include "core/catalogue/TZamek.h"
#include "core/dialogs/LogBuffer.h"
#include "documents/payments/ReportedCashDocument.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "support/ModuleWindowsTest.h"
#include "support/XmlSchemaCheck.h"
#include "vat/Tobj_kontrolni_hlaseni.h"
#include "vat/Tobj_obdobi.h"
#include "vat/VatMenu.h"
#include "vat/VatReport.h"
#include "vat/ReverseChargeListing.h"
#include "core/startup/ProgramState.h"
#include <QAction>
#include <QMenu>
#include "core/reports/AuthorDefinitions.h"
#include "core/reports/ReportByCode.h"
#include "core/reports/ui/ReportOutput.h"

#include <QProcess>
#include <QRegularExpression>
#include "core/login/PromenneSestav.h"
#include "vat/ui/Tdp_vykaz_dph2.h"
#include "vat/ui/VatWindows.h"

// Readable failures for Qt texts.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
// gtest finds PrintTo by argument-dependent lookup, so these overloads must sit in Qt's namespace;
// a list prints one item per indented line.
inline void PrintTo(const QStringList& l, std::ostream* os) {
    *os << "\n  " << l.join("\n  ").toStdString();
}
QT_END_NAMESPACE

namespace {

// The period dialog and the ID box answered by the test.
class Answers : public VatMenu::Ui {
public:
    // No progress bars are given to the menu.
    TwoBarProgress* progress() override { return nullptr; }
    void showLines(const QStringList& lines) override { shown << lines; }
    // Records the offered items and answers ui.period only when it is among them; any other value,
    // such as "nic", answers an empty string, after which the run shows no message.
    QString choosePeriod(const QStringList& items) override {
        offered = items;
        return items.contains(period) ? period : QString();
    }
    // Keeps the proposed default so tests can compare it; while id is null (initially, or after
    // clear()), the default is accepted, and any other id replaces it.
    QString inputText(const QString&, const QString&, const QString& defaultText) override {
        idDefault = defaultText;
        return id.isNull() ? defaultText : id;
    }
    QStringList shown, offered;
    // shown collects every showLines call, offered holds the last list of periods, and idDefault
    // holds the last proposed ID.
    QString period, id, idDefault;
};

// The file with the year and today's date as {ROK} and {DNES}, compared with a golden file in
// tests/vat/data (VORKA_WRITE_GOLDEN=1 rewrites it).
void expectGolden(const QString& file, const QString& golden) {
    // Today's date in dd.MM.yyyy form and the year, where it ends a dotted date or fills a rok
    // attribute, become {DNES} and {ROK}, so golden files do not change with the run day; a dppd
    // of 05.03.<year> becomes 05.03.{ROK}.
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(f.readAll());
    text.replace(QDate::currentDate().toString("dd.MM.yyyy"), "{DNES}");
    const QString year = QString::number(TestDatabases::year());
    text.replace(u'.' + year + u'"', ".{ROK}\"");
    text.replace("rok=\"" + year + u'"', "rok=\"{ROK}\"");
    const QString path = QStringLiteral(VORKA_SOURCE_DIR "/tests/vat/data/") + golden;
    QFile g(path);
    // With VORKA_WRITE_GOLDEN=1, the normalised text overwrites the golden file and nothing is
    // compared.
    if (qEnvironmentVariableIntValue("VORKA_WRITE_GOLDEN") == 1) {
        ASSERT_TRUE(g.open(QIODevice::WriteOnly));
        g.write(text.toUtf8());
        return;
    }
    ASSERT_TRUE(g.open(QIODevice::ReadOnly)) << path.toStdString();
    EXPECT_EQ(QString::fromUtf8(g.readAll()), text);
}

// Quoted ISO date literal in the current year, with month and day padded to two digits: sqlDate(3,
// 5) gives '<year>-03-05'.
QString sqlDate(int month, int day) {
    return QStringLiteral("'%1-%2-%3'")
        .arg(TestDatabases::year())
        .arg(month, 2, 10, QChar(u'0'))
        .arg(day, 2, 10, QChar(u'0'));
}

class ControlStatementTest : public ModuleWindowsTest {
protected:
    void SetUp() override {
        ModuleWindowsTest::SetUp();
        // The base SetUp's transaction is committed before the cleanup, which runs in separately
        // committed transactions, and is started again afterwards for the test.
        tx_->commit();
        // Empties every table the tests fill, so rows left by an earlier test in the shared
        // database never reach a statement or report.
        exec({"delete from POHYB", "delete from DOKLADY", "delete from POKLADNA",
              "delete from JDENIK", "delete from KONTROLNI_HLASENI_DET"});
        // Gives DEMO the VAT number and tax-office fields the statement header needs; FU_C_PRACUFO
        // is nulled, so VetaP is written without c_pracufo, as the first test checks.
        TestDatabases::exec(
            system(),
            {QStringLiteral(
                "update FIRMY set DIC = 'CZ12345678', TYP_DS = 'P', FU_NAZEVPO = 'Demonstrační "
                "firma s.r.o.', FU_C_UFO = '451', FU_C_PRACUFO = null, FU_ULICE = 'Náměstí Míru', "
                "FU_C_POP = '1', FU_OBEC = 'Praha', FU_PSC = '12000' where ID = 'DEMO'")});
        tx_->start();
        // The environment is built by this lambda each time the menu asks for it, taking the base
        // environment and fixing the firm to DEMO.
        menu = std::make_unique<VatMenu>(
            [this] {
                ModuleMenuEnv e = menuEnv();
                e.firmId = QStringLiteral("DEMO");
                return e;
            },
            ui, dialogs_);
        menu->registerHandlers(dispatcher_);
        // Exports go under the temporary desktop, so fileName() points inside it and every test
        // starts with an empty folder.
        menu->exportRoot = desktop.path();
        // Default period is March of the current year as "M <year>-03"; period() drops the "M " to
        // give the statement ID and the report period, e.g. "<year>-03".
        ui.period = QStringLiteral("M %1-03").arg(TestDatabases::year());
    }
    void exec(std::initializer_list<const char*> statements) {
        // Each statement goes through TestDatabases::exec separately, so each commits before the
        // next runs.
        for (const char* s : statements) TestDatabases::exec(firm(), {QString::fromUtf8(s)});
    }
    void exec(const QString& sql) { TestDatabases::exec(firm(), {sql}); }
    int count(const QString& sql) {
        db::UnitOfWork work(firm());
        db::Query q(firm(), work.tx());
        q.setSql(sql);
        q.execute();
        // The first column of the first row as an int; -1 when the query returns no row at all.
        return q.next() ? int(q.value(0).toDecimal().toInt()) : -1;
    }
    // A document header of March (day), its totals as SQL values.
    void document(const QString& kind, const QString& number, int day, const QString& dic,
                  const QString& total, const QString& zakl22, const QString& dph22,
                  const QString& zakl5 = "0", const QString& dph5 = "0",
                  const QString& more = {}, const QString& moreValues = {}) {
        // One INSERT: more appends column names after SAZBY_DPH, and moreValues appends their
        // values, both starting with a comma; e.g. ", VS" and ", '2026017'" store a received
        // invoice's evidence number. ZAKL0 is always 0 here, so tests set zero-rated bases with a
        // later update. A null dic stores SQL null, while an empty one stores ''.
        exec(QStringLiteral("insert into DOKLADY (STRED, DOKLAD_TYP, CISLO_DOKLADU, ROK, DATUM_DPH, "
                            "DIC, CELKEMKC, ZAKL0, ZAKL22, DPH22, ZAKL5, DPH5, SAZBY_DPH%1) values "
                            "('001', '%2', '%3', %4, %5, %6, %7, 0, %8, %9, %10, %11, '0;12;21'")
                 .arg(more, kind, number)
                 .arg(TestDatabases::year())
                 .arg(sqlDate(3, day), dic.isNull() ? QStringLiteral("null") : u'\'' + dic + u'\'',
                      total, zakl22, dph22, zakl5, dph5) +
             moreValues + u')');
    }
    void line(const QString& kind, const QString& number, int poradi, const QString& base,
              const QString& withVat, const QString& rate) {
        // One line of quantity 1 whose unit price and total are both base: line("VFA", "00001", 1,
        // "10000", "12100", "21") stores a 21 % line of 10 000 without VAT and 12 100 with it.
        exec(QStringLiteral("insert into POHYB (STRED, DOKLAD_TYP, CISLO_DOKLADU, PORADI, KS, "
                            "JEDN_CENA, CENA_CELKEM, CENA_S_DPH, SAZBA_DPH) values ('001', '%1', "
                            "'%2', %3, 1, %4, %4, %5, %6)")
                 .arg(kind, number)
                 .arg(poradi)
                 .arg(base, withVat, rate));
    }
    // The scenario of a new user: two issued invoices and one received in March.
    void scenario() {
        // VFA-00001 is 10 000 + 2 100 in ZAKL22/DPH22, VFA-00002 is 1 000 + 120 in ZAKL5/DPH5, and
        // PFA-00001 is a received 20 000 + 4 200 whose VS 2026017 serves as its evidence number.
        document("VFA", "00001", 5, "CZ87654321", "12100", "10000", "2100");
        line("VFA", "00001", 1, "10000", "12100", "21");
        document("VFA", "00002", 6, "CZ87654321", "1120", "0", "0", "1000", "120");
        line("VFA", "00002", 1, "1000", "1120", "12");
        document("PFA", "00001", 7, "CZ11223344", "24200", "20000", "4200", "0", "0", ", VS",
                 ", '2026017'");
    }
    // Rows of the statement: "section|C_EVID_DD|DIC|ZD0|ZD1|ZD2|ZD3|D1|D2|D3" in AIC order.
    QStringList rows(const QString& id) {
        // Text columns are trimmed; amounts get two decimals and a dot, and a null amount shows as
        // "-". Ordering by AIC fixes the order the expected lists are written in.
        db::UnitOfWork work(firm());
        db::Query q(firm(), work.tx());
        q.setSql("select ODDIL, C_EVID_DD, DIC, ZD0, ZD1, ZD2, ZD3, D1, D2, D3 from "
                 "KONTROLNI_HLASENI_DET where ID_KONTROLNIHLASENI = :ID order by AIC");
        q.setParam("ID", id);
        q.execute();
        QStringList out;
        while (q.next()) {
            QStringList r;
            for (int i = 0; i < 3; ++i) r << q.value(i).trimmed();
            for (int i = 3; i < 10; ++i)
                r << (q.isNull(i) ? QStringLiteral("-") : q.value(i).toDecimal().toString(2, u'.'));
            out << r.join(u'|');
        }
        return out;
    }
    QString fileName() const {
        // Today's monthly statement file under the desktop; a second period's file of the same day
        // carries its ID before ".xml" (see the two-period test).
        return QDir(desktop.path())
            .filePath(QStringLiteral("V-ORKA/Exporty pro daňovou správu/") +
                      QDate::currentDate().toString("yyyy-MM-dd") +
                      QStringLiteral(" DPH měsíční hlášení.xml"));
    }
    // Taken from shared test data; XmlSchemaErrors reports a missing schema as an error text, so a
    // test without the schema fails.
    static QString schema() { return SharedTestData("tax-xsd/dphkh1_epo2.xsd"); }
    QString period() const { return ui.period.mid(2); }

    QTemporaryDir desktop;
    Answers ui;
    std::unique_ptr<VatMenu> menu;
};

TEST_F(ControlStatementTest, TheMonthlyItemWritesAFileTheOfficeAccepts) {
    scenario();
    // Runs the monthly item; Answers picks March and accepts the proposed ID.
    ASSERT_EQ(run("N35"), MenuDispatcher::Outcome::Ran);
    // The proposed ID is the bare period text, e.g. "<year>-03".
    EXPECT_EQ(ui.idDefault, period());
    EXPECT_EQ(ui.offered.size(), 16);  // the accounting year: 12 months and 4 quarters
    ASSERT_TRUE(dialogs_.texts().contains(QString("Datum od 1.3.%1 do 31.3.%1").arg(TestDatabases::year())))
        << dialogs_.texts().join("\n").toStdString();
    EXPECT_TRUE(dialogs_.texts().contains("Sestavení KH hotovo..."));

    // VFA-00001 at 12 100 with VAT goes to A4, VFA-00002 at 1 120 to A5, and the received invoice
    // to B2 under its VS; every VAT number loses its CZ prefix.
    EXPECT_EQ(rows(period()),
              (QStringList{"A4|VFA-00001|87654321|0.00|10000.00|0.00|0.00|2100.00|0.00|0.00",
                           "A5|VFA-00002|87654321|0.00|0.00|1000.00|0.00|0.00|120.00|0.00",
                           "B2|2026017|11223344|0.00|20000.00|0.00|0.00|4200.00|0.00|0.00"}));

    const QString file = fileName();
    ASSERT_TRUE(QFile::exists(file)) << dialogs_.texts().join("\n").toStdString();
    // The closing message names the file and its folder.
    EXPECT_EQ(dialogs_.texts().last(), "Soubor kontrolního hlášení je umístěn zde " + file + "\nSoubor: " +
                                           QFileInfo(file).fileName() + "\nSložka: " +
                                           QDir::toNativeSeparators(QFileInfo(file).absolutePath()));
    EXPECT_EQ(XmlSchemaErrors(file, schema()), QString()) << file.toStdString();

    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The control statement file begins directly with its root element, with no XML declaration,
    // unlike the §92a listings later.
    EXPECT_FALSE(bytes.startsWith("<?xml"));
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_buffer(bytes.constData(), size_t(bytes.size())));
    const pugi::xml_node form = doc.child("Pisemnost").child("DPHKH1");
    QStringList order;
    for (pugi::xml_node n : form.children()) order << QString::fromUtf8(n.name());
    // Header, taxpayer, the three section rows in row order, then the VetaC summary.
    EXPECT_EQ(order, (QStringList{"VetaD", "VetaP", "VetaA4", "VetaA5", "VetaB2", "VetaC"}));
    auto attr = [&](const char* element, const char* name) {
        return QString::fromUtf8(form.child(element).attribute(name).value());
    };
    EXPECT_EQ(attr("VetaD", "rok"), QString::number(TestDatabases::year()));
    EXPECT_EQ(attr("VetaD", "mesic"), "3");
    EXPECT_TRUE(form.child("VetaD").attribute("ctvrt").empty());
    EXPECT_EQ(attr("VetaP", "dic"), "12345678");
    EXPECT_EQ(attr("VetaP", "c_ufo"), "451");
    EXPECT_EQ(attr("VetaP", "zkrobchjm"), "Demonstrační firma s.r.o.");
    EXPECT_TRUE(form.child("VetaP").attribute("c_pracufo").empty());
    EXPECT_TRUE(form.child("VetaP").attribute("jmeno").empty());
    // Amounts are right-aligned to ten characters with two decimals, as amountText formats them:
    // 10 000 becomes two spaces then "10000.00".
    EXPECT_EQ(attr("VetaA4", "zakl_dane1"), "  10000.00");
    EXPECT_EQ(attr("VetaA4", "dan1"), "   2100.00");
    EXPECT_EQ(attr("VetaA4", "dic_odb"), "87654321");
    EXPECT_EQ(attr("VetaA4", "c_evid_dd"), "VFA-00001");
    EXPECT_EQ(attr("VetaA4", "dppd"), QString("05.03.%1").arg(TestDatabases::year()));
    EXPECT_EQ(attr("VetaA5", "zakl_dane2"), "   1000.00");
    EXPECT_EQ(attr("VetaA5", "dan2"), "    120.00");
    EXPECT_EQ(attr("VetaB2", "c_evid_dd"), "2026017");
    EXPECT_EQ(attr("VetaB2", "dic_dod"), "11223344");
    // VetaC takes the issued bases 10 000 and 1 000 and the received 20 000; celk_zd_a2 is written
    // as zeros rather than left out.
    EXPECT_EQ(attr("VetaC", "obrat23"), "  10000.00");
    EXPECT_EQ(attr("VetaC", "obrat5"), "   1000.00");
    EXPECT_EQ(attr("VetaC", "pln23"), "  20000.00");
    EXPECT_EQ(attr("VetaC", "celk_zd_a2"), "      0.00");
    expectGolden(file, "kh-scenario.golden.xml");

    // The same ID again replaces the statement's rows; the file of the day is overwritten.
    dialogs_.clear();
    // Kotnrolnhlen1 builds the same period with the same default ID: still three rows, not six,
    // and the overwritten file still passes the schema.
    ASSERT_EQ(run("Kotnrolnhlen1"), MenuDispatcher::Outcome::Ran);
    EXPECT_EQ(rows(period()).size(), 3);
    EXPECT_EQ(XmlSchemaErrors(file, schema()), QString());
}

// Statements of two periods made on one day keep both files: the second takes its ID into its
// name; making one of them again replaces only its own file.
TEST_F(ControlStatementTest, StatementsOfTwoPeriodsMadeOnOneDayKeepBothFiles) {
    scenario();
    const QString year = QString::number(TestDatabases::year());
    // VetaD's mesic of a written file; a file that does not load gives an empty string.
    const auto monthOf = [](const QString& file) {
        pugi::xml_document doc;
        doc.load_file(file.toUtf8().constData());
        return QString::fromUtf8(
            doc.child("Pisemnost").child("DPHKH1").child("VetaD").attribute("mesic").value());
    };
    const QDir folder(QFileInfo(fileName()).path());
    // March's name on a day when February's file already exists: today's name with " <year>-03",
    // the statement ID, inserted before ".xml" (chopped(4) drops the extension).
    const QString march = fileName().chopped(4) + u' ' + year + QStringLiteral("-03.xml");

    // February runs first and takes the plain name of the day, so March has to fall back to the
    // name carrying its ID.
    ui.period = "M " + year + "-02";
    ASSERT_EQ(run("Kotnrolnhlen1"), MenuDispatcher::Outcome::Ran);
    ui.period = "M " + year + "-03";
    ASSERT_EQ(run("Kotnrolnhlen1"), MenuDispatcher::Outcome::Ran);
    EXPECT_TRUE(dialogs_.texts().last().startsWith("Soubor kontrolního hlášení je umístěn zde " + march + "\n"));
    EXPECT_EQ(monthOf(fileName()), "2");
    EXPECT_EQ(monthOf(march), "3");
    EXPECT_EQ(XmlSchemaErrors(march, schema()), QString());

    // March again: its own file is replaced, February's stays.
    exec("delete from DOKLADY where DOKLAD_TYP = 'PFA'");
    ASSERT_EQ(run("Kotnrolnhlen1"), MenuDispatcher::Outcome::Ran);
    // Exactly two files: rebuilding March overwrote its own file instead of adding a third or
    // touching February's.
    EXPECT_EQ(folder.entryList(QDir::Files).size(), 2);
    EXPECT_EQ(monthOf(fileName()), "2");
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(march.toUtf8().constData()));
    // No VetaB2: the file was rewritten from the rebuilt rows, which lack the deleted received
    // invoice.
    EXPECT_TRUE(doc.child("Pisemnost").child("DPHKH1").child("VetaB2").empty());
}

// Sections by rule: reverse charge, the threshold above 10 000 with VAT, a partner's VAT
// number with or without its prefix, credit notes, zero-rated documents, tax pro-formas.
// Another workstation is building the same new statement (holds its lock, its rows not yet
// committed): this one waits, then refuses with the holder named and adds no row of its own,
// so the statement never holds two row sets.
TEST_F(ControlStatementTest, TwoWorkstationsBuildingOneStatementNeverDoubleItsRows) {
    scenario();
    // No earlier lock row may remain, so the only holder is the one the second connection takes
    // next.
    exec("delete from ZAMEK");
    // A second connection acts as the other workstation: it takes the statement's lock for 60 and
    // inserts one A4 row that stays uncommitted while this side builds.
    db::Database second;
    second.connect(dbs().firmParams());
    TZamek otherLocks;
    otherLocks.SetDatabase(second);
    const QString id = period();
    ASSERT_TRUE(otherLocks.TakeLock(QStringLiteral("KONTROLNI_HLASENI-") + id, "Petr", 60));
    db::Transaction other(second);
    other.start();
    db::Query insert(second, other);
    insert.setSql("insert into KONTROLNI_HLASENI_DET (ID_KONTROLNIHLASENI, ODDIL) values (:ID, 'A4')");
    insert.setParam("ID", id);
    insert.execute();

    // Built directly as user 7 rather than through the menu; Sestavit_KH must return false and
    // name the holder of the lock.
    Tobj_kontrolni_hlaseni kh(firm(), dialogs_);
    ASSERT_TRUE(kh.setPeriod(ui.period));
    kh.statementId = id;
    kh.user = "7";
    EXPECT_FALSE(kh.Sestavit_KH());
    ASSERT_FALSE(dialogs_.texts().isEmpty());
    EXPECT_TRUE(dialogs_.texts().last().contains("Uživatel Petr")) << dialogs_.texts().last().toStdString();

    // Once the other side commits and releases the lock, its single row is all there is, so the
    // refused build added nothing.
    other.commit();
    otherLocks.ReleaseLock(QStringLiteral("KONTROLNI_HLASENI-") + id);
    EXPECT_EQ(rows(id).size(), 1);
    // Once the other is done, the statement is built again whole.
    EXPECT_TRUE(kh.Sestavit_KH());
    // Three rows: the rebuild replaced the other workstation's row rather than adding to it.
    EXPECT_EQ(rows(id).size(), 3);
}

TEST_F(ControlStatementTest, SectionsFollowTheFormsRules) {
    // 92e without tax: A1 with its zero-rated base.
    document("VFA", "00001", 2, "CZ123456789", "5000", "0", "0", "0", "0", ", TYP_DPH", ", '92e'");
    // document() always writes ZAKL0 as 0, so the 5 000 zero-rated base is set afterwards.
    exec("update DOKLADY set ZAKL0 = 5000 where CISLO_DOKLADU = '00001'");
    // Only a 0 % line: no row.
    document("VFA", "00002", 3, "CZ87654321", "800", "0", "0");
    line("VFA", "00002", 1, "800", "800", "0");
    // Exactly 10 000 with VAT stays in A5, as does 9 999.99; 10 000.01 goes to A4, also without
    // the prefix.
    document("VFA", "00003", 4, "CZ87654321", "10000", "8264.46", "1735.54");
    // VFA-00004's VAT number lacks the CZ prefix, yet its row shows the same 87654321 as
    // VFA-00003's.
    document("VFA", "00004", 5, "87654321", "10000.01", "8264.47", "1735.54");
    // Above the threshold without a VAT number: A5.
    document("VFA", "00005", 6, "", "12100", "10000", "2100");
    document("VFA", "00006", 6, "CZ87654321", "9999.99", "8264.45", "1735.54");
    // A credit note turns the sign (one of exactly -10 000 stays in A5); a tax pro-forma is
    // reported; another pro-forma is not.
    document("DVF", "00001", 7, "CZ87654321", "12100", "10000", "2100");
    // A credit note of 12 100 lands in A4 with negative amounts, while one of exactly 10 000 stays
    // in A5, so the threshold applies to the amount regardless of sign.
    document("DVF", "00002", 7, "CZ87654321", "10000", "8264.46", "1735.54");
    document("PRO", "00001", 8, "CZ87654321", "1210", "1000", "210", "0", "0", ", DANOVY_DOKLAD",
             ", 'T'");
    // DANOVY_DOKLAD 'T' puts PRO-00001 in A5; with 'F', PRO-00002 has no row.
    document("PRO", "00002", 8, "CZ87654321", "1210", "1000", "210", "0", "0", ", DANOVY_DOKLAD",
             ", 'F'");
    // A 12 % only document of another month stays out.
    exec("insert into DOKLADY (STRED, DOKLAD_TYP, CISLO_DOKLADU, ROK, DATUM_DPH, CELKEMKC, ZAKL5, "
         "DPH5) values ('001', 'VFA', '00009', 2026, " + sqlDate(4, 1) + ", 112, 100, 12)");
    // Received: a credit note and a reverse-charge purchase.
    document("DPF", "00001", 9, "CZ11223344", "24200", "20000", "4200", "0", "0", ", VS",
             ", 'D-77'");
    // The received 92e purchase goes to B1 under its VS; the received invoices split at 10 000 as
    // the issued ones do: R-10000 in B3, R-10001 in B2.
    document("PFA", "00002", 10, "CZ11223344", "12100", "10000", "2100", "0", "0",
             ", VS, TYP_DPH", ", 'R-5', '92e'");
    // Received on both sides of the threshold.
    document("PFA", "00003", 11, "CZ11223344", "10000", "8264.46", "1735.54", "0", "0", ", VS",
             ", 'R-10000'");
    document("PFA", "00004", 11, "CZ11223344", "10000.01", "8264.47", "1735.54", "0", "0", ", VS",
             ", 'R-10001'");

    ASSERT_EQ(run("N35"), MenuDispatcher::Outcome::Ran);
    // Rows compared in AIC order, so sections interleave. Absent are VFA-00002 (0 % line only),
    // PRO-00002 and the April document. The DPF credit note lands in B2 with both amounts negated,
    // and VFA-00005 has an empty DIC field.
    EXPECT_EQ(rows(period()),
              (QStringList{
                  "A1|VFA-00001|123456789|5000.00|0.00|0.00|0.00|0.00|0.00|0.00",
                  "A5|VFA-00003|87654321|0.00|8264.46|0.00|0.00|1735.54|0.00|0.00",
                  "A4|VFA-00004|87654321|0.00|8264.47|0.00|0.00|1735.54|0.00|0.00",
                  "A5|VFA-00005||0.00|10000.00|0.00|0.00|2100.00|0.00|0.00",
                  "A5|VFA-00006|87654321|0.00|8264.45|0.00|0.00|1735.54|0.00|0.00",
                  "A5|PRO-00001|87654321|0.00|1000.00|0.00|0.00|210.00|0.00|0.00",
                  "A4|DVF-00001|87654321|0.00|-10000.00|0.00|0.00|-2100.00|0.00|0.00",
                  "A5|DVF-00002|87654321|0.00|-8264.46|0.00|0.00|-1735.54|0.00|0.00",
                  "B1|R-5|11223344|0.00|10000.00|0.00|0.00|2100.00|0.00|0.00",
                  "B3|R-10000|11223344|0.00|8264.46|0.00|0.00|1735.54|0.00|0.00",
                  "B2|R-10001|11223344|0.00|8264.47|0.00|0.00|1735.54|0.00|0.00",
                  "B2|D-77|11223344|0.00|-20000.00|0.00|0.00|-4200.00|0.00|0.00"}));
    EXPECT_EQ(XmlSchemaErrors(fileName(), schema()), QString());
}

// The statement names Czech partners only: an invoice from a partner with another country's
// VAT number is named by document before any file is written, and nothing is written as Czech;
// once the partner is corrected the file is written.
TEST_F(ControlStatementTest, AForeignVatNumberIsNamedBeforeTheFileIsWritten) {
    scenario();
    // Two foreign numbers: a Slovak one on a received invoice and a German one on an issued 92e
    // document.
    document("PFA", "00002", 8, "SK2020123456", "12100", "10000", "2100", "0", "0", ", VS", ", 'SK-9'");
    document("VFA", "00003", 9, "DE123456789", "5000", "0", "0", "0", "0", ", TYP_DPH", ", '92e'");
    exec("update DOKLADY set ZAKL0 = 5000 where CISLO_DOKLADU = '00003'");
    // Removed first so the absence check below reflects this run alone.
    QFile::remove(fileName());
    ASSERT_EQ(run("N35"), MenuDispatcher::Outcome::Ran);
    EXPECT_FALSE(QFile::exists(fileName()));
    const QString refused = dialogs_.texts().last();
    const QString year = QString::number(TestDatabases::year());
    // Both documents appear in one refusal, each as number, (centre;year), its section and the
    // rejected VAT number in quotes.
    for (const QString& named :
         {QString("PFA-00002 (001;%1) (B2): DIČ partnera \"SK2020123456\" není české").arg(year),
          QString("VFA-00003 (001;%1) (A1): DIČ partnera \"DE123456789\" není české").arg(year)})
        EXPECT_TRUE(refused.contains(named)) << refused.toStdString();

    // With Czech numbers on both partners, the same run writes a file that passes the schema.
    exec("update DOKLADY set DIC = 'CZ20201234' where CISLO_DOKLADU = '00002'");
    exec("update DOKLADY set DIC = 'CZ12345678' where CISLO_DOKLADU = '00003'");
    ASSERT_EQ(run("N35"), MenuDispatcher::Outcome::Ran);
    ASSERT_TRUE(QFile::exists(fileName())) << dialogs_.texts().last().toStdString();
    EXPECT_EQ(XmlSchemaErrors(fileName(), schema()), QString());
}

// Cash desks and the single-entry journal: each pass takes its own side.
TEST_F(ControlStatementTest, CashAndJournalRowsTakeTheirOwnSide) {
    // Cash receipt PP-0001 with DD 'T' and no DIC: 1 000 + 210 in A5, with ZD0 null, shown as "-".
    exec("insert into POKLADNA (CISLO, ID_POKLADNA, STRED, RADA, CISLO_DOKLADU, DATUM, CASTKA, DD, DIC, "
         "ZAKL22, DPH22, ZAKL5, DPH5, ZAKL_SS2, DAN_SS2) values (1, '1', '001', 'PP', '0001', " +
         sqlDate(3, 2) + ", 1210, 'T', null, 1000, 210, 0, 0, 0, 0)");
    // An expense of -12 100 with a supplier number and its own KH_IDENTIF_DOKLADU: reported in B2
    // as F-123, with its amounts turned positive.
    exec("insert into POKLADNA (CISLO, ID_POKLADNA, STRED, RADA, CISLO_DOKLADU, DATUM, CASTKA, DD, DIC, "
         "ZAKL22, DPH22, ZAKL5, DPH5, ZAKL_SS2, DAN_SS2, KH_IDENTIF_DOKLADU) values (2, '1', '001', "
         "'PV', '0002', " + sqlDate(3, 3) + ", -12100, 'T', 'CZ11223344', -10000, -2100, 0, 0, 0, "
         "0, 'F-123')");
    // DD 'F' with no ZAKL5 or second-rate columns given: this expense has no row.
    exec("insert into POKLADNA (CISLO, ID_POKLADNA, STRED, RADA, CISLO_DOKLADU, DATUM, CASTKA, DD, "
         "ZAKL22, DPH22) values (3, '1', '001', 'PV', '0003', " + sqlDate(3, 3) +
         ", -121, 'F', -100, -21)");
    // A journal row with both sides, each reported under J-1: income 1 000 + 210 in A5, expense
    // 500 + 105 in B3.
    exec("insert into JDENIK (DATUM, CISLO_DOKLADU, PRIJEM, VYDEJ, DD, PZ22, PDPH22, VZ22, VDPH22, "
         "PZ5, PDPH5, VZ5, VDPH5) values (" + sqlDate(3, 4) +
         ", 'J-1', 1210, 605, 'T', 1000, 210, 500, 105, 0, 0, 0, 0)");

    ASSERT_EQ(run("N35"), MenuDispatcher::Outcome::Ran);
    EXPECT_EQ(rows(period()),
              (QStringList{"A5|PP-0001||-|1000.00|0.00|0.00|210.00|0.00|0.00",
                           "A5|J-1||-|1000.00|0.00|0.00|210.00|0.00|0.00",
                           "B2|F-123|11223344|-|10000.00|0.00|0.00|2100.00|0.00|0.00",
                           "B3|J-1||-|500.00|0.00|0.00|105.00|0.00|0.00"}));
    // A reported cash document is recorded under the name the cash book looks for.
    EXPECT_EQ(count("select count(*) from KONTROLNI_HLASENI_DET where ID_DOKLADU_INTERNI = '" +
                    ReportedCashDocument::id("001", "1", "PP", "0001") + "'"),
              1);
    EXPECT_EQ(XmlSchemaErrors(fileName(), schema()), QString());
}

TEST_F(ControlStatementTest, IdsAndFaultsTheOfficeWouldRefuseStopBeforeAnyChange) {
    scenario();
    // An ID must start with the period; over 20 characters is refused before deleting.
    ui.id = "X " + period();
    // An ID not starting with the period is refused, and the message shows "<period> A" as a valid
    // example.
    ASSERT_EQ(run("N35"), MenuDispatcher::Outcome::Ran);
    EXPECT_TRUE(dialogs_.texts().last().startsWith("ID kontrolního výkazu musí začínat"));
    EXPECT_TRUE(dialogs_.texts().last().contains("\"" + period() + " A\""));
    // This ID is over 20 characters, so it is refused by length; the quote inside it never reaches
    // a statement.
    ui.id = period() + " A'; delete from DOKLADY";
    ASSERT_EQ(run("N35"), MenuDispatcher::Outcome::Ran);
    EXPECT_TRUE(dialogs_.texts().last().contains("nejvýše 20"));
    // The period plus " A'--" stays within 20 characters and is accepted as given, quote included,
    // as the ID of three rows.
    ui.id = period() + " A'--";
    ASSERT_EQ(run("N35"), MenuDispatcher::Outcome::Ran);
    EXPECT_EQ(rows(period() + " A'--").size(), 3);

    // A B2 row without the supplier's number and a firm without its tax office: nothing written.
    exec("update DOKLADY set VS = null where DOKLAD_TYP = 'PFA'");
    // One refusal lists every fault at once: the B2 row's missing evidence number, the empty c_ufo
    // and the overlong FU_ULICE.
    TestDatabases::exec(system(), {"update FIRMY set FU_C_UFO = null, FU_ULICE = "
                                   "'Velmi dlouhá ulice s názvem přes limit formuláře' "
                                   "where ID = 'DEMO'"});
    dialogs_.clear();
    // clear() makes id null again, so the next run accepts the proposed ID.
    ui.id.clear();
    QFile::remove(fileName());
    ASSERT_EQ(run("N35"), MenuDispatcher::Outcome::Ran);
    EXPECT_FALSE(QFile::exists(fileName()));
    const QString refused = dialogs_.texts().last();
    EXPECT_TRUE(refused.startsWith("Soubor kontrolního hlášení nebyl zapsán")) << refused.toStdString();
    EXPECT_TRUE(refused.contains(QString("PFA-00001 (001;%1) (B2): chybí evidenční číslo").arg(
        TestDatabases::year())))
        << refused.toStdString();
    EXPECT_TRUE(refused.contains("c_ufo")) << refused.toStdString();
    EXPECT_TRUE(refused.contains("FU_ULICE")) << refused.toStdString();

    // Cancel in the period dialog: nothing happens.
    dialogs_.clear();
    // "nic" is not among the offered periods, so choosePeriod answers empty: the item still
    // reports Ran but shows no message.
    ui.period = "nic";
    ASSERT_EQ(run("N35"), MenuDispatcher::Outcome::Ran);
    EXPECT_TRUE(dialogs_.texts().isEmpty());
}

TEST(VatPeriodsTest, RangesAndPeriods) {
    QStringList list;
    // Both calls append to one list: the four months of the range, then the two quarters it
    // touches.
    Tobj_obdobi("2015 11", "2016 2").SeznamMesicu(list);
    Tobj_obdobi("2015 11", "2016 2").SeznamCtvrtleti(list);
    EXPECT_EQ(list, (QStringList{"M 2015-11", "M 2015-12", "M 2016-01", "M 2016-02", "Q 2015-Q4",
                                 "Q 2016-Q1"}));
    // A range given backwards yields only its first month and that month's quarter.
    EXPECT_EQ(Tobj_obdobi("2016 5", "2016 2").items(), (QStringList{"M 2016-05", "Q 2016-Q2"}));
    // A value that is no year and month (month 13 included) is named; the year is offered.
    for (const auto& [first, last, key] : {std::tuple{"2016 x", "", "obdobi.rm1"},
                                           std::tuple{"2016 13", "", "obdobi.rm1"},
                                           std::tuple{"2016 1", "2016 0", "obdobi.rm2"}}) {
        // Each bad range names its fault by key in error() and falls back to the current year's 12
        // months and 4 quarters, starting with January.
        const Tobj_obdobi bad(QString::fromLatin1(first), QString::fromLatin1(last));
        EXPECT_TRUE(bad.error().contains(QString::fromLatin1(key))) << bad.error().toStdString();
        EXPECT_EQ(bad.items().size(), 16) << first;
        EXPECT_EQ(bad.items().first(), QStringLiteral("M %1-01").arg(QDate::currentDate().year())) << first;
    }
    // A stored range that leaves out the open year is named; one that touches it is not.
    EXPECT_EQ(Tobj_obdobi("2015 01", "2022 06").yearOutside("2026"),
              "Nastavené období výkazů DPH 2015 01 – 2022 06 nezahrnuje účetní rok 2026; "
              "nabízejí se jen měsíce a čtvrtletí tohoto rozmezí. Rozmezí se mění v "
              "Konfiguraci programu (Období 1 a Období 2).");
    // Ranges touching the year at either end, or spanning it, give an empty text; one lying wholly
    // after it is named as well.
    for (const auto& [first, last] : {std::pair{"2025 12", "2026 1"}, std::pair{"2026 12", "2027 3"},
                                      std::pair{"2020 1", "2030 12"}})
        EXPECT_EQ(Tobj_obdobi(first, last).yearOutside("2026"), "") << first;
    EXPECT_FALSE(Tobj_obdobi("2027 01", "2027 12").yearOutside("2026").isEmpty());

    // parse takes "M YYYY-MM" or "Q YYYY-Qn"; Q3 runs from the first of July to the last of
    // September, and text drops the kind letter.
    const auto q3 = Tobj_obdobi::parse("Q 2016-Q3");
    ASSERT_TRUE(q3);
    EXPECT_EQ(q3->from, QDate(2016, 7, 1));
    EXPECT_EQ(q3->to, QDate(2016, 9, 30));
    EXPECT_EQ(q3->text, "2016-Q3");
    // The month's end follows leap years, and month 13 gives nothing.
    EXPECT_EQ(Tobj_obdobi::parse("M 2024-02")->to, QDate(2024, 2, 29));
    EXPECT_FALSE(Tobj_obdobi::parse("M 2024-13"));

    // Ten characters wide with two decimals; 0.005 rounds up to 0.01, and -21 keeps its sign
    // inside the width.
    EXPECT_EQ(Tobj_kontrolni_hlaseni::amountText(*Decimal::parse(u"1234.5")), "   1234.50");
    EXPECT_EQ(Tobj_kontrolni_hlaseni::amountText(Decimal(-21)), "    -21.00");
    EXPECT_EQ(Tobj_kontrolni_hlaseni::amountText(*Decimal::parse(u"0.005")), "      0.01");
    // Spaces are removed and a leading two-letter prefix is split off; without one, the country
    // part is empty.
    EXPECT_EQ(Tobj_kontrolni_hlaseni::splitDic(" CZ 123 45 678"),
              (std::pair<QString, QString>{"CZ", "12345678"}));
    EXPECT_EQ(Tobj_kontrolni_hlaseni::splitDic("12345678"),
              (std::pair<QString, QString>{"", "12345678"}));
}

}  // namespace

namespace {

// "Výkaz DPH": the report of March from the window's "&Další", the summary for printing.
TEST_F(ControlStatementTest, TheVatReportSumsThePeriodAndGivesTheReturnsFigures) {
    scenario();
    // A credit note, a reverse-charge purchase, a cash expense with the second reduced rate,
    // an empty VAT type counted as none, a document of another centre.
    document("DVF", "00001", 8, "CZ87654321", "121", "100", "21");
    // A 92e purchase whose 1 000 + 210 comes from the update; it reports as TYP_DPH 4 next to the
    // ordinary PFA row of type 2.
    document("PFA", "00002", 9, "CZ11223344", "0", "0", "0", "0", "0", ", TYP_DPH", ", '92e'");
    exec("update DOKLADY set ZAKL22 = 1000, DPH22 = 210 where DOKLAD_TYP = 'PFA' and "
         "CISLO_DOKLADU = '00002'");
    // An empty TYP_DPH lands in the type 1 row with the ordinary issued documents.
    document("PHO", "00001", 10, "", "121", "100", "21", "0", "0", ", TYP_DPH", ", ''");
    // Centres 001 and 002 must exist in STRED for the report to give each its own row set.
    exec("update or insert into STRED (ID, NAZEV) values ('001', 'První') matching (ID)");
    exec("update or insert into STRED (ID, NAZEV) values ('002', 'Druhé') matching (ID)");
    exec("insert into DOKLADY (STRED, DOKLAD_TYP, CISLO_DOKLADU, ROK, DATUM_DPH, ZAKL22, DPH22) "
         "values ('002', 'VFA', '00001', 2026, " + sqlDate(3, 11) + ", 500, 105)");
    // A cash expense of -100/-12 at the reduced rate and -100/-10 in the second pair: the POKL2
    // row shows 200 base and 22 tax, total 222, sign turned.
    exec("insert into POKLADNA (CISLO, ID_POKLADNA, STRED, RADA, CISLO_DOKLADU, DATUM, CASTKA, "
         "DD, ZAKL22, DPH22, ZAKL5, DPH5, ZAKL_SS2, DAN_SS2) values (1, '1', '001', 'PV', '0001', " +
         sqlDate(3, 12) + ", -220, 'T', 0, 0, -100, -12, -100, -10)");
    // A row of the period before, kept.
    exec("insert into VYKAZ_DPH (OBDOBI, STRED, DOKLADOVA_RADA, TYP_DPH, Z22) values ('" +
         QString::number(TestDatabases::year()) + "-02', '001', 'VFA', '1', 7)");

    // Registering the VAT windows lets mnu_dph1 open the window named DPH.
    RegisterVatWindows(*opener_);
    ASSERT_EQ(run("mnu_dph1"), MenuDispatcher::Outcome::Ran);
    auto* w = qobject_cast<Tdp_vykaz_dph2*>(opener_->window(QStringLiteral("DPH")));
    ASSERT_NE(w, nullptr);
    QStringList offered;
    // Records the offered periods and answers March with false, covering every centre; the later
    // run passes true for the current centre only.
    w->choosePeriod = [&](const QStringList& items) {
        offered = items;
        return std::optional<Tdp_vykaz_dph2::Choice>({ui.period, false});
    };
    w->bt_dalsiClick();
    EXPECT_TRUE(offered.contains(ui.period));

    // Only rows with a non-zero amount, so the zero rows each centre receives are skipped; ordered
    // by centre, series and type.
    auto rowsOf = [&](const QString& period) {
        db::UnitOfWork work(firm());
        db::Query q(firm(), work.tx());
        q.setSql("select STRED, DOKLADOVA_RADA, TYP_DPH, Z0, Z5, Z22, DPH5, DPH22, CELKEM from "
                 "VYKAZ_DPH where OBDOBI = :O and (Z0 <> 0 or Z5 <> 0 or Z22 <> 0 or DPH5 <> 0 "
                 "or DPH22 <> 0) order by STRED, DOKLADOVA_RADA, TYP_DPH");
        q.setParam("O", period);
        q.execute();
        QStringList out;
        while (q.next()) {
            QStringList r;
            for (int i = 0; i < 3; ++i) r << q.value(i).trimmed();
            for (int i = 3; i < 9; ++i) r << q.value(i).toDecimal().toString(2, u'.');
            out << r.join(u'|');
        }
        return out;
    };
    EXPECT_EQ(rowsOf(period()),
              (QStringList{"001|DVF|1|0.00|0.00|-100.00|0.00|-21.00|-121.00",
                           "001|PFA|2|0.00|0.00|20000.00|0.00|4200.00|24200.00",
                           "001|PFA|4|0.00|0.00|1000.00|0.00|210.00|1210.00",
                           "001|PHO|1|0.00|0.00|100.00|0.00|21.00|121.00",
                           "001|POKL2|2|0.00|200.00|0.00|22.00|0.00|222.00",
                           "001|VFA|1|0.00|1000.00|10000.00|120.00|2100.00|13220.00",
                           "002|VFA|1|0.00|0.00|500.00|0.00|105.00|605.00"}));
    // The period holds 2 rows plus 15 for each centre in STRED, e.g. 32 with exactly two centres.
    EXPECT_EQ(count("select count(*) from VYKAZ_DPH where OBDOBI = '" + period() + "'"),
              2 + 15 * count("select count(*) from STRED"));
    // February's row survives the March run.
    EXPECT_EQ(rowsOf(QString::number(TestDatabases::year()) + "-02").size(), 1);

    // The return's figures of every centre: output 2 325 (incl. the credit note -21, PHO +21,
    // centre 002 +105), input 4 200 + 22, reverse charge 210.
    VatReport report(firm(), dialogs_);
    // Figure 53 is 2 100 + 120 − 21 + 21 + 105 = 2 325, and 59 adds the 210 reverse charge. Figure
    // 62 is input 4 200 + 22 + 210 = 4 432 less 2 535, giving 1 897.
    QMap<int, QString> v = report.summary(period());
    EXPECT_EQ(v[49], "10500");
    EXPECT_EQ(v[51], "2205");
    EXPECT_EQ(v[53], "2325");
    EXPECT_EQ(v[59], "2535");
    EXPECT_EQ(v[62], "1897");

    // A new invoice of centre 002, then a report of the current centre only: the period holds
    // that run's rows alone, so no figure of 002 from the earlier run is summed in.
    exec(
        "insert into DOKLADY (STRED, DOKLAD_TYP, CISLO_DOKLADU, ROK, DATUM_DPH, ZAKL22, DPH22) "
        "values ('002', 'VFA', '00002', 2026, " +
        sqlDate(3, 20) + ", 1000, 210)");
    // true: the current centre alone, so the period's rows are replaced by 001's only.
    w->choosePeriod = [&](const QStringList&) {
        return std::optional<Tdp_vykaz_dph2::Choice>({ui.period, true});
    };
    w->bt_dalsiClick();
    for (const QString& row : rowsOf(period())) EXPECT_FALSE(row.startsWith("002|")) << row.toStdString();
    // One centre's share: 2 + 15.
    EXPECT_EQ(count("select count(*) from VYKAZ_DPH where OBDOBI = '" + period() + "'"), 2 + 15);
    v = report.summary(period());
    // Without 002, output is 2 100 + 120 (the credit note's −21 and PHO's +21 cancel) = 2 220.
    // Input is 4 200 + 22 = 4 222, and with the 210 reverse charge 59 is 2 430 and 60 is 4 432; 62
    // is their difference, 2 002, and 61 stays empty.
    EXPECT_EQ(v[49], "10000");
    EXPECT_EQ(v[51], "2100");
    EXPECT_EQ(v[52], "120");
    EXPECT_EQ(v[53], "2220");
    EXPECT_EQ(v[57], "22");
    EXPECT_EQ(v[58], "4222");
    EXPECT_EQ(v[65], "1000");
    EXPECT_EQ(v[66], "210");
    EXPECT_EQ(v[59], "2430");
    EXPECT_EQ(v[60], "4432");
    EXPECT_EQ(v[61], "");
    EXPECT_EQ(v[62], "2002");

    // "&Sestavy" prints the period of the current row (the last after a new report).
    VyprazdniPromenneSestav();
    // The variables are emptied first, so the values checked can only come from
    // setSummaryVariables.
    w->setSummaryVariables();
    EXPECT_EQ(Promenne_sestav.value(62), "2002");
    EXPECT_EQ(Promenne_sestav.value(53), "2220");
}

// The new user's March: output tax 2 220, input 4 200, excess deduction 1 980; equal taxes
// give 0 to pay; halves round away from zero.
// A document of a VAT type the report has no row for (an EU supply typed "EU") is counted
// nowhere: the report names it with its amounts; a pro-forma of that type and documents of
// the usual types are not named.
TEST_F(ControlStatementTest, TheVatReportNamesTheDocumentsItLeavesOut) {
    scenario();
    // An EU-typed zero-rated sale of 7 500; the update gives it its ZAKL0.
    document("VFA", "00003", 12, "DE123456789", "7500", "0", "0", "0", "0", ", TYP_DPH", ", 'EU'");
    exec("update DOKLADY set ZAKL0 = 7500 where CISLO_DOKLADU = '00003'");
    // The same type on a pro-forma with DANOVY_DOKLAD 'T' is not named.
    document("PRO", "00001", 12, "DE123456789", "7500", "0", "0", "0", "0",
             ", TYP_DPH, DANOVY_DOKLAD", ", 'EU', 'T'");
    // Type X with negative amounts: named with base −100,00 and tax −21,00 in Czech number format.
    document("DPF", "00001", 13, "", "-121", "-100", "-21", "0", "0", ", TYP_DPH", ", 'X'");
    const int year = TestDatabases::year();

    VatReport report(firm(), dialogs_);
    // No centre given: every centre's documents are summed.
    ASSERT_TRUE(report.SumVatBySeries(period(), QDate(year, 3, 1), QDate(year, 3, 31)));
    // The EU document's 7 500 reaches no VFA row: the zero-rated sum stays 0.
    EXPECT_EQ(count("select sum(Z0) from VYKAZ_DPH where OBDOBI = '" + period() +
                    "' and DOKLADOVA_RADA = 'VFA'"),
              0);
    // The expected message is built by leftOutText from the two lines, amounts with a decimal
    // comma and spaces between thousands.
    EXPECT_TRUE(dialogs_.texts().contains(VatReport::leftOutText(
        {QString::fromUtf8("DPF-00001 (středisko 001, typ DPH \"X\"): základ -100,00 Kč, DPH "
                           "-21,00 Kč"),
         QString::fromUtf8("VFA-00003 (středisko 001, typ DPH \"EU\"): základ 7 500,00 Kč, "
                           "DPH 0,00 Kč")})))
        << dialogs_.texts().join("\n").toStdString();

    // Another centre's report alone does not name them.
    dialogs_.clear();
    // With centre 002 only, no message appears, since both left-out documents belong to 001.
    ASSERT_TRUE(report.SumVatBySeries(period(), QDate(year, 3, 1), QDate(year, 3, 31), "002"));
    EXPECT_TRUE(dialogs_.texts().isEmpty()) << dialogs_.texts().join("\n").toStdString();
}

TEST_F(ControlStatementTest, TheReturnsFiguresOfTheScenarioAndItsEdges) {
    scenario();
    const auto p = Tobj_obdobi::parse(ui.period);
    VatReport report(firm(), dialogs_);
    // p->text is "<year>-03"; from and to bound March.
    ASSERT_TRUE(report.SumVatBySeries(p->text, p->from, p->to));
    QMap<int, QString> v = report.summary(p->text);
    // Output 2 100 + 120 = 2 220 against input 4 200: figure 61 stays empty and 62 holds the
    // excess 1 980.
    EXPECT_EQ(v[53], "2220");
    EXPECT_EQ(v[58], "4200");
    EXPECT_EQ(v[61], "");
    EXPECT_EQ(v[62], "1980");

    exec("delete from DOKLADY where DOKLAD_TYP = 'PFA'");
    // Input tax equal to output, 2 220: 61 becomes 0 and 62 empty, while the base 1 234.5 shows in
    // 54 as 1 235, half rounded away from zero.
    document("PFA", "00003", 9, "", "2720.5", "1234.5", "2220");
    ASSERT_TRUE(report.SumVatBySeries(p->text, p->from, p->to));
    v = report.summary(p->text);
    EXPECT_EQ(v[54], "1235");
    EXPECT_EQ(v[61], "0");
    EXPECT_EQ(v[62], "");

    // A received invoice from a partner with another country's DIČ, counted as domestic, is
    // named after the report is made; a Czech one is not.
    dialogs_.clear();
    // PFA-00004 with a German number is named in the only message; PFA-00005 with a Czech one is
    // not.
    document("PFA", "00004", 10, "DE123456789", "121", "100", "21");
    document("PFA", "00005", 11, "CZ12345678", "121", "100", "21");
    ASSERT_TRUE(report.SumVatBySeries(p->text, p->from, p->to));
    EXPECT_EQ(dialogs_.texts(),
              QStringList{VatReport::foreignPurchasesText({u"PFA-00004 (DIČ DE123456789)"_qs})});
}

}  // namespace

namespace {

// The summary prints from the shipped template with the return's figures.
TEST_F(ControlStatementTest, TheSummaryPrintsFromTheShippedTemplate) {
    // Imports the shipped report definitions into the system database, so DPH_SOUHRN can be found
    // by its code.
    ASSERT_TRUE(AuthorDefinitions::import(
        QStringLiteral(VORKA_SOURCE_DIR "/data/Importy dat/sest.csv"), system(), dialogs_));
    scenario();
    const auto p = Tobj_obdobi::parse(ui.period);
    VatReport report(firm(), dialogs_);
    ASSERT_TRUE(report.SumVatBySeries(p->text, p->from, p->to));
    QStringList variables;
    // One empty slot per report variable, then each summary figure placed at its number, so slot
    // 53 holds the output tax.
    for (int i = 0; i < PocetPromennychSestav; ++i) variables << QString();
    const QMap<int, QString> v = report.summary(p->text);
    for (auto it = v.begin(); it != v.end(); ++it) variables[it.key()] = it.value();

    const auto definition = ReportByCode::find(system(), "DPH", "DPH_SOUHRN");
    ASSERT_TRUE(definition);
    ReportSource source;
    source.database = &firm();
    source.listSelect = "select * from VYKAZ_DPH order by OBDOBI, STRED";
    // The current row carries the period, as the window passes it.
    source.currentRow.names << "OBDOBI";
    source.currentRow.values << db::Value(p->text);
    // The expanding callback only joins the lines, with no parameters.
    const auto prepared = ReportByCode::prepare(
        *definition, source, variables,
        [](const QStringList& lines) { return std::optional<ExpandedSql>(ExpandedSql{lines.join(u'\n'), {}, {}}); });
    ASSERT_TRUE(prepared);

    QTemporaryDir dir;
    // The template sits as autor/DPH_SOUHRN.PTS under the folder given to ReportOutput, where load
    // finds it.
    QDir().mkpath(dir.filePath("autor"));
    QFile::copy(VORKA_SOURCE_DIR "/data/PTS/autor/DPH_SOUHRN.PTS", dir.filePath("autor/DPH_SOUHRN.PTS"));
    ReportOutput out(dir.path(), dialogs_);
    const auto tmpl = out.load("DPH_SOUHRN");
    ASSERT_TRUE(tmpl);
    const QString pdf = dir.filePath("souhrn.pdf");
    EXPECT_GT(out.writePdf(*prepared, *tmpl, pdf), 0);
    QProcess pt;
    // -layout keeps each printed line together, so a label and its figure separated by spaces
    // match \s+.
    pt.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(pt.waitForFinished(60000));
    const QString text = QString::fromUtf8(pt.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QRegularExpression("Daň na výstupu\\s+2220"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression("Daň na vstupu\\s+4200"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression("Nadměrný odpočet\\s+1980"))) << text.toStdString();
    EXPECT_TRUE(text.contains("VFA")) << text.toStdString();
    // Every heading of the series table whole on its line.
    EXPECT_TRUE(text.contains(QRegularExpression("Období\\s+Středisko\\s+Řada\\s+Typ\\s+Základ 0")))
        << text.toStdString();
}

}  // namespace

namespace {

// However long the report list is, a new report leaves it standing on its last row.
TEST_F(ControlStatementTest, ANewVatReportLeavesTheListOnItsLastRow) {
    // Fourteen centres, 001 to 014, each adding report rows, push VYKAZ_DPH past one ListModel
    // batch, as checked below.
    for (int i = 1; i <= 14; ++i)
        exec(QStringLiteral("update or insert into STRED (ID, NAZEV) values ('%1', 'Středisko') "
                            "matching (ID)")
                 .arg(i, 3, 10, QLatin1Char('0')));
    RegisterVatWindows(*opener_);
    ASSERT_EQ(run("mnu_dph1"), MenuDispatcher::Outcome::Ran);
    auto* w = qobject_cast<Tdp_vykaz_dph2*>(opener_->window(QStringLiteral("DPH")));
    ASSERT_NE(w, nullptr);
    w->choosePeriod = [&](const QStringList&) {
        return std::optional<Tdp_vykaz_dph2::Choice>({ui.period, false});
    };
    w->bt_dalsiClick();
    ASSERT_GT(count("select count(*) from VYKAZ_DPH"), ListModel::kBatch);

    db::UnitOfWork work(firm());
    db::Query last(firm(), work.tx());
    // The row sorting last by period, centre, series and type; the window's current row must show
    // its values and be the model's last row.
    last.setSql(
        "select first 1 OBDOBI, STRED, DOKLADOVA_RADA, TYP_DPH from VYKAZ_DPH order by "
        "OBDOBI desc, STRED desc, DOKLADOVA_RADA desc, TYP_DPH desc");
    last.execute();
    ASSERT_TRUE(last.next());
    for (const char* field : {"OBDOBI", "STRED", "DOKLADOVA_RADA", "TYP_DPH"})
        EXPECT_EQ(w->currentValue(field), last.value(field).trimmed()) << field;
    EXPECT_EQ(w->currentRow(), w->logic().model().rowCount() - 1);
}

// "Přenesená daňová povinnost §92a" from the VAT report window's function menu.
TEST_F(ControlStatementTest, TheReverseChargeListingsOfTheCurrentRowsPeriod) {
    // An issued 92e sale of 5 000, listed first on the supplier side.
    document("VFA", "00001", 2, "CZ87654321", "5000", "0", "0", "0", "0", ", TYP_DPH", ", '92e'");
    exec("update DOKLADY set ZAKL0 = 5000 where DOKLAD_TYP = 'VFA'");
    // A VAT number written with spaces, base 100.5: listed as 87654321 with 101, half rounded away
    // from zero.
    document("PHO", "00001", 3, "CZ 876 543 21", "100.4", "0", "0", "0", "0", ", TYP_DPH",
             ", '92e'");
    exec("update DOKLADY set ZAKL0 = 100.5 where DOKLAD_TYP = 'PHO'");
    // A 92e credit note of 1 000.4: listed as −1000, third in the list though dated the first.
    document("DVF", "00001", 1, "CZ87654321", "1000.4", "0", "0", "0", "0", ", TYP_DPH",
             ", '92e'");
    exec("update DOKLADY set ZAKL0 = 1000.4 where DOKLAD_TYP = 'DVF'");
    // A received 92e invoice with 200 and 100.5 in two base columns: the customer listing's only
    // line is 301, from 300.5 rounded.
    document("PFA", "00001", 4, "CZ11223344", "0", "200", "0", "100.5", "0", ", TYP_DPH",
             ", '92e'");
    document("PFA", "00002", 4, "CZ11223344", "121", "100", "21");  // not reverse charge

    RegisterVatWindows(*opener_);
    ASSERT_EQ(run("mnu_dph1"), MenuDispatcher::Outcome::Ran);
    auto* w = qobject_cast<Tdp_vykaz_dph2*>(opener_->window(QStringLiteral("DPH")));
    ASSERT_NE(w, nullptr);
    w->choosePeriod = [&](const QStringList&) {
        return std::optional<Tdp_vykaz_dph2::Choice>({ui.period, false});
    };
    w->bt_dalsiClick();
    ASSERT_EQ(w->currentValue("OBDOBI"), period());
    w->exportRoot = desktop.path();
    Akt_program.firma = "DEMO";
    // The item stands in the function menu's "Export datové věty".
    QAction* action = nullptr;
    // Finds the item through the submenu by its text; action stays null if either text changes.
    for (QAction* item : w->functionsMenu()->actions())
        if (item->menu() && item->text() == "Export datové věty")
            for (QAction* inner : item->menu()->actions())
                if (inner->text() == "Přenesená daňová povinnost §92a") action = inner;
    ASSERT_NE(action, nullptr);
    action->trigger();

    const QString folder = desktop.filePath("V-ORKA/Exporty pro daňovou správu/");
    const QString day = QDate::currentDate().toString("yyyy-MM-dd");
    const QString supplier = folder + day + " DPH §92a dodavatel.xml";
    const QString customer = folder + day + " DPH §92a odběratel.xml";
    // Checked against the schema kept with the tests rather than the shared one.
    const QString ownSchema = QStringLiteral(VORKA_SOURCE_DIR "/tests/vat/data/dphevd.xsd");
    ASSERT_TRUE(QFile::exists(supplier)) << dialogs_.texts().join("\n").toStdString();
    ASSERT_TRUE(QFile::exists(customer));
    EXPECT_EQ(XmlSchemaErrors(supplier, ownSchema), QString());
    EXPECT_EQ(XmlSchemaErrors(customer, ownSchema), QString());
    // The closing message names the customer file.
    EXPECT_EQ(dialogs_.texts().last(), "Soubor byl uložen na plochu do souboru " + customer);

    // First line: VetaD's mesic and typ_vypisu ("03 D" supplier, "03 O" customer); then for each
    // VetaE its row number, partner number, base, and the day and month of the supply.
    auto lines = [](const QString& file) {
        pugi::xml_document doc;
        EXPECT_TRUE(doc.load_file(file.toUtf8().constData()));
        QStringList out;
        const pugi::xml_node form = doc.child("Pisemnost").child("DPHEVD");
        out << QString::fromUtf8(form.child("VetaD").attribute("mesic").value()) + u' ' +
                   QString::fromUtf8(form.child("VetaD").attribute("typ_vypisu").value());
        for (pugi::xml_node e : form.children("VetaE"))
            out << QStringList{QString::fromUtf8(e.attribute("c_radku").value()),
                               QString::fromUtf8(e.attribute("dic_dod").value()),
                               QString::fromUtf8(e.attribute("zakl_dane").value()),
                               QString::fromUtf8(e.attribute("d_uskut_pl").value()).left(5)}
                       .join(u'|');
        return out;
    };
    EXPECT_EQ(lines(supplier), (QStringList{"03 D", "1|87654321|5000|02.03", "2|87654321|101|03.03",
                                            "3|87654321|-1000|01.03"}));
    EXPECT_EQ(lines(customer), (QStringList{"03 O", "1|11223344|301|04.03"}));
    QFile f(supplier);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Unlike the control statement, these listings begin with an XML declaration.
    EXPECT_TRUE(f.readAll().startsWith("<?xml version=\"1.0\"?>"));
    expectGolden(supplier, "dphevd-supplier.golden.xml");
    expectGolden(customer, "dphevd-customer.golden.xml");

    // A reverse-charge document without the partner's VAT number: nothing is written.
    QFile::remove(supplier);
    QFile::remove(customer);
    exec("update DOKLADY set DIC = null where DOKLAD_TYP = 'PFA' and CISLO_DOKLADU = '00001'");
    action->trigger();
    EXPECT_FALSE(QFile::exists(supplier));
    EXPECT_FALSE(QFile::exists(customer));
    EXPECT_TRUE(dialogs_.texts().last().contains("PFA-00001 (001)")) << dialogs_.texts().last().toStdString();
}

TEST(ReverseChargePeriodTest, PeriodsOfTheReportRows) {
    // periodOf takes the report row's period: "YYYY-MM" gives the month and its last day,
    // "YYYY-Qn" the quarter and its first and last days; a slash also works as separator, and an
    // empty text gives nothing.
    const auto m = ReverseChargeListing::periodOf("2016-03");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->month, 3);
    EXPECT_EQ(m->to, QDate(2016, 3, 31));
    const auto q = ReverseChargeListing::periodOf("2016-Q2");
    ASSERT_TRUE(q);
    EXPECT_EQ(q->quarter, 2);
    EXPECT_EQ(q->from, QDate(2016, 4, 1));
    EXPECT_EQ(q->to, QDate(2016, 6, 30));
    EXPECT_EQ(ReverseChargeListing::periodOf("2015/Q4")->quarter, 4);
    EXPECT_FALSE(ReverseChargeListing::periodOf(""));
}

}  // namespace
