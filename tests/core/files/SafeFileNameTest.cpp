/*
 * Checks, case by case, the two ways SafeFileName turns text from data into a single file name.
 * replaced swaps unsafe characters for underscores and trims outer spaces. escaped percent-encodes
 * them and keeps spaces. Either result joined to a folder must stay directly inside it. Also
 * checks that ExportFolder falls back to its default folder once its override is cleared.
 */
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/files/ExportFolder.h"
#include "core/files/SafeFileName.h"

namespace {

TEST(SafeFileNameTest, NamesFromDataStayInTheirFolder) {
    const struct {
        const char* name;
        const char* replaced;
        const char* escaped;
    } cases[] = {
        {"Demo s.r.o.", "Demo s.r.o.", "Demo s.r.o."},
        {"Jan Novák", "Jan Novák", "Jan Novák"},
        {"Demo/../s.r.o.", "Demo_.._s.r.o.", "Demo%2F..%2Fs.r.o."},
        {"../etc/x", "_._etc_x", "%2E.%2Fetc%2Fx"},
        {"..", "_.", "%2E."},
        {"a\\b:c*d?e\"f<g>h|i", "a_b_c_d_e_f_g_h_i", "a%5Cb%3Ac%2Ad%3Fe%22f%3Cg%3Eh%7Ci"},
        {"tab\there", "tab_here", "tab%09here"},
        {"100%", "100%", "100%25"},
        {"", "_", "%"},
        {"  VFA-00012  ", "VFA-00012", "  VFA-00012  "},
    };
    for (const auto& c : cases) {
        const QString name = QString::fromUtf8(c.name);
        EXPECT_EQ(SafeFileName::replaced(name), QString::fromUtf8(c.replaced)) << c.name;
        EXPECT_EQ(SafeFileName::escaped(name), QString::fromUtf8(c.escaped)) << c.name;
        // Cutting the joined path at its last slash shows whether the name added or climbed a
        // level: "../etc/x" replaced to "_._etc_x" still leaves "/base".
        for (const QString& safe : {SafeFileName::replaced(name), SafeFileName::escaped(name)})
            EXPECT_EQ(QDir(QStringLiteral("/base")).filePath(safe).section(u'/', 0, -2),
                      QStringLiteral("/base"))
                << c.name;
    }
    // One to one: names that are replaced alike are escaped apart.
    EXPECT_NE(SafeFileName::escaped(QStringLiteral("a/b")),
              SafeFileName::escaped(QStringLiteral("a%2Fb")));
}

TEST(ExportFolderTest, TheDesktopsExportFolderUnlessPointedElsewhere) {
    EXPECT_TRUE(ExportFolder::path().endsWith(QStringLiteral("/V-ORKA/Exporty dat")));
    QTemporaryDir dir;
    // setPath is a static setting that outlives the test, hence the reset with an empty path
    // below; ensure creates the missing nested folders a and b and returns the path.
    ExportFolder::setPath(dir.filePath(QStringLiteral("a/b")));
    EXPECT_EQ(ExportFolder::ensure(), dir.filePath(QStringLiteral("a/b")));
    EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("a/b"))).exists());
    ExportFolder::setPath(QString());
    EXPECT_TRUE(ExportFolder::path().endsWith(QStringLiteral("/V-ORKA/Exporty dat")));
}

}  // namespace
