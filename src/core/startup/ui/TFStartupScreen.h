#pragma once

#include <QWidget>

#include "core/startup/StartupProgress.h"

class QLabel;
class QPlainTextEdit;

// The start-up screen: a picture and the progress lines of the start and of the farewell.
class TFStartupScreen : public QWidget, public StartupProgress {
    Q_OBJECT
public:
    explicit TFStartupScreen(QWidget* parent = nullptr);

    void appendLine(const QString& line) override;
    QStringList lines() const;
    // The picture shown: a file of the Splash folder, or empty for the built-in picture.
    const QString& pictureFile() const { return pictureFile_; }
    // Loads a random picture of the folder; the built-in picture stays when none qualifies.
    void loadSplash(const QString& splashFolder);

    // Set when the program must end without a main window; the screen cannot be closed then.
    bool Ukoncit = false;

    QLabel* Image1 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QString pictureFile_;
};
