#pragma once

#include <QWidget>

#include <optional>

#include "core/dialogs/TeplomerState.h"
#include "core/dialogs/TwoBarProgress.h"
#include "platform/dialogs/BusyScope.h"

class QLabel;
class QProgressBar;
class QPushButton;

// "Ukazatel procesu...": the two-bar progress window of long operations. A tool window that
// stays on top and comes back when it loses activation while the operation runs. From start
// to finish the program is busy (BusyScope): the window's "Přerušit" is the only input taken.
class TTeplomer : public QWidget, public TwoBarProgress {
    Q_OBJECT
public:
    explicit TTeplomer(QWidget* parent = nullptr);

    void start() override;
    void SetRanges(int min1, int max1, int min2, int max2) override;
    void ShowStep(const QString& text1, int position1, const QString& text2,
                  int position2) override;
    bool aborted() const override { return state_.aborted(); }
    void finish() override;

    TeplomerState& state() { return state_; }
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QProgressBar* ProgressBar2 = nullptr;
    QPushButton* Button1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void paintState();

    TeplomerState state_;
    std::optional<BusyScope> run_;
};
