/*
 * Tests a text preview model that holds lines, loads a file named with or without surrounding
 * quotes and decodes it as UTF-8 or as an older Windows encoding, and keeps a font size and an
 * orientation for printing.
 */
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/dialogs/TextPreview.h"

namespace {

// ASSERT_TRUE needs a void function; a failed open ends only this helper, so the caller carries
// on.
void writeFile(const QString& path, const QByteArray& content) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

TEST(TextPreviewTest, FileNamesAndFontSizes) {
    EXPECT_EQ(TextPreview::unquotedFileName("\"/tmp/a b.txt\""), "/tmp/a b.txt");
    // A pair of quotes around nothing is kept as it is.
    EXPECT_EQ(TextPreview::unquotedFileName("\"\""), "\"\"");
    EXPECT_EQ(TextPreview::unquotedFileName("a.txt"), "a.txt");
    TextPreview preview;
    // The defaults are font size 8 and landscape; a size of 1 is raised to 3.
    EXPECT_EQ(preview.fontSize(), 8);
    EXPECT_EQ(preview.orientation(), PrintOrientation::Landscape);
    preview.setFontSize(1);
    EXPECT_EQ(preview.fontSize(), 3);
    EXPECT_EQ(TextPreview::fontSizes().first(), "5");
    EXPECT_EQ(TextPreview::fontSizes().last(), "16");
}

TEST(TextPreviewTest, LoadsUtf8AndOldWindowsFiles) {
    QTemporaryDir tmp;
    TextPreview preview;
    preview.setLines({"a", "b"});
    preview.appendLines({"c"});
    EXPECT_EQ(preview.text(), "a\nb\nc");

    writeFile(tmp.filePath("utf8.txt"), u"Účet 311\r\nŽluťoučký"_qs.toUtf8());
    // The quotes around the path are removed, CRLF becomes LF and the UTF-8 text is decoded.
    ASSERT_TRUE(preview.loadFile("\"" + tmp.filePath("utf8.txt") + "\""));
    EXPECT_EQ(preview.text(), u"Účet 311\nŽluťoučký"_qs);

    // These bytes are not valid UTF-8, so the file is read in the older Windows encoding and gives
    // "Účet".
    writeFile(tmp.filePath("win.txt"), QByteArray("\xDA\xE8\x65t"));
    ASSERT_TRUE(preview.loadFile(tmp.filePath("win.txt")));
    EXPECT_EQ(preview.text(), u"Účet"_qs);

    // A failed load returns false and keeps the previous text.
    EXPECT_FALSE(preview.loadFile(tmp.filePath("missing.txt")));
    EXPECT_EQ(preview.text(), u"Účet"_qs);
}

}  // namespace
