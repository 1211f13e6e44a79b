/*
 * Builds the system and firm template databases from the project's scripts, at most once per
 * process and once per script content across processes, then gives each fixture fresh copies in
 * its own temporary Data folder. The template paths live in a function-local static, so the first
 * TestDatabases constructed in a process does the build or the wait. Connections to the copies are
 * opened on first use and dropped by disconnect() or the destructor. pointProgramHere resets the
 * program's global state and points its paths and database user at the fixture folder.
 */
#include "support/TestDatabases.h"

#include "core/startup/ProgramPaths.h"
#include "core/startup/ProgramState.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

#include <stdexcept>

#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace {

// Template databases built from the real scripts. Creating them takes seconds (every
// metadata statement commits on its own), so they are kept beside the test program, keyed
// by the scripts' content, and shared by all test processes; a lock file lets one process
// build while the others wait.
struct Templates {
    QString system;
    QString firm;

    // The lock is held for the whole constructor, so a second process blocks in lock() until the
    // first has built and renamed both files; a lock file older than ten minutes is treated as
    // stale and taken over.
    Templates() {
        const QString dir = folder();
        QDir().mkpath(dir);
        system = QDir(dir).filePath(QStringLiteral("system.fdb"));
        firm = QDir(dir).filePath(QStringLiteral("firma.fdb"));
        QLockFile lock(QDir(dir).filePath(QStringLiteral("build.lock")));
        lock.setStaleLockTime(10 * 60 * 1000);
        if (!lock.lock()) throw std::runtime_error("cannot lock the template databases");
        build(system, [](const QString& path) {
            DatabaseStructure::createSystemDatabase(path, TestDatabases::sqlDir(),
                                                    TestDatabases::user(), QString());
        });
        build(firm, [](const QString& path) {
            DatabaseStructure::createDatabaseFromScript(path, script(QStringLiteral("firma.met")),
                                                        TestDatabases::user(), QString());
        });
    }

    static QString script(const QString& name) { return QDir(TestDatabases::sqlDir()).filePath(name); }

    // The folder name is the first 16 hex digits of a SHA-1 over both scripts, so editing either
    // script gives a new folder and a fresh build; a script that cannot be opened adds nothing to
    // the hash.
    static QString folder() {
        QCryptographicHash hash(QCryptographicHash::Sha1);
        for (const QString& name : {QStringLiteral("system.met"), QStringLiteral("firma.met")}) {
            QFile f(script(name));
            if (f.open(QIODevice::ReadOnly)) hash.addData(f.readAll());
        }
        return QCoreApplication::applicationDirPath() + QStringLiteral("/test-databases/") +
               QString::fromLatin1(hash.result().toHex().left(16));
    }

    template <typename Build>
    static void build(const QString& path, Build create) {
        // Building into a .part file and renaming only at the end means an interrupted build never
        // leaves a file under the final name; an existing final file counts as complete, and a
        // leftover .part is removed first.
        if (QFileInfo::exists(path)) return;
        const QString part = path + QStringLiteral(".part");
        QFile::remove(part);
        create(part);
        if (!QFile::rename(part, path)) throw std::runtime_error("cannot store a template database");
    }

    // Built on the first call; if the constructor throws, the static stays unbuilt and the next
    // call tries again.
    static const Templates& get() {
        static const Templates t;
        return t;
    }
};

// QFile::copy does not overwrite an existing target, so each copy needs a fresh folder; the copy
// is then made readable and writable by its owner, whatever rights the template had.
void copyFile(const QString& from, const QString& to) {
    if (!QFile::copy(from, to)) throw std::runtime_error("cannot copy a template database");
    QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
}

}  // namespace

TestDatabases::TestDatabases() {
    const Templates& t = Templates::get();
    QDir(folder()).mkpath(QStringLiteral("Data"));
    QDir(folder()).mkpath(QStringLiteral("DUMP"));
    copyFile(t.system, systemPath());
    copyFile(t.firm, firmPath());
}

TestDatabases::~TestDatabases() { disconnect(); }

QString TestDatabases::sqlDir() { return QStringLiteral(VORKA_SQL_DIR); }

int TestDatabases::year() { return QDate::currentDate().year(); }

QString TestDatabases::folder() const { return dir_.path(); }
QString TestDatabases::dataDir() const { return dir_.filePath(QStringLiteral("Data")); }
QString TestDatabases::dumpDir() const { return dir_.filePath(QStringLiteral("DUMP")); }

QString TestDatabases::systemPath() const {
    return QDir(dataDir()).filePath(QStringLiteral("System_data.gdb"));
}

QString TestDatabases::firmPath() const {
    return QDir(dataDir()).filePath(QStringLiteral("DEMO-%1.gdb").arg(year()));
}

db::ConnectParams TestDatabases::params(const QString& path) const {
    db::ConnectParams p;
    p.path = path;
    p.user = user();
    return p;
}

db::ConnectParams TestDatabases::systemParams() const { return params(systemPath()); }
db::ConnectParams TestDatabases::firmParams() const { return params(firmPath()); }

DatabaseStructureSettings TestDatabases::settings() const {
    DatabaseStructureSettings s;
    s.sqlDir = sqlDir();
    s.dumpDir = dumpDir();
    s.user = user();
    return s;
}

// Connects on the first call and returns the same object until disconnect(); a reference kept
// across disconnect() refers to a destroyed object.
db::Database& TestDatabases::system() {
    if (!system_) {
        system_ = std::make_unique<db::Database>();
        system_->connect(systemParams());
    }
    return *system_;
}

db::Database& TestDatabases::firm() {
    if (!firm_) {
        firm_ = std::make_unique<db::Database>();
        firm_->connect(firmParams());
    }
    return *firm_;
}

void TestDatabases::disconnect() {
    system_.reset();
    firm_.reset();
}

void TestDatabases::exec(db::Database& database, std::initializer_list<QString> statements) {
    for (const QString& sql : statements) {
        db::Transaction tx(database);
        db::Query q(database, tx);
        q.setSql(sql);
        q.execute();
        q.close();
        tx.commit();
    }
}

// Akt_program is cleared first so nothing from an earlier fixture survives; the SQL folder, dump
// folder and user are set after the base folders, which the reset would otherwise wipe.
void TestDatabases::pointProgramHere() const {
    Akt_program = {};
    InitProgramPaths(folder());
    SetBaseFolders();
    Akt_program.sqldir = sqlDir();
    Akt_program.dumpdir = dumpDir();
    Akt_program.dbuser = user();
}
