/*
 * Fills a ModuleMenuEnv from the running program's globals. The databases are set only while DM1
 * exists and the user fields only while Obj_user exists, so without them those stay null, empty
 * and non-supervisor.
 */
#include "shell/mainwindow/ModuleMenuEnv.h"

#include "core/startup/ProgramState.h"
#include "core/startup/TDM1.h"
#include "shell/users/Tobj_user.h"

ModuleMenuEnv ModuleMenuEnv::program() {
    ModuleMenuEnv env;
    if (DM1) {
        env.firm = &DM1->Database_firma;
        env.system = &DM1->Database_system;
    }
    env.stred = Akt_program.stred;
    env.sklad = Akt_program.sklad;
    env.firmName = Akt_program.nazevfirmy;
    env.year = Akt_program.rok;
    env.dumpDir = Akt_program.dumpdir;
    env.firmId = Akt_program.firma;
    if (Obj_user) {
        env.userId = Obj_user->ID_uzivatele;
        env.userName = Obj_user->Jmeno;
        env.lockHolder = Obj_user->Stanice;
        env.supervisor = Obj_user->Supervisor;
    }
    return env;
}
