#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>
#include <ibase.h>

#include "platform/db/DatabaseFile.h"
#include "platform/db/FbApi.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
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

namespace {

// The first page of the database's second file, as the engine keeps it.
qint64 secondFileStart(db::Database& database) {
    db::Transaction tx(database, db::TxKind::Report);
    db::Query q(database, tx);
    q.setSql(QStringLiteral("select RDB$FILE_START from RDB$FILES where RDB$FILE_SEQUENCE = 1"));
    q.execute();
    return q.next() ? qint64(q.value(0).toInt()) : -1;
}

}  // namespace

// A database kept in two files is counted over both (the second file's own header page holds
// none of the database's pages): whole as it is, cut when its second file is missing or short
// of a single page.
TEST(DatabaseFileTest, ADatabaseInSeveralFilesIsCountedOverAllOfThem) {
    TempDb temp;
    const QString second = temp.dir.filePath(QStringLiteral("test.fd2"));
    const QByteArray addFile = "alter database add file '" + second.toUtf8() + "' starting at page 200";
    temp.exec({addFile.constData(), "create table RADKY (ID integer not null primary key, TEXT varchar(200))",
               "insert into RADKY select first 20000 row_number() over (), "
               "lpad('', 200, 'x') from RDB$TYPES a cross join RDB$TYPES b"});
    const qint64 start = secondFileStart(temp.db);
    temp.db.disconnect();
    const QString path = temp.params().path;
    ASSERT_TRUE(QFile::exists(second));
    const db::DatabaseFile whole = db::DatabaseFile::check(path);
    EXPECT_EQ(whole.verdict, Verdict::Whole);
    EXPECT_LE(whole.pagesTaken, whole.pagesInFile);
    EXPECT_GT(whole.pagesTaken, 200);
    ASSERT_GE(start, 200);

    const QByteArray secondBytes = bytesOf(second);
    // Its header page and the pages from `start` the database has taken.
    const qint64 needed = (1 + whole.pagesTaken - start) * whole.pageSize;
    ASSERT_GE(secondBytes.size(), needed);
    const struct {
        qint64 length;
        Verdict verdict;
    } cases[] = {
        {needed, Verdict::Whole},
        {needed - whole.pageSize, Verdict::Cut},
        {secondBytes.size() / 2, Verdict::Cut},
    };
    for (const auto& c : cases) {
        writeBytes(second, secondBytes.left(c.length));
        EXPECT_EQ(db::DatabaseFile::check(path).verdict, c.verdict) << c.length;
    }
    QFile::remove(second);
    EXPECT_EQ(db::DatabaseFile::check(path).verdict, Verdict::Cut);
}

// A second file added for later growth ("starting at page 100000") holds nothing until the
// database reaches it: the first file holds every page taken, and the database is whole.
TEST(DatabaseFileTest, ADatabaseNotYetGrownIntoItsSecondFileIsWhole) {
    TempDb temp;
    const QString second = temp.dir.filePath(QStringLiteral("test.fd2"));
    const QByteArray addFile = "alter database add file '" + second.toUtf8() + "' starting at page 100000";
    temp.exec({addFile.constData(), "create table T (ID integer)", "insert into T values (1)"});
    temp.db.disconnect();
    ASSERT_TRUE(QFile::exists(second));
    const db::DatabaseFile file = db::DatabaseFile::check(temp.params().path);
    EXPECT_EQ(file.verdict, Verdict::Whole);
    EXPECT_LT(file.pagesInFile, 100000);
    EXPECT_LE(file.pagesTaken, file.pagesInFile);

    QFile(temp.params().path).resize(qint64(file.pageSize) * (file.pagesTaken - 1));
    EXPECT_EQ(db::DatabaseFile::check(temp.params().path).verdict, Verdict::Cut);
}

namespace {

// A database of 4096-byte pages (one page inventory covers 32544 of them), written without
// waiting for the disk (as "gfix -write async" sets it), with its pages from `start` on in a
// second file; a table of binary blobs to fill it.
struct SmallPageDatabase {
    static constexpr int kPageSize = 4096;
    static constexpr qint64 kPerInventory = (kPageSize - 28) * 8;

    QTemporaryDir dir;
    db::ConnectParams params;
    QString second;
    qint64 start = 0;

    explicit SmallPageDatabase(int startingAt) {
        params.path = dir.filePath(QStringLiteral("male.fdb"));
        second = dir.filePath(QStringLiteral("male.fd2"));
        {
            db::Database created;
            created.create(params, kPageSize);
        }
        db::fb::call([&](Firebird::ThrowStatusWrapper& st) {
            Firebird::IXpbBuilder* dpb = db::fb::util()->getXpbBuilder(&st, Firebird::IXpbBuilder::DPB, nullptr, 0);
            dpb->insertString(&st, isc_dpb_user_name, "SYSDBA");
            dpb->insertInt(&st, isc_dpb_utf8_filename, 1);
            dpb->insertInt(&st, isc_dpb_force_write, 0);
            Firebird::IAttachment* attachment = db::fb::provider()->attachDatabase(
                &st, params.path.toUtf8().constData(), dpb->getBufferLength(&st), dpb->getBuffer(&st));
            dpb->dispose();
            attachment->detach(&st);
        });
        db::Database database;
        database.connect(params);
        run(database, "alter database add file '" + second + "' starting at page " + QString::number(startingAt));
        run(database, QStringLiteral("create table T (B blob sub_type binary)"));
        start = secondFileStart(database);
    }

