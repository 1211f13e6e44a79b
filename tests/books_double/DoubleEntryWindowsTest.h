#pragma once

#include <QLineEdit>
#include <QList>
#include <QStringList>
#include <QTableWidget>
#include <QTimer>

#include <functional>
#include <initializer_list>
#include <optional>
#include <utility>

#include "books_double/CommittedText.h"
#include "books_double/DoubleEntryMenu.h"
#include "books_double/ui/DoubleEntryWindows.h"
#include "books_double/ui/PeriodEdits.h"
#include "books_double/ui/TFPolozka_interniho_dokladu.h"
#include "books_double/ui/Tf_vyberdeniktisk.h"
#include "books_double/ui/Tzaz_int_doklad.h"
#include "core/reports/ReportRun.h"
#include "platform/db/Query.h"
#include "support/ModuleWindowsTest.h"

// The menu items' windows answered with nothing; a test's user overrides what it works on.
class NoDoubleEntryDialogs : public DoubleEntryMenu::Ui {
public:
    TwoBarProgress* progress() override { return nullptr; }
    void showLines(const QStringList&) override {}
    void showWideLines(const QStringList&) override {}
    void selectDocumentsToPost(const ModuleMenuEnv&) override {}
    void postDocuments(const ModuleMenuEnv&) override {}
    std::optional<TrialBalanceOptions> askTrialBalance() override { return std::nullopt; }
    std::optional<QStringList> askPaymentSeries() override { return std::nullopt; }
};

// "Tisk deníku ..." on the real dialog: the year (F3), the user's account, the choices of
// `choose`, then print; the rows found, the report's code and every report shown are kept.
class JournalPrintUser : public NoDoubleEntryDialogs {
public:
    explicit JournalPrintUser(QString account) : account_(std::move(account)) {}
    void printJournal(const ModuleMenuEnv& env) override {
        Tf_vyberdeniktisk dialog(*env.firm, env.system, env.userId, env.year.toInt());
        dialog.supervisor = env.supervisor;
        dialog.showReport = [this](const PreparedReport& r) { reports << r; };
        dialog.period->pressF3(dialog.period->DateEdit1);
        dialog.Edit1->setText(account_);
        dialog.Edit1Exit();
        if (choose) choose(dialog);
        dialog.bt_tiskClick();
        rows = dialog.grid->rowCount();
        code = dialog.reportCode();
    }
    std::function<void(Tf_vyberdeniktisk&)> choose;
    QList<PreparedReport> reports;
    int rows = -1;
    QString code;

private:
    QString account_;
};

// Base of the double-entry books' window tests: the firm's tables prepared by `statements`,
// the module's list windows registered, committed rows read back as text.
class DoubleEntryWindowsTest : public ModuleWindowsTest {
protected:
    void SetUpWith(std::initializer_list<QString> statements) {
        TestDatabases::exec(firm(), statements);
        ModuleWindowsTest::SetUp();
        RegisterDoubleEntryWindows(*opener_);
    }
    // The rows of a select after the list's work is committed: fields by "|", rows by ";".
    QString scalar(const QString& sql) {
        tx_->commitRetaining();
        return committedText(firm(), sql);
    }
    // "&Další (F4)" of an internal document with the line dialog filled and confirmed.
    static void addLine(Tzaz_int_doklad& r, const QString& md, const QString& dal, const QString& amount) {
        QTimer::singleShot(0, r.polozka(), [&r, md, dal, amount] {
            TFPolozka_interniho_dokladu* p = r.polozka();
            p->ed_md->setText(md);
            p->ed_dal->setText(dal);
            p->ed_castka->setText(amount);
            p->bt_okClick();
        });
        r.bt_dalsiClick();
    }
};
