#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// The rules of "Zjistit novou verzi": the version file (line 1 the newest version, line 2 its
// date, optional line 3 a download link) is fetched over https from the address set in
// VORKA.INI [Internet] VerzeURL (shipped empty), compared with the running version as plain
// text and reported in the window's colours. The link is kept only when it is https on the
// same host as the version file. Nothing is downloaded or started besides the small file.
class VersionCheck {
public:
    enum class Outcome {
        NotConfigured,
        Offline,
        ServerUnavailable,
        DownloadFailed,
        BadFile,
        Newer,
        Same,
        Older
    };
    struct Settings {
        QString versionUrl;    // [Internet] VerzeURL
        QString downloadPage;  // [Internet] CentrumStazeni (the maker's download centre when unset)
    };
    struct Result {
        Outcome outcome = Outcome::NotConfigured;
        QString netVersion = QStringLiteral("???");
        QString netDate = QStringLiteral("???");
        QString link;
        QString text;
        QString colour;  // "red", "blue", "green"
        QDateTime checked;
    };

    static QString runningVersion() { return QStringLiteral("2026.01a"); }
    static QString runningDate() { return QStringLiteral("12.12.2025"); }
    static Settings settings();

    // Judges a downloaded version file.
    static Result evaluate(const QString& running, const QByteArray& file, const QString& versionUrl);
    // The whole check (blocking: run it off the user-interface thread). Keeps its files in
    // `folder`: verze_VORKA_2011.now (the running version and date) and verze_VORKA_2011.net
    // (the downloaded file).
    static Result run(const Settings& settings, const QString& folder);
    // The link of line 3 when it is https on the version file's host, else "".
    static QString acceptedLink(const QString& link, const QString& versionUrl);
};
