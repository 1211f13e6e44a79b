/*
 * Keeps the one registered main-window link and falls back to a do-nothing link while none is
 * registered, so core code can call instance() at any time without a null check.
 */
#include "core/startup/MainWindowLink.h"

#include "core/startup/ProgramState.h"

namespace {

class SilentLink : public MainWindowLink {
public:
    void showStatus(const QString&) override {}
    void showPanel(int, const QString&) override {}
    void showDatabaseName(const QString&) override {}
    void setSeveralCostCentres(bool) override {}
    void addLog(const QString&) override {}
    void showLog() override {}
    void showManual(const QString&) override {}
};

SilentLink silent;
MainWindowLink* current = nullptr;

}  // namespace

MainWindowLink& MainWindowLink::instance() { return current != nullptr ? *current : silent; }

void MainWindowLink::setInstance(MainWindowLink* link) { current = link; }

void MainWindowLink::logLines(const QStringList& lines) {
    // The switch is on only while these lines are added and is set false afterwards, whatever
    // value it had before the call.
    Provadet_log = true;
    for (const QString& line : lines) addLog(line);
    Provadet_log = false;
}
