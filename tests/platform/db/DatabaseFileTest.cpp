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

namespace {

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

}  // namespace

// A page inventory overwritten (zeroed) leaves the engine without its record of the pages it
// has taken: every insert would fail later; the file is damaged, whatever its length.
TEST(DatabaseFileTest, AZeroedPageInventoryIsDamaged) {
    TempDb temp;
    temp.exec({"create table T (ID integer)", "insert into T values (1)"});
    temp.db.disconnect();
    const QString path = temp.params().path;
    const QByteArray whole = bytesOf(path);
    const int pageSize = db::DatabaseFile::check(path).pageSize;
    ASSERT_GT(pageSize, 0);
    for (const char fill : {'\0', '\x07'}) {
        QByteArray damaged = whole;
        damaged.replace(pageSize, pageSize, QByteArray(pageSize, fill));
        writeBytes(path, damaged);
        EXPECT_EQ(db::DatabaseFile::check(path).verdict, Verdict::Damaged) << int(fill);
    }
}

// A database kept in two files is counted over both: whole as it is, cut when its second file
// is missing or short.
TEST(DatabaseFileTest, ADatabaseInSeveralFilesIsCountedOverAllOfThem) {
    TempDb temp;
    const QString second = temp.dir.filePath(QStringLiteral("test.fd2"));
    const QByteArray addFile = "alter database add file '" + second.toUtf8() + "' starting at page 200";
    temp.exec({addFile.constData(), "create table RADKY (ID integer not null primary key, TEXT varchar(200))",
               "insert into RADKY select first 20000 row_number() over (), "
               "lpad('', 200, 'x') from RDB$TYPES a cross join RDB$TYPES b"});
    temp.db.disconnect();
    const QString path = temp.params().path;
    ASSERT_TRUE(QFile::exists(second));
    const db::DatabaseFile whole = db::DatabaseFile::check(path);
    EXPECT_EQ(whole.verdict, Verdict::Whole);
    EXPECT_LE(whole.pagesTaken, whole.pagesInFile);
    EXPECT_GT(whole.pagesTaken, 200);

    const QByteArray secondBytes = bytesOf(second);
    writeBytes(second, secondBytes.left(secondBytes.size() / 2));
    EXPECT_EQ(db::DatabaseFile::check(path).verdict, Verdict::Cut);
    QFile::remove(second);
    EXPECT_EQ(db::DatabaseFile::check(path).verdict, Verdict::Cut);
}
