#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>

#include <optional>

class TSyI;

// "FIO API": the transactions of a period read from the bank's interface as the bank's CSV
// (the layout "FIO | CSV (API)" decodes). The access token is a firm setting (SYSTEMINFO_F,
// "QWMPZ4" until the firm sets its own); it is never written into a message, a protocol or a
// log, and the wizard shows it masked.
class FioApi {
public:
    static QString tokenKey() { return QStringLiteral("FIO_API_TOKEN"); }
    static QString defaultToken() { return QStringLiteral("QWMPZ4"); }
    static QString urlKey() { return QStringLiteral("FIO_API_URL"); }
    static QString defaultUrl() { return QStringLiteral("https://fioapi.fio.cz/v1/rest"); }

    // The firm's settings (their defaults when unset).
    static QString token(TSyI& settings);
    static QString baseUrl(TSyI& settings);
    static void setToken(TSyI& settings, const QString& token);

    // The address of a period; the token is percent-encoded, so it stays one path segment.
    static QString url(const QString& baseUrl, const QString& token, const QDate& from, const QDate& to);
    // Reads the period's statement (at most the reader's file size); nothing with the reason
    // in `error`, in which the token never appears.
    static std::optional<QByteArray> NactiFioAPI(const QString& baseUrl, const QString& token,
                                                 const QDate& from, const QDate& to, QString& error);
};
