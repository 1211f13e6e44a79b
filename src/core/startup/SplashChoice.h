#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Picks the start-up picture: among the first 101 files Splash/*.jpg (in the order the folder
// lists them) that are smaller than 150000 bytes, one at random with equal chance. An empty
// result means the built-in picture.
class SplashChoice {
public:
    static constexpr qint64 kMaxBytes = 150000;
    static constexpr int kMaxCandidates = 101;

    // The qualifying files of the folder, in listing order, at most kMaxCandidates.
    static QStringList candidates(const QString& splashFolder);
    // random(n) returns a number in 0..n-1; by default a generator seeded from the clock.
    static QString choose(const QString& splashFolder, const std::function<int(int)>& random = {});
};
