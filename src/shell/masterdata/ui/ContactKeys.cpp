#include "shell/masterdata/ui/ContactKeys.h"

#include <QDesktopServices>

#include "shell/masterdata/ContactLinks.h"
#include "shell/masterdata/ui/TZaznamPolozky.h"

void openContactsOnF2(TZaznamPolozky& record, const QString& mailField, const QString& webField) {
    auto open = [](const QUrl& url) {
        if (!url.isEmpty()) QDesktopServices::openUrl(url);
    };
    record.onF2(mailField,
                [&record, mailField, open] { open(ContactLinks::mail(record.value(mailField))); });
    record.onF2(webField,
                [&record, webField, open] { open(ContactLinks::web(record.value(webField))); });
}
