#include <QFile>

#include <gtest/gtest.h>

#include "platform/db/DatabaseFile.h"
#include "support/TempDb.h"

using Verdict = db::DatabaseFile::Verdict;

// A database file cut short (a broken copy, a full disk) still opens in the engine, which
// grows it back; read from outside it tells by its page inventory that its end is missing.
TEST(DatabaseFileTest, AFileShorterThanItsTakenPagesIsCut) {
    TempDb temp;
    temp.exec({"create table RADKY (ID integer not null primary key, TEXT varchar(200))",
               "insert into RADKY select first 5000 row_number() over (), "
               "lpad('', 200, 'x') from RDB$TYPES a cross join RDB$TYPES b"});
    temp.db.disconnect();
    const QString path = temp.params().path;
    QFile file(path);
    const qint64 whole = file.size();
    const db::DatabaseFile intact = db::DatabaseFile::check(path);
    EXPECT_EQ(intact.verdict, Verdict::Whole);
    EXPECT_EQ(intact.pageSize, 16384);
    EXPECT_LE(intact.pagesTaken, intact.pagesInFile);
    EXPECT_GT(intact.pagesTaken, intact.pagesInFile / 2);

    const struct {
        qint64 length;
        Verdict verdict;
    } cases[] = {
        {whole * 5 / 10, Verdict::Cut},
        {whole * 3 / 10, Verdict::Cut},
        {16384 + 100, Verdict::Cut},  // the header and no page inventory
        {1000, Verdict::NotADatabase},
        {0, Verdict::NotADatabase},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(file.resize(c.length));
        EXPECT_EQ(db::DatabaseFile::check(path).verdict, c.verdict) << c.length;
    }
    QFile text(temp.dir.filePath(QStringLiteral("faktura.gdb")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write(QByteArray(20000, 'x'));
    text.close();
    EXPECT_EQ(db::DatabaseFile::check(text.fileName()).verdict, Verdict::NotADatabase);
    EXPECT_EQ(db::DatabaseFile::check(temp.dir.filePath(QStringLiteral("none.gdb"))).verdict,
              Verdict::Unknown);
}
