#pragma once

#include <QFile>
#include <QTemporaryDir>

// A folder of stand-in programs put alone on the PATH for the test's life.
class FakePath {
public:
    FakePath() : oldPath_(qgetenv("PATH")) { qputenv("PATH", dir_.path().toLocal8Bit()); }
    ~FakePath() { qputenv("PATH", oldPath_); }
    // A program that writes each of its arguments on a line of `name`.out.
    void add(const QString& name) { addScript(name, "for a in \"$@\"; do echo \"$a\"; done > \"$0.out\"\n"); }
    // A program running the shell text `body`.
    void addScript(const QString& name, const QByteArray& body) {
        QFile f(dir_.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write("#!/bin/sh\n" + body);
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString output(const QString& name) const {
        QFile f(dir_.filePath(name + QStringLiteral(".out")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    QString path(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
    QByteArray oldPath_;
};
