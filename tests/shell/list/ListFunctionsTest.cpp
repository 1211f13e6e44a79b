/*
 * Tests ListFunctions, which gives a list window its filters, sort presets and report runs,
 * together with the ListRules SQL helpers, discount and document variables, and the search through
 * ListModelRows. Most tests use the address book of cost centre 001 opened through
 * ListWindowLogic. Filter and report SQL is run through SqlMacros::expand, whose prompts are
 * answered by Answers. MasterDetailReportTest switches the list to invoices and renders a
 * three-page PDF. Printed results are checked by reading the PDF's text back with pdftotext.
 */
#include <QDir>
#include <QPageLayout>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/files/IniFile.h"

#include "core/catalogue/DataViewCatalogue.h"
#include "core/dbhelpers/TSyI.h"
#include "core/dialogs/FindSearch.h"
#include "core/login/PromenneSestav.h"
#include "core/reports/AuthorFilters.h"
#include "core/reports/ParameterDialog.h"
#include "core/reports/ui/ReportOutput.h"
#include "core/reports/ui/ReportPainter.h"
#include "platform/db/Transaction.h"
#include "shell/list/ListFunctions.h"
#include "shell/list/ListModelRows.h"
#include "shell/list/ListRules.h"
#include "shell/list/ListWindowFixture.h"
#include "shell/list/ListWindowLogic.h"
#include "shell/list/SortPreset.h"
#include "platform/db/Query.h"
#include "support/OtherWorkstation.h"
#include "support/RecordingDialogService.h"

