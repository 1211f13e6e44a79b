/*
 * Sends mail by running xdg-email through RunAndWait. Both entry points fill a MailMessage, and
 * run turns it into arguments and maps the outcome to one integer code. Only SendMailMAPI explains
 * failures at length, and it ignores the sender fields.
 */
#include "core/files/MailSend.h"

#include "core/files/FilesUtils.h"
#include "platform/dialogs/DialogService.h"
#include "platform/mail/MailMessage.h"

namespace {

// Returns 2 when the message yields no arguments, -1 when xdg-email did not start, 4 for a crash
// or timeout, and otherwise xdg-email's own exit code.
int run(const MailMessage& message, QString* why) {
    const QStringList args = message.xdgEmailArguments(why);
    if (args.isEmpty()) return 2;
    const RunResult result = RunAndWait(QStringLiteral("xdg-email"), args);
    if (!result.started) {
        if (why) *why = result.error;
        return -1;
    }
    if (result.crashed || result.timedOut) {
        if (why) *why = result.error;
        return 4;
    }
    return result.exitCode;
}

QString valueOf(const QStringList& lines, const QString& key) {
    for (const QString& line : lines) {
        // The first key matching without regard to case wins, and the value keeps its spaces:
        // "Subject = Hi" gives " Hi".
        const int eq = int(line.indexOf(u'='));
        if (eq > 0 && line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    }
    return {};
}

}  // namespace

int SendMailMAPI(const QString& subject, const QString& body, const QString& attachment,
                 const QString& senderName, const QString& senderAddress,
                 const QString& recipientName, const QString& recipientAddress,
                 DialogService& dialogs) {
    Q_UNUSED(senderName);
    Q_UNUSED(senderAddress);
    Q_UNUSED(recipientName);
    MailMessage message;
    message.to = recipientAddress.trimmed();
    message.subject = subject;
    message.body = body;
    if (!attachment.isEmpty()) message.attachments << attachment;
    QString why;
    const int code = run(message, &why);
    if (code != 0) {
        QString text = QStringLiteral("Chyba v posílání mailu (%1).").arg(code);
        // Codes -1 and 3 both read as no mail program set up; any other code adds run's reason
        // when there is one.
        if (code == -1 || code == 3)
            text += QStringLiteral("\nPoštovní program není v tomto počítači nastaven.");
        else if (!why.isEmpty())
            text += u'\n' + why;
        if (!attachment.isEmpty())
            text += QStringLiteral("\nSoubor ") + attachment + QStringLiteral(" pošlete prosím") +
                    (message.to.isEmpty() ? QString() : QStringLiteral(" na adresu ") + message.to) +
                    QStringLiteral(" jiným způsobem.");
        dialogs.error(text);
    }
    return code;
}

int SendMailList(const QStringList& lines, DialogService& dialogs) {
    MailMessage message;
    message.to = valueOf(lines, QStringLiteral("to")).trimmed();
    message.subject = valueOf(lines, QStringLiteral("subject"));
    message.body = valueOf(lines, QStringLiteral("body"));
    // Attachments are numbered from attachment0; the first missing or empty number ends the list,
    // so a gap hides any later ones.
    for (int n = 0;; ++n) {
        const QString file = valueOf(lines, QStringLiteral("attachment") + QString::number(n));
        if (file.isEmpty()) break;
        message.attachments << file;
    }
    const int code = run(message, nullptr);
    // Only the not-started case and code 3 show a message; other failures return silently.
    if (code == -1 || code == 3) dialogs.error(QStringLiteral("Error while trying to send email"));
    return code;
}
