/*
 * Opens the pick for one line column on F2 and returns the chosen value, or an empty string. A
 * picker set through picker() answers every field without a window. Otherwise the program's
 * ModuleOpener is required, and each field goes to its own pick.
 */
#include "documents/linedialogs/ui/LineFieldPicks.h"

#include "platform/db/Transaction.h"
#include "shell/mainwindow/ui/ModuleOpener.h"

std::function<QString(LineFieldPicks::Field)>& LineFieldPicks::picker() {
    static std::function<QString(Field)> p;
    return p;
}

QString LineFieldPicks::pick(Field field) {
    if (picker()) return picker()(field);
    ModuleOpener* opener = ModuleOpener::program();
    // Without a program window nothing is picked. For the unit, nothing is picked without a system
    // database either.
    if (!opener) return {};
    switch (field) {
        case Unit: {
            db::Database* system = ModuleOpener::programEnv().system;
            if (!system) return {};
            // The unit's code list is read from the system database in a transaction of its own.
            db::Transaction tx(*system);
            QString picked;
            // The chosen value is written into picked, which stays empty when nothing is chosen.
            ModuleOpener::VyberZCiselniku(*system, tx, QStringLiteral("MJ"), QStringLiteral("ks"),
                                          QStringLiteral("hodnota"), QStringLiteral("hodnota"),
                                          picked);
            return picked;
        }
        case Job:
            return opener->VyberZakazku();
        case CostAccount:
            return opener->VyberUcetNaklady();
        case RevenueAccount:
            return opener->VyberUcetVynosy();
    }
    return {};
}