namespace {

// The one-character prefix of the SqlMacros placeholders used below, such as VSTR1 and VOBD1.
const QString ss = QString(QChar(0xDF));

// Answers every parameter prompt with the preset values, counts how often it was asked, and
// confirms or cancels as told.
class Answers : public ParameterDialog {
public:
    // Hands back a copy of values whatever was requested. Returning false acts as the user
    // cancelling.
    bool ask(const ParameterRequest&, ParameterValues& out) override {
        ++shown;
        out = values;
        return confirm;
    }
    ParameterValues values;
    bool confirm = true;
    int shown = 0;
};

// Returns the PDF's text in its page layout, so the tests can look for strings and split pages on
// form feeds.
QString pdfText(const QString& pdf) {
    QProcess p;
    // The "-" argument sends the text to standard output instead of a file.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The address book of cost centre 001 (five partners, one of 002 never shown) with its
// filters and report definitions in the system database.
class ListFunctionsTest : public ListWindowFixture {
protected:
    // Leaves exactly five partners of cost centre 001 (P0001–P0005) and one of 002. It empties the
    // filters, reports and sort presets, then opens the ADR view with a macro expander bound to
    // cost centre 001 and 5 March 2026.
    void SetUp() override {
        TestDatabases::exec(firm(), {"delete from ADRESAR", "delete from SYSTEMINFO_F"});
        // The names are out of alphabetical order, so a sort by NAZEV visibly moves rows. ICO
        // becomes 1000 × the number, e.g. 4000 for Echo.
        const char* names[] = {"Alfa", "Delta", "Beta", "Echo", "Cyril"};
        for (int i = 1; i <= 5; ++i)
            TestDatabases::exec(firm(),
                                {QStringLiteral("insert into ADRESAR (ID, STRED, NAZEV, ICO) "
                                                "values ('P000%1', '001', '%2', '%3')")
                                     .arg(i)
                                     .arg(QLatin1String(names[i - 1]))
                                     .arg(1000 * i)});
        // P0009 belongs to cost centre 002. Any list or print showing it has ignored the :STRED
        // condition.
        TestDatabases::exec(
            firm(), {"insert into ADRESAR (ID, STRED, NAZEV) values ('P0009', '002', 'Cizí')"});
        // Removes only the TRIDENI_ presets from CISELNIK, so seeding starts fresh and other code
        // lists keep their entries.
        TestDatabases::exec(system(), {"delete from FILTRY", "delete from SESTAVY",
                                       "delete from CISELNIK where ID starting with 'TRIDENI_'"});
        ListWindowFixture::SetUp();
        // logic_ must be open before ListFunctions is built on it, because functions_ keeps a
        // reference to it.
        logic_ = std::make_unique<ListWindowLogic>(env(), dialogs_, catalogue_.Datapohled("ADR"));
        ASSERT_TRUE(logic_->open());
        // Macros in filter and report SQL expand against cost centre 001 and the fixed date, and
        // ask answers_ for any user input.
        functions_ = std::make_unique<ListFunctions>(*logic_, [this](const QStringList& lines) {
            return SqlMacros::expand(lines, {"001", "0", QDate(2026, 3, 5)}, &answers_, dialogs_);
        });
    }
    // IDs are trimmed because the model returns them padded.
    QStringList shownIds() {
        QStringList out;
        for (int r = 0; r < logic_->model().rowCount(); ++r)
            out << logic_->model().value(r, "ID").trimmed();
        return out;
    }
    // Gives -1 for an ID that the list does not show.
    int rowOf(const QString& id) { return int(shownIds().indexOf(id)); }

    std::unique_ptr<ListWindowLogic> logic_;
    std::unique_ptr<ListFunctions> functions_;
    Answers answers_;
};

// Filters must be active and belong to this view, and they come in PORADI order. definitions(true)
// returns the rows whose SESTAVA is 'T'.
TEST_F(ListFunctionsTest, OffersOnlyTheViewsActiveRowsInTheirOrder) {
    EXPECT_TRUE(functions_->filters().isEmpty());
    EXPECT_TRUE(functions_->definitions(true).isEmpty());
    // The filters deliberately have PORADI opposite to CISLO, one is inactive and one belongs to
    // ADRX. The two reports differ only in SESTAVA.
    TestDatabases::exec(system(),
                        {"insert into FILTRY (CISLO, PORADI, ID_DATABAZE, NAZEV, SQL_DOTAZ, "
                         "AKTIVNI) values (1, 2, 'ADR', 'Druhý', 'x', 'T')",
                         "insert into FILTRY (CISLO, PORADI, ID_DATABAZE, NAZEV, SQL_DOTAZ, "
                         "AKTIVNI) values (2, 1, 'ADR', 'První', 'x', 'T')",
                         "insert into FILTRY (CISLO, PORADI, ID_DATABAZE, NAZEV, SQL_DOTAZ, "
                         "AKTIVNI) values (3, 0, 'ADR', 'Vypnutý', 'x', 'F')",
                         "insert into FILTRY (CISLO, PORADI, ID_DATABAZE, NAZEV, SQL_DOTAZ, "
                         "AKTIVNI) values (4, 0, 'ADRX', 'Cizí', 'x', 'T')",
                         "insert into SESTAVY (AIC, ID_DATABAZE, NAZEV, NAZEV_PTS, SESTAVA, "
                         "AKTIVNI, PORADI) values (1, 'ADR', 'Seznam', 'SEZNAM', 'T', 'T', 1)",
                         "insert into SESTAVY (AIC, ID_DATABAZE, NAZEV, NAZEV_PTS, SESTAVA, "
                         "AKTIVNI, PORADI) values (2, 'ADR', 'Karta', 'ZAZNAM', 'F', 'T', 1)"});
    // Filter 2 (PORADI 1) comes before filter 1 (PORADI 2), and filters 3 and 4 are left out.
    const QVector<FilterDefinition> f = functions_->filters();
    ASSERT_EQ(f.size(), 2);
    EXPECT_EQ(f[0].name, u"První"_qs);
    EXPECT_EQ(functions_->definitions(true).size(), 1);
    // The definition with SESTAVA 'F' is the row print, so its report flag is false.
    ASSERT_EQ(functions_->definitions(false).size(), 1);
    EXPECT_FALSE(functions_->definitions(false)[0].report);

    // Sort presets: seeded once from the view's default.
    logic_->view().Trideni_default.clear();
    // With no default there is nothing to seed, so sortPresets reports false.
    EXPECT_FALSE(functions_->sortPresets());
    logic_->view().Trideni_default = u"Podle názvu;NAZEV"_qs;
    EXPECT_TRUE(functions_->sortPresets());
    EXPECT_TRUE(functions_->sortPresets());
}

// Another workstation opens the same new view at this moment (its seed of the first preset
// not yet committed): this one reports no error, and a label the user gave the preset later
// is never written over.
TEST_F(ListFunctionsTest, SortPresetSeededByTwoWorkstationsAtOnce) {
    // The view's default preset is what both workstations try to seed.
    logic_->view().Trideni_default = u"Podle názvu;NAZEV"_qs;
    {
        // The other connection holds an uncommitted insert of the same preset row until letGo is
        // called.
        OtherWorkstation other(dbs().systemParams());
        other.hold(u"insert into CISELNIK (ID, PORADI, HODNOTA, HODNOTA2) values "
                   "('TRIDENI_ADR', 0, 'Podle názvu', 'NAZEV')"_qs);
        // Seeding meets the held row. The check below requires that no dialog text came of it.
        functions_->sortPresets();
        EXPECT_TRUE(dialogs_.texts().isEmpty()) << dialogs_.texts().join(u'\n').toStdString();
        other.letGo();
    }
    // A preset row carrying the user's own label and field.
    TestDatabases::exec(system(), {"insert into CISELNIK (ID, PORADI, HODNOTA, HODNOTA2) values "
                                   "('TRIDENI_ADR', 0, 'Moje', 'ICO')"});
    // The preset now exists, so this call must leave it as it is.
    EXPECT_TRUE(functions_->sortPresets());
    db::Transaction tx(system());
    db::Query q(system(), tx);
    // Only the first row is read; it must still be the user's label and field.
    q.setSql("select HODNOTA || ';' || HODNOTA2 from CISELNIK where ID = 'TRIDENI_ADR'");
    q.execute();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), u"Moje;ICO"_qs);
}

