#include "shell/masterdata/ui/ContactKeys.h"

#include "shell/masterdata/ContactLinks.h"
#include "shell/masterdata/ui/TZaznamPolozky.h"
#include "core/files/DesktopPrograms.h"
#include "platform/dialogs/DialogService.h"

void openContactsOnF2(TZaznamPolozky& record, const QString& mailField, const QString& webField) {
    auto open = [](const QUrl& url) {
        if (!url.isEmpty()) ShellOpen(url.toString(QUrl::FullyEncoded), &DialogService::instance());
    };
    record.onF2(mailField,
                [&record, mailField, open] { open(ContactLinks::mail(record.value(mailField))); });
    record.onF2(webField,
                [&record, webField, open] { open(ContactLinks::web(record.value(webField))); });
}
