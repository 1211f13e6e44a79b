#pragma once

#include <memory>

#include "core/catalogue/DataViewCatalogue.h"
#include "core/dbhelpers/TSyI.h"
#include "platform/db/Transaction.h"
#include "shell/list/ListWindowLogic.h"
#include "support/RecordingDialogService.h"
#include "support/SharedDatabasesTest.h"

// What a list window of cost centre 001 needs in a test: the catalogue, the change counters,
// the editing transaction over the system and firm databases and the recording dialogs.
class ListWindowFixture : public SharedDatabasesTest {
protected:
    void SetUp() override {
        counters_.SetDatabase(firm());
        catalogue_.InitDataViews(QStringLiteral("001"), QStringLiteral("0"));
        tx_ = std::make_unique<db::Transaction>(std::vector<db::Database*>{&system(), &firm()});
        tx_->start();
    }
    void TearDown() override {
        if (tx_->isActive()) tx_->commit();
    }
    ListWindowEnv env(bool supervisor = false) {
        ListWindowEnv e;
        e.firm = &firm();
        e.system = &system();
        e.tx = tx_.get();
        e.counters = &counters_;
        e.userId = QStringLiteral("3");
        e.userName = QStringLiteral("novak");
        e.costCentre = QStringLiteral("001");
        e.supervisor = supervisor;
        return e;
    }

    RecordingDialogService dialogs_;
    TSyI counters_{dialogs_};
    DataViewCatalogue catalogue_;
    std::unique_ptr<db::Transaction> tx_;
};
