#include "core/files/RunFolder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

namespace {

// A run locks its folder the moment after making it: a folder without its lock is taken for
// abandoned (a run killed in between) only when it is older than this.
constexpr int kUnlockedFreshSeconds = 600;

// A lock is taken from its holder only when the holder is gone from this computer: a long
// run (a large backup) is never taken for an abandoned one however old its lock is.
std::unique_ptr<QLockFile> holdIfFree(const QString& folder) {
    auto lock = std::make_unique<QLockFile>(RunFolder::lockPath(folder));
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) return nullptr;
    return lock;
}

}  // namespace

RunFolder::RunFolder(const QString& parent, const QString& prefix)
    : dir_(QDir(parent).filePath(prefix + QStringLiteral("-XXXXXX"))) {
    if (dir_.isValid()) lock_ = holdIfFree(dir_.path());
}

RunFolder::~RunFolder() = default;

void RunFolder::keep() {
    dir_.setAutoRemove(false);
    lock_.reset();
}

QString RunFolder::lockPath(const QString& folder) { return QDir(folder).filePath(QStringLiteral(".zamek")); }

bool RunFolder::removeAbandoned(const QString& parent, const QString& prefix) {
    bool held = false;
    const QDir dir(parent);
    for (const QString& name :
         dir.entryList({prefix + QStringLiteral("-??????")}, QDir::Dirs | QDir::Hidden | QDir::NoSymLinks)) {
        const QString folder = dir.filePath(name);
        const QFileInfo lockFile(RunFolder::lockPath(folder));
        if (!lockFile.exists() &&
            qAbs(QFileInfo(folder).lastModified().secsTo(QDateTime::currentDateTime())) < kUnlockedFreshSeconds) {
            held = true;
            continue;
        }
        std::unique_ptr<QLockFile> lock = holdIfFree(folder);
        if (!lock) {
            held = true;
            continue;
        }
        // Everything but the lock goes while it is held; the lock last, with the folder.
        for (const QFileInfo& entry :
             QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
            if (entry.fileName() == lockFile.fileName()) continue;
            if (entry.isDir() && !entry.isSymLink())
                QDir(entry.absoluteFilePath()).removeRecursively();
            else
                QFile::remove(entry.absoluteFilePath());
        }
        lock.reset();
        dir.rmdir(name);
    }
    return held;
}
