/*
 * Keeps one process-wide State for action units. The outermost ActionUnit takes the next action
 * number, and when it ends it checks whether the shared transaction holds writes pending since
 * that number, then reports them.
 */
#include "platform/db/ActionUnit.h"

#include <QtGlobal>

#include "platform/db/Transaction.h"

namespace db {

namespace {

struct State {
    std::uint64_t last = 0;     // the number of the latest action
    std::uint64_t running = 0;  // the outermost action running; 0: none
    Transaction* shared = nullptr;
    ActionUnit::Leftover hook;
};

State& state() {
    static State s;
    return s;
}

}  // namespace

ActionUnit::ActionUnit() {
    State& s = state();
    // A nested unit leaves the running number alone and does nothing when destroyed.
    if (s.running != 0) return;
    s.running = ++s.last;
    outermost_ = true;
}

ActionUnit::~ActionUnit() {
    if (!outermost_) return;
    State& s = state();
    const std::uint64_t action = s.running;
    s.running = 0;
    if (!s.shared) return;
    const auto since = s.shared->pendingWritesSince();
    // No pending writes, or writes pending from an earlier action, are not this action's leftover:
    // action 7 reports only when *since is 7 or more.
    if (!since || *since < action) return;
    try {
        qCritical("%s", qPrintable(leftoverText()));
        if (s.hook) s.hook(leftoverText());
    } catch (...) {
        // Reporting must not end the program.
    }
}

std::uint64_t ActionUnit::current() { return state().running; }

void ActionUnit::setShared(Transaction* shared) { state().shared = shared; }

Transaction* ActionUnit::shared() { return state().shared; }

void ActionUnit::setLeftoverHook(Leftover hook) { state().hook = std::move(hook); }

QString ActionUnit::leftoverText() {
    return QStringLiteral("Akce skončila a ve sdílené transakci zůstaly neuložené zápisy, které "
                          "by uložil až příští commit.");
}

}  // namespace db
