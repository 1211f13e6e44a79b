#pragma once

#include <QString>

#include <functional>

// The F2 picks of the line columns that several line windows offer: the unit from the code
// list "MJ" (preselected "ks"), the job, the cost account and the revenue account. The pick
// can be replaced (tests answer it without a window).
class LineFieldPicks {
public:
    enum Field { Unit = 0, Job = 1, CostAccount = 2, RevenueAccount = 3 };
    // The picked value, empty when nothing was picked.
    static QString pick(Field field);
    static std::function<QString(Field)>& picker();
};
