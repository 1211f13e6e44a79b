/*
 * Turns the text of a contact field into a mailto or http(s) URL. When the field holds several
 * entries, the user chooses one through the given Chooser. mail and web take the first entry and
 * return an empty QUrl when the text forms no such link. MailToAddress and OpenWebPage add the
 * messages and the choice on top of them.
 */
#include "shell/masterdata/ContactLinks.h"

#include <QRegularExpression>

#include "core/text/Strings.h"
#include "platform/dialogs/DialogService.h"

namespace {

const QString kSeparators = QStringLiteral(" ,;");

}  // namespace

QString ContactLinks::first(const QString& field) {
    return field.section(QRegularExpression(QStringLiteral("[,;\\s]+")), 0, 0,
                         QString::SectionSkipEmpty);
}

QUrl ContactLinks::mail(const QString& field) {
    // Requires exactly one at-sign, with neither side empty or holding whitespace, ":", "/", "?"
    // or "#".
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

QStringList ContactLinks::mailAddresses(const QString& field) {
    QStringList pieces, out;
    SplitToList(field, kSeparators, pieces);
    QString domain;
    for (const QString& piece : pieces) {
        if (piece.isEmpty()) continue;
        const qsizetype at = piece.indexOf(u'@');
        // The domain of the latest full address, such as "@firma.cz", is appended to the bare
        // pieces after it. A piece before any address gets no domain and stays as typed.
        if (at >= 0) {
            domain = piece.mid(at);
            out << piece;
        } else {
            out << piece + domain;
        }
    }
    return out;
}

QUrl ContactLinks::MailToAddress(const QString& field, DialogService& dialogs, const Chooser& choose) {
    const QString text = field.trimmed();
    if (text.isEmpty()) {
        dialogs.showMessage(QStringLiteral("Není zadána E-mailová adresa ! "));
        return {};
    }
    QString chosen = text;
    const QStringList addresses = mailAddresses(text);
    if (addresses.size() != 1 || addresses.first() != text) {
        const std::optional<QString> pick =
            choose ? choose(QStringLiteral("Vyberte E-mailovou adresu"), addresses) : std::nullopt;
        if (!pick || pick->trimmed().isEmpty()) return {};
        chosen = pick->trimmed();
    }
    if (!CheckEmail(chosen, dialogs)) return {};
    return mail(chosen);
}

QUrl ContactLinks::OpenWebPage(const QString& field, DialogService& dialogs, const Chooser& choose) {
    if (field.trimmed().isEmpty()) {
        dialogs.showMessage(QStringLiteral("Není zadána WWW stránka !"));
        return {};
    }
    QStringList pieces, addresses;
    SplitToList(field, kSeparators, pieces);
    for (const QString& p : pieces)
        if (!p.isEmpty()) addresses << p;
    // Without a chooser, returns an empty URL and shows no message.
    if (addresses.isEmpty() || !choose) return {};
    const std::optional<QString> pick = choose(QStringLiteral("Vyberte WWW prezentaci"), addresses);
    if (!pick || pick->trimmed().isEmpty()) return {};
    return web(pick->trimmed());
}
