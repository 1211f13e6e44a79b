#pragma once

#include <QCoreApplication>
#include <QStringList>

#include <functional>

#include "platform/db/ActionUnit.h"
#include "platform/db/Transaction.h"
#include "platform/dialogs/ErrorGuard.h"
#include "support/RecordingDialogService.h"

// A user's action run as the program runs it: inside an event, under the application's guard
// with the program's recovery (the shared transaction taken back) and its check that the
// action left no writes there (a leftover fails the test). Says what the user was shown and
// whether the event loop went on to the next event.
struct GuardedRun {
    QStringList errors;  // the texts of the error and warning boxes
    bool loopWentOn = false;

    static GuardedRun run(const std::function<void()>& action, db::Transaction& shared,
                          RecordingDialogService& dialogs) {
        ErrorGuard::setRecovery([&shared](const QString&) {
            if (shared.isActive()) shared.rollbackRetaining();
        });
        db::Transaction* sharedBefore = db::ActionUnit::shared();
        db::ActionUnit::setShared(&shared);
        const qsizetype shownBefore = dialogs.shown().size();
        GuardedRun r;
        QMetaObject::invokeMethod(qApp, action, Qt::QueuedConnection);
        QMetaObject::invokeMethod(qApp, [&r] { r.loopWentOn = true; }, Qt::QueuedConnection);
        for (int i = 0; i < 10 && !r.loopWentOn; ++i) QCoreApplication::processEvents();
        QCoreApplication::processEvents();  // the message shown after the failed event
        ErrorGuard::setRecovery({});
        db::ActionUnit::setShared(sharedBefore);
        for (qsizetype i = shownBefore; i < dialogs.shown().size(); ++i) {
            const RecordingDialogService::Shown& s = dialogs.shown()[i];
            if (s.type == DialogType::Error || s.type == DialogType::Warning) r.errors << s.text;
        }
        return r;
    }
};
