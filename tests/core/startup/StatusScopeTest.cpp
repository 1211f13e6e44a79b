#include <gtest/gtest.h>

#include <stdexcept>

#include "core/startup/StatusScope.h"
#include "support/RecordingMainWindowLink.h"

namespace {

// A function's status text ends with the function, whichever way it leaves: returned, thrown
// out of, or with a closing text of its own; the texts it showed on its way end with it too.
TEST(StatusScopeTest, TheTextEndsWithTheFunctionOnEveryWayOut) {
    RecordingMainWindowLink link;
    const QString working = QStringLiteral("Pracuji...");
    {
        const StatusScope status(working);
        status.show(QStringLiteral("řádek 1"));
    }
    EXPECT_EQ(link.statuses, (QStringList{working, QStringLiteral("řádek 1"), QString()}));

    link.statuses.clear();
    try {
        const StatusScope status(working);
        throw std::runtime_error("failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(link.statuses, (QStringList{working, QString()}));

    link.statuses.clear();
    {
        StatusScope status(working);
        status.closeWith(QStringLiteral("Hotovo"));
    }
    EXPECT_EQ(link.statuses, (QStringList{working, QStringLiteral("Hotovo")}));

    // Through a status function of the caller's; none shows nothing.
    QStringList shown;
    { const StatusScope status([&shown](const QString& t) { shown << t; }, working); }
    EXPECT_EQ(shown, (QStringList{working, QString()}));
    { const StatusScope status(StatusScope::Sink(), working); }
}

}  // namespace
