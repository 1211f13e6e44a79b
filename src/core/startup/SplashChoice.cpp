/*
 * Lists the qualifying splash pictures of a folder and picks one with either an injected random
 * function or the global generator.
 */
#include "core/startup/SplashChoice.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QRandomGenerator>

QStringList SplashChoice::candidates(const QString& splashFolder) {
    QStringList files;
    // Unsorted: the order in which the file system lists the folder.
    QDirIterator it(splashFolder, {QStringLiteral("*.jpg")},
                    QDir::Files | QDir::Hidden | QDir::System);
    // The scan stops once kMaxCandidates files have passed the size test. Files that are too large
    // do not count toward that limit.
    while (it.hasNext() && files.size() < kMaxCandidates) {
        const QFileInfo info(it.next());
        if (info.size() < kMaxBytes) files << info.filePath();
    }
    return files;
}

QString SplashChoice::choose(const QString& splashFolder, const std::function<int(int)>& random) {
    const QStringList files = candidates(splashFolder);
    if (files.isEmpty()) return {};
    const int index = random ? random(int(files.size()))
                             : int(QRandomGenerator::global()->bounded(int(files.size())));
    // value() turns an index outside 0..size-1, returned by a custom random function, into an
    // empty string, which means the built-in picture.
    return files.value(index);
}
