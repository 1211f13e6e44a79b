/*
 * Reads a period's transactions from the bank's interface. The token and base address come from
 * the firm's settings with fixed defaults, url builds the period's address, and NactiFioAPI checks
 * its input, downloads the CSV and strips the token out of any failure text before handing it
 * back.
 */
#include "money/bank/FioApi.h"

#include <QUrl>

#include "core/dbhelpers/TSyI.h"
#include "money/statements/Tobj_bank_vypisy.h"
#include "platform/net/HttpDownload.h"

QString FioApi::token(TSyI& settings) { return settings.GetValue(tokenKey(), defaultToken()); }

QString FioApi::baseUrl(TSyI& settings) { return settings.GetValue(urlKey(), defaultUrl()); }

void FioApi::setToken(TSyI& settings, const QString& token) { settings.SetValue(tokenKey(), token); }

QString FioApi::url(const QString& baseUrl, const QString& token, const QDate& from, const QDate& to) {
    QString base = baseUrl;
    while (base.endsWith(u'/')) base.chop(1);
    return base + QStringLiteral("/periods/") + QString::fromLatin1(QUrl::toPercentEncoding(token)) +
           u'/' + from.toString(QStringLiteral("yyyy-MM-dd")) + u'/' +
           to.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("/transactions.csv");
}

std::optional<QByteArray> FioApi::NactiFioAPI(const QString& baseUrl, const QString& token,
                                              const QDate& from, const QDate& to, QString& error) {
    error.clear();
    // A blank token fails here, before any transfer is tried.
    if (token.trimmed().isEmpty()) {
        error = QStringLiteral("Není nastaven přístupový token FIO API");
        return std::nullopt;
    }
    // Equal dates are one day; a reversed range such as 10.3. to 1.3. is refused.
    if (!from.isValid() || !to.isValid() || from > to) {
        error = QStringLiteral("Neplatné období");
        return std::nullopt;
    }
    const HttpDownload::Result r = HttpDownload::get(url(baseUrl, token, from, to),
                                                     Tobj_bank_vypisy::kMaxFileSize, 60, true);
    if (r.status == HttpDownload::Status::Ok) return r.data;
    QString why = r.error;
    // The address holds the token: it is cut out of whatever the transfer said.
    why.replace(token, QStringLiteral("***"));
    // The address carries the encoded form, which can differ from the raw token, so both are
    // masked.
    why.replace(QString::fromLatin1(QUrl::toPercentEncoding(token)), QStringLiteral("***"));
    // With no text from the transfer, e.g. code 404, the message is "Chyba přenosu (HTTP 404)".
    error = why.isEmpty() ? QStringLiteral("Chyba přenosu (HTTP %1)").arg(r.httpCode) : why;
    return std::nullopt;
}
