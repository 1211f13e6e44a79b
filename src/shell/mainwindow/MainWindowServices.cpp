/*
 * Small services the main window offers to the rest of the program: status text pushed to an
 * installed sink with one event-loop turn, an in-memory time-stamped log saved to DUMP/log.txt,
 * the confirmation-code dialog, PDF help, row counts, INI reads and writes and the grid colour
 * schemes. Each optional hook (status sink, event pump, code dialog, file opener) is a
 * std::function set by the window; when a hook is unset its step is skipped, and the code dialog
 * then counts as cancelled.
 */
#include "shell/mainwindow/MainWindowServices.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTime>

#include "core/files/IniFile.h"
#include "core/startup/ProgramPaths.h"
#include "core/startup/ProgramState.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/dialogs/BusyScope.h"

MainWindowServices::MainWindowServices(DialogService& dialogs) : dialogs_(dialogs) {}

void MainWindowServices::ZobrazStatus(const QString& text) {
    // An empty text shows ".." instead of clearing the panel; the pump then lets pending events
    // through so the text is painted during a long action.
    if (statusSink_) statusSink_(text.isEmpty() ? QStringLiteral("..") : text);
    BusyScope::pump(eventPump_);
}

bool MainWindowServices::isBusy() { return BusyScope::active(); }

void MainWindowServices::ZobrazManualPDF(const QString& topic) {
    if (topic.trimmed().isEmpty())
        dialogs_.showMessage(QStringLiteral("Bohužel - požadované téma nápovědy není zadáno."));
    const QString path = JoinPath(Akt_program.basedir,
                                  QStringLiteral("Manuály PDF/") + topic + QStringLiteral(".pdf"));
    if (QFileInfo::exists(path)) {
        ZobrazStatus(QStringLiteral("Aktivuji PDF nápovědu"));
        if (openFile_) openFile_(path);
    } else {
        dialogs_.showMessage(
            QStringLiteral("Bohužel, požadované téma nápovědy není nyní přístupné.\r"
                           "Nainstalujte si prosím danou nápovědu z internetu...\r\r") +
            path);
    }
    // The empty call shows ".." after the help has opened or the message was shown.
    ZobrazStatus(QString());
}

void MainWindowServices::PridejLog(const QString& text) {
    if (!Provadet_log) return;
    // The time as the program writes times everywhere: hours without a leading zero.
    log_ << QTime::currentTime().toString(QStringLiteral("H:mm:ss")) + QStringLiteral("  ") + text;
}

bool MainWindowServices::mnu_logClick() {
    Provadet_log = !Provadet_log;
    return Provadet_log;
}

QString MainWindowServices::logFilePath() const {
    return JoinPath(Akt_program.dumpdir, QStringLiteral("log.txt"));
}

bool MainWindowServices::saveLog() const {
    // The dump directory is created first, because QSaveFile cannot open a file in a directory
    // that does not exist.
    QDir().mkpath(Akt_program.dumpdir);
    QSaveFile file(logFilePath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return false;
    QByteArray bytes;
    for (const QString& line : log_) bytes += (line + u'\n').toUtf8();
    // On a short write the temporary file is discarded, so an earlier log.txt stays as it was;
    // only commit() replaces it.
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool MainWindowServices::saveLogForShowing() {
    if (log_.isEmpty()) {
        dialogs_.showMessage(QStringLiteral("LOG soubor není vytvořen!!!"));
        return false;
    }
    saveLog();
    return true;
}

bool MainWindowServices::clearLog() {
    log_.clear();
    // Writing the now empty list leaves log.txt as an empty file rather than deleting it.
    return saveLog();
}

DialogButton MainWindowServices::PotvrzeniKodem(const QString& warning) {
    return askCode(warning) == ConfirmationCode::Answer::Confirmed ? DialogButton::Ok
                                                                   : DialogButton::Cancel;
}

ConfirmationCode::Answer MainWindowServices::askCode(const QString& warning) {
    return askCode_ ? askCode_(warning) : ConfirmationCode::Answer::Cancelled;
}

int MainWindowServices::PocetZaznamu(db::Database& firm, db::Transaction& tx,
                                     const QString& table) {
    // An empty quoted name means the table is not in the firm database, so it throws before any
    // SQL is built from the text.
    const QString quoted = firm.quotedTable(table.trimmed());
    if (quoted.isEmpty())
        throw db::Error(QStringLiteral("Tabulka %1 v databázi neexistuje.").arg(table));
    // The query needs a running transaction; ensureStarted starts one when needed.
    tx.ensureStarted();
    db::Query q(firm, tx);
    q.setSql(QStringLiteral("select count(*) from ") + quoted);
    q.execute();
    // A result without a row gives 0.
    const int count = q.next() ? int(q.value(0).toInt()) : 0;
    q.close();
    return count;
}

void MainWindowServices::ZapisIni(const QString& section, const QString& key,
                                  const QString& value) {
    // A new IniFile per call, saved at once, so nothing is cached between calls and each write
    // reaches the file immediately.
    IniFile ini(IniFilePath());
    ini.writeString(section, key, value);
    ini.save();
}

QString MainWindowServices::CtiIni(const QString& section, const QString& key, const QString& def) {
    return IniFile(IniFilePath()).readString(section, key, def);
}

bool MainWindowServices::BarvySchematu(int scheme, BarvySchema& out) {
    const Rgb white{255, 255, 255}, black{0, 0, 0}, blue{0, 0, 255}, navy{0, 0, 128},
        teal{0, 128, 128}, yellow{255, 255, 0}, olive{128, 128, 0}, maroon{128, 0, 0};
    // The standard scheme is set first and kept for any scheme number but 1 and 2; both of those
    // replace all three cell styles and make them bold.
    out = {{white, black, false}, {blue, white, false}, {navy, white, false}};
    if (scheme == 1)
        out = {{teal, black, true}, {teal, yellow, true}, {navy, white, true}};
    else if (scheme == 2)
        out = {{olive, black, true}, {olive, yellow, true}, {maroon, white, true}};
    return true;
}
