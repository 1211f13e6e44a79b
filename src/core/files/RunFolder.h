#pragma once

#include <QString>
#include <QTemporaryDir>

#include <memory>

class QLockFile;

// The working folder of one run (a backup, a restore): "<parent>/<prefix>-XXXXXX", held by a
// lock file inside while the run lives and removed with it. A run that is killed leaves its
// folder behind; `removeAbandoned` removes such folders and spares those a running program
// holds, on this computer or another one sharing the folder, and those just made (a folder is
// locked the moment after it is made: one without its lock is abandoned only when old).
class RunFolder {
public:
    RunFolder(const QString& parent, const QString& prefix);
    ~RunFolder();
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;

    // False when the folder could not be made or held.
    bool isValid() const { return lock_ != nullptr; }
    QString path() const { return dir_.path(); }
    QString filePath(const QString& name) const { return dir_.filePath(name); }
    // Leaves the folder in place and no longer held (its files are handed to someone else).
    void keep();

    // Removes the folders "<prefix>-XXXXXX" of `parent` whose run has ended. True when some
    // folder is still held by a running program.
    static bool removeAbandoned(const QString& parent, const QString& prefix);

    // The lock file inside a run's folder.
    static QString lockPath(const QString& folder);

private:
    QTemporaryDir dir_;
    std::unique_ptr<QLockFile> lock_;
};
