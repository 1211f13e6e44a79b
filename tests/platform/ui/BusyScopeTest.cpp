#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

#include "platform/dialogs/BusyScope.h"
#include "platform/dialogs/ErrorGuard.h"
#include "support/RecordingDialogService.h"

namespace {

// A main window with a button and a field, and the running action's progress window with its
// Cancel.
class BusyScopeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ErrorGuard::setRecovery([this](const QString& message) { recovered << message; });
        mainButton = new QPushButton(QStringLiteral("Volba firmy"), &main);
        field = new QLineEdit(&main);
        field->move(0, 40);
        cancel = new QPushButton(QStringLiteral("Cancel"), &progress);
        QObject::connect(mainButton, &QPushButton::clicked, [this] { ++mainClicks; });
        QObject::connect(cancel, &QPushButton::clicked, [this] { ++cancelClicks; });
        main.show();
        progress.show();
    }
    void TearDown() override {
        BusyScope::disallowInput(&progress);
        ErrorGuard::setRecovery({});
    }
    static void postClick(QWidget* w) {
        const QPointF at = QRectF(w->rect()).center();
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
            QCoreApplication::postEvent(w, new QMouseEvent(type, at, w->mapToGlobal(at), Qt::LeftButton,
                                                           type == QEvent::MouseButtonPress ? Qt::LeftButton
                                                                                            : Qt::NoButton,
                                                           Qt::NoModifier));
    }
    static void postKey(QWidget* w) {
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
            QCoreApplication::postEvent(w, new QKeyEvent(type, Qt::Key_A, Qt::NoModifier, QStringLiteral("a")));
    }

    RecordingDialogService dialogs;
    QStringList recovered;
    QWidget main, progress;
    QPushButton* mainButton = nullptr;
    QPushButton* cancel = nullptr;
    QLineEdit* field = nullptr;
    int mainClicks = 0, cancelClicks = 0;
};

// While an action runs, its pump delivers the user's input to its own progress window only;
// with no action running the same input reaches the main window.
TEST_F(BusyScopeTest, TheRunningActionTakesNoInputButItsOwnCancel) {
    const struct {
        const char* name;
        bool running;
        bool toCancel;
        int mainClicks, cancelClicks;
        QString typed;
    } cases[] = {
        {"no action running", false, false, 1, 0, QStringLiteral("a")},
        {"the main window under a running action", true, false, 0, 0, QString()},
        {"the action's own Cancel", true, true, 0, 1, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mainClicks = cancelClicks = 0;
        field->clear();
        field->setFocus();
        postClick(c.toCancel ? cancel : mainButton);
        postKey(field);
        if (c.running) {
            const BusyScope run;
            BusyScope::allowInput(&progress);
            BusyScope::pump();
            EXPECT_TRUE(BusyScope::active());
        } else {
            QCoreApplication::processEvents();
        }
        BusyScope::disallowInput(&progress);
        EXPECT_FALSE(BusyScope::active());
        EXPECT_EQ(mainClicks, c.mainClicks);
        EXPECT_EQ(cancelClicks, c.cancelClicks);
        EXPECT_EQ(field->text(), c.typed);
        // Input dropped under the action does not come back after it.
        QCoreApplication::processEvents();
        EXPECT_EQ(mainClicks, c.mainClicks);
    }
}

// An error in an event the running action's pump delivered is shown, and the shared unit of
// work - the action's - is not taken back; the same error outside an action is.
TEST_F(BusyScopeTest, AnErrorInAPumpedEventLeavesTheActionsUnitAlone) {
    for (const bool pumped : {true, false}) {
        SCOPED_TRACE(pumped ? "pumped" : "idle");
        recovered.clear();
        dialogs.clear();
        QTimer::singleShot(0, &main, [] { throw std::runtime_error("jiné okno"); });
        if (pumped) {
            const BusyScope run;
            BusyScope::pump();
        } else {
            QCoreApplication::processEvents();
        }
        QCoreApplication::processEvents();  // the error box comes after the event
        EXPECT_EQ(recovered.size(), pumped ? 0 : 1);
        EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Funkci nelze dokončit.\njiné okno")});
    }
}

}  // namespace
