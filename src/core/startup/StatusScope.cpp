#include "core/startup/StatusScope.h"

#include <utility>

#include "core/startup/MainWindowLink.h"

StatusScope::StatusScope(const QString& text) : StatusScope(MainWindowLink::instance(), text) {}

StatusScope::StatusScope(StatusReporter& reporter, const QString& text)
    : StatusScope([&reporter](const QString& t) { reporter.showStatus(t); }, text) {}

StatusScope::StatusScope(Sink sink, const QString& text) : sink_(std::move(sink)) { show(text); }

StatusScope::~StatusScope() {
    // Also reached while an error unwinds: a failing status line must not replace that error.
    try {
        show(closing_);
    } catch (...) {
    }
}

void StatusScope::show(const QString& text) const {
    if (sink_) sink_(text);
}
