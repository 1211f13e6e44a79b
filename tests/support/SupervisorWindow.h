#pragma once

#include <QAction>

#include <memory>

#include "core/login/SazbyDPH.h"
#include "core/startup/ProgramState.h"
#include "core/startup/TDM1.h"
#include "platform/ui/ActivationReturn.h"
#include "shell/mainwindow/ui/TFmain.h"
#include "shell/users/PasswordChange.h"
#include "shell/users/Tobj_user.h"
#include "support/RecordingDialogService.h"
#include "support/TestDatabases.h"

// The main window over the test databases, its login answered as the supervisor of the test
// firm, and the confirmation code answered by `confirmCode`. Header-only: for test programs
// that link the shell's windows.
class SupervisorWindow {
public:
    SupervisorWindow() {
        dbs.pointProgramHere();
        dm.Database_system.connect(dbs.systemParams());
        dm.startSystemTransaction();
        DM1 = &dm;
        window = std::make_unique<TFmain>();
        Fmain = window.get();
        window->setLoginOnShow(false);
        window->user()->setLoginPrompt([](const QStringList&) {
            return std::optional<Tobj_user::Credentials>({QStringLiteral("Supervisor"), QString()});
        });
        window->user()->setPasswordPrompt([](PasswordChange& change) {
            return change.apply(QString(), QStringLiteral("heslo1"), QStringLiteral("heslo1"));
        });
        window->services().setCodeConfirmation([this](const QString& warning) {
            codeWarnings << warning;
            using Answer = ConfirmationCode::Answer;
            return confirmCode ? Answer::Confirmed : wrongCode ? Answer::WrongCode : Answer::Cancelled;
        });
    }
    ~SupervisorWindow() {
        window.reset();
        Fmain = nullptr;
        Obj_dph().forget();
        DM1 = nullptr;
        Akt_program = {};
    }
    bool login() {
        window->show();
        return window->mnu_prihlaseniClick();
    }
    void trigger(const char* item) { window->menuAction(QString::fromLatin1(item))->trigger(); }

    // A window closed over another gives the keys back, as in the program.
    ActivationReturn activation;
    TestDatabases dbs;
    RecordingDialogService dialogs;
    TDM1 dm;
    std::unique_ptr<TFmain> window;
    QStringList codeWarnings;
    bool confirmCode = true;
    bool wrongCode = false;  // an unconfirmed code was copied wrong, not cancelled
};
