/*
 * Fetches one resource over HTTPS into memory with libcurl, capped in size and time; plain HTTP is
 * allowed only to this computer, and only when the caller asks for it. get() checks the address
 * first, then runs a blocking transfer. Its write callback fills the result through a Sink, and
 * its progress callback aborts once stopAll() has set the shared stopping flag. The running
 * counter covers each get() past the address check, so stopAll() can wait for transfers in flight.
 * Failures come back as a Status and a Czech message, never as exceptions.
 */
#include "platform/net/HttpDownload.h"

#include <QRegularExpression>
#include <QUrl>

#include <QDeadlineTimer>
#include <QThread>

#include <atomic>
#include <curl/curl.h>
#include <mutex>

namespace {

struct Sink {
    QByteArray* data;
    qint64 max;
    bool tooLarge = false;
};

// Returning a count other than the bytes given makes libcurl abort the transfer; tooLarge lets
// get() tell this apart from other failures. Example: with a cap of 1000 and 900 bytes held, a
// 200-byte chunk makes 1100 and stops.
size_t writeChunk(char* ptr, size_t size, size_t count, void* userdata) {
    auto* sink = static_cast<Sink*>(userdata);
    const size_t n = size * count;
    if (sink->data->size() + qint64(n) > sink->max) {
        sink->tooLarge = true;
        return 0;  // stops the transfer
    }
    sink->data->append(ptr, qsizetype(n));
    return n;
}

// Shared by every thread that calls get(): stopping is set by stopAll() and never cleared.
std::atomic<bool> stopping{false};
std::atomic<int> running{0};

struct Running {
    Running() { ++running; }
    ~Running() { --running; }
};

// Runs during a transfer only because NOPROGRESS is switched off below; a nonzero return makes
// libcurl abort the transfer.
int stopWhenAsked(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return stopping ? 1 : 0;
}

void initOnce() {
    static std::once_flag once;
    // call_once keeps concurrent first calls from running the global init twice.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

bool HttpDownload::isHttps(const QString& url) {
    for (const QChar c : url)
        if (c.isSpace() || c.category() == QChar::Other_Control) return false;
    const QUrl u(url, QUrl::StrictMode);
    return u.isValid() && u.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 &&
           !u.host().isEmpty();
}

bool HttpDownload::isLoopbackHttp(const QString& url) {
    for (const QChar c : url)
        if (c.isSpace() || c.category() == QChar::Other_Control) return false;
    const QUrl u(url, QUrl::StrictMode);
    const QString host = u.host().toLower();
    return u.isValid() && u.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0 &&
           (host == u"127.0.0.1" || host == u"::1" || host == u"localhost");
}

QString HttpDownload::shownAddress(const QString& url) {
    const QUrl u(url, QUrl::TolerantMode);
    if (u.isValid())
        return u.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
    // Not an address Qt can take apart: what comes before a query or fragment, without
    // anything up to an "@" of the authority.
    QString shown = url.left(url.indexOf(QRegularExpression(QStringLiteral("[?#]"))));
    const qsizetype authority = shown.indexOf(QStringLiteral("://"));
    const qsizetype start = authority < 0 ? 0 : authority + 3;
    const qsizetype end = shown.indexOf(u'/', start);
    const qsizetype at = shown.lastIndexOf(u'@', end < 0 ? -1 : end);
    if (at >= start) shown.remove(start, at + 1 - start);
    return shown;
}

HttpDownload::Result HttpDownload::get(const QString& url, qint64 maxBytes, int timeoutSeconds,
                                       bool loopbackHttp) {
    Result result;
    const bool local = loopbackHttp && isLoopbackHttp(url);
    if (!isHttps(url) && !local) {
        result.status = Status::Refused;
        result.error = QStringLiteral("Adresa není zabezpečená (https): ") + shownAddress(url);
        return result;
    }
    // The call is counted before the flag is read. Since stopAll() sets the flag before it reads
    // the counter, either this call sees the flag or stopAll() waits for it.
    const Running counted;
    if (stopping) {
        result.error = QStringLiteral("Program končí.");
        return result;
    }
    initOnce();
    CURL* curl = curl_easy_init();
    if (!curl) {
        result.error = QStringLiteral("Knihovnu libcurl nelze použít.");
        return result;
    }
    Sink sink{&result.data, maxBytes};
    char errorText[CURL_ERROR_SIZE] = {0};
    const QByteArray address = url.toUtf8();
    curl_easy_setopt(curl, CURLOPT_URL, address.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, local ? "http,https" : "https");
    // A service of this computer is reached directly, never through a proxy.
    if (local) curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
    // Redirects may lead only to https, even from an allowed loopback http address.
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 3L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, long(qMin(timeoutSeconds, 10)));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, long(timeoutSeconds));
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // Refuses up front a body whose announced size exceeds the cap; a body of unknown size is
    // caught by writeChunk.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(maxBytes));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeChunk);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "V-ORKA SQL");
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, stopWhenAsked);
    const CURLcode code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.httpCode);
    curl_easy_cleanup(curl);

    if (code == CURLE_OK && result.httpCode == 200) {
        result.status = Status::Ok;
        return result;
    }
    // Data is kept only for a complete 200 answer; anything received otherwise is dropped.
    result.data.clear();
    if (sink.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        result.status = Status::TooLarge;
        result.error = QStringLiteral("Stažený soubor je větší než %1 bajtů.").arg(maxBytes);
    } else if (code == CURLE_COULDNT_RESOLVE_HOST || code == CURLE_COULDNT_CONNECT ||
               code == CURLE_COULDNT_RESOLVE_PROXY) {
        result.status = Status::Offline;
        result.error = QString::fromUtf8(errorText[0] ? errorText : curl_easy_strerror(code));
    } else if (code == CURLE_OK) {
        result.status = Status::Failed;
        result.error = QStringLiteral("Server odpověděl kódem %1.").arg(result.httpCode);
    } else {
        result.status = Status::Failed;
        result.error = QString::fromUtf8(errorText[0] ? errorText : curl_easy_strerror(code));
    }
    return result;
}

void HttpDownload::stopAll(int waitMs) {
    stopping = true;
    // Polls every 10 ms until each counted get() has returned or waitMs has passed; transfers
    // still running after that are not waited for.
    const QDeadlineTimer deadline(waitMs);
    while (running > 0 && !deadline.hasExpired()) QThread::msleep(10);
}
