#pragma once

#include <QDialog>
#include <QTimer>

#include "core/structure/ConversionProgress.h"

class QLabel;
class QPlainTextEdit;

// Progress window of a structure conversion. It becomes visible through its timer, 100 ms
// after the first step or line is shown, and keeps the program responsive meanwhile.
class TUkazatel_Konverze : public QDialog, public ConversionProgress {
    Q_OBJECT
public:
    explicit TUkazatel_Konverze(QWidget* parent = nullptr);

    void showStep(const QString& text) override;
    void showLine(const QString& text) override;
    void showStatement(const QString& sql) override;
    void clearStatement() override;
    void hideProgress() override;
    void showLogFile(const QString& path) override;

    QLabel* Label1 = nullptr;  // the step
    QLabel* Label2 = nullptr;  // the line
    QPlainTextEdit* Memo1 = nullptr;
    QTimer Timer1;

private:
    void becomeVisible();
    void centreOnScreen();
};