// The filter's SQL asks for the starting letter through the VSTR1 macro, answered here with "D".
TEST_F(ListFunctionsTest, FilterReplacesTheListKeepsTheRowAndCancelDropsIt) {
    const FilterDefinition startsWithD{
        "Na D", "Select * from ADRESAR\nwhere (stred=:STRED) and NAZEV starting with '" + ss +
                    "VSTR1'\n" + ss + ss + "VSTR1 Začátek názvu"};
    answers_.values.text1 = "D";
    // The current row P0002 (Delta) is carried over, and only it matches "starting with D".
    const std::optional<int> row = functions_->applyFilter(&startsWithD, rowOf("P0002"));
    ASSERT_TRUE(row);
    EXPECT_EQ(shownIds(), QStringList{"P0002"});
    // In the one-row filtered list Delta is row 0.
    EXPECT_EQ(*row, 0);
    EXPECT_EQ(logic_->caption(), u"Přehled databáze Adresář FILTR (Na D)"_qs);

    // The dialog cancelled: nothing runs, the filter in force stays.
    answers_.confirm = false;
    // A cancelled prompt gives no result and runs nothing.
    EXPECT_FALSE(functions_->applyFilter(&startsWithD, 0));
    EXPECT_EQ(shownIds(), QStringList{"P0002"});

    // Dropping the filter: the view's own rows, standing on the row that was current, by the
    // view's select as its record holds it (no column list put in).
    logic_->view().Sloupce = u"ID,NAZEV,STRED"_qs;
    // After Sloupce is set, the built SQL differs from the view's own select, so the check below
    // can tell which one a dropped filter uses.
    ASSERT_NE(logic_->builtSql(), logic_->view().SQL_select);
    // Dropping the filter from row 0, which is Delta, returns 1. Delta is the second row of the
    // full list, which follows the ID order P0001, P0002, …
    EXPECT_EQ(functions_->applyFilter(nullptr, 0), 1);
    EXPECT_EQ(shownIds().size(), 5);
    EXPECT_EQ(logic_->caption(), u"Přehled databáze Adresář"_qs);
    EXPECT_EQ(logic_->sql(), logic_->view().SQL_select);

    // The users' list keeps its password column out even then.
    ListWindowLogic users(env(), dialogs_, catalogue_.Datapohled("UZIV"));
    // The users' list gets an expander that always gives no result; a dropped filter runs no
    // macros, so it is never called.
    ASSERT_TRUE(users.open());
    // The lambda returns nullopt for any input, which would make any macro-bearing SQL fail.
    ListFunctions userFunctions(users, [](const QStringList&) { return std::nullopt; });
    EXPECT_TRUE(userFunctions.applyFilter(nullptr, 0));
    // Even the view's own select must name its columns there, so the password column cannot come
    // in through "*".
    EXPECT_FALSE(users.sql().contains(u"*"_qs)) << users.sql().toStdString();
    EXPECT_FALSE(users.sql().contains(u"HESLO"_qs, Qt::CaseInsensitive));
}

TEST_F(ListFunctionsTest, FailingOrWritingFiltersLeaveTheListAsItWas) {
    // One filter fails in the database, and two are not selects at all.
    for (const char* sql :
         {"Select NEZNAME from ADRESAR", "delete from ADRESAR", "update ADRESAR set NAZEV = 'x'"}) {
        const FilterDefinition bad{"Zlý", sql};
        EXPECT_FALSE(functions_->applyFilter(&bad, 0)) << sql;
        EXPECT_EQ(shownIds().size(), 5) << sql;
        EXPECT_TRUE(logic_->filterName().isEmpty());
        EXPECT_EQ(dialogs_.shown().last().type, DialogType::Error);
    }
    // A fresh read transaction confirms that the update filter changed no row.
    db::Transaction tx(firm(), db::TxKind::ReadList);
    db::Query q(firm(), tx);
    q.setSql("select count(*) from ADRESAR where NAZEV = 'x'");
    q.execute();
    q.next();
    EXPECT_EQ(q.value(0).toInt(), 0);
}

TEST_F(ListFunctionsTest, SortKeepsTheRowAndRefusesWhatIsNotAColumn) {
    // From Beta (row 2) the NAZEV desc order is Echo, Delta, Cyril, Beta, Alfa, so Beta's new row
    // is 3.
    EXPECT_EQ(functions_->applySort("NAZEV desc", rowOf("P0003")), 3);  // Echo Delta Cyril Beta
    EXPECT_EQ(shownIds(), (QStringList{"P0004", "P0002", "P0005", "P0003", "P0001"}));
    // Anything other than a list of column names, such as a second statement or a subquery, is
    // refused and the order stays.
    EXPECT_FALSE(functions_->applySort("NAZEV; delete from ADRESAR", 0));
    EXPECT_FALSE(functions_->applySort("(select 1 from rdb$database)", 0));
    EXPECT_EQ(shownIds().first(), "P0004");
    // A filter with its own order gets the sort in force; no sort keeps the filter's.
    const FilterDefinition byIco{"IČO",
                                 "Select * from ADRESAR where stred = :STRED order by ICO desc"};
    // The filter's own "order by ICO desc" is replaced by the NAZEV desc sort in force, so Echo
    // comes first.
    functions_->applyFilter(&byIco, 0);
    EXPECT_EQ(shownIds().first(), "P0004");
    // An empty sort removes the replacement and the filter's ICO desc order returns.
    EXPECT_TRUE(functions_->applySort("", 0));
    // P0005 has the highest ICO, 5000.
    EXPECT_EQ(shownIds().first(), "P0005");
}

