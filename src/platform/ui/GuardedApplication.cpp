#include "platform/ui/GuardedApplication.h"

#include "platform/db/ActionUnit.h"
#include "platform/dialogs/DialogService.h"
#include "platform/dialogs/ErrorGuard.h"
#include "platform/net/HttpDownload.h"
#include "platform/ui/EntrySelection.h"
#include "platform/ui/ReadOnlyLook.h"

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

// A download still running on its own thread (the version check of a window already closed)
// is stopped before the process ends and tears down the libraries under it.
GuardedApplication::~GuardedApplication() { HttpDownload::stopAll(); }

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    // Each event the program handles is one action: it ends after the recovery below.
    const db::ActionUnit action;
    try {
        EntrySelection::apply(receiver, event);
        const bool handled = QApplication::notify(receiver, event);
        if (event->type() == QEvent::ReadOnlyChange) ReadOnlyLook::apply(receiver);
        return handled;
    } catch (const std::exception& e) {
        showLater(ErrorGuard::recover(e));
    } catch (...) {
        showLater(ErrorGuard::recoverUnknown());
    }
    return false;
}

void GuardedApplication::showLater(const QString& message) {
    // Not inside the failed event: the box runs its own loop, which would deliver events to
    // widgets still in the middle of it.
    QMetaObject::invokeMethod(
        this, [message] { DialogService::instance().error(message); }, Qt::QueuedConnection);
}
