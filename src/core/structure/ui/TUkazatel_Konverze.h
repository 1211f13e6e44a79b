#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>

#include "core/structure/ConversionProgress.h"

class QLabel;
class QPlainTextEdit;

// Progress window of a structure conversion. It becomes visible through its timer, 100 ms
// after the first step or line is shown, and keeps the program responsive meanwhile.
// A script reports every line, far more often than anyone can read: the window takes the
// newest texts at once but paints them (and lets pending events through) at most every
// 50 ms; what is left unpainted is painted when the program is idle or the window hides.
class TUkazatel_Konverze : public QDialog, public ConversionProgress {
    Q_OBJECT
public:
    static constexpr int kRepaintIntervalMs = 50;

    explicit TUkazatel_Konverze(QWidget* parent = nullptr);

    void showStep(const QString& text) override;
    void showLine(const QString& text) override;
    void showStatement(const QString& sql) override;
    void clearStatement() override;
    void hideProgress() override;
    void showLogFile(const QString& path) override;

    // Paints the newest texts now.
    void paintNow();
    int repaints() const { return repaints_; }

    QLabel* Label1 = nullptr;  // the step
    QLabel* Label2 = nullptr;  // the line
    QPlainTextEdit* Memo1 = nullptr;
    QTimer Timer1;

private:
    void becomeVisible();
    void centreOnScreen();
    void startTimer1();
    void changed();

    QString step_, line_, statement_;
    bool pending_ = false;
    bool statementPending_ = false;
    QElapsedTimer sincePaint_;
    QTimer flush_;
    int repaints_ = 0;
};
