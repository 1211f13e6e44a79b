#pragma once

#include <QString>
#include <QStringList>

// One message handed to the desktop's mail program (xdg-email), which shows it for the user
// to edit and send: nothing is sent without the user.
struct MailMessage {
    QString to;  // one address, may be empty (the user fills it in)
    QString subject;
    QString body;
    QStringList attachments;  // local files

    // The argument vector of xdg-email: each value a separate argument, the address last.
    // Empty (nothing to start) when the address is not a plain address or an attachment is
    // not an existing file, with the reason in `why`.
    QStringList xdgEmailArguments(QString* why = nullptr) const;
    // A plain address: one "@", no blanks, controls, "?", "&", "%" or leading "-".
    static bool isPlainAddress(const QString& address);
};