    static void run(db::Database& database, const QString& sql) {
        db::Transaction tx(database);
        db::Query q(database, tx);
        q.setSql(sql);
        q.execute();
        q.close();
        tx.commit();
    }

    // Adds blobs of eight pages each, then lets the engine write every page.
    void addBlobs(int count) {
        db::Database database;
        database.connect(params);
        run(database, QStringLiteral("insert into T select first %1 lpad(x'78', 32000, x'78') "
                                     "from RDB$TYPES a cross join RDB$TYPES b")
                          .arg(count));
    }

    // The page as the engine keeps it: below `start` in the first file, from it on in the
    // second one after that file's header page.
    QByteArray page(qint64 number) const {
        QFile f(number < start ? params.path : second);
        if (!f.open(QIODevice::ReadOnly) || !f.seek((number < start ? number : number - start + 1) * kPageSize))
            return {};
        return f.read(kPageSize);
    }
    // How many pages of its range the n-th page inventory has made ready (0 when it is no
    // inventory).
    quint32 madeReady(int n) const {
        const QByteArray p = page(n == 0 ? 1 : n * kPerInventory - 1);
        return p.size() == kPageSize && p[0] == 2 ? qFromLittleEndian<quint32>(p.constData() + 24) : 0;
    }
    // Whether the n-th page inventory shows the last page of its range, the next inventory's
    // place, taken.
    bool nextInventoryTaken(int n) const {
        const QByteArray p = page(n == 0 ? 1 : n * kPerInventory - 1);
        return !(static_cast<unsigned char>(p.at(kPageSize - 1)) & 0x80);
    }
    // Adds blobs until the n-th inventory has made `pages` pages ready, in steps that shrink
    // as it comes near.
    void fillUntil(int n, quint32 pages) {
        while (madeReady(n) < pages) addBlobs(qMax(1, int(pages - madeReady(n)) / 16));
    }
};

}  // namespace

// A database grown into its second file keeps its page inventories there too, after that
// file's own header page: whole as it is. The engine fills the last pages of an inventory's
// range with zeros before it writes the next inventory there: until the inventory before shows
// that page taken, its zeros are no damage, only the pages taken after it are not known.
TEST(DatabaseFileTest, PageInventoriesAreReadInEveryFileAndOneNotYetWrittenIsNoDamage) {
    SmallPageDatabase database(1000);
    ASSERT_GE(database.start, 1000);
    ASSERT_LT(database.start, SmallPageDatabase::kPerInventory);
    database.addBlobs(4100);
    ASSERT_GT(database.madeReady(1), 0u) << "the second inventory is written";
    const db::DatabaseFile grown = db::DatabaseFile::check(database.params.path);
    EXPECT_EQ(grown.verdict, Verdict::Whole);
    EXPECT_GT(grown.pagesTaken, SmallPageDatabase::kPerInventory);
    EXPECT_LE(grown.pagesTaken, grown.pagesInFile);

    // The second inventory's range made ready to its end, the third inventory not yet written.
    database.fillUntil(1, SmallPageDatabase::kPerInventory - 64);
    while (database.madeReady(1) < SmallPageDatabase::kPerInventory) database.addBlobs(1);
    ASSERT_FALSE(database.nextInventoryTaken(1));
    ASSERT_EQ(database.page(2 * SmallPageDatabase::kPerInventory - 1), QByteArray(SmallPageDatabase::kPageSize, '\0'));
    EXPECT_EQ(db::DatabaseFile::check(database.params.path).verdict, Verdict::Unknown);

    // Once the engine has written it, the database is whole again.
    while (database.madeReady(2) == 0) database.addBlobs(1);
    EXPECT_EQ(db::DatabaseFile::check(database.params.path).verdict, Verdict::Whole);
    // A zeroed inventory the one before shows taken is damage.
    QFile second(database.second);
    ASSERT_TRUE(second.open(QIODevice::ReadWrite));
    ASSERT_TRUE(second.seek((2 * SmallPageDatabase::kPerInventory - 1 - database.start + 1) * SmallPageDatabase::kPageSize));
    second.write(QByteArray(SmallPageDatabase::kPageSize, '\0'));
    second.close();
    EXPECT_EQ(db::DatabaseFile::check(database.params.path).verdict, Verdict::Damaged);
}
