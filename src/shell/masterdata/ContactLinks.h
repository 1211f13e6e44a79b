#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

class DialogService;

// The links F2 opens from a contact field: a mail to an address of an e-mail field, a page
// of a web field, the user choosing when the field holds several. Only mailto and web (http,
// https) links come out, so a typed text never starts a program or opens a local file; an
// empty URL means nothing.
class ContactLinks {
public:
    // The link of the first address of a field.
    static QUrl mail(const QString& field);
    static QUrl web(const QString& field);

    // Asks the user to pick one line (caption, lines, the first preselected); nothing when
    // cancelled.
    using Chooser =
        std::function<std::optional<QString>(const QString& caption, const QStringList& lines)>;
    // "MailToAddress": one address opens at once; several are offered to choose from. A
    // piece without an at-sign takes the domain of the address before it
    // ("jan@firma.cz, eva" offers eva@firma.cz). An empty field or an address that is no
    // e-mail address is said.
    static QUrl MailToAddress(const QString& field, DialogService& dialogs, const Chooser& choose);
    // "OpenWebPage": the addresses are always offered, even a single one.
    static QUrl OpenWebPage(const QString& field, DialogService& dialogs, const Chooser& choose);
    // The addresses of an e-mail field as offered.
    static QStringList mailAddresses(const QString& field);

private:
    static QString first(const QString& field);
};
