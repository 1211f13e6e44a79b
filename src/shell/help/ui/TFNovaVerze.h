#pragma once

#include <QDialog>

#include "shell/help/VersionCheck.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QThread;

// "Zjištění nové verze na netu": runs VersionCheck off the user-interface thread when shown
// and on "Zjistit"; its buttons only open pages (the download centre, the link of the file)
// and end the program.
class TFNovaVerze : public QDialog {
    Q_OBJECT
public:
    explicit TFNovaVerze(QWidget* parent = nullptr);
    ~TFNovaVerze() override;

    // "Zjistit": starts the check (nothing when one runs).
    void Button1Click();
    // Waits for a running check (tests); false on time-out.
    bool waitForCheck(int ms);
    const VersionCheck::Result& result() const { return result_; }
    QLineEdit* resultEdit() const { return result_Edit_; }
    QLineEdit* netVersionEdit() const { return netVersion_; }
    QLineEdit* netDateEdit() const { return netDate_; }
    QPushButton* centreButton() const { return centre_; }
    QPushButton* upgradeButton() const { return upgrade_; }

Q_SIGNALS:
    void checked();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void show(const VersionCheck::Result& r);
    void checkDone(const VersionCheck::Result& r);

    QLineEdit* version_ = nullptr;
    QLineEdit* date_ = nullptr;
    QLineEdit* netVersion_ = nullptr;
    QLineEdit* netDate_ = nullptr;
    QLineEdit* when_ = nullptr;
    QLineEdit* result_Edit_ = nullptr;
    QLineEdit* link_ = nullptr;
    QPushButton* centre_ = nullptr;
    QPushButton* upgrade_ = nullptr;
    QThread* thread_ = nullptr;
    VersionCheck::Settings settings_;
    VersionCheck::Result result_;
    bool shownOnce_ = false;
};