// A document's total discount in the report variables 99 and 100: rounded to 0.1, two
// decimals after a point in at least five characters; the sentence only above 1.
TEST(ListFunctionsDiscountTest, VariablesOfTheDocumentsDiscount) {
    // Each case gives a discount and the expected texts of variables 99 and 100.
    const struct {
        const char* discount;
        const char* v99;
        const char* v100;
    } cases[] = {{"20", "20.00 Kč", "Na tomto dokladu byla poskytnuta celková sleva 20.00 Kč"},
                 {"1.04", " 1.00 Kč", ""},
                 {"1.05", " 1.10 Kč", "Na tomto dokladu byla poskytnuta celková sleva  1.10 Kč"},
                 {"-0.05", "-0.10 Kč", ""},
                 {"0", " 0.00 Kč", ""}};
    // Worked cases: 1.04 rounds to 1.0, giving " 1.00 Kč" (padded to five characters) and no
    // sentence. 1.05 rounds up to 1.1 and, being above 1, gets the sentence. -0.05 becomes -0.10.
    for (const auto& c : cases) {
        QStringList vars;
        // The variable list starts empty; discountVariables must make it long enough to hold index
        // 100.
        ListFunctions::discountVariables(*Decimal::parse(QString::fromLatin1(c.discount)), vars);
        EXPECT_EQ(vars.value(99), QString::fromUtf8(c.v99)) << c.discount;
        EXPECT_EQ(vars.value(100), QString::fromUtf8(c.v100)) << c.discount;
    }
}

TEST(ListRulesOrderTest, OnlyTheOuterOrderByIsReplaced) {
    // The ORDER BY has mixed case, two spaces and a second key on the next line. All of it is
    // replaced by one "order by ID" on a line of its own.
    const QString five = "Select *\nfrom ADRESAR\nwhere STRED = :STRED\nOrder  By nazev\n, ID";
    EXPECT_EQ(ListRules::withOrderBy(five, "ID"),
              "Select *\nfrom ADRESAR\nwhere STRED = :STRED\norder by ID");
    // The subquery's own order by must survive; only the one after it is replaced.
    const QString sub = "select * from A where ID in (select first 1 ID from B order by X)";
    EXPECT_EQ(ListRules::withOrderBy(sub + " order by Y", "Z"), sub + "\norder by Z");
    // An empty field list removes the outer order by and adds none.
    EXPECT_EQ(ListRules::withOrderBy(sub + " ORDER BY Y", ""), sub);
    // The fields are matched case-insensitively as whole entries of a semicolon list, so
    // "CENIK_ID;" does not contain ID.
    EXPECT_TRUE(ListRules::listHasField("CENIK_ID;ID;", "id"));
    EXPECT_FALSE(ListRules::listHasField("CENIK_ID;", "ID"));
    using T = ListRules::FieldType;
    // The kind depends on which list holds the field and on its type. For example ID in the second
    // list gives 1, in the first list gives 2, and a number in neither list gives 3.
    EXPECT_EQ(ListRules::goToKind("ID", T::Text, "CENIK_ID;", "ID;"), 1);
    EXPECT_EQ(ListRules::goToKind("ID", T::Text, "ID;SKUPINA;", ""), 2);
    EXPECT_EQ(ListRules::goToKind("CASTKA", T::DecimalNumber, "CASTKA", ""), 4);
    EXPECT_EQ(ListRules::goToKind("PORADI", T::WholeNumber, "", ""), 3);
}

TEST_F(ListFunctionsTest, GoToRunsOneStatementFromTheCurrentRow) {
    // Searches start from row 0. The callback is empty because nothing has to be shown here.
    ListModelRows rows(logic_->model(), 0, {});
    const int nazev = rows.columnIndex("NAZEV");
    // Echo is row 3 in ID order (Alfa, Delta, Beta, Echo, Cyril), so P0004 is found.
    EXPECT_EQ(rows.findStarting(nazev, "Ec", false, true), 3);
    EXPECT_EQ(logic_->model().value(*rows.findStarting(nazev, "Ec", false, true), "ID").trimmed(),
              "P0004");
    // The last argument decides whether the search may take the row it starts on. Without it Alfa
    // at row 0 is missed.
    EXPECT_EQ(rows.findStarting(nazev, "Al", false, false), -1);  // before the current row
    EXPECT_EQ(rows.findStarting(nazev, "Al", false, true), 0);
    EXPECT_EQ(rows.findStarting(nazev, u"Cizí"_qs, false, true), -1);  // another cost centre
}

