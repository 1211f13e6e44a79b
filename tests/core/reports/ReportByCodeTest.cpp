/*
 * Tests how ReportByCode picks report definitions from the system database's SESTAVY table by
 * their ID_DATABAZE code, and how a chosen definition is prepared and run over the firm database.
 * prepare takes the definition, a ReportSource with the caller's select and parameters, the report
 * variables, and a function that expands the SQL lines or cancels by returning nothing.
 * ReportRun::run then feeds the rows to a ReportRenderer and hands each rendered band to a
 * callback. The fixture resets the ZKOUSKA definitions and the ADRESAR rows before each test.
 */
#include <gtest/gtest.h>

#include "core/reports/ReportByCode.h"
#include "core/reports/ReportRenderer.h"
#include "core/reports/ReportTemplate.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "support/SharedDatabasesTest.h"

namespace {

class ReportByCodeTest : public SharedDatabasesTest {
protected:
    // Four rows: two active reports with order 2 and 1, an inactive report, and an active row
    // whose SESTAVA is F, which the tests treat as a print form. Only 9001 carries its own SQL.
    void SetUp() override {
        TestDatabases::exec(
            system(),
            {QStringLiteral("delete from SESTAVY where ID_DATABAZE = 'ZKOUSKA'"),
             row(9001, "Druhá", "B.PTS", 2, "T", "T", "select NAZEV from ADRESAR where ID = 'X'"),
             row(9002, "První", "A.PTS", 1, "T", "T", ""),
             row(9003, "Neaktivní", "C.PTS", 0, "T", "F", ""),
             row(9004, "Formulář", "F.PTS", 0, "F", "T", "")});
        // ADRESAR gets two rows in centre 001 and one in 002, so a filter on STRED selects a known
        // pair.
        TestDatabases::exec(
            firm(), {QStringLiteral("delete from ADRESAR"),
                     QStringLiteral("insert into ADRESAR (ID, STRED, NAZEV) values ('P1', '001', "
                                    "'Novák')"),
                     QStringLiteral("insert into ADRESAR (ID, STRED, NAZEV) values ('P2', '001', "
                                    "'Dvořák')"),
                     QStringLiteral("insert into ADRESAR (ID, STRED, NAZEV) values ('P3', '002', "
                                    "'Jiný')")});
    }
    // Builds one insert. Only the SQL has its single quotes doubled, so the other texts passed
    // here must contain no quote. DETAIL is always F.
    static QString row(int aic, const char* title, const char* pts, int order, const char* report,
                       const char* active, const char* sql) {
        return QStringLiteral("insert into SESTAVY (AIC, ID_DATABAZE, NAZEV, NAZEV_PTS, PORADI, "
                              "SESTAVA, AKTIVNI, DETAIL, SQL1) values (%1, 'ZKOUSKA', '%2', '%3', "
                              "%4, '%5', '%6', 'F', '%7')")
            .arg(aic)
            .arg(QString::fromUtf8(title), QString::fromLatin1(pts))
            .arg(order)
            .arg(QString::fromLatin1(report), QString::fromLatin1(active),
                 QString::fromLatin1(sql).replace(u'\'', QStringLiteral("''")));
    }
};

// definitions returns the active report rows in PORADI order, so První comes before Druhá. Without
// a name, find gives the first of these. A name matches the template name in any letter case, with
// or without .PTS, or matches the title. Inactive rows are never found, print forms only when the
// fourth argument is false, and an unknown code finds nothing.
TEST_F(ReportByCodeTest, TheActiveRowsOfACodeAreChosenByTemplateOrTitle) {
    QStringList titles;
    for (const ReportDefinition& d : ReportByCode::definitions(system(), QStringLiteral("ZKOUSKA")))
        titles << d.title;
    EXPECT_EQ(titles, (QStringList{QStringLiteral("První"), QStringLiteral("Druhá")}));
    EXPECT_EQ(ReportByCode::find(system(), QStringLiteral("ZKOUSKA"))->title, QStringLiteral("První"));
    EXPECT_EQ(ReportByCode::find(system(), QStringLiteral("ZKOUSKA"), QStringLiteral("b"))->title, QStringLiteral("Druhá"));
    EXPECT_EQ(ReportByCode::find(system(), QStringLiteral("ZKOUSKA"), QStringLiteral("B.pts"))->title,
              QStringLiteral("Druhá"));
    EXPECT_EQ(ReportByCode::find(system(), QStringLiteral("ZKOUSKA"), QStringLiteral("Druhá"))->templateName,
              QStringLiteral("B.PTS"));
    EXPECT_FALSE(ReportByCode::find(system(), QStringLiteral("ZKOUSKA"), QStringLiteral("C")));  // not active
    EXPECT_FALSE(ReportByCode::find(system(), QStringLiteral("ZKOUSKA"), QStringLiteral("F")));  // a print form
    EXPECT_EQ(ReportByCode::find(system(), QStringLiteral("ZKOUSKA"), QStringLiteral("F"), false)->title,
              QStringLiteral("Formulář"));
    EXPECT_FALSE(ReportByCode::find(system(), QStringLiteral("JINY")));
}

// A report without its own statement runs over the select its caller gives, with the caller's
// parameters bound; its filter summary reaches the run's variables alone.
TEST_F(ReportByCodeTest, AReportRunsOverTheCallersSelect) {
    const auto definition = ReportByCode::find(system(), QStringLiteral("ZKOUSKA"), QStringLiteral("A"));
    ASSERT_TRUE(definition);
    ReportSource source;
    source.database = &firm();
    source.listSelect = QStringLiteral("select NAZEV from ADRESAR where STRED = :STRED order by ID");
    source.listParams.insert(QStringLiteral("STRED"), QStringLiteral("001"));
    // All 101 variables start as "x". The checks show that prepare puts the expander's summary in
    // index 22, clears index 99 and leaves index 0 as given.
    const QStringList variables(101, QStringLiteral("x"));
    const auto prepared = ReportByCode::prepare(
        *definition, source, variables, [](const QStringList& lines) {
            ExpandedSql e;
            e.sql = lines.join(u'\n');
            e.summary = QStringLiteral("Od : 1.1.2026");
            return std::optional<ExpandedSql>(e);
        });
    ASSERT_TRUE(prepared);
    EXPECT_EQ(prepared->variables[22], QStringLiteral("Od : 1.1.2026"));
    EXPECT_EQ(prepared->variables[99], QString());
    EXPECT_EQ(prepared->variables[0], QStringLiteral("x"));
    // The description is the application name followed by the report title.
    EXPECT_EQ(prepared->description, QStringLiteral("V-ORKA SQL První"));

    // A minimal template with only a record part. Each row of the caller's select fills {{NAZEV}};
    // STRED 001 selects two rows, printed in ID order.
    const ReportTemplate tmpl = ReportTemplate::parse(
        "VORKA-SESTAVA 1\n[zaznam]\n<p>{{NAZEV}}</p>\n", QStringLiteral("A.PTS"));
    ReportRenderer renderer(tmpl, prepared->variables, definition->title, {}, {});
    QStringList records;
    ReportRun::run(*prepared, renderer, [&](const ReportBand& band) {
        if (band.kind == ReportBand::Kind::Record) records << band.html;
    });
    ASSERT_EQ(records.size(), 2);
    EXPECT_TRUE(records[0].contains(QStringLiteral("Novák")));
    EXPECT_TRUE(records[1].contains(QStringLiteral("Dvořák")));

    // Cancelled parameters run nothing.
    EXPECT_FALSE(ReportByCode::prepare(*definition, source, variables,
                                       [](const QStringList&) { return std::nullopt; }));
}

// The footer prints the sums of the money columns of the rows printed: 0,00 where no row has a
// value, and where no row is printed at all, never an empty place.
TEST_F(ReportByCodeTest, TheFooterPrintsTheSumsOfTheRowsPrinted) {
    const auto definition = ReportByCode::find(system(), QStringLiteral("ZKOUSKA"), QStringLiteral("A"));
    ASSERT_TRUE(definition);
    // A SUMA_ name sums the column named after the prefix, and POCET counts the rows printed. Sums
    // use a space between thousands and a decimal comma with two places: 1000,25 + 210,25 gives 1
    // 210,50. PRAZDNE is null in every row and sums to 0,00, and centre 009 has no rows, so every
    // sum is 0,00 and the count 0.
    const ReportTemplate tmpl = ReportTemplate::parse(
        "VORKA-SESTAVA 1\n[zaznam]\n<p>{{NAZEV}}</p>\n[pata_sestavy]\n<p>Celkem {{SUMA_CASTKA}}, "
        "bez {{SUMA_PRAZDNE}}, záznamů {{POCET}}</p>\n",
        QStringLiteral("A.PTS"));
    const struct {
        const char* stred;
        QString footer;
    } cases[] = {
        {"001", u"<p>Celkem 1 210,50, bez 0,00, záznamů 2</p>"_qs},
        {"009", u"<p>Celkem 0,00, bez 0,00, záznamů 0</p>"_qs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stred);
        ReportSource source;
        source.database = &firm();
        source.listSelect = QStringLiteral(
            "select NAZEV, cast(iif(ID = 'P1', 1000.25, 210.25) as numeric(18, 4)) as CASTKA, "
            "cast(null as numeric(18, 2)) as PRAZDNE from ADRESAR where STRED = :STRED order by ID");
        source.listParams.insert(QStringLiteral("STRED"), QString::fromLatin1(c.stred));
        // Each case gets fresh blank variables and an expander that only joins the lines, so
        // nothing from the other case carries over.
        const auto prepared = ReportByCode::prepare(*definition, source, QStringList(101, QString()),
                                                    [](const QStringList& lines) {
                                                        ExpandedSql e;
                                                        e.sql = lines.join(u'\n');
                                                        return std::optional<ExpandedSql>(e);
                                                    });
        ASSERT_TRUE(prepared);
        ReportRenderer renderer(tmpl, prepared->variables, definition->title, {}, {});
        QString footer;
        ReportRun::run(*prepared, renderer, [&](const ReportBand& band) {
            if (band.kind == ReportBand::Kind::ReportFooter) footer = band.html.trimmed();
        });
        EXPECT_EQ(footer, c.footer) << footer.toStdString();
    }
}

}  // namespace
