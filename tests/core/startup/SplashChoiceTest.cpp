/*
 * Tests SplashChoice on a temporary folder. candidates lists the .jpg files whose extension
 * matches in any case and whose size is strictly below kMaxBytes, up to kMaxCandidates of them.
 * choose draws one of these through an optional function that gets the count and returns an index.
 * A missing folder, or one with no file that qualifies, gives an empty choice.
 */
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/startup/SplashChoice.h"

namespace {

void writeFile(const QString& path, qint64 size) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(size, 'x'));
}

}  // namespace

TEST(SplashChoiceTest, OnlySmallJpegFilesQualify) {
    QTemporaryDir dir;
    EXPECT_TRUE(SplashChoice::choose(dir.path() + QStringLiteral("/Splash")).isEmpty());

    // A file of exactly kMaxBytes is left out, so the limit is strict; the small PNG is left out
    // because of its extension.
    writeFile(dir.filePath(QStringLiteral("velky.jpg")), SplashChoice::kMaxBytes);
    writeFile(dir.filePath(QStringLiteral("obrazek.png")), 1000);
    EXPECT_TRUE(SplashChoice::choose(dir.path()).isEmpty());

    writeFile(dir.filePath(QStringLiteral("mensi.jpg")), SplashChoice::kMaxBytes - 1);
    writeFile(dir.filePath(QStringLiteral("VELKA_PISMENA.JPG")), 500);
    QStringList names;
    for (const QString& f : SplashChoice::candidates(dir.path())) names << QFileInfo(f).fileName();
    names.sort();
    EXPECT_EQ(names,
              QStringList({QStringLiteral("VELKA_PISMENA.JPG"), QStringLiteral("mensi.jpg")}));
}

TEST(SplashChoiceTest, DrawsAmongTheFirst101Listed) {
    QTemporaryDir dir;
    for (int i = 0; i < 150; ++i)
        writeFile(dir.filePath(QStringLiteral("s%1.jpg").arg(i)), 100 + i);
    const QStringList candidates = SplashChoice::candidates(dir.path());
    // With 150 small files the list stops at the cap, which these checks expect to be 101.
    ASSERT_EQ(candidates.size(), SplashChoice::kMaxCandidates);

    int asked = 0;
    // The draw gets the number of candidates and returns an index; returning n - 1 must pick the
    // last one listed.
    const QString last = SplashChoice::choose(dir.path(), [&](int n) {
        asked = n;
        return n - 1;
    });
    EXPECT_EQ(asked, 101);
    EXPECT_EQ(last, candidates.back());
    EXPECT_TRUE(candidates.contains(SplashChoice::choose(dir.path())));
}
