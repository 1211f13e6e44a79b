#include "core/startup/MainWindowLink.h"

namespace {

class SilentLink : public MainWindowLink {
public:
    void showStatus(const QString&) override {}
    void showPanel(int, const QString&) override {}
    void showDatabaseName(const QString&) override {}
    void setSeveralCostCentres(bool) override {}
    void addLog(const QString&) override {}
};

SilentLink silent;
MainWindowLink* current = nullptr;

}  // namespace

MainWindowLink& MainWindowLink::instance() { return current != nullptr ? *current : silent; }

void MainWindowLink::setInstance(MainWindowLink* link) { current = link; }
