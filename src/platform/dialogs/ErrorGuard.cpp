#include "platform/dialogs/ErrorGuard.h"

#include <QtGlobal>

#include "platform/db/Error.h"
#include "platform/dialogs/BusyScope.h"
#include "platform/dialogs/DialogService.h"

namespace {

ErrorGuard::Recovery& recovery() {
    static ErrorGuard::Recovery r;
    return r;
}

QString recoverWith(const QString& message) {
    qCritical("%s", qPrintable(message));
    // An error in an event a running action let through leaves the action's unit alone: the
    // action commits it or takes it back itself.
    if (BusyScope::pumping()) return message;
    // A recovery that fails itself (the connection is gone) must not end the program either.
    try {
        if (recovery()) recovery()(message);
    } catch (const std::exception& e) {
        qCritical("%s", e.what());
    } catch (...) {
        qCritical("recovery failed");
    }
    return message;
}

}  // namespace

void ErrorGuard::setRecovery(Recovery r) { recovery() = std::move(r); }

QString ErrorGuard::heldRowsText() {
    return QStringLiteral("Záznamy, které funkce mění, právě upravuje jiný uživatel - funkce "
                          "nebyla dokončena. Zkuste to znovu později.");
}

QString ErrorGuard::message(const std::exception& error) {
    if (const auto* dbError = dynamic_cast<const db::Error*>(&error)) {
        // Rows another workstation holds: said in words, the database's text below.
        if (dbError->isUpdateConflict()) return heldRowsText() + u'\n' + dbError->message();
        return dbError->message();
    }
    return QStringLiteral("Funkci nelze dokončit.\n") + QString::fromUtf8(error.what());
}

QString ErrorGuard::recover(const std::exception& error) { return recoverWith(message(error)); }

QString ErrorGuard::recoverUnknown() {
    return recoverWith(QStringLiteral("Funkci nelze dokončit: neznámá chyba."));
}

void ErrorGuard::handle(const std::exception& error, DialogService& dialogs) {
    dialogs.error(recover(error));
}
