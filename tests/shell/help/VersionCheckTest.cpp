/*
 * Tests the version check and the list of PDF manuals that the help menu uses.
 * VersionCheck::evaluate judges a downloaded version file against the running version.
 * VersionCheck::run adds the download and handles a missing, unreachable or plain-http address.
 * ManualList::load lists the PDF manuals in a folder and deletes those its seznam.txt leaves out.
 * The last test points the global Akt_program at a temporary folder so that the VORKA.INI settings
 * are read from there, then resets it.
 */
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/startup/ProgramState.h"
#include "platform/net/HttpDownload.h"
#include "platform/textcodec/TextCodec.h"
#include "shell/help/ManualList.h"
#include "shell/help/VersionCheck.h"

TEST(VersionCheckTest, TheVersionFileIsComparedAsTextAndOnlyAnHttpsLinkOfItsHostIsKept) {
    const QString url = QStringLiteral("https://www.example.cz/v-orka/download/verze_VORKA_2011.now");
    using O = VersionCheck::Outcome;
    // One case per row: the file's bytes and the outcome, colour and kept link expected for each.
    const struct {
        const char* file;
        O outcome;
        const char* colour;
        const char* link;
    } cases[] = {
        {"2026.02\r\n1.2.2026\r\nhttps://www.example.cz/up.zip\r\n", O::Newer, "blue", "https://www.example.cz/up.zip"},
        {"2026.01a\n12.12.2025\n", O::Same, "green", ""},
        {"2025.09\n1.9.2025\nhttps://www.example.cz/up.zip", O::Older, "green", "https://www.example.cz/up.zip"},
        {"2026.02\n1.2.2026\nhttp://www.example.cz/up.zip", O::Newer, "blue", ""},
        {"2026.02\n1.2.2026\nhttps://jinde.example.com/up.zip", O::Newer, "blue", ""},
        {"2026.02\n1.2.2026\nfile:///etc/passwd", O::Newer, "blue", ""},
        {"2026.02\n", O::BadFile, "red", ""},
        {"", O::BadFile, "red", ""},
    };
    // Every case is judged against the running version 2026.01a, compared as text. For example
    // "2026.02" sorts after it and is Newer, while "2025.09" sorts before it and is Older but
    // still keeps its https link.
    for (const auto& c : cases) {
        const VersionCheck::Result r = VersionCheck::evaluate(QStringLiteral("2026.01a"), QByteArray(c.file), url);
        EXPECT_EQ(r.outcome, c.outcome) << c.file;
        EXPECT_EQ(r.colour, QString::fromLatin1(c.colour)) << c.file;
        EXPECT_EQ(r.link, QString::fromLatin1(c.link)) << c.file;
    }
    // A single line is not enough for the version file, so it gets the fixed bad-structure text. A
    // file equal to the running version gets the no-action text.
    EXPECT_EQ(VersionCheck::evaluate(QStringLiteral("2026.01a"), "2026.02\n", url).text,
              QStringLiteral("Staženo info - ale soubor nemá požadovanou strukturu"));
    EXPECT_EQ(VersionCheck::evaluate(QStringLiteral("2026.01a"), "2026.01a\n1.1.2026", url).text,
              QStringLiteral("Máte aktuální verzi - žádná akce"));
}

TEST(VersionCheckTest, AnUnsetUnreachableOrPlainHttpAddressIsSaidInRed) {
    QTemporaryDir dir;
    // Empty settings give NotConfigured, in red, without any download.
    const VersionCheck::Result unset = VersionCheck::run({}, dir.path());
    EXPECT_EQ(unset.outcome, VersionCheck::Outcome::NotConfigured);
    EXPECT_EQ(unset.colour, QStringLiteral("red"));

    // A refused connection is a server that is down; the local files stay as they were.
    QFile kept(dir.filePath(QStringLiteral("verze_VORKA_2011.net")));
    // An empty .net file is created only so the next checks can show that a failed download leaves
    // it in place.
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.close();
    // Port 1 on the loopback address refuses the connection. That counts as ServerUnavailable
    // rather than a failed download, and no .now file is written.
    const VersionCheck::Result refused =
        VersionCheck::run({QStringLiteral("https://127.0.0.1:1/verze_VORKA_2011.now"), {}}, dir.path());
    EXPECT_EQ(refused.outcome, VersionCheck::Outcome::ServerUnavailable);
    EXPECT_TRUE(refused.text.startsWith(QStringLiteral("Server s informacemi o nových verzích není dostupný")));
    EXPECT_EQ(refused.colour, QStringLiteral("red"));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("verze_VORKA_2011.now"))));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("verze_VORKA_2011.net"))));

    // A plain http address is refused before any request is made.
    const VersionCheck::Result plain =
        VersionCheck::run({QStringLiteral("http://www.example.cz/verze?klic=S3cret"), {}}, dir.path());
    EXPECT_EQ(plain.outcome, VersionCheck::Outcome::DownloadFailed);
    // The message repeats the address without its query part.
    EXPECT_EQ(plain.text, QStringLiteral("Adresa informací o nových verzích musí být https: "
                                         "http://www.example.cz/verze"));
    // HttpDownload itself refuses any scheme other than https, as this ftp address shows.
    EXPECT_EQ(HttpDownload::get(QStringLiteral("ftp://example.cz/x")).status, HttpDownload::Status::Refused);
}

