#pragma once

#include <QPushButton>
#include <QStringList>

#include <functional>
#include <memory>

#include "core/catalogue/DataViewCatalogue.h"
#include "core/dbhelpers/TSyI.h"
#include "platform/db/ActionUnit.h"
#include "platform/db/Transaction.h"
#include "shell/list/ui/TDataPohled0.h"
#include "shell/mainwindow/MenuDispatcher.h"
#include "shell/mainwindow/ModuleMenuEnv.h"
#include "shell/mainwindow/ui/ModuleOpener.h"
#include "support/RecordingDialogService.h"
#include "support/SharedDatabasesTest.h"

// Base of a module's window tests: the opener over the test databases with its menu handlers
// on a dispatcher, cost centre "001", and a user allowed every item; an action that leaves
// writes in the shared transaction fails the test.
class ModuleWindowsTest : public SharedDatabasesTest {
protected:
    void SetUp() override {
        counters_.SetDatabase(firm());
        catalogue_.InitDataViews(QStringLiteral("001"), QStringLiteral("0"));
        tx_ = std::make_unique<db::Transaction>(std::vector<db::Database*>{&system(), &firm()});
        tx_->start();
        // An action that leaves writes in the shared transaction fails the test.
        db::ActionUnit::setShared(tx_.get());
        opener_ = std::make_unique<ModuleOpener>(catalogue_, [this] { return env(); }, nullptr);
        opener_->registerHandlers(dispatcher_);
        access_.loggedIn = true;
        access_.supervisor = true;
        access_.letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    }
    void TearDown() override {
        opener_.reset();
        db::ActionUnit::setShared(nullptr);
        tx_->commit();
    }
    ListWindowEnv env() {
        ListWindowEnv e;
        e.firm = &firm();
        e.system = &system();
        e.tx = tx_.get();
        e.counters = &counters_;
        e.userId = QStringLiteral("1");
        e.lockHolder = lockHolder_;
        e.costCentre = QStringLiteral("001");
        return e;
    }
    ModuleMenuEnv menuEnv() {
        ModuleMenuEnv e;
        e.firm = &firm();
        e.system = &system();
        e.stred = QStringLiteral("001");
        e.sklad = QStringLiteral("0");
        e.userId = QStringLiteral("1");
        e.year = QString::number(TestDatabases::year());
        e.dumpDir = dbs().dumpDir();
        e.supervisor = true;
        return e;
    }
    MenuDispatcher::Outcome run(const char* item) {
        return dispatcher_.dispatch(QString::fromLatin1(item), access_);
    }
    // A window's button pressed as the user presses it: one action, as its click's event is,
    // so the record window it opens and the commit after it are checked together.
    static void press(const std::function<void()>& button) {
        const db::ActionUnit action;
        button();
    }
    // Whether the window offers new, edit, copy and delete of its rows.
    static bool editable(const TDataPohled0& w) {
        for (const char* b : {"bt_dalsi", "bt_oprava", "BT_kopie", "bt_zrusit"})
            if (w.button(QString::fromLatin1(b))->isEnabled()) return true;
        return false;
    }

    RecordingDialogService dialogs_;
    QString lockHolder_;  // the user's ID and workstation tag of the edit locks (none: the ID)
    TSyI counters_{dialogs_};
    DataViewCatalogue catalogue_;
    std::unique_ptr<db::Transaction> tx_;
    std::unique_ptr<ModuleOpener> opener_;
    MenuDispatcher dispatcher_{dialogs_};
    MenuAccess access_;
};
