#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "platform/db/Error.h"
#include "platform/dialogs/DialogService.h"
#include "platform/dialogs/ErrorGuard.h"
#include "platform/ui/GuardedApplication.h"
#include "support/RecordingDialogService.h"

namespace {

struct Thrown {
    const char* name;
    std::function<void()> raise;
    QString shown;  // the text of the error box
};

class GuardedApplicationTest : public ::testing::Test {
protected:
    void SetUp() override {
        ErrorGuard::setRecovery([this](const QString& message) { recovered << message; });
    }
    void TearDown() override { ErrorGuard::setRecovery({}); }

    static std::vector<Thrown> cases() {
        const QString dbText = DialogService::withDetails(
            QStringLiteral("lock conflict on no wait transaction"),
            QStringLiteral("update CENIK set CENA = ? where ID = ?"));
        const QString otherText = DialogService::withDetails(
            QStringLiteral("arithmetic exception, numeric overflow"),
            QStringLiteral("update CENIK set CENA = ? where ID = ?"));
        return {
            // Rows another workstation holds: the reason in words, the database's text below.
            {"held rows", [dbText] { throw db::Error(dbText, {335544345}); },
             ErrorGuard::heldRowsText() + u'\n' + dbText},
            {"database", [otherText] { throw db::Error(otherText, {335544321}); }, otherText},
            {"amount in words",
             [] { throw std::out_of_range("Částku nad 999 999 999 nelze vypsat slovy."); },
             QStringLiteral("Funkci nelze dokončit.\nČástku nad 999 999 999 nelze vypsat slovy.")},
            {"unknown", [] { throw 42; },
             QStringLiteral("Funkci nelze dokončit: neznámá chyba.")},
        };
    }

