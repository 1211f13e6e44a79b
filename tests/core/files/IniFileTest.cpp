/*
 * Tests IniFile. Values must read back exactly or be refused when written. A file is saved in the
 * encoding it was read in: Windows-1250, or UTF-8 with or without a byte-order mark. A rewrite
 * keeps every line it does not change. Each test works on path() inside its own QTemporaryDir,
 * which is removed with the fixture.
 */
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/files/IniFile.h"
#include "platform/textcodec/TextCodec.h"

namespace {

class IniFileTest : public ::testing::Test {
protected:
    QString path() const { return dir.filePath(QStringLiteral("test.ini")); }
    QTemporaryDir dir;
};

TEST_F(IniFileTest, EveryValueRoundTripsExactlyOrIsRefused) {
    IniFile ini(path());
    ASSERT_TRUE(
        ini.writeString(QStringLiteral("Data"), QStringLiteral("BASE"), QStringLiteral("/data")));
    // Leading and trailing blanks, quotes, = and ;, Czech letters, and a tab before a bracket must
    // all survive a save and a reload.
    const QString kept[] = {QStringLiteral("  blanks  "), QStringLiteral("\"quoted\""),
                            QStringLiteral("a=b;c"), QStringLiteral("Žluťoučký kůň"),
                            QStringLiteral("\t[Data]")};
    const auto key = [](int i) { return QStringLiteral("K%1").arg(i); };
    for (int i = 0; i < int(std::size(kept)); ++i)
        EXPECT_TRUE(ini.writeString(QStringLiteral("Obecne"), key(i), kept[i]));
    // A line break would start a new line (here: a section that takes over BASE).
    const QString refused[] = {QStringLiteral("a\n[Data]\nBASE=/jinam"), QStringLiteral("a\rb"),
                               QStringLiteral("a\r\n"), QStringLiteral("日本")};
    for (const QString& v : refused)
        EXPECT_FALSE(ini.writeString(QStringLiteral("Obecne"), QStringLiteral("X"), v));
    // A key containing = is refused, as are a key starting with [ and a section name containing ].
    EXPECT_FALSE(
        ini.writeString(QStringLiteral("Obecne"), QStringLiteral("A=B"), QStringLiteral("1")));
    EXPECT_FALSE(
        ini.writeString(QStringLiteral("Obecne"), QStringLiteral("[K"), QStringLiteral("1")));
    EXPECT_FALSE(
        ini.writeString(QStringLiteral("Ob]ecne"), QStringLiteral("K"), QStringLiteral("1")));
    // A refused write leaves no key behind.
    EXPECT_FALSE(ini.hasKey(QStringLiteral("Obecne"), QStringLiteral("X")));
    ASSERT_TRUE(ini.save());

    const IniFile back(path());
    for (int i = 0; i < int(std::size(kept)); ++i)
        EXPECT_EQ(back.readString(QStringLiteral("Obecne"), key(i), {}), kept[i]);
    EXPECT_EQ(back.readString(QStringLiteral("Data"), QStringLiteral("BASE"), {}),
              QStringLiteral("/data"));
    // sections() lists the sections in the order they were written: Data, then Obecne.
    EXPECT_EQ(back.sections(), (QStringList{QStringLiteral("Data"), QStringLiteral("Obecne")}));
}

TEST_F(IniFileTest, FileIsAlwaysReadAsWindows1250) {
    // The bytes of "ČŠ Praha" in Windows-1250 also form valid UTF-8.
    QFile f(path());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(TextCodec::encode(u"[Firma]\r\nMesto=ČŠ Praha\r\n", CodePage::Windows1250));
    f.close();
    IniFile ini(path());
    EXPECT_EQ(ini.readString(QStringLiteral("Firma"), QStringLiteral("Mesto"), {}),
              QStringLiteral("ČŠ Praha"));
    // Saving and reading back keeps the value, so the file is written in the encoding it was read
    // in.
    ASSERT_TRUE(ini.save());
    EXPECT_EQ(IniFile(path()).readString(QStringLiteral("Firma"), QStringLiteral("Mesto"), {}),
              QStringLiteral("ČŠ Praha"));
}

// A rewrite (the window placement saved, a setting changed) keeps every line the program did
// not change: the administrator's comments, blank lines and repeated keys, in their order.
TEST_F(IniFileTest, ARewriteKeepsTheLinesItDoesNotChange) {
    QFile f(path());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("; nastaveni spravce\r\n[Data]\r\nNET=server:/data/\r\n; stary server:\r\nNET=stary:/data/\r\n\r\n"
            "[Hlavni_okno]\r\nLeft=10\r\nTop=20\r\n\r\n[Stare]\r\nX=1\r\n");
    f.close();
    IniFile ini(path());
    // The existing Left is changed in place. Width is added after Top, before the section's blank
    // line.
    ini.writeInteger(QStringLiteral("Hlavni_okno"), QStringLiteral("Left"), 15);
    ini.writeInteger(QStringLiteral("Hlavni_okno"), QStringLiteral("Width"), 800);
    ini.writeString(QStringLiteral("Nova"), QStringLiteral("A"), QStringLiteral("b"));
    // The erased section goes with all of its lines, and the new section is appended at the end.
    ini.eraseSection(QStringLiteral("Stare"));
    ASSERT_TRUE(ini.save());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The administrator's comments, the repeated NET keys and the blank lines keep their places.
    EXPECT_EQ(f.readAll().toStdString(),
              "; nastaveni spravce\r\n[Data]\r\nNET=server:/data/\r\n; stary server:\r\nNET=stary:/data/\r\n\r\n"
              "[Hlavni_okno]\r\nLeft=15\r\nTop=20\r\nWidth=800\r\n\r\n[Nova]\r\nA=b\r\n\r\n");
}

// A file that an editor saved as UTF-8 with a byte-order mark is read with its sections and
// saved again in UTF-8.
TEST_F(IniFileTest, AUtf8FileWithAByteOrderMarkIsRead) {
    QFile f(path());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The byte-order mark comes first, followed by UTF-8 text with CRLF line ends.
    f.write(QStringLiteral("\uFEFF[Data]\r\nBASE=/data/Účetnictví\r\n").toUtf8());
    f.close();
    IniFile ini(path());
    EXPECT_EQ(ini.readString(QStringLiteral("Data"), QStringLiteral("BASE"), {}), QStringLiteral("/data/Účetnictví"));
    ini.writeInteger(QStringLiteral("Obecne"), QStringLiteral("X"), 1);
    ASSERT_TRUE(ini.save());
    const IniFile back(path());
    EXPECT_EQ(back.readString(QStringLiteral("Data"), QStringLiteral("BASE"), {}), QStringLiteral("/data/Účetnictví"));
    // Both the original section and the one added before the save read back.
    EXPECT_EQ(back.readInteger(QStringLiteral("Obecne"), QStringLiteral("X"), 0), 1);
}

// A Linux editor writes UTF-8 without the byte-order mark: such a file is read as UTF-8 and
// saved in the same form.
TEST_F(IniFileTest, AUtf8FileWithoutTheMarkIsReadAndKeptAsUtf8) {
    QFile f(path());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // UTF-8 with LF-only line ends and no byte-order mark.
    f.write(QStringLiteral("[Data]\nBASE=/data/Účetnictví\n").toUtf8());
    f.close();
    IniFile ini(path());
    EXPECT_EQ(ini.readString(QStringLiteral("Data"), QStringLiteral("BASE"), {}),
              QStringLiteral("/data/Účetnictví"));
    ASSERT_TRUE(ini.writeString(QStringLiteral("Obecne"), QStringLiteral("Firma"), QStringLiteral("Žďár")));
    ASSERT_TRUE(ini.save());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // On saving, line ends become CRLF and a blank line follows each section.
    EXPECT_EQ(QString::fromUtf8(f.readAll()),
              QStringLiteral("[Data]\r\nBASE=/data/Účetnictví\r\n\r\n[Obecne]\r\nFirma=Žďár\r\n\r\n"));
}

}  // namespace
