#pragma once

#include <gtest/gtest.h>

#include "support/TestDatabases.h"

// Base of a test suite whose tests share one set of test databases; each test clears what
// it needs in SetUp.
class SharedDatabasesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { dbs_ = new TestDatabases; }
    static void TearDownTestSuite() {
        delete dbs_;
        dbs_ = nullptr;
    }
    static TestDatabases& dbs() { return *dbs_; }
    static db::Database& firm() { return dbs_->firm(); }
    static db::Database& system() { return dbs_->system(); }

private:
    static inline TestDatabases* dbs_ = nullptr;
};
