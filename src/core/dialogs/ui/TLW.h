#pragma once

#include <QWidget>

class DialogService;
class LogBuffer;
class QPlainTextEdit;
class QTimer;

// "Logovací okno": shows the program's log lines, saves them to a file or the clipboard.
// The lines live in a LogBuffer; the window follows it on a short timer while it is shown,
// so a loop that logs every row does not repaint every row.
class TLW : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRefreshMs = 100;

    // `saveFile` is where "Uložit do souboru" writes (replacing the file).
    TLW(LogBuffer& log, DialogService& dialogs, const QString& saveFile, QWidget* parent = nullptr);
    // The program's log (LogBuffer::global()) in a window of its own, deleted when closed;
    // "Uložit do souboru" writes the log window's own file, programLogFile() (DUMP/log.txt
    // is the main window's log alone).
    static TLW* showProgramLog(QWidget* parent);
    // The log window's file: lw.txt in the user's private folder.
    static QString programLogFile();

    void AddLine(const QString& text);
    void AddLine2(const QString& text);
    void ClearLines();

    void saveToFile();
    void copyToClipboard();
    // Brings the view up to date with the buffer now.
    void syncLines();

    QPlainTextEdit* m = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    LogBuffer& log_;
    DialogService& dialogs_;
    QString saveFile_;
    QTimer* refresh_ = nullptr;
    qint64 shownLines_ = 0;
    int shownGeneration_ = -1;
};
