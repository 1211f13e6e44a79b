#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

#include "core/files/RunResult.h"

// File helpers, date-stamped file names and starting other programs.

// Replaces $R (year), $MM/$M (month), $DD/$D (day), $HH/$H (hour), $NN/$N (minute),
// $SS/$S (second) and $LLL/$L (millisecond) by the moment's values; the two- and three-digit
// forms keep leading zeros. A "$" that begins none of them stays.
QString ExpandDateTemplate(const QString& pattern, const QDateTime& moment);
// False, leaving the target alone, when the target exists or the copy fails.
bool CopyFileNoOverwrite(const QString& source, const QString& target);
// Copies the files of `sourceFolder` that match `mask` (e.g. "*.txt") into `targetFolder`,
// keeping files that exist there; returns how many were copied. `failed` (when given) gets
// the source files that were not copied although the target had no such file.
int CopyFilesByMask(const QString& sourceFolder, const QString& targetFolder, const QString& mask,
                    QStringList* failed = nullptr);
// The path without double quotes (there are no short names to look up).
QString GetShortPath(const QString& path);
enum class FileUse {
    Free,        // no such file, or one this process may write and no process locks
    Unwritable,  // it cannot be opened for writing (rights, a read-only or immutable file)
    Locked,      // another process holds a lock on it
};
FileUse FileUseOf(const QString& file);
// True when the file exists and cannot be opened for writing or another process holds a lock.
bool IsFileInUse(const QString& file);
// When the file is not in use: creates it or empties it and returns true.
bool TryRewriteFile(const QString& file);
// Deletes the files directly in the folder (not its subfolders); failures are ignored.
void DeleteFolderFiles(const QString& folder);
// Deletes the folder with everything in it as far as possible; links are removed, not followed.
void DeleteFolderTree(const QString& folder);

// Special folders (numbered as the Windows folder ids the callers know).
enum class SpecialFolder { Desktop = 0, Documents = 5 };
// The folder's path, or "" when the system has none.
QString SpecialFolderPath(SpecialFolder folder);
// The current user's own folder for temporary, clipboard and log files; created when missing
// and readable by the user alone. "" when it cannot be made.
QString PrivateUserFolder();
// "Hotovo" naming the file written and its folder, as the end of an export says it.
QString WrittenFileMessage(const QString& path);
// The lines "Soubor: <name>" and "Složka: <folder>" of a written file.
QString FileAndFolderLines(const QString& path);
// Text and CSV files read whole are refused above this size.
inline constexpr qint64 kMaxReadFileBytes = 64LL * 1024 * 1024;
// The whole file when it can be opened and is at most `maxBytes` long; otherwise nothing, with
// the reason in `error`.
std::optional<QByteArray> ReadFileLimited(const QString& path, QString& error,
                                          qint64 maxBytes = kMaxReadFileBytes);
// The largest file that may be read whole when each of its bytes takes `memoryPerByte` bytes
// of memory once read and split: the memory the system can still give (free memory with the
// reclaimable caches), shared out that way.
qint64 MemoryFitLimit(int memoryPerByte);
// Writes the file whole: under a temporary name beside it, renamed to it when every byte is
// written. "" on success, else the reason (the file then as it was; a full disk said as
// such).
QString WriteFileWhole(const QString& path, const QByteArray& data);
// Creates the folder with its missing parents; true when it exists afterwards.
bool ForceFolder(const QString& path);

// Starts `program` with `arguments` (never through a shell). Linux has no elevation: the
// program is started plainly. timeoutMs 0: do not wait. Otherwise wait at most timeoutMs,
// then kill it (exit code 0, timedOut set).
RunResult RunElevated(const QString& program, const QStringList& arguments,
                      const QString& workingFolder, int timeoutMs);
// Starts `program` and waits for its end, at most timeoutMs: the program is busy meanwhile
// (BusyScope), its windows painted and taking no input. A program still running then goes on
// by itself: started, not waited, timed out (not ok), the error saying so.
constexpr int kOutsideProgramWaitMs = 60'000;
constexpr int kOutsideProgramSessionMs = 3'600'000;  // a program the user works in (an hour)
RunResult RunAndWait(const QString& program, const QStringList& arguments,
                     const QString& workingFolder = {}, int timeoutMs = kOutsideProgramWaitMs);