TEST_F(ListFunctionsTest, ListAndRowPrintsAsPdf) {
    QTemporaryDir dir;
    // The list prints the columns it shows: the user's stored layout, here the view's preset.
    IniFile profile(dir.filePath(QStringLiteral("novak.ini")));
    // The list is reopened with a profile, so the printed columns come from a stored layout.
    ListWindowEnv e = env();
    e.profile = &profile;
    // functions_ holds a reference to the old logic_, so it is destroyed before logic_ is
    // replaced.
    functions_.reset();
    logic_ = std::make_unique<ListWindowLogic>(e, dialogs_, catalogue_.Datapohled("ADR"));
    // The layout is stored before open, so that the list reads it when it opens.
    GridLayout::fromDefault(logic_->view().Rozlozeni_default)
        .SaveGridLayout(profile, logic_->layoutSection());
    ASSERT_TRUE(logic_->open());
    functions_ = std::make_unique<ListFunctions>(*logic_, [this](const QStringList& lines) {
        return SqlMacros::expand(lines, {"001", "0", QDate(2026, 3, 5)}, &answers_, dialogs_);
    });
    // The templates are copied into a temporary PTS/autor, from which ReportOutput loads them by
    // name.
    QDir().mkpath(dir.path() + "/PTS/autor");
    for (const char* t : {"SEZNAM.PTS", "ZAZNAM.PTS"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(VORKA_SOURCE_DIR "/data/PTS/autor/") + t,
                                dir.path() + "/PTS/autor/" + t));
    ReportOutput output(dir.path() + "/PTS", dialogs_);
    QStringList vars;
    // Variables are indexed by number, so all PocetPromennychSestav entries must exist. Variable 0
    // is the firm name printed in the header.
    for (int i = 0; i < PocetPromennychSestav; ++i) vars << QString();
    vars[0] = u"Účetní Vorka s.r.o."_qs;

    ReportDefinition list{u"Tisk seznamu"_qs, "SEZNAM", "", "", false, true};
    // A list print starting from row 0. The definition has no SQL of its own, so the list's rows
    // are printed.
    const auto report = functions_->prepare(list, 0, vars);
    ASSERT_TRUE(report);
    const auto seznam = output.load("SEZNAM");
    ASSERT_TRUE(seznam);
    ASSERT_EQ(output.writePdf(*report, *seznam, dir.path() + "/seznam.pdf"), 1);
    const QString text = pdfText(dir.path() + "/seznam.pdf");
    for (const QString& want : {u"Účetní Vorka s.r.o."_qs, u"Tisk seznamu"_qs, QString("Echo"),
                                QString("Strana 1 z 1"), u"Počet záznamů: 5"_qs})
        EXPECT_TRUE(text.contains(want)) << want.toStdString() << "\n" << text.toStdString();
    // The partner of cost centre 002 must not appear in the print either.
    EXPECT_FALSE(text.contains(u"Cizí"_qs));

    // The row print names the list's columns by their titles.
    logic_->model().setTitles({{QStringLiteral("NAZEV"), u"Název firmy"_qs}});
    // The row print covers only P0004's record.
    ReportDefinition card{u"Tisk záznamu"_qs, "ZAZNAM", "", "", false, false};
    const auto one = functions_->prepare(card, rowOf("P0004"), vars);
    const auto zaznam = output.load("ZAZNAM");
    ASSERT_TRUE(zaznam);
    ASSERT_EQ(output.writePdf(*one, *zaznam, dir.path() + "/zaznam.pdf"), 1);
    const QString row = pdfText(dir.path() + "/zaznam.pdf");
    EXPECT_TRUE(row.contains("Echo"));
    // 4000 is Echo's ICO, which shows that the row's own values are printed.
    EXPECT_TRUE(row.contains("4000"));
    // (the PDF's text may join "fi" into one glyph)
    EXPECT_TRUE(row.contains(QRegularExpression(u"Název (fi|\uFB01)rmy +Echo"_qs)))
        << row.toStdString();
    // The raw field name must not begin any line once a title is set.
    EXPECT_FALSE(row.contains(QRegularExpression("^NAZEV ", QRegularExpression::MultilineOption)));
    EXPECT_FALSE(row.contains("Delta"));
}

