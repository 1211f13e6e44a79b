#pragma once

#include <QString>
#include <QStringList>

#include <functional>

#include "core/startup/StartupProgress.h"

class ConversionProgress;
class DialogService;
class TDM1;

// The start-up work of the main data module: program paths, [Data] of VORKA.INI, the system
// database (three tries), the program's folders and the structure check. Every step adds a
// progress line, shown on the start-up screen; the lines go to DUMP/StartUp_log.txt only
// after a successful start. Later steps of the start (the main window) add theirs through
// appendLine as well.
class StartupSequence : public StartupProgress {
public:
    using Wait = std::function<void(int milliseconds)>;
    using StructureCheck = std::function<void(TDM1&)>;

    static constexpr int kOpenAttempts = 3;
    static constexpr int kRetryDelayMs = 1000;

    StartupSequence(TDM1& dm, StartupProgress& progress, DialogService& dialogs,
                    Wait wait = sleepWait());

    // The window that shows an upgrade of the system database while it runs.
    void setConversionProgress(ConversionProgress* progress) { conversion_ = progress; }
    // Replaces the check and upgrade of the system database's structure that runs last.
    void setStructureCheck(StructureCheck check) { structureCheck_ = std::move(check); }

    // Runs the start-up from the folder of the executable. False when the program must end
    // (the system database could not be opened, is incomplete or could not be upgraded);
    // Ukoncit() tells the same
    // afterwards.
    bool run(const QString& exeFolder);

    void appendLine(const QString& line) override;
    bool Ukoncit() const { return ukoncit_; }
    const QStringList& lines() const { return lines_; }
    // Replaces DUMP/StartUp_log.txt with the lines; nothing is written after an aborted start.
    bool writeLog() const;

    // The farewell while the program ends: two lines with short pauses between them.
    static void farewell(StartupProgress& progress, const Wait& wait = sleepWait());
    // Sleeps the calling thread.
    static Wait sleepWait();

private:
    // A restore that a crash interrupted is finished or undone before any database opens;
    // what killed backups left in their folders goes.
    void finishInterruptedRestore();
    bool openSystemDatabase();
    // A system database that opens but lacks its tables or VERZE ends the start with the reason.
    bool checkSystemDatabase();
    void startTransaction();
    void createFolders();
    // An older system database is upgraded; when that fails the start ends with the reason.
    bool checkStructure();

    TDM1& dm_;
    StartupProgress& progress_;
    DialogService& dialogs_;
    Wait wait_;
    StructureCheck structureCheck_;
    ConversionProgress* conversion_ = nullptr;
    QStringList lines_;
    bool ukoncit_ = false;
};
