/*
 * Tests SqlMacros::expand, which turns filter lines holding marker macros into one SQL text with
 * numbered :MAKRO_n parameters, a parameter map and a summary. It asks a ParameterDialog only when
 * input macros appear. Unit cases feed a ScriptedDialog that records the ParameterRequest and
 * returns preset values, and duplicate-input warnings go to a RecordingDialogService whose texts
 * are checked. Database cases run the expanded statement through db::Transaction and db::Query
 * against the shared test databases. They show that bound values compare as dates and that typed
 * quotes stay values. The last case checks PeriodPresets date ranges.
 */
#include <gtest/gtest.h>

#include "core/reports/ParameterDialog.h"
#include "core/reports/PeriodPresets.h"
#include "core/reports/SqlMacros.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "support/RecordingDialogService.h"
#include "support/SharedDatabasesTest.h"

namespace {

// The dialog as a user answers it: confirms (or cancels) the values set here and keeps
// what it was asked.
class ScriptedDialog : public ParameterDialog {
public:
    // Counts the call, keeps the request and hands back the preset values. Each caption is copied
    // from the request's label, or falls back to a numbered default when the label is empty, so
    // tests can check which caption reaches the summary.
    bool ask(const ParameterRequest& request, ParameterValues& out) override {
        ++shown;
        asked = request;
        out = values;
        for (int i = 0; i < 3; ++i)
            out.checkCaption[i] = request.checkLabel[i].isEmpty()
                                      ? QStringLiteral("Přepínač %1").arg(i + 1)
                                      : request.checkLabel[i];
        out.text1Caption =
            request.text1Label.isEmpty() ? QStringLiteral("Vstup1") : request.text1Label;
        // False models a cancelled dialog, and expand then yields no result.
        return confirm;
    }
    // Returned on every ask; each test sets the fields it needs before calling expand.
    ParameterValues values;
    ParameterRequest asked;
    bool confirm = true;
    int shown = 0;
};

// Every macro below starts with this one marker character.
const QString ss = QString(QChar(0xDF));
// Rewrites each marker written in a source literal to ss, so all macro texts use one fixed code
// point whatever the source encoding.
QString m(const char* text) { return QString::fromUtf8(text).replace(QStringLiteral("ß"), ss); }

// Fixed macros read these values: ßSTR gives "01", ßSKL gives "HL" and ßTOD gives this date as
// "11.12.2026", as the check-box case asserts.
const MacroContext context{QStringLiteral("01"), QStringLiteral("HL"), QDate(2026, 12, 11)};

// A quoted period macro becomes a date cast of a numbered parameter. The ßßOBD1 line is not SQL:
// it sets the period label and is left out of the output, which holds only the first two lines,
// each ending in a newline.
TEST(SqlMacrosTest, PeriodFilterAsksLabelsAndBindsBothDates) {
    RecordingDialogService dialogs;
    ScriptedDialog dialog;
    dialog.values.from = QStringLiteral("1.1.2026");
    dialog.values.to = QStringLiteral("31.3.2026");
    const auto out = SqlMacros::expand(
        {m("select * from DOKLADY"), m("where DATUM between 'ßVOBD1' and 'ßVOBD2'"),
         m("ßßOBD1 Období dokladů")},
        context, &dialog, dialogs);
    ASSERT_TRUE(out);
    EXPECT_EQ(dialog.shown, 1);
    EXPECT_TRUE(dialog.asked.period);
    EXPECT_FALSE(dialog.asked.date);
    EXPECT_EQ(dialog.asked.periodLabel, u"Období dokladů"_qs);
    EXPECT_EQ(out->sql,
              "select * from DOKLADY\nwhere DATUM between cast(:MAKRO_1 as date) and "
              "cast(:MAKRO_2 as date)\n");
    EXPECT_EQ(out->params.value("MAKRO_1").toString(), "1.1.2026");
    EXPECT_EQ(out->params.value("MAKRO_2").toString(), "31.3.2026");
    // The summary opens with the period exactly as the dialog returned it.
    EXPECT_TRUE(out->summary.startsWith("Od : 1.1.2026 Do: 31.3.2026"));
    // A normal expansion raises no warning through the dialog service.
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

TEST(SqlMacrosTest, CancellingTheDialogRunsNothing) {
    RecordingDialogService dialogs;
    ScriptedDialog dialog;
    dialog.confirm = false;
    // A false return from ask gives an empty result instead of SQL.
    EXPECT_FALSE(SqlMacros::expand({m("where X = 'ßVSTR1'")}, context, &dialog, dialogs));
    // Without a dialog to ask, a text that needs input does not run either.
    EXPECT_FALSE(SqlMacros::expand({m("where X = 'ßVSTR1'")}, context, nullptr, dialogs));
}

// Input macros are found unquoted, at a line's start, quoted, or as the whole line. Each case
// checks that its own request flag is raised and the dialog is shown once.
TEST(SqlMacrosTest, InputMacrosCountWhereverTheyStand) {
    RecordingDialogService dialogs;
    struct Case {
        const char* line;
        // Member pointer to the ParameterRequest flag this line should raise.
        bool ParameterRequest::*flag;
    } cases[] = {
        {"ßVOBD2 = DATUM", &ParameterRequest::period},  // alone and at the line's start
        {"ßVDAT1 >= DATUM", &ParameterRequest::date},
        {"'ßVFIR1' = FIRMA_ID", &ParameterRequest::firm},
        {"ßVSTR2", &ParameterRequest::text2},
    };
    for (const Case& c : cases) {
        ScriptedDialog dialog;
        ASSERT_TRUE(SqlMacros::expand({m(c.line)}, context, &dialog, dialogs)) << c.line;
        EXPECT_EQ(dialog.shown, 1) << c.line;
        EXPECT_TRUE(dialog.asked.*(c.flag)) << c.line;
    }
}

// Parameters are numbered per occurrence in text order, so the second ßVOBD1 becomes MAKRO_2 and
// gets the same from value. ßVOBD2 takes MAKRO_3, which is not checked here.
TEST(SqlMacrosTest, DuplicateInputIsReportedOnceAndBothGetTheValue) {
    RecordingDialogService dialogs;
    ScriptedDialog dialog;
    dialog.values.from = QStringLiteral("01.01.2026");
    const auto out =
        SqlMacros::expand({m("a = 'ßVOBD1'"), m("or b = 'ßVOBD1'"), m("and c <= 'ßVOBD2'")},
                          context, &dialog, dialogs);
    ASSERT_TRUE(out);
    ASSERT_EQ(dialogs.texts().size(), 1);
    // Matched exactly, trailing space included.
    EXPECT_EQ(dialogs.texts().front(), m("Duplicitní použití vstupního parametru ßVOBD1!!! "));
    EXPECT_EQ(out->params.value("MAKRO_1").toString(), "01.01.2026");
    EXPECT_EQ(out->params.value("MAKRO_2").toString(), "01.01.2026");
}

// Check boxes bind as one letter, T or F. ßVCHB2 is MAKRO_1 because numbering follows position in
// the text, not the macro's index. A macro inside a longer literal splits it into pieces joined
// with || around the cast, and a literal with a doubled quote passes through unchanged.
TEST(SqlMacrosTest, CheckBoxesFixedMacrosAndSplitLiterals) {
    RecordingDialogService dialogs;
    ScriptedDialog dialog;
    // Only the second box is checked, so ßVCHB2 gives T and ßVCHB1 gives F.
    dialog.values.check[1] = true;
    dialog.values.text1 = QStringLiteral("x");
    const auto out =
        SqlMacros::expand({m("where A = 'ßVCHB2' and B = 'ßVCHB1' and STRED='ßSTR'"),
                           m("and T like '%ßVSTR1%' and D = 'ßTOD' and S = 'ßSKL' and Q = 'it''s'"),
                           m("ßßCHB2 Jen uzavřené")},
                          context, &dialog, dialogs);
    ASSERT_TRUE(out);
    // Here the varchar lengths match the bound values: one for "x", two for "01" and "HL". ßTOD is
    // cast to date like a period macro.
    EXPECT_EQ(
        out->sql,
        "where A = cast(:MAKRO_1 as varchar(1)) and B = cast(:MAKRO_2 as varchar(1)) and "
        "STRED=cast(:MAKRO_3 as varchar(2))\n"
        "and T like '%' || cast(:MAKRO_4 as varchar(1)) || '%' and D = cast(:MAKRO_5 as date) and "
        "S = cast(:MAKRO_6 as varchar(2)) and Q = 'it''s'\n");
    EXPECT_EQ(out->params.value("MAKRO_1").toString(), "T");
    EXPECT_EQ(out->params.value("MAKRO_2").toString(), "F");
    EXPECT_EQ(out->params.value("MAKRO_3").toString(), "01");
    EXPECT_EQ(out->params.value("MAKRO_5").toString(), "11.12.2026");
    EXPECT_EQ(out->params.value("MAKRO_6").toString(), "HL");
    // The ßßCHB2 line labels the second box in the summary, followed by its state.
    EXPECT_TRUE(out->summary.contains(u"Jen uzavřené: Ano"_qs));
}

// With only fixed macros the dialog is never shown and the summary stays empty.
TEST(SqlMacrosTest, TextWithoutInputsAsksNothing) {
    RecordingDialogService dialogs;
    ScriptedDialog dialog;
    const auto out =
        SqlMacros::expand({m("select * from X where S = 'ßSTR'")}, context, &dialog, dialogs);
    ASSERT_TRUE(out);
    EXPECT_EQ(dialog.shown, 0);
    EXPECT_TRUE(out->summary.isEmpty());
}

// Fixture giving the system() and firm() databases shared by these tests.
class SqlMacrosDbTest : public SharedDatabasesTest {};

// A typed text reaches the database as a value: quotes in it cannot widen the statement.
TEST_F(SqlMacrosDbTest, TypedTextStaysAValue) {
    // Two rows with distinct names, so a real match counts exactly one, while a condition spliced
    // into the statement would count both.
    TestDatabases::exec(system(),
                        {"delete from FILTRY",
                         "insert into FILTRY (CISLO, ID_DATABAZE, NAZEV) values (1, 'ADR', 'A')",
                         "insert into FILTRY (CISLO, ID_DATABAZE, NAZEV) values (2, 'ADR', 'B')"});
    RecordingDialogService dialogs;
    ScriptedDialog dialog;
    // Expands and runs the count for one typed value. The same dialog is reused, so only text1
    // changes between calls.
    auto count = [&](const QString& typed) {
        dialog.values.text1 = typed;
        const auto out = SqlMacros::expand(
            {m("select count(*) from FILTRY where NAZEV = 'ßVSTR1'")}, context, &dialog, dialogs);
        db::Transaction tx(system(), db::TxKind::Report);
        tx.start();
        db::Query q(system(), tx);
        q.setSql(out->sql);
        for (auto it = out->params.begin(); it != out->params.end(); ++it)
            q.setParam(it.key(), it.value());
        q.execute();
        q.next();
        return q.value(0).toInt();
    };
    EXPECT_EQ(count(QStringLiteral("A")), 1);
    // The quote-laden text is compared as one value and matches no name, so the count is 0 rather
    // than the 2 a widened condition would give.
    EXPECT_EQ(count(QStringLiteral("x' or ''='")), 0);
}

// The period's texts, as the dialog shows them, compare with a date column.
TEST_F(SqlMacrosDbTest, PeriodTextsCompareWithDates) {
    // One movement falls inside the period and one after it. A count of 1 shows that both texts
    // bind as dates, the zero-padded from and the short to alike.
    TestDatabases::exec(firm(),
                        {"delete from POHYB",
                         "insert into POHYB (STRED, CISLO_DOKLADU, DOKLAD_TYP, PORADI, DATUM) "
                         "values ('01', '1', 'VFA', 1, '2026-02-10')",
                         "insert into POHYB (STRED, CISLO_DOKLADU, DOKLAD_TYP, PORADI, DATUM) "
                         "values ('01', '2', 'VFA', 1, '2026-04-10')"});
    RecordingDialogService dialogs;
    ScriptedDialog dialog;
    dialog.values.from = QStringLiteral("01.01.2026");
    dialog.values.to = QStringLiteral("31.3.2026");
    const auto out = SqlMacros::expand(
        {m("select count(*) from POHYB where DATUM between 'ßVOBD1' and 'ßVOBD2'")}, context,
        &dialog, dialogs);
    db::Transaction tx(firm(), db::TxKind::Report);
    tx.start();
    db::Query q(firm(), tx);
    q.setSql(out->sql);
    for (auto it = out->params.begin(); it != out->params.end(); ++it)
        q.setParam(it.key(), it.value());
    q.execute();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
}

// Runs an expanded statement and gives its rows, each row's columns joined by "|".
QStringList runExpanded(db::Database& database, const ExpandedSql& expanded) {
    db::Transaction tx(database, db::TxKind::Report);
    tx.start();
    db::Query q(database, tx);
    q.setSql(expanded.sql);
    for (auto it = expanded.params.begin(); it != expanded.params.end(); ++it)
        q.setParam(it.key(), it.value());
    q.execute();
    QStringList rows;
    while (q.next()) {
        QStringList cells;
        // Trimming removes padding that fixed-length text columns may carry.
        for (int i = 0; i < q.fieldCount(); ++i) cells << q.value(i).trimmed();
        rows << cells.join(u'|');
    }
    return rows;
}

// A text input compared with an empty literal and searched for, as saved filters write it:
// an empty input lists everything, a name lists its rows.
TEST_F(SqlMacrosDbTest, TextInputRunsBesideAnEmptyLiteral) {
    TestDatabases::exec(firm(), {"delete from DOKLADY",
                                 "insert into DOKLADY (STRED, DOKLAD_TYP, CISLO_DOKLADU, ROK, "
                                 "NAZEV) values ('01', 'VFA', '1', 2026, 'Jan Novák')",
                                 "insert into DOKLADY (STRED, DOKLAD_TYP, CISLO_DOKLADU, ROK, "
                                 "NAZEV) values ('01', 'VFA', '2', 2026, 'Petr Svoboda')"});
    RecordingDialogService dialogs;
    ScriptedDialog dialog;
    const QStringList filter = {m("select CISLO_DOKLADU from DOKLADY"),
                                m("where ('ßVSTR1' = '' or NAZEV containing 'ßVSTR1')"),
                                m("order by CISLO_DOKLADU")};
    const struct {
        const char* typed;
        QStringList rows;
    } cases[] = {{"Novák", {"1"}}, {"", {"1", "2"}}, {"svob", {"2"}}, {"x' or ''='", {}}};
    for (const auto& c : cases) {
        dialog.values.text1 = QString::fromUtf8(c.typed);
        const auto out = SqlMacros::expand(filter, context, &dialog, dialogs);
        ASSERT_TRUE(out);
        EXPECT_EQ(runExpanded(firm(), *out), c.rows) << c.typed;
    }
}

// A date macro standing alone is a date the statement can select; inside longer text it is
// the text the dialog shows; the fixed macros are values too.
TEST_F(SqlMacrosDbTest, DatesAndTextsPrepareWhereverTheyStand) {
    RecordingDialogService dialogs;
    ScriptedDialog dialog;
    dialog.values.from = QStringLiteral("1.1.2026");
    dialog.values.to = QStringLiteral("31.03.2026");
    const auto out = SqlMacros::expand(
        {m("select 'ßVOBD1' as OD, ßVOBD2 as DO, 'Období ßVOBD1 - ßVOBD2' as POPIS,"),
         m("'ßSTR' as STRED, dateadd(1 day to 'ßTOD') as ZITRA from RDB$DATABASE")},
        context, &dialog, dialogs);
    ASSERT_TRUE(out);
    // The bare ßVOBD2 comes back as a date, shown as 31.3.2026 though typed 31.03.2026. Inside
    // POPIS both texts keep their typed form, and dateadd works on the bound today, giving
    // 12.12.2026.
    EXPECT_EQ(runExpanded(system(), *out),
              QStringList{u"1.1.2026|31.3.2026|Období 1.1.2026 - 31.03.2026|01|12.12.2026"_qs});
}

// Each case is a preset item with the accounting year and the creation month, measured against
// today. Months count from those values, not from today: item 2 with January 2025 gives December
// 2024, and item 13 follows February's leap-year length.
TEST(PeriodPresetsTest, PresetsFollowTheAccountingYearAndTheCreationMonth) {
    const QDate today(2026, 1, 15);
    struct Case {
        int item, year, month;
        const char *from, *to;
    } cases[] = {
        {2, 2025, 1, "01.12.2024", "31.12.2024"},   // last month in January
        {13, 2024, 5, "01.02.2024", "29.02.2024"},  // February of a leap year
        {13, 2025, 5, "01.02.2025", "28.02.2025"},
        {24, 2026, 1, "01.01.2026", "31.12.2025"},  // to the end of last month, in January
        {4, 2026, 2, "01.10.2025", "31.12.2025"},
        {3, 2026, 8, "01.07.2026", "30.09.2026"},
        {7, 2026, 1, "01.01.2026", "15.1.2026"},
        {25, 2026, 1, "01.01.1980", "15.1.2026"},
    };
    for (const Case& c : cases) {
        const auto r = PeriodPresets::range(c.item, c.year, c.month, today);
        ASSERT_TRUE(r) << c.item;
        EXPECT_EQ(r->first, c.from) << c.item;
        EXPECT_EQ(r->second, c.to) << c.item;
    }
    // Item 0 is no preset and gives no range.
    EXPECT_FALSE(PeriodPresets::range(0, 2026, 1, today));
    // Spans from the fixed earliest date to the end of the given year.
    EXPECT_EQ(PeriodPresets::maximumToYearEnd(2026),
              (PeriodPresets::Range{"01.01.1980", "31.12.2026"}));
    // Takes the month of the given date. Its day is zero-padded but its month is not.
    EXPECT_EQ(PeriodPresets::initial(QDate(2026, 2, 3)),
              (PeriodPresets::Range{"01.2.2026", "28.2.2026"}));
}

}  // namespace