// A list print takes the grid's shown columns with their titles, shares the row as the grid's
// widths do, and turns the page when the columns need more than its upright width.
TEST_F(ListFunctionsTest, AListPrintTakesTheShownColumnsAndTurnsWhenTheyDoNotFit) {
    // Only columns with a width above 0 count as shown. Here that is ID at 60 and NAZEV at 240.
    ListModel& m = logic_->model();
    m.setTitles({{QStringLiteral("NAZEV"), u"Název firmy"_qs}});
    QVector<int> widths(m.columnCount(), 0);
    widths[m.columnOfField("ID")] = 60;
    widths[m.columnOfField("NAZEV")] = 240;
    const QStringList vars(PocetPromennychSestav);
    // The widths are passed in directly instead of coming from a stored layout.
    const auto report =
        functions_->prepare({u"Tisk seznamu"_qs, "SEZNAM", "", "", false, true}, 0, vars, widths);
    ASSERT_TRUE(report);
    // The hidden columns, with width 0, do not take part in the print.
    EXPECT_EQ(report->source.columns, (QStringList{"ID", "NAZEV"}));
    EXPECT_EQ(report->source.columnTitles, (QStringList{"ID", u"Název firmy"_qs}));

    QFile f(QStringLiteral(VORKA_SOURCE_DIR "/data/PTS/autor/SEZNAM.PTS"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const ReportTemplate tmpl = ReportTemplate::parse(f.readAll(), "SEZNAM.PTS");
    // The renderer is built from the prepared source, so its header shows the same split.
    ReportRenderer two(tmpl, vars, "Seznam", report->source.columns, report->source.columnTitles,
                       report->source.columnWidths);
    EXPECT_EQ(ReportPainter(tmpl, two).pageLayout().orientation(), QPageLayout::Portrait);
    const QString header = two.pageBand("zahlavi_stranky", 1, 1);
    // 60 of 60 + 240 = 300 is 20%, and 240 of 300 is 80%.
    EXPECT_TRUE(header.contains(u"<th width=\"20%\">ID</th>"_qs)) << header.toStdString();
    EXPECT_TRUE(header.contains(u"<th width=\"80%\">Název firmy</th>"_qs));

    // Twelve columns of 80 pixels need more than an upright A4 page.
    const QStringList many(12, QStringLiteral("NAZEV"));
    // 12 × 80 = 960 pixels is too wide for an upright page, while 11 × 80 = 880 still fits. That
    // bounds the width at which the page turns.
    ReportRenderer wide(tmpl, vars, "Seznam", many, many, QVector<int>(12, 80));
    EXPECT_EQ(ReportPainter(tmpl, wide).pageLayout().orientation(), QPageLayout::Landscape);
    ReportRenderer fits(tmpl, vars, "Seznam", many.mid(0, 11), many.mid(0, 11),
                        QVector<int>(11, 80));
    EXPECT_EQ(ReportPainter(tmpl, fits).pageLayout().orientation(), QPageLayout::Portrait);
}

TEST_F(ListFunctionsTest, RunsGetTheirOwnDocumentVariablesAndCancelRunsNothing) {
    ReportRow doc;
    doc.names = QStringList{"DOKLAD_TYP",   "CISLO_DOKLADU", "FIRMA_ID",   "NAS_UCET",
                            "NAS_KODBANKY", "NAS_SS",        "NASE_BANKA", "MENA"};
    doc.values = {QString("VFA"),  QString("12"), QString("P1"), QString("123"),
                  QString("0800"), QString(""),   QString("ČS"), QString("CZK")};
    QStringList vars;
    QString description;
    // The document row fills the numbered variables and the description from its named fields.
    ListFunctions::documentVariables(doc, vars, description);
    EXPECT_EQ(vars[23], "VFA");
    // Variable 6 joins the account and the bank code with " / ".
    EXPECT_EQ(vars[6], "123 / 0800");
    EXPECT_EQ(vars[7], u"ČS"_qs);
    // The currency code CZK is printed as Kč.
    EXPECT_EQ(vars[18], u"Kč"_qs);
    EXPECT_EQ(description, "V-ORKA SQL VFA-12 [P1]");
    // The address book is no document: a run over it starts from the program's variables.
    QStringList program = vars;
    // The address book has no document fields, so the run must use the program variables as given.
    const auto report = functions_->prepare({"X", "SEZNAM", "", "", false, true}, 0, program);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->variables[23], "VFA");  // as handed in, nothing of another run added
    // The caller's list is not changed by the run.
    EXPECT_EQ(program, vars);
    answers_.confirm = false;
    // The report SQL needs a VSTR1 answer. With the prompt cancelled, prepare gives nothing.
    EXPECT_FALSE(functions_->prepare(
        {"X", "SEZNAM", "select * from ADRESAR where ID = '" + ss + "VSTR1'", "", false, true}, 0,
        program));
}

}  // namespace

