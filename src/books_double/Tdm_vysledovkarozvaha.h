#pragma once

#include <QHash>
#include <QString>

#include <memory>
#include <vector>

#include "core/startup/TDM1.h"

namespace db {
class Dataset;
class Query;
}  // namespace db

// Data module of the income statement and the balance sheet; created last at start and kept for
// the whole run, on the main connection and transaction of TDM1. It reaches the work tables
// VYSLEDOVKA and ROZVAHA through a dataset each, with their update statements (rows keyed by
// AIC, a new row numbered from GEN_UNIVERSAL), and holds a work query. The statements
// themselves (TObj_vysledovka, TObj_rozvaha) write their rows in a unit of work of their own.
class Tdm_vysledovkarozvaha {
public:
    // Over `main`, or the program's TDM1 when not given.
    explicit Tdm_vysledovkarozvaha(TDM1* main = nullptr);
    ~Tdm_vysledovkarozvaha();
    Tdm_vysledovkarozvaha(const Tdm_vysledovkarozvaha&) = delete;
    Tdm_vysledovkarozvaha& operator=(const Tdm_vysledovkarozvaha&) = delete;

    // "q_vysledovka" and "q_rozvaha", as TDM1 defines its datasets.
    static const std::vector<TDM1::DatasetDef>& datasetDefs();
    static const TDM1::DatasetDef* findDataset(const QString& name);

    // The dataset by name (case-insensitive), built on first use over the firm database. Throws
    // db::Error when the name is unknown or the firm is not connected.
    db::Dataset& dataset(const QString& name);
    // The work query on the firm database and the main transaction.
    db::Query& work();

private:
    TDM1& main();

    TDM1* main_;
    QHash<QString, std::shared_ptr<db::Dataset>> datasets_;  // by upper-case name
    std::unique_ptr<db::Query> work_;
};
