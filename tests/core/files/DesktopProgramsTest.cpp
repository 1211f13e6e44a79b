/*
 * Tests the desktop-launching helpers against fake programs that FakePath puts on the search path.
 * Each fake records its arguments, and path.output(name) returns what it got, or an empty string
 * if it never ran. The checks cover which addresses count as web pages, that the opener receives
 * the target as a single argument, and how the calculator is found. They also cover how refusals,
 * exit codes and an opener that keeps running show up in RunResult and in the dialog service.
 */
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "core/files/DesktopPrograms.h"
#include "support/FakePath.h"
#include "support/RecordingDialogService.h"

TEST(DesktopProgramsTest, OnlyHttpAndHttpsAddressesCountAsWebPages) {
    const struct {
        const char* address;
        bool web;
    } cases[] = {
        {"https://www.v-orka.cz/v-orka/download", true},
        {"http://example.com", true},
        {"HTTPS://EXAMPLE.COM/a?b=c", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"mailto:a@b.cz", false},
        {"http://", false},
        {"http://a b.cz", false},
        {"http://a.cz/\nx", false},
        {"--help", false},
        {"", false},
    };
    // Only http and https count, in any letter case, with a host and without blanks or line
    // breaks. Other schemes, a bare scheme, option-like text and an empty string do not.
    for (const auto& c : cases)
        EXPECT_EQ(IsWebAddress(QString::fromUtf8(c.address)), c.web) << c.address;
}

TEST(DesktopProgramsTest, TheOpenerGetsTheAddressAsItsOnlyArgument) {
    FakePath path;
    path.add(QStringLiteral("xdg-open"));
    const QString address = QStringLiteral("https://example.com/a b;$(rm -rf x)");
    EXPECT_FALSE(ShellOpenHttp(address).started);  // a blank: no web address
    // The fake recorded nothing, so no process was run at all.
    EXPECT_EQ(path.output(QStringLiteral("xdg-open")), QString());

    const QString quoted = QStringLiteral("https://example.com/a?x=1&y=$(id)");
    EXPECT_TRUE(ShellOpenHttp(quoted).ok());
    // The shell characters arrive unchanged as one argument, followed by the newline the fake
    // writes after it.
    EXPECT_EQ(path.output(QStringLiteral("xdg-open")), quoted + QLatin1Char('\n'));

    const RunResult refused = ShellOpenHttp(QStringLiteral("file:///etc/passwd"));
    // A refused address yields started false and an error text instead of a run.
    EXPECT_FALSE(refused.started);
    EXPECT_FALSE(refused.error.isEmpty());
}

TEST(DesktopProgramsTest, TheCalculatorIsTheFirstFoundOnThePath) {
    FakePath path;
    // With no fake calculator on the path none is found, and StartCalculator names the missing
    // calculator in its error.
    EXPECT_EQ(FindCalculator(), QString());
    const RunResult none = StartCalculator();
    EXPECT_FALSE(none.started);
    EXPECT_TRUE(none.error.contains(QStringLiteral("kalkulačka"))) << none.error.toStdString();

    path.add(QStringLiteral("xcalc"));
    path.add(QStringLiteral("kcalc"));
    // kcalc is chosen even though xcalc was added first.
    EXPECT_EQ(FindCalculator(), path.path(QStringLiteral("kcalc")));
    EXPECT_TRUE(StartCalculator().started);
    const QString started = path.path(QStringLiteral("kcalc.out"));
    // The fake writes kcalc.out when it runs, so the test polls for it up to 100 times at 20 ms, 2
    // s in all.
    for (int i = 0; i < 100 && !QFile::exists(started); ++i) QTest::qWait(20);
    EXPECT_TRUE(QFile::exists(started));
}

TEST(DesktopProgramsTest, ShellOpenHandsOneSafeArgumentToTheOpenerAndSaysFailures) {
    FakePath path;
    path.add(QStringLiteral("xdg-open"));
    QTemporaryDir dir;
    // A real file whose name starts with "-rf" is handed over as its full path, so it cannot be
    // read as an option.
    const QString file = dir.filePath(QStringLiteral("-rf návod.pdf"));
    QFile(file).open(QIODevice::WriteOnly);

    const struct {
        QString target;
        QString argument;  // empty: refused
    } cases[] = {
        {file, file},
        {QStringLiteral("https://example.com/a?b=c"), QStringLiteral("https://example.com/a?b=c")},
        {QStringLiteral("mailto:jan@firma.cz"), QStringLiteral("mailto:jan@firma.cz")},
        {QStringLiteral("mailto:jan@firma.cz?attach=/etc/passwd"), {}},
        {QStringLiteral("mailto:-x@firma.cz"), {}},
        {QStringLiteral("file:///etc/passwd"), {}},
        {QStringLiteral("-rf"), {}},
        {dir.filePath(QStringLiteral("missing.pdf")), {}},
    };
    for (const auto& c : cases) {
        // The record is removed before each case, so output() shows only this case's run.
        QFile::remove(path.path(QStringLiteral("xdg-open.out")));
        const RunResult run = ShellOpen(c.target);
        // An empty argument marks a refused target: a mailto with an attach query, a mailto
        // address starting with a dash, a file URL, bare option text or a missing file.
        if (c.argument.isEmpty()) {
            EXPECT_FALSE(run.started) << c.target.toStdString();
            EXPECT_FALSE(run.error.isEmpty()) << c.target.toStdString();
            EXPECT_EQ(path.output(QStringLiteral("xdg-open")), QString()) << c.target.toStdString();
        } else {
            EXPECT_TRUE(run.error.isEmpty()) << c.target.toStdString();
            EXPECT_EQ(path.output(QStringLiteral("xdg-open")), c.argument + u'\n');
        }
    }
    EXPECT_EQ(path.output(QStringLiteral("xdg-open")), QString());
    // ShellMailTo trims the blanks and adds the mailto scheme.
    ShellMailTo(QStringLiteral(" eva@firma.cz "));
    EXPECT_EQ(path.output(QStringLiteral("xdg-open")), QStringLiteral("mailto:eva@firma.cz\n"));

    path.addScript(QStringLiteral("xdg-open"), "exit 4\n");
    RecordingDialogService dialogs;
    // An opener that exits with 4 gives an error and one message through the dialog service.
    const RunResult failed = ShellOpen(file, &dialogs);
    EXPECT_FALSE(failed.error.isEmpty());
    EXPECT_EQ(dialogs.texts().size(), 1);

    // An opener that runs the viewer itself is still running while the file is shown: opened.
    path.addScript(QStringLiteral("xdg-open"), "exec /bin/sleep 30\n");
    const RunResult shown = ShellOpen(file, &dialogs);
    EXPECT_TRUE(shown.ok());
    EXPECT_TRUE(shown.error.isEmpty()) << shown.error.toStdString();
    // The count is still one, so the opener that keeps running raised no message.
    EXPECT_EQ(dialogs.texts().size(), 1);
}
