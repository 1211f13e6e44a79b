/*
 * Registers an F2 handler on each of the two fields of the record window. Each handler reads its
 * field when the key is pressed and asks ContactLinks for a URL, letting it offer choices in a
 * TDVolba list over the record. A non-empty result is opened on the desktop.
 */
#include "shell/masterdata/ui/ContactKeys.h"

#include "shell/masterdata/ContactLinks.h"
#include "shell/masterdata/ui/TZaznamPolozky.h"
#include "core/dialogs/ui/TDVolba.h"
#include "core/files/DesktopPrograms.h"
#include "platform/dialogs/DialogService.h"

void openContactsOnF2(TZaznamPolozky& record, const QString& mailField, const QString& webField) {
    auto open = [](const QUrl& url) {
        if (!url.isEmpty()) ShellOpen(url.toString(QUrl::FullyEncoded), &DialogService::instance());
    };
    const ContactLinks::Chooser choose = [&record](const QString& caption, const QStringList& lines) {
        return TDVolba::pickLine(DialogService::instance(), &record, caption, lines);
    };
    // The record is captured by reference, so it must outlive its own handlers.
    record.onF2(mailField, [&record, mailField, open, choose] {
        open(ContactLinks::MailToAddress(record.value(mailField), DialogService::instance(), choose));
    });
    record.onF2(webField, [&record, webField, open, choose] {
        open(ContactLinks::OpenWebPage(record.value(webField), DialogService::instance(), choose));
    });
}
