#pragma once

#include <QString>
#include <QStringList>

class DialogService;

// Messages handed to the desktop's mail program through xdg-email (each value one argument,
// never a shell): the program shows the prepared message, and the user edits and sends it.
// A result of 0 means the mail program took the message; anything else is a failure: -1 when
// xdg-email cannot be started, otherwise its exit status (3: no mail program is set up,
// 4: the mail program failed, 1 and 2: a wrong argument or a missing attachment).

// One message with at most one attachment. A failure shows "Chyba v posílání mailu (<code>)."
// and names what the user can send by hand (the attachment and the address).
int SendMailMAPI(const QString& subject, const QString& body, const QString& attachment,
                 const QString& senderName, const QString& senderAddress,
                 const QString& recipientName, const QString& recipientAddress,
                 DialogService& dialogs);
// One message from "name=value" lines: "to", "subject", "body", "attachment0", "attachment1",
// ... (taken in order while the next is there). When the mail program cannot be reached it
// shows "Error while trying to send email" and returns the failure code (never 0).
int SendMailList(const QStringList& lines, DialogService& dialogs);
