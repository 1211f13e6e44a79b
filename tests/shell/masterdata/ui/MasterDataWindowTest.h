/*
 * Fixture shared by the master-data window tests. SetUp points the counters at the firm database,
 * loads the data views of the chosen cost centre and starts one transaction over both databases;
 * TearDown commits that transaction if it is still active. env() hands each window raw pointers
 * into this state, so the fixture has to outlive every window it builds.
 */
#pragma once

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>
#include <memory>

#include "core/catalogue/DataViewCatalogue.h"
#include "core/dbhelpers/TSyI.h"
#include "platform/db/Transaction.h"
#include "shell/list/ListWindowLogic.h"
#include "support/RecordingDialogService.h"
#include "support/SharedDatabasesTest.h"

// Base of the master-data window tests: the views of cost centre 001 (the suite may name
// another), the shared transaction over both databases, the change counters and the
// recording dialog service.
class MasterDataWindowTest : public SharedDatabasesTest {
protected:
    explicit MasterDataWindowTest(QString centre = QStringLiteral("001"))
        : centre_(std::move(centre)) {}
    void SetUp() override {
        counters_.SetDatabase(firm());
        catalogue_.InitDataViews(centre_, QStringLiteral("0"));
        // Derived fixtures change their tables before calling this SetUp, so that setup runs
        // outside the transaction begun here.
        tx_ = std::make_unique<db::Transaction>(std::vector<db::Database*>{&system(), &firm()});
        tx_->start();
    }
    void TearDown() override {
        if (tx_->isActive()) tx_->commit();
    }
    ListWindowEnv env() {
        ListWindowEnv e;
        e.firm = &firm();
        e.system = &system();
        e.tx = tx_.get();
        e.counters = &counters_;
        e.userId = QStringLiteral("JAN");
        e.costCentre = centre_;
        return e;
    }
    Tdatapohled view(const char* name) const {
        return catalogue_.Datapohled(QString::fromLatin1(name));
    }
    static void showActive(QWidget& w) {
        w.show();
        QApplication::setActiveWindow(&w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }

    QString centre_;
    RecordingDialogService dialogs_;
    TSyI counters_{dialogs_};
    DataViewCatalogue catalogue_;
    std::unique_ptr<db::Transaction> tx_;
};
