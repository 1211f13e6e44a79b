#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "core/files/DesktopPrograms.h"

namespace {

// A folder of stand-in programs put alone on the PATH for the test's life.
class FakePath {
public:
    FakePath() : oldPath_(qgetenv("PATH")) { qputenv("PATH", dir_.path().toLocal8Bit()); }
    ~FakePath() { qputenv("PATH", oldPath_); }
    // A program that writes each of its arguments on a line of `name`.out.
    void add(const QString& name) {
        QFile f(dir_.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write("#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > \"$0.out\"\n");
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString output(const QString& name) const {
        QFile f(dir_.filePath(name + QStringLiteral(".out")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    QString path(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
    QByteArray oldPath_;
};

}  // namespace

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
    for (const auto& c : cases)
        EXPECT_EQ(IsWebAddress(QString::fromUtf8(c.address)), c.web) << c.address;
}

TEST(DesktopProgramsTest, TheOpenerGetsTheAddressAsItsOnlyArgument) {
    FakePath path;
    path.add(QStringLiteral("xdg-open"));
    const QString address = QStringLiteral("https://example.com/a b;$(rm -rf x)");
    EXPECT_FALSE(ShellOpenHttp(address).started);  // a blank: no web address
    EXPECT_EQ(path.output(QStringLiteral("xdg-open")), QString());

    const QString quoted = QStringLiteral("https://example.com/a?x=1&y=$(id)");
    EXPECT_TRUE(ShellOpenHttp(quoted).ok());
    EXPECT_EQ(path.output(QStringLiteral("xdg-open")), quoted + QLatin1Char('\n'));

    const RunResult refused = ShellOpenHttp(QStringLiteral("file:///etc/passwd"));
    EXPECT_FALSE(refused.started);
    EXPECT_FALSE(refused.error.isEmpty());
}

TEST(DesktopProgramsTest, TheCalculatorIsTheFirstFoundOnThePath) {
    FakePath path;
    EXPECT_EQ(FindCalculator(), QString());
    const RunResult none = StartCalculator();
    EXPECT_FALSE(none.started);
    EXPECT_TRUE(none.error.contains(QStringLiteral("kalkulačka"))) << none.error.toStdString();

    path.add(QStringLiteral("xcalc"));
    path.add(QStringLiteral("kcalc"));
    EXPECT_EQ(FindCalculator(), path.path(QStringLiteral("kcalc")));
    EXPECT_TRUE(StartCalculator().started);
    const QString started = path.path(QStringLiteral("kcalc.out"));
    for (int i = 0; i < 100 && !QFile::exists(started); ++i) QTest::qWait(20);
    EXPECT_TRUE(QFile::exists(started));
}