namespace {

// Forty invoices of cost centre 001 with two lines each, printed as a master-detail report.
class MasterDetailReportTest : public ListFunctionsTest {
protected:
    // The address-book fixture runs first, then its list is replaced by the DOKLADY view over the
    // invoices.
    void SetUp() override {
        ListFunctionsTest::SetUp();
        TestDatabases::exec(firm(), {"delete from POHYB", "delete from DOKLADY"});
        // Numbers are padded to four digits, 0001 to 0040, so ordering by CISLO_DOKLADU follows
        // the numbers.
        for (int i = 1; i <= kDocuments; ++i) {
            const QString no = QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0'));
            TestDatabases::exec(
                firm(),
                {QStringLiteral("insert into DOKLADY (STRED, DOKLAD_TYP, CISLO_DOKLADU, ROK, "
                                "DATUM_DPH, CELKEMKC, NAZEV) values ('001', 'VFA', '%1', "
                                "2026, '2026-03-05', 1234.5, 'Odběratel %1')")
                     .arg(no)});
            for (int line = 1; line <= 2; ++line)
                TestDatabases::exec(
                    firm(),
                    {QStringLiteral("insert into POHYB (STRED, DOKLAD_TYP, CISLO_DOKLADU, "
                                    "PORADI, TEXT, CENA_CELKEM) values ('001', 'VFA', '%1', "
                                    "%2, 'Položka %2', 617.25)")
                         .arg(no)
                         .arg(line)});
        }
        // The environment of the old list is reused, so the same databases and profile apply.
        logic_ = std::make_unique<ListWindowLogic>(logic_->env(), dialogs_,
                                                   catalogue_.Datapohled("DOKLADY"));
        ASSERT_TRUE(logic_->open());
        functions_ = std::make_unique<ListFunctions>(*logic_, [this](const QStringList& lines) {
            return SqlMacros::expand(lines, {"001", "0", QDate(2026, 3, 5)}, &answers_, dialogs_);
        });
    }
    // 40 invoices of 1234.5 add up to 49 380,00. That is the total checked on the last page, and
    // also the count that fills three pages.
    static constexpr int kDocuments = 40;
};

TEST_F(MasterDetailReportTest, PagesCarryTheirHeaderDetailsFollowTheirMasterAndTotalsAdd) {
    QTemporaryDir dir;
    QDir().mkpath(dir.path() + "/PTS");
    QFile t(dir.path() + "/PTS/FAKTURY.PTS");
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    // The template has page header and footer bands that repeat on every page, one band per master
    // row (zaznam) and per detail row (detail), and a report footer with the sum and the sum in
    // words.
    t.write(R"(VORKA-SESTAVA 1
[stranka]
papir=A4
[css]
p { font-family: "DejaVu Sans"; font-size: 11pt; margin: 0; }
[zahlavi_stranky]
<p>HLAVICKA {{FIRMA}}</p>
[zahlavi_sestavy]
<p>{{NAZEV_SESTAVY}} {{FILTR}}</p>
[zaznam]
<p>DOKLAD {{DOKLAD_TYP}}-{{CISLO_DOKLADU}} ze dne {{DATUM_DPH}} celkem {{CELKEMKC}}</p>
[detail]
<p>radek {{CISLO_DOKLADU}}/{{PORADI}} {{TEXT}} {{CENA_CELKEM}}</p>
[pata_sestavy]
<p>Celkem za doklady: {{SUMA_CELKEMKC}}</p>
<p>Slovy: {{SUMA_CELKEMKC_SLOVY}}</p>
[pata_stranky]
<p>Strana {{STRANA}} z {{STRAN}}</p>
)");
    t.close();
    QStringList vars;
    for (int i = 0; i < PocetPromennychSestav; ++i) vars << QString();
    vars[0] = "Vorka a syn";
    // The master SQL takes its date range from the VOBD1 and VOBD2 macros. The detail SQL is bound
    // to each master row by :DOKLAD_TYP and :CISLO_DOKLADU.
    const ReportDefinition faktury{
        "Faktury s položkami",
        "faktury",
        "select DOKLAD_TYP, CISLO_DOKLADU, STRED, DATUM_DPH, CELKEMKC from DOKLADY\n"
        "where STRED = :STRED and DATUM_DPH between '" +
            ss + "VOBD1' and '" + ss +
            "VOBD2'\n"
            "order by CISLO_DOKLADU",
        "select PORADI, TEXT, CENA_CELKEM from POHYB where STRED = :STRED and DOKLAD_TYP = "
        ":DOKLAD_TYP and CISLO_DOKLADU = :CISLO_DOKLADU order by PORADI",
        true,
        true};
    // These answer the date-range prompt for the VOBD macros.
    answers_.values.from = "01.03.2026";
    answers_.values.to = "31.03.2026";
    const auto report = functions_->prepare(faktury, 0, vars);
    ASSERT_TRUE(report);
    ReportOutput output(dir.path() + "/PTS", dialogs_);
    const auto tmpl = output.load("faktury");
    ASSERT_TRUE(tmpl);
    // writePdf returns the page count, which must match the pages found in the text.
    ASSERT_EQ(output.writePdf(*report, *tmpl, dir.path() + "/f.pdf"), 3);
    // pdftotext ends each page with a form feed, so splitting on it gives one string per page.
    const QStringList pages = pdfText(dir.path() + "/f.pdf").split(QChar('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(pages.size(), 3);
    for (int p = 0; p < 3; ++p) {
        EXPECT_TRUE(pages[p].contains("HLAVICKA Vorka a syn")) << p;
        EXPECT_TRUE(pages[p].contains(QStringLiteral("Strana %1 z 3").arg(p + 1))) << p;
    }
    const QStringList lines = pdfText(dir.path() + "/f.pdf").split('\n');
    // For each invoice the last line naming it is taken as its master line.
    for (int i = 1; i <= kDocuments; ++i) {
        const QString no = QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0'));
        int master = -1;
        for (int l = 0; l < lines.size(); ++l)
            if (lines[l].contains("DOKLAD VFA-" + no)) master = l;
        ASSERT_GE(master, 0) << no.toStdString();
        // The date and amount come out in Czech form: 5.3.2026 and 1 234,50.
        EXPECT_TRUE(lines[master].contains("ze dne 5.3.2026 celkem 1 234,50"));
        // Its two lines follow it (a page break may stand between them).
        QStringList after;
        // The first two "radek" lines after the master are taken, even when a page break stands
        // between them.
        for (int l = master + 1; l < lines.size() && after.size() < 2; ++l)
            if (lines[l].contains("radek")) after << lines[l].trimmed();
        ASSERT_EQ(after.size(), 2);
        EXPECT_EQ(after[0], u"radek %1/1 Položka 1 617,25"_qs.arg(no));
        EXPECT_EQ(after[1], u"radek %1/2 Položka 2 617,25"_qs.arg(no));
    }
    EXPECT_TRUE(pages[0].contains("Od : 01.03.2026 Do: 31.03.2026"));
    // 40 × 1234.5 = 49 380,00, printed on the last page together with the amount in words.
    EXPECT_TRUE(pages[2].contains("Celkem za doklady: 49 380,00"));
    EXPECT_TRUE(pages[2].contains(u"čtyřicetdevěttisíctřistaosmdesát"_qs))
        << pages[2].toStdString();
}

}  // namespace

namespace {

class FindTest : public ListWindowFixture {};

// A find past the rows the list holds reads on through its own cursor and stands on the row
// found; the rows it passed are not pulled into the list.
TEST_F(FindTest, ReadsOnWithoutHoldingThePassedRows) {
    // The recursive CTE crosses 0–39 with itself and keeps the values below 1500. That gives IDs
    // 00000–01499 and names "Firma n", far more than one screen.
    TestDatabases::exec(firm(),
                        {"delete from ADRESAR",
                         "insert into ADRESAR (ID, STRED, NAZEV) "
                         "with recursive n (r) as (select 0 from rdb$database union all "
                         "select r + 1 from n where r < 39) "
                         "select lpad(a.r * 40 + b.r, 5, '0'), '001', 'Firma ' || (a.r * 40 + b.r) "
                         "from n a cross join n b where a.r * 40 + b.r < 1500"});
    ListWindowLogic logic(env(), dialogs_, catalogue_.Datapohled("ADR"));
    ASSERT_TRUE(logic.open());
    // Opening fetches only one screen of rows.
    ASSERT_EQ(logic.model().rowCount(), ListModel::kScreen);
    int shown = -1;
    // The callback records the row that the search stands on.
    ListModelRows rows(logic.model(), 0, [&](int row) { shown = row; });
    FindOptions options;
    options.text = "Firma 1234";
    options.down = true;
    options.wholeField = true;
    // The text must match the whole field, so "Firma 1234" does not stop at Firma 12340 or
    // similar.
    EXPECT_GE(FindSearch::findit(rows, options, dialogs_), 0);
    ASSERT_GE(shown, 0);
    EXPECT_EQ(logic.model().value(shown, "ID").trimmed(), "01234");
    // The list may grow by at most two batches and one row, far below the 1235 rows passed.
    EXPECT_LE(logic.model().rowCount(), 2 * ListModel::kBatch + 1);
}


// A new firm: the main views seed their sort presets and offer the shipped filters, each of
// which opens, and their default sort applies.
TEST_F(ListFunctionsTest, MainViewsOfANewFirmOfferShippedFiltersAndSorts) {
    // Loads the shipped filters into the system database, as a new firm has them.
    ASSERT_TRUE(AuthorFilters::import(
        QStringLiteral(VORKA_SOURCE_DIR) + "/data/Importy dat/filtry.csv", system(), dialogs_));
    answers_.values.from = "1.1.2026";
    answers_.values.to = "31.12.2026";
    // Each main view runs with its own ListWindowLogic and ListFunctions.
    for (const char* name : {"VFA", "PS", "DOKLADY", "ADR", "CEN", "POHYB"}) {
        SCOPED_TRACE(name);
        ListWindowLogic logic(env(), dialogs_, catalogue_.Datapohled(QString::fromLatin1(name)));
        ASSERT_TRUE(logic.open());
        ListFunctions functions(logic, [this](const QStringList& lines) {
            return SqlMacros::expand(lines, {"001", "0", QDate(2026, 3, 5)}, &answers_, dialogs_);
        });
        EXPECT_TRUE(functions.sortPresets());
        // The seeded default's fields must be accepted as a sort in their own right.
        const SortPreset seed = SortPreset::parse(logic.view().Trideni_default);
        EXPECT_TRUE(functions.applySort(seed.fields, 0)) << seed.fields.toStdString();
        const QVector<FilterDefinition> filters = functions.filters();
        // Every view must offer at least two shipped filters, and each must open with the date
        // range answered above.
        EXPECT_GE(filters.size(), 2);
        for (const FilterDefinition& f : filters)
            EXPECT_TRUE(functions.applyFilter(&f, 0)) << f.name.toStdString();
    }
    EXPECT_TRUE(dialogs_.shown().isEmpty()) << dialogs_.texts().join("\n").toStdString();
}

}  // namespace
