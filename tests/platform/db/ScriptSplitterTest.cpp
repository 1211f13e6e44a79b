/*
 * Checks db::ScriptSplitter, which cuts an SQL script into statements at the current terminator,
 * and SET TERM lines change that terminator. The table-driven cases go through split, which
 * returns only non-empty, terminated statements. Those statements have comments, blank lines
 * outside literals, text after the terminator on the same line and carriage returns removed. The
 * last test feeds lines one at a time through addLine and takeStatement, which also yields the
 * empty statements that SET TERM lines end and the line each statement starts on.
 */
#include <gtest/gtest.h>

#include "platform/db/ScriptSplitter.h"

namespace {

// A script together with the statement texts split should return for it, in order.
struct SplitCase {
    const char* name;
    const char* script;
    std::vector<const char*> statements;
};

// Keeps test names readable (and stable) in the test list.
void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

// Keeps only each statement's text and drops the line it was reported at.
QStringList texts(const QString& script) {
    QStringList result;
    for (const auto& s : db::ScriptSplitter::split(script)) result << s.text;
    return result;
}

// In CodeBesideCommentKept the block comment becomes a single space, so "1, " plus the comment
// plus " 'a'" leaves three spaces. In CodeAfterCommentEndKept a comment over two lines keeps its
// line break, and the code after the comment's end stays on the next line.
const SplitCase kCases[] = {
    {"OneStatementPerLine",
     "CREATE TABLE A (X INTEGER);\nCREATE TABLE B (Y INTEGER);\n",
     {"CREATE TABLE A (X INTEGER)", "CREATE TABLE B (Y INTEGER)"}},
    {"StatementSpansLines",
     "CREATE TABLE A (\n  X INTEGER,\n\n  Y INTEGER\n);",
     {"CREATE TABLE A (\n  X INTEGER,\n  Y INTEGER\n)"}},
    {"RestOfLineAfterTerminatorIgnored",
     "SELECT 1 FROM A; SELECT 2 FROM B;\nSELECT 3 FROM C;",
     {"SELECT 1 FROM A", "SELECT 3 FROM C"}},
    {"TableThenProcedureInSetTerm",
     "CREATE TABLE T (A INTEGER);\n"
     "SET TERM ^ ;\n"
     "CREATE PROCEDURE P AS\n"
     "BEGIN\n"
     "  INSERT INTO T (A) VALUES (1);\n"
     "  INSERT INTO T (A) VALUES (2);\n"
     "END^\n"
     "SET TERM ; ^\n",
     {"CREATE TABLE T (A INTEGER)",
      "CREATE PROCEDURE P AS\nBEGIN\n  INSERT INTO T (A) VALUES (1);\n  INSERT INTO T (A) VALUES "
      "(2);\nEND"}},
    {"SetTermWithoutBlankAndLowerCase",
     "set term ^;\nSELECT 1 FROM A;\nEND^\nset term ;^\nSELECT 2 FROM B;",
     {"SELECT 1 FROM A;\nEND", "SELECT 2 FROM B"}},
    {"CommentLineNotCollected",
     "/* the table; with a note */\nCREATE TABLE A (X INTEGER);",
     {"CREATE TABLE A (X INTEGER)"}},
    {"TerminatorInsideCommentDoesNotCut", "SELECT 1\n/* a; b */\nFROM A;", {"SELECT 1\nFROM A"}},
    {"TerminatorOnCommentLineEndsStatement",
     "SELECT 1 FROM A\n/* done */ ;\nSELECT 2 FROM B;",
     {"SELECT 1 FROM A", "SELECT 2 FROM B"}},
    {"CodeBesideCommentKept",
     "INSERT INTO T (A, S) VALUES (1, /* one; */ 'a');\nSELECT 1 FROM A;",
     {"INSERT INTO T (A, S) VALUES (1,   'a')", "SELECT 1 FROM A"}},
    {"CodeAfterCommentEndKept", "SELECT 1 /* the\n   tail */ FROM A;", {"SELECT 1  \n FROM A"}},
    {"BlockCommentOverLines", "/* first;\n   second;\n*/\nSELECT 1 FROM A;", {"SELECT 1 FROM A"}},
    {"QuotedTerminator", "INSERT INTO T (S) VALUES ('a;b');", {"INSERT INTO T (S) VALUES ('a;b')"}},
    {"DoubledQuoteInsideLiteral",
     "INSERT INTO T (S) VALUES ('it''s; fine');\nSELECT 1 FROM A;",
     {"INSERT INTO T (S) VALUES ('it''s; fine')", "SELECT 1 FROM A"}},
    {"LiteralOverLinesKeepsBlankLines",
     "INSERT INTO T (S) VALUES ('one;\n\n/* two */');",
     {"INSERT INTO T (S) VALUES ('one;\n\n/* two */')"}},
    {"QuotedIdentifier", "SELECT \"A;B\" FROM T;", {"SELECT \"A;B\" FROM T"}},
    {"LineCommentHidesTerminator",
     "SELECT 1 -- one; two\nFROM A;",
     {"SELECT 1 -- one; two\nFROM A"}},
    {"WindowsLineEnds", "SELECT 1\r\nFROM A;\r\n", {"SELECT 1\nFROM A"}},
    {"UnterminatedTailNotReturned", "SELECT 1 FROM A;\nSELECT 2", {"SELECT 1 FROM A"}},
};

class ScriptSplitterCases : public ::testing::TestWithParam<SplitCase> {};

TEST_P(ScriptSplitterCases, Splits) {
    const SplitCase& c = GetParam();
    QStringList expected;
    for (const char* s : c.statements) expected << QString::fromUtf8(s);
    EXPECT_EQ(texts(QString::fromUtf8(c.script)), expected);
}

// Each case's name becomes its test name, so each case shows under that name in the test list.
INSTANTIATE_TEST_SUITE_P(Table, ScriptSplitterCases, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Lines count from 1, so the statement starting on the second line reports 2. Each SET TERM line
// ends an empty statement of its own, and after the last one the terminator is ; again.
TEST(ScriptSplitter, SetTermLinesEndEmptyStatementsAndReportTheirLine) {
    db::ScriptSplitter splitter;
    const QStringList lines = {"SET TERM ^ ;", "SELECT 1 FROM A;", "FROM B^", "SET TERM ; ^"};
    QList<db::ScriptSplitter::Statement> ended;
    for (const QString& line : lines) {
        // addLine returns true when the line ends a statement, and takeStatement then gives that
        // statement back.
        if (splitter.addLine(line)) ended << splitter.takeStatement();
    }
    ASSERT_EQ(ended.size(), 3);
    EXPECT_TRUE(ended[0].text.isEmpty());
    EXPECT_EQ(ended[1].text, QStringLiteral("SELECT 1 FROM A;\nFROM B"));
    EXPECT_EQ(ended[1].line, 2);
    EXPECT_TRUE(ended[2].text.isEmpty());
    EXPECT_EQ(splitter.terminator(), QStringLiteral(";"));
}

}  // namespace
