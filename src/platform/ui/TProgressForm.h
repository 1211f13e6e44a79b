#pragma once

#include <QDialog>

#include <optional>

#include "platform/dialogs/BusyScope.h"

#include "platform/zip/TZip.h"

class QLabel;
class QProgressBar;
class QPushButton;

// The zip runs' own progress window: the file at hand, a bar of the bytes done and "&Cancel",
// which stops the run (an add then leaves the archive as it was). It stays on top, centred
// over the window that was active, and keeps the program's windows painted while it runs;
// until the run finishes the program is busy (BusyScope) and "&Cancel" is the only input taken.
class TProgressForm : public QDialog, public ZipProgress {
    Q_OBJECT
public:
    explicit TProgressForm(QWidget* parent = nullptr);

    void fileStarted(const QString& name) override;
    bool bytesDone(quint64 done, quint64 total) override;
    void finished() override;
    void setShown(bool shown) override;

    QLabel* label() const { return label_; }
    QProgressBar* bar() const { return bar_; }
    QPushButton* cancelButton() const { return cancel_; }
    bool cancelled() const { return cancelled_; }

private:
    QLabel* label_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QPushButton* cancel_ = nullptr;
    bool cancelled_ = false;
    std::optional<BusyScope> run_;
};
