#pragma once

#include <QFile>
#include <QString>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

// A file no process may open for writing while this lives: its write rights taken away and,
// for root (whom rights do not stop), its immutable attribute set. Both are undone at the end.
// held() is false when the file system allowed neither (the test has nothing to check).
class UnwritableFile {
public:
    explicit UnwritableFile(const QString& path) : path_(path), permissions_(QFile::permissions(path)) {
        QFile::setPermissions(path_, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        if (!writable()) return;
        immutable_ = setImmutable(true);
    }
    ~UnwritableFile() {
        if (immutable_) setImmutable(false);
        QFile::setPermissions(path_, permissions_);
    }
    UnwritableFile(const UnwritableFile&) = delete;
    UnwritableFile& operator=(const UnwritableFile&) = delete;

    bool held() const { return !writable(); }

private:
    bool writable() const {
        const int fd = ::open(QFile::encodeName(path_).constData(), O_RDWR | O_CLOEXEC);
        if (fd >= 0) ::close(fd);
        return fd >= 0;
    }
    bool setImmutable(bool on) const {
        const int fd = ::open(QFile::encodeName(path_).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return false;
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
            done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return done;
    }

    QString path_;
    QFile::Permissions permissions_;
    bool immutable_ = false;
};
