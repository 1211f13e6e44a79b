#pragma once

#include <QString>
#include <QStringList>

#include <functional>

#include "platform/dialogs/DialogService.h"
#include "shell/list/ConfirmationCode.h"

namespace db {
class Database;
class Transaction;
}  // namespace db

// The small services of the main window that modules all over the program call: the status
// text with one turn of the event loop, the time-stamped log, the row count of a table, the
// direct reads and writes of VORKA.INI, the grid colour schemes and the confirmation before
// destructive actions.
//
// The status update lets pending events through the busy scope's pump (BusyScope): the
// window counts as busy meanwhile, so nothing the user clicks then starts under the running
// action.
class MainWindowServices {
public:
    struct Rgb {
        int r = 0, g = 0, b = 0;
        friend bool operator==(const Rgb&, const Rgb&) = default;
    };
    struct CellColours {
        Rgb background;
        Rgb text;
        bool bold = false;
    };
    struct BarvySchema {
        CellColours normal;
        CellColours selected;  // bookmarked rows
        CellColours focused;
    };

    explicit MainWindowServices(DialogService& dialogs);

    // Where the status text goes (status panel 5) and how pending events are processed.
    void setStatusSink(std::function<void(const QString&)> sink) { statusSink_ = std::move(sink); }
    void setEventPump(std::function<void()> pump) { eventPump_ = std::move(pump); }
    // The confirmation-code dialog (it makes and checks its own code): shows the warning,
    // how it ended.
    void setCodeConfirmation(std::function<ConfirmationCode::Answer(const QString& warning)> ask) {
        askCode_ = std::move(ask);
    }

    // How a document file is opened (the program associated with it).
    void setFileOpener(std::function<void(const QString& path)> open) {
        openFile_ = std::move(open);
    }

    void ZobrazStatus(const QString& text);
    // Opens the PDF help topic basedir + "Manuály PDF/" + topic + ".pdf"; the path is shown
    // when the file is missing.
    void ZobrazManualPDF(const QString& topic);
    static bool isBusy();
    bool JeBlokovano() const { return false; }

    // Appends "time  text" while logging is on (Provadet_log).
    void PridejLog(const QString& text);
    // The "Provádět log" item: toggles logging; returns the new state.
    bool mnu_logClick();
    const QStringList& log() const { return log_; }
    QString logFilePath() const;  // DUMP/log.txt
    bool saveLog() const;
    // Saves the log for the preview; false after naming a log that holds nothing yet.
    bool saveLogForShowing();
    // Empties the log and writes the empty file.
    bool clearLog();

    // Ok when the user confirmed with the code, Cancel otherwise (always without the dialog).
    DialogButton PotvrzeniKodem(const QString& warning);
    // How the confirmation ended; Cancelled without the dialog.
    ConfirmationCode::Answer askCode(const QString& warning);

    // Rows of a table of the firm database; the name must be a table of that database.
    static int PocetZaznamu(db::Database& firm, db::Transaction& tx, const QString& table);

    static void ZapisIni(const QString& section, const QString& key, const QString& value);
    static QString CtiIni(const QString& section, const QString& key, const QString& def);

    // Scheme 0 (standard) for any number but 1 and 2; always true.
    static bool BarvySchematu(int scheme, BarvySchema& out);

private:
    DialogService& dialogs_;
    std::function<void(const QString&)> statusSink_;
    std::function<void()> eventPump_;
    std::function<ConfirmationCode::Answer(const QString&)> askCode_;
    std::function<void(const QString&)> openFile_;
    QStringList log_;
};