    RecordingDialogService dialogs;
    QStringList recovered;
};

// A click whose slot throws: the program lives, the error box comes after the event, the
// recovery ran first, and the next click is handled as usual.
TEST_F(GuardedApplicationTest, AThrowingSlotEndsAsAMessageAndTheLoopGoesOn) {
    ASSERT_NE(qobject_cast<GuardedApplication*>(qApp), nullptr);
    for (const Thrown& c : cases()) {
        dialogs.clear();
        recovered.clear();
        QPushButton failing, fine;
        int fineClicks = 0;
        QObject::connect(&failing, &QPushButton::clicked, c.raise);
        QObject::connect(&fine, &QPushButton::clicked, [&fineClicks] { ++fineClicks; });
        QTest::mouseClick(&failing, Qt::LeftButton);
        EXPECT_TRUE(dialogs.shown().isEmpty()) << c.name << ": not inside the failed event";
        EXPECT_EQ(recovered, QStringList{c.shown}) << c.name;
        QCoreApplication::processEvents();
        ASSERT_EQ(dialogs.shown().size(), 1) << c.name;
        EXPECT_EQ(dialogs.shown().front().type, DialogType::Error) << c.name;
        EXPECT_EQ(dialogs.shown().front().text, c.shown) << c.name;
        QTest::mouseClick(&fine, Qt::LeftButton);
        EXPECT_EQ(fineClicks, 1) << c.name;
    }
}

// The same inside a modal dialog's own loop (a nested loop): the dialog stays usable and
// closes normally afterwards.
TEST_F(GuardedApplicationTest, AnErrorInsideAModalDialogLeavesTheDialogRunning) {
    QDialog dialog;
    auto* failing = new QPushButton(&dialog);
    QObject::connect(failing, &QPushButton::clicked,
                     [] { throw db::Error(QStringLiteral("deadlock")); });
    bool closedByHand = false;
    QTimer::singleShot(0, &dialog, [&] {
        QTest::mouseClick(failing, Qt::LeftButton);
        QTimer::singleShot(0, &dialog, [&] {
            closedByHand = true;
            dialog.accept();
        });
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    QCoreApplication::processEvents();
    EXPECT_TRUE(closedByHand);
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("deadlock")});
    EXPECT_EQ(recovered, QStringList{QStringLiteral("deadlock")});
}

// A field the user cannot change looks so, whenever it becomes read-only, and looks as an edit
// again when it becomes editable.
TEST(ReadOnlyLookTest, ReadOnlyEditsTakeTheWindowsBackground) {
    const QPalette standard = QApplication::palette();
    ASSERT_NE(standard.color(QPalette::Base), standard.color(QPalette::Window));
    QLineEdit line;
    QPlainTextEdit memo;
    line.setReadOnly(true);
    memo.setReadOnly(true);
    EXPECT_EQ(line.palette().color(QPalette::Base), standard.color(QPalette::Window));
    EXPECT_EQ(memo.palette().color(QPalette::Base), standard.color(QPalette::Window));
    line.setReadOnly(false);
    memo.setReadOnly(false);
    EXPECT_EQ(line.palette().color(QPalette::Base), standard.color(QPalette::Base));
    EXPECT_EQ(memo.palette().color(QPalette::Base), standard.color(QPalette::Base));
}

// A value the program put into a field is selected when the focus comes to the field, so the
// typed value replaces it; a click, a value the user typed and a return from another window
// keep the cursor where it was.
TEST(EntrySelectionTest, AProposedValueIsReplacedByWhatTheUserTypes) {
    QDialog w;
    auto* layout = new QVBoxLayout(&w);
    auto* number = new QLineEdit(&w);
    auto* town = new QLineEdit(&w);
    number->setMaxLength(7);
    layout->addWidget(number);
    layout->addWidget(town);
    const auto showActive = [](QWidget& window) {
        window.show();
        QApplication::setActiveWindow(&window);
        return QTest::qWaitForWindowActive(&window);
    };
    ASSERT_TRUE(showActive(w));

    // The program gives the focus to its proposal; Tab selects as well.
    town->setFocus();
    number->setText(QStringLiteral("0002"));
    number->setFocus();
    QTest::keyClicks(number, QStringLiteral("0001"));
    EXPECT_EQ(number->text(), QStringLiteral("0001"));
    town->setText(QStringLiteral("Olomouc"));
    QTest::keyClick(number, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), town);
    QTest::keyClicks(town, QStringLiteral("Prerov"));
    EXPECT_EQ(town->text(), QStringLiteral("Prerov"));

    // A window kept between records opens anew in the field it was left in.
    w.hide();
    number->setText(QStringLiteral("0003"));
    number->setFocus();
    ASSERT_TRUE(showActive(w));
    QTest::keyClicks(number, QStringLiteral("0004"));
    EXPECT_EQ(number->text(), QStringLiteral("0004"));

    // What the user typed himself keeps his cursor.
    town->setFocus();
    number->setFocus();
    QTest::keyClicks(number, QStringLiteral("5"));
    EXPECT_EQ(number->text(), QStringLiteral("00045"));

    // A click puts the cursor where it was clicked.
    town->setText(QStringLiteral("Brno"));
    QTest::mouseClick(town, Qt::LeftButton, {}, QPoint(town->width() - 4, town->height() / 2));
    ASSERT_EQ(QApplication::focusWidget(), town);
    QTest::keyClicks(town, QStringLiteral("x"));
    EXPECT_EQ(town->text(), QStringLiteral("Brnox"));

    // Back from another window the field is as the user left it.
    number->setText(QStringLiteral("0006"));
    number->setFocus();
    number->end(false);
    {
        QDialog message;
        ASSERT_TRUE(showActive(message));
        message.hide();
    }
    ASSERT_TRUE(showActive(w));
    ASSERT_EQ(QApplication::focusWidget(), number);
    QTest::keyClicks(number, QStringLiteral("7"));
    EXPECT_EQ(number->text(), QStringLiteral("00067"));
}

}  // namespace
