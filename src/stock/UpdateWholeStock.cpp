/*
 * Runs the whole-stock recount and the stocktaking for a cost centre and warehouse, and turns
 * their results into text files in a dump folder. UpdateWholeStock builds a header, sets the
 * unfinished marker in the system key/value store before the recount and clears it only after a
 * clean finish, then appends counts, unreadable links and error or stop notes before writing the
 * log. RunInventory runs the stocktaking and saves its fault list. Both show unreadable links on
 * the main window's status line and fill the returned file path only when writeLog succeeded.
 */
#include "stock/UpdateWholeStock.h"

#include <QDateTime>
#include <QDir>
#include <QSaveFile>

#include "core/dbhelpers/SystemInfo.h"
#include "core/files/SafeFileName.h"
#include "core/startup/MainWindowLink.h"
#include "platform/text/DateText.h"
#include "stock/StockUpdate.h"

namespace {

// QSaveFile writes to a temporary file and replaces the target only on commit, so a failed write
// leaves any earlier file untouched. Lines are joined with CR LF and one more CR LF ends the file;
// an empty list yields a file holding just CR LF.
bool writeLog(const QString& path, const QStringList& lines) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return false;
    file.write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    return file.commit();
}

}  // namespace

bool WriteStockReport(const QString& path, const QStringList& lines) {
    return writeLog(path, lines);
}

InventoryRun RunInventory(db::Database& firm, const QString& stred, const QString& sklad,
                          const QDate& from, const QDate& to, const QString& dumpDir,
                          TwoBarProgress* progress) {
    InventoryRun run;
    // Inventura does all the work and reports progress through progress, which may be null.
    run.result = TObj_sklad_aktualizace::Inventura(firm, stred, sklad, from, to, progress);
    if (!run.result.unreadable.isEmpty())
        MainWindowLink::instance().showStatus(UnreadableLinksStatus(run.result.unreadable));
    const QString path = QDir(dumpDir).filePath(QStringLiteral("Závady inventura.txt"));
    // The result is returned whether or not the fault list could be saved; run.file stays empty on
    // failure.
    if (writeLog(path, run.result.faults)) run.file = path;
    return run;
}

std::optional<QDate> ParseDateLimit(const QString& text) { return DateText::parse(text); }

WholeStockLog UpdateWholeStock(db::Database& firm, const QString& stred, const QString& sklad,
                               std::optional<QDate> limit, const QString& firmName,
                               const QString& year, const QString& dumpDir,
                               TwoBarProgress* progress, int batchSize) {
    WholeStockLog log;
    // Seventy-four dashes frame the log: once after the header and once as the last line.
    const QString dashes(74, u'-');
    log.lines << QStringLiteral("Aktualizace skladu %1 %2").arg(firmName, year)
              << QStringLiteral("Datum a čas %1")
                     .arg(QDateTime::currentDateTime().toString(QStringLiteral("d.M.yyyy H:mm:ss")))
              << dashes;
    // The limit line appears only when a limit was given; without one the recount runs over all
    // lines.
    if (limit)
        log.lines << QStringLiteral("Maximální datum včetně %1")
                         .arg(limit->toString(QStringLiteral("d.M.yyyy")));
    // The marker stays when the run does not reach its end (stopped, failed, killed): the
    // price list's reports then warn that the stock figures do not agree.
    SetSystemInfo(firm, UnfinishedMarkerKey(), UnfinishedMarker());
    // batchSize is passed straight through to the recount.
    log.result =
        TObj_sklad_aktualizace::AktualizujVse(firm, stred, sklad, limit, progress, batchSize);
    // A failed or user-stopped run leaves the marker in place, so the warning persists until a
    // later run finishes cleanly.
    if (log.result.ok && !log.result.aborted) DeleteSystemInfo(firm, UnfinishedMarkerKey());
    log.lines << QStringLiteral("Přepočteno položek: %1, změněno karet: %2, změněno řádků: %3")
                     .arg(log.result.items)
                     .arg(log.result.cardsWritten)
                     .arg(log.result.linesWritten);
    // Unreadable links go into the log verbatim, one per line, before any error or stop note.
    log.lines << log.result.unreadable;
    if (!log.result.unreadable.isEmpty())
        MainWindowLink::instance().showStatus(UnreadableLinksStatus(log.result.unreadable));
    // An error line does not replace the closing line: a failed run that was not stopped gets the
    // error followed by the normal end line.
    if (!log.result.ok)
        log.lines
            << QStringLiteral("Chyba, aktualizace skončila předčasně: %1").arg(log.result.error);
    if (log.result.aborted)
        log.lines << QStringLiteral("Aktualizace skladu byla přerušena uživatelem - stavy skladu "
                                    "zbylých položek nejsou přepočteny.");
    else
        log.lines << QStringLiteral("Konec aktualizace skladu.");
    log.lines << dashes;
    // The firm name is made safe for a file name before it is placed into the path, which keeps
    // the log inside dumpDir.
    const QString path = QDir(dumpDir).filePath(
        QStringLiteral("Aktualizace skladu %1.TXT").arg(SafeFileName::replaced(firmName)));
    // The log is returned even when it could not be written; only log.file tells the two cases
    // apart.
    if (writeLog(path, log.lines)) log.file = path;
    return log;
}
