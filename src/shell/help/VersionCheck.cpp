/*
 * Runs the new-version check. run validates the configured address, downloads the version file
 * with HttpDownload, tells a missing connection from a down server by a name lookup, writes the
 * running version and the downloaded bytes to two files in the given folder, and passes the bytes
 * to evaluate. evaluate splits them into trimmed lines, needs at least two, accepts an optional
 * third line as a link through acceptedLink, and orders the versions by plain string comparison.
 * Every failure is built by failure(), which adds red text and the time of the check.
 */
#include "shell/help/VersionCheck.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QUrl>

#include <netdb.h>

#include "core/files/IniFile.h"
#include "core/startup/ProgramPaths.h"
#include "platform/net/HttpDownload.h"

namespace {

// Each line is cut to this many characters, which bounds the version, date and link texts kept in
// the result.
constexpr int kMaxLine = 200;

VersionCheck::Result failure(VersionCheck::Outcome outcome, const QString& text) {
    VersionCheck::Result r;
    r.outcome = outcome;
    r.text = text;
    r.colour = QStringLiteral("red");
    r.checked = QDateTime::currentDateTime();
    return r;
}

// Whether the name of the host resolves: a host that resolves but cannot be reached is a
// server that is down, not a computer without a connection.
bool hostKnown(const QString& host) {
    if (host.isEmpty()) return false;
    addrinfo* found = nullptr;
    // No hints are passed, so any address family counts; only the status matters, and the returned
    // list is freed at once.
    const int error = getaddrinfo(host.toUtf8().constData(), nullptr, nullptr, &found);
    if (found) freeaddrinfo(found);
    return error == 0;
}

}  // namespace

VersionCheck::Settings VersionCheck::settings() {
    const IniFile ini(IniFilePath());
    return {ini.readString(QStringLiteral("Internet"), QStringLiteral("VerzeURL"), {}).trimmed(),
            ini.readString(QStringLiteral("Internet"), QStringLiteral("CentrumStazeni"),
                           QStringLiteral("https://www.v-orka.cz/v-orka/download"))
                .trimmed()};
}

QString VersionCheck::acceptedLink(const QString& link, const QString& versionUrl) {
    // Only https links are kept, and the hosts are compared ignoring case, so a link on the same
    // host written in other letter case is still accepted; another host gives an empty string.
    if (!HttpDownload::isHttps(link)) return {};
    return QUrl(link).host().compare(QUrl(versionUrl).host(), Qt::CaseInsensitive) == 0 ? link : QString();
}

VersionCheck::Result VersionCheck::evaluate(const QString& running, const QByteArray& file,
                                            const QString& versionUrl) {
    QStringList lines;
    // The line is taken by value so that trimming can change it; trimming also removes the '\r' of
    // files with CRLF line ends.
    for (QByteArray line : file.split('\n')) {
        line = line.trimmed();
        lines << QString::fromUtf8(line).left(kMaxLine);
    }
    while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    if (lines.size() < 2)
        return failure(Outcome::BadFile, QStringLiteral("Staženo info - ale soubor nemá požadovanou strukturu"));
    Result r;
    r.checked = QDateTime::currentDateTime();
    r.netVersion = lines[0];
    r.netDate = lines[1];
    if (lines.size() > 2) r.link = acceptedLink(lines[2], versionUrl);
    // Case-sensitive comparison of code units: "2026.02" is newer than "2026.01a" because '2' >
    // '1', while "2026.01" counts as older than "2026.01a" because the shorter prefix sorts first.
    const int order = QString::compare(r.netVersion, running, Qt::CaseSensitive);
    if (order > 0) {
        r.outcome = Outcome::Newer;
        r.text = QStringLiteral("Byla nalezena aktualizace. doporučujeme aktualizaci");
        r.colour = QStringLiteral("blue");
    } else if (order == 0) {
        r.outcome = Outcome::Same;
        r.text = QStringLiteral("Máte aktuální verzi - žádná akce");
        r.colour = QStringLiteral("green");
    } else {
        r.outcome = Outcome::Older;
        r.text = QStringLiteral("Máte novější verzi než na netu :)  žádná akce");
        r.colour = QStringLiteral("green");
    }
    return r;
}

VersionCheck::Result VersionCheck::run(const Settings& settings, const QString& folder) {
    if (settings.versionUrl.isEmpty())
        return failure(Outcome::NotConfigured,
                       QStringLiteral("Adresa informací o nových verzích není nastavena "
                                      "(VORKA.INI, [Internet] VerzeURL)."));
    // Checked before any network access; a non-https address is refused, and the message quotes
    // its shown form.
    if (!HttpDownload::isHttps(settings.versionUrl))
        return failure(Outcome::DownloadFailed,
                       QStringLiteral("Adresa informací o nových verzích musí být https: ") +
                           HttpDownload::shownAddress(settings.versionUrl));
    // The download is the connection test: the local files change only once it reached the
    // server.
    const HttpDownload::Result got = HttpDownload::get(settings.versionUrl, 4096, 20);
    // Only the Offline status reaches the name lookup; a host that resolves means the server
    // itself did not answer.
    if (got.status == HttpDownload::Status::Offline)
        return hostKnown(QUrl(settings.versionUrl).host())
                   ? failure(Outcome::ServerUnavailable,
                             QStringLiteral("Server s informacemi o nových verzích není dostupný: ") +
                                 HttpDownload::shownAddress(settings.versionUrl))
                   : failure(Outcome::Offline, QStringLiteral("Je potřeba být připojený k internetu"));
    // Every status other than Offline gets here, so the .now file is refreshed even when the
    // download then fails with another status.
    QDir().mkpath(folder);
    {
        // QSaveFile writes to a temporary file and replaces the target only on commit, so an
        // interrupted write leaves the old file; if opening fails, the file is skipped without a
        // message.
        QSaveFile now(folder + QStringLiteral("/verze_VORKA_2011.now"));
        if (now.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
            now.write((runningVersion() + QStringLiteral("\r\n") + runningDate() + QStringLiteral("\r\n")).toUtf8());
            now.commit();
        }
    }
    const QString netFile = folder + QStringLiteral("/verze_VORKA_2011.net");
    // The old .net file is removed before the status test, so a failed download leaves no earlier
    // copy behind.
    QFile::remove(netFile);
    if (got.status != HttpDownload::Status::Ok)
        return failure(Outcome::DownloadFailed,
                       QStringLiteral("Nepodařilo se stáhnout informace o nových verzích na netu"));
    QSaveFile net(netFile);
    if (net.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        net.write(got.data);
        net.commit();
    }
    // evaluate reads the received bytes, not the saved file, so a failed save does not change the
    // result.
    return evaluate(runningVersion(), got.data, settings.versionUrl);
}