TEST(VersionCheckTest, ManualsListedInSeznamStayAndOthersGo) {
    QTemporaryDir dir;
    // Three PDFs and one text file. Only files ending in .pdf become manuals.
    for (const char* name : {"Základ.pdf", "MM Otazníček.pdf", "stary.pdf", "poznamka.txt"}) {
        QFile f(dir.filePath(QString::fromUtf8(name)));
        f.open(QIODevice::WriteOnly);
    }
    // With no seznam.txt every PDF stays, listed by base name in an order that ignores case
    // ("stary" before "Základ").
    EXPECT_EQ(ManualList::load(dir.path()), (QStringList{"MM Otazníček", "stary", "Základ"}));
    QFile list(dir.filePath(QStringLiteral("seznam.txt")));
    // An empty list (or one of blank lines) removes nothing.
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    // Blank lines name nothing, so nothing is deleted.
    list.write("\r\n \r\n");
    list.close();
    EXPECT_EQ(ManualList::load(dir.path()), (QStringList{"MM Otazníček", "stary", "Základ"}));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    // The list is matched without regard to case: "základ.pdf" keeps "Základ.pdf".
    list.write("základ.pdf\r\nMM Otazníček.pdf\r\n");
    list.close();
    EXPECT_EQ(ManualList::load(dir.path()), (QStringList{"MM Otazníček", "Základ"}));
    // A PDF missing from a non-empty list is deleted from the folder, but files that are not PDFs
    // are left alone.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("stary.pdf"))));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("poznamka.txt"))));
}

// A list saved in Windows-1250 names the manuals with Czech letters as well; a manual found as
// "*.PDF" is opened under that name.
TEST(VersionCheckTest, ManualsListedInWindows1250StayAndUpperCaseOnesOpenAsFound) {
    QTemporaryDir dir;
    for (const char* name : {"Základ.pdf", "MM Otazníček.PDF", "stary.pdf"}) {
        QFile f(dir.filePath(QString::fromUtf8(name)));
        f.open(QIODevice::WriteOnly);
    }
    QFile list(dir.filePath(QStringLiteral("seznam.txt")));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    // The list is written in Windows-1250, not UTF-8, yet its Czech names still match the files.
    list.write(TextCodec::encode(u"Základ.pdf\r\nMM Otazníček.pdf\r\n", CodePage::Windows1250));
    list.close();
    EXPECT_EQ(ManualList::load(dir.path()), (QStringList{"MM Otazníček", "Základ"}));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("MM Otazníček.PDF"))));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("stary.pdf"))));
    // ManualList::file returns the name as found on disk, here with the upper-case .PDF.
    EXPECT_EQ(ManualList::file(dir.path(), QStringLiteral("MM Otazníček")),
              dir.filePath(QStringLiteral("MM Otazníček.PDF")));
    EXPECT_EQ(ManualList::file(dir.path(), QStringLiteral("Základ")), dir.filePath(QStringLiteral("Základ.pdf")));
}

// The addresses the help windows open are VORKA.INI settings, with the maker's pages when unset.
TEST(VersionCheckTest, TheDownloadCentreAndThePdfViewerPagesAreSettings) {
    QTemporaryDir dir;
    // settings() and viewerPages() read VORKA.INI from this base directory. The trailing slash is
    // part of the stored path.
    Akt_program.basedir = dir.path() + u'/';
    // With no VORKA.INI present, the built-in defaults apply.
    EXPECT_EQ(VersionCheck::settings().downloadPage, QStringLiteral("https://www.v-orka.cz/v-orka/download"));
    EXPECT_TRUE(ManualList::viewerPages().contains(QStringLiteral("https://")));
    QFile ini(dir.filePath(QStringLiteral("VORKA.INI")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Internet]\nCentrumStazeni=https://intranet.example.cz/stazeni\n"
              "ProhlizecPDF=https://pdf.example.cz/ https://jiny.example.cz/\n");
    ini.close();
    // The [Internet] keys override the defaults. ProhlizecPDF is returned as written, spaces
    // included.
    EXPECT_EQ(VersionCheck::settings().downloadPage, QStringLiteral("https://intranet.example.cz/stazeni"));
    EXPECT_EQ(ManualList::viewerPages(), QStringLiteral("https://pdf.example.cz/ https://jiny.example.cz/"));
    // Akt_program is global, so it is reset to keep later tests off the deleted folder.
    Akt_program = {};
}
