#include "shell/masterdata/ContactLinks.h"

#include <QRegularExpression>

QString ContactLinks::first(const QString& field) {
    return field.section(QRegularExpression(QStringLiteral("[,;\\s]+")), 0, 0,
                         QString::SectionSkipEmpty);
}

QUrl ContactLinks::mail(const QString& field) {
    static const QRegularExpression address(QStringLiteral("^[^@\\s:/?#]+@[^@\\s:/?#]+$"));
    const QString a = first(field);
    if (!address.match(a).hasMatch()) return {};
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(a);
    return url;
}

QUrl ContactLinks::web(const QString& field) {
    QString a = first(field);
    if (a.isEmpty()) return {};
    if (!a.contains(QStringLiteral("://"))) a.prepend(QStringLiteral("http://"));
    const QUrl url(a, QUrl::StrictMode);
    const bool web =
        url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
    return url.isValid() && web && !url.host().isEmpty() ? url : QUrl();
}
