#pragma once

#include "../StockFixture.h"
#include "core/catalogue/DataViewCatalogue.h"
#include "core/dbhelpers/TSyI.h"
#include "shell/list/ListWindowLogic.h"
#include "support/RecordingDialogService.h"

// The stock windows of cost centre S1, warehouse 1 as the main menu opens them: the data
// views, the counters and the list windows' environment of user "3" (Novák) over the test's
// transaction `tx`.
class StockWindowsFixture : public StockFixture {
protected:
    void SetUp() override {
        StockFixture::SetUp();
        TestDatabases::exec(firm(), {QStringLiteral("delete from SYSTEMINFO_F")});
        catalogue.InitDataViews(kStred, kSklad);
        counters.SetDatabase(firm());
    }
    ListWindowEnv env(bool supervisor = false) {
        ListWindowEnv e;
        e.firm = &firm();
        e.system = &system();
        e.tx = &tx;
        e.counters = &counters;
        e.userId = QStringLiteral("3");
        e.userName = QStringLiteral("Novák");
        e.costCentre = kStred;
        e.catalogue = &catalogue;
        e.supervisor = supervisor;
        return e;
    }

    RecordingDialogService dialogs;
    db::Transaction tx{firm()};
    TSyI counters{dialogs};
    DataViewCatalogue catalogue;
};
