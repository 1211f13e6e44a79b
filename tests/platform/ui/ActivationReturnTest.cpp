#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QShortcut>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/ui/ActivationReturn.h"
#include "platform/ui/MessageBoxDialogService.h"

namespace {

// A window as the program's record windows are: two fields, the second one typed in, and a
// save on F10 that works only while the window is the active one.
class Window : public QDialog {
public:
    explicit Window(QWidget* parent = nullptr) : QDialog(parent) {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(first = new QLineEdit);
        layout->addWidget(second = new QLineEdit);
        connect(new QShortcut(Qt::Key_F10, this), &QShortcut::activated, this, [this] { ++saves; });
    }
    QLineEdit* first = nullptr;
    QLineEdit* second = nullptr;
    int saves = 0;
};

// The window has the keys: the application's active window is this one (a window with an
// owner counts as active for the toolkit's own wait while its owner is).
bool hasKeys(QWidget& w) {
    return QTest::qWaitFor([&w] { return QApplication::activeWindow() == &w; });
}

void showActive(QWidget& w) {
    w.show();
    w.activateWindow();
    ASSERT_TRUE(hasKeys(w));
}

// Closes the modal window the program shows with Esc, once it has the keys.
void escapeModalWhenShown() {
    QTimer::singleShot(0, [] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        ASSERT_TRUE(hasKeys(*modal));
        QTest::keyClick(modal, Qt::Key_Escape);
    });
}

// Waits a few turns of the event loop: long enough for an activation asked for to arrive.
void settle() { QTest::qWait(50); }

class ActivationReturnTest : public ::testing::Test {
protected:
    ActivationReturn activation;
};

struct OverWindow {
    const char* name;
    std::function<void(Window&)> showAndClose;  // shown over the window and closed again
};

// Whatever the program shows over a window and closes again, the window takes the keys again
// afterwards: its field typed in before has the focus, F10 saves.
TEST_F(ActivationReturnTest, AWindowClosedOverAnotherGivesItsKeysBack) {
    const OverWindow cases[] = {
        {"message box",
         [](Window&) {
             escapeModalWhenShown();
             MessageBoxDialogService().message(DialogType::Warning, "Doklad nelze smazat.",
                                               DialogButton::Ok);
         }},
        {"modal dialog (a line's editor)",
         [](Window& under) {
             QDialog editor(&under);
             auto* field = new QLineEdit(&editor);
             field->setFocus();
             escapeModalWhenShown();
             editor.exec();
         }},
        {"plain window shown over it",
         [](Window& under) {
             QDialog shown(&under);
             showActive(shown);
             shown.close();
         }},
    };
    for (const OverWindow& c : cases) {
        SCOPED_TRACE(c.name);
        Window w;
        showActive(w);
        w.second->setFocus();
        w.second->setText("typed");
        c.showAndClose(w);
        EXPECT_TRUE(hasKeys(w));
        EXPECT_EQ(QApplication::focusWidget(), w.second);
        QTest::keyClick(&w, Qt::Key_F10);
        EXPECT_EQ(w.saves, 1);
    }
}

// A box over a dialog over a window: each closing window hands the keys one step back.
TEST_F(ActivationReturnTest, NestedWindowsHandTheKeysBackStepByStep) {
    Window list;
    showActive(list);
    Window record(&list);
    bool recordHadKeys = false;
    QTimer::singleShot(0, [&] {
        escapeModalWhenShown();
        MessageBoxDialogService().message(DialogType::Warning, "Chybí datum.", DialogButton::Ok);
        recordHadKeys = hasKeys(record);
        QTest::keyClick(&record, Qt::Key_F10);
        record.reject();
    });
    record.exec();
    EXPECT_TRUE(recordHadKeys);
    EXPECT_EQ(record.saves, 1);
    EXPECT_TRUE(hasKeys(list));
}

// The window the user or the program activated meanwhile keeps the keys, also another
// program's window (here a bare window system window); with the window active before it
// gone, the window it belongs to takes them.
TEST_F(ActivationReturnTest, TheKeysGoOnlyWhereNothingElseTookThem) {
    {
        Window list, other;
        showActive(list);
        Window log(&list);
        showActive(log);
        showActive(other);
        log.close();
        settle();
        EXPECT_EQ(QApplication::activeWindow(), &other);
    }
    {
        Window list;
        showActive(list);
        Window log(&list);
        showActive(log);
        QWindow otherProgram;
        otherProgram.show();
        otherProgram.requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&otherProgram));
        log.close();
        settle();
        EXPECT_EQ(QGuiApplication::focusWindow(), &otherProgram);
    }
    {
        Window owner;
        owner.show();
        auto before = std::make_unique<Window>();
        showActive(*before);
        Window box(&owner);
        showActive(box);
        before.reset();
        box.close();
        EXPECT_TRUE(hasKeys(owner));
    }
}

}  // namespace
