#pragma once

#include <QString>

#include <functional>

#include "platform/db/Database.h"

namespace db {

// Firebird's own backup and restore through the services manager of the OO API: in process
// for a local database file (the embedded engine), through the server for "host:path" (the
// backup then streams to this computer). A backup is a consistent snapshot taken while the
// database stays in use; nothing is detached. Failures throw db::Error with the engine's text.
class ServiceManager {
public:
    // Each line of the engine's report; return false to stop waiting (the run goes on).
    using Progress = std::function<void(const QString& line)>;

    // Writes the backup of the database into the local file `backupFile`.
    static void backup(const ConnectParams& database, const QString& backupFile,
                       const Progress& progress = {});
    // A restore whose engine says nothing for this long is taken as hanging.
    static constexpr int kRestoreSilenceSeconds = 900;

    // Restores the backup into a new database file, which must not exist yet (a local path;
    // the embedded engine). Any error in the engine's report (a damaged or cut backup) fails
    // the restore and removes the partial file; so does an engine silent for longer than
    // `silenceLimitSeconds`, said as a restore that did not finish in time.
    static void restore(const QString& backupFile, const ConnectParams& target,
                        const Progress& progress = {},
                        int silenceLimitSeconds = kRestoreSilenceSeconds);
    // A line of the restore's report that says it failed.
    static bool isRestoreError(const QString& line);
};

}  // namespace db
