#pragma once

#include <QByteArray>
#include <QString>

// Downloads a small file over HTTPS (libcurl): certificates checked, https only (redirects
// too), time-outs and a size cap. Blocking: call it off the user-interface thread.
class HttpDownload {
public:
    enum class Status {
        Ok,
        Offline,   // the host could not be resolved or reached
        Failed,    // any other failure (a certificate, an HTTP status, a time-out)
        TooLarge,  // more than the cap
        Refused,   // not an https address
    };
    struct Result {
        Status status = Status::Failed;
        QByteArray data;
        QString error;
        long httpCode = 0;
    };

    // With `loopbackHttp` a plain http address of this computer (127.0.0.1, ::1, localhost)
    // is allowed as well: a local service, never a remote one.
    static Result get(const QString& url, qint64 maxBytes = 64 * 1024, int timeoutSeconds = 20,
                      bool loopbackHttp = false);
    static bool isLoopbackHttp(const QString& url);
    // An absolute https address with a host.
    static bool isHttps(const QString& url);
    // The address as messages show it: scheme, host, port and path, without the user, password,
    // query or fragment, which may carry a key.
    static QString shownAddress(const QString& url);
    // Stops the downloads still running (each ends within about a second) and waits for them
    // at most `waitMs`; a later get fails at once. The application calls it as it ends, so no
    // download thread is still inside the TLS library while the process takes it down.
    static void stopAll(int waitMs = 5000);
};
