/*
 * Checks a MailMessage and builds the xdg-email argument list from it, refusing an address that is
 * not plain or an attachment that is not an existing file.
 */
#include "platform/mail/MailMessage.h"

#include <QFileInfo>

bool MailMessage::isPlainAddress(const QString& address) {
    // Because the address is passed last, a leading "-" could be taken as an option. There must be
    // exactly one "@" with text on both sides: "a@b" passes, while "@b" and "a@b@c" fail.
    if (address.isEmpty() || address.startsWith(u'-') || address.count(u'@') != 1 ||
        address.startsWith(u'@') || address.endsWith(u'@'))
        return false;
    for (const QChar c : address)
        if (c.isSpace() || c.category() == QChar::Other_Control || c == u'?' || c == u'&' ||
            c == u'%' || c == u'#' || c == u'/' || c == u':' || c == u',' || c == u';' ||
            c == u'<' || c == u'>' || c == u'"')
            return false;
    return true;
}

QStringList MailMessage::xdgEmailArguments(QString* why) const {
    auto refuse = [why](const QString& text) {
        if (why) *why = text;
        return QStringList();
    };
    QStringList args{QStringLiteral("--utf8")};
    if (!subject.isEmpty()) args << QStringLiteral("--subject") << subject;
    if (!body.isEmpty()) args << QStringLiteral("--body") << body;
    // Attachments are checked before the address, so `why` names the first missing file; each file
    // is passed as an absolute path.
    for (const QString& file : attachments) {
        const QFileInfo info(file);
        if (!info.isFile()) return refuse(QStringLiteral("Příloha neexistuje: ") + file);
        args << QStringLiteral("--attach") << info.absoluteFilePath();
    }
    if (!to.isEmpty()) {
        if (!isPlainAddress(to)) return refuse(QStringLiteral("Neplatná e-mailová adresa: ") + to);
        args << to;
    }
    return args;
}
