/*
 * Exercises the record editing window against a temporary table R keyed on ID, using a dataset
 * whose appended row the window either saves or drops. Most tests call editRow, which blocks until
 * the window closes, so their keystrokes and clicks are scheduled with a zero-delay single-shot
 * timer that fires inside that wait. The fixture's dialog service records the messages the window
 * shows and returns the answer the test set beforehand. The lock tests add a ZAMEK table and a
 * TZamek instance, and shorten the lock timer so that renewal ticks come at once.
 */
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QKeyEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "core/files/IniFile.h"
#include "core/catalogue/TZamek.h"
#include "platform/db/Dataset.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/db/UpdateSql.h"
#include "shell/list/RecordWindowLogic.h"
#include "shell/list/ui/TZaznam0.h"
#include "support/RecordingDialogService.h"
#include "support/TempDb.h"

namespace {

class TZaznam0Test : public ::testing::Test {
protected:
    // Each test gets a fresh table R holding one row 'A', a transaction, and an open dataset whose
    // updates are written by the key ID.
    void SetUp() override {
        t.exec({"create table R (ID varchar(8) not null primary key, NAZEV varchar(20))",
                "insert into R values ('A', 'first')"});
        tx = std::make_unique<db::Transaction>(t.db);
        ds = std::make_unique<db::Dataset>(t.db, *tx);
        ds->setUpdateSql(
            db::UpdateSql::forTable(t.db, QStringLiteral("R"), {QStringLiteral("ID")}));
        ds->setSelectSql(QStringLiteral("select * from R"));
        ds->open();
    }
    // Makes the window the active one and waits for that, before any key clicks are sent to it.
    static void showActive(QWidget& w) {
        w.show();
        QApplication::setActiveWindow(&w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }
    // Counts through the test's own transaction, so rows that were saved but not yet committed are
    // included.
    int rows() {
        db::Query q(t.db, *tx);
        q.setSql(QStringLiteral("select count(*) from R"));
        q.execute();
        q.next();
        return int(q.value(0).toInt());
    }
    TempDb t;
    RecordingDialogService dialogs;
    std::unique_ptr<db::Transaction> tx;
    std::unique_ptr<db::Dataset> ds;
};

TEST_F(TZaznam0Test, F10ShowsASaveErrorAndKeepsTheWindowOpenThenSaves) {
    TZaznam0 w;
    w.setDataset(ds.get());
    // The appended row repeats the existing key 'A', so saving it must fail on the primary key.
    ds->append();
    ds->setField(QStringLiteral("ID"), db::Value("A"));
    ds->setField(QStringLiteral("NAZEV"), db::Value("typed"));
    showActive(w);
    QTest::keyClick(&w, Qt::Key_F10);
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.texts().front(), QStringLiteral("Pole pro KEY(ID) je již použito - prosím opravte"));
    EXPECT_TRUE(w.isVisible());
    // The failed save leaves the edit in the dataset, so the typed value is still there to be
    // corrected.
    EXPECT_EQ(ds->field(QStringLiteral("NAZEV")).toString(), QStringLiteral("typed"));

    // With a free key, the second F10 saves, closes the window as accepted and leaves two rows in
    // the table.
    ds->setField(QStringLiteral("ID"), db::Value("B"));
    QTest::keyClick(&w, Qt::Key_F10);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(rows(), 2);
}

TEST_F(TZaznam0Test, EscClosesWithoutSavingAndStopsTheLockRenewal) {
    TZaznam0 w;
    // A lock key makes the window renew its lock for as long as it is open.
    w.Klic_zamku = QStringLiteral("VFA-001");
    ds->append();
    ds->setField(QStringLiteral("ID"), db::Value("C"));
    // Runs inside editRow's modal wait, when the renewal timer, set to 25 seconds, must already be
    // running.
    QTimer::singleShot(0, &w, [&] {
        EXPECT_TRUE(w.lockTimer()->isActive());
        EXPECT_EQ(w.lockTimer()->interval(), 25000);
        QTest::keyClick(&w, Qt::Key_Escape);
    });
    // Esc makes editRow return false, cancels the append (the dataset goes back to Browse) and
    // writes nothing to the table.
    EXPECT_FALSE(w.editRow(*ds));
    EXPECT_FALSE(w.lockTimer()->isActive());
    EXPECT_EQ(ds->state(), db::DatasetState::Browse);
    EXPECT_EQ(rows(), 1);
}

// Esc on an open drop-down list closes only the list; with a field changed since the window
// opened, Esc asks before the changes are dropped, and "No" keeps the window and the text.
TEST_F(TZaznam0Test, EscClosesAnOpenListOnlyAndAsksBeforeDroppingChanges) {
    TZaznam0 w;
    // Fields are placed in the window's body so that Esc can arrive from a combo box and from a
    // line edit.
    auto* layout = new QVBoxLayout(w.body());
    auto* combo = new QComboBox;
    combo->addItems({QStringLiteral("první"), QStringLiteral("druhá")});
    auto* name = new QLineEdit;
    layout->addWidget(combo);
    layout->addWidget(name);
    ds->append();
    int asked = -1;
    bool openAfterListEsc = false, openAfterNo = false;
    QString kept;
    QTimer::singleShot(0, &w, [&] {
        QApplication::setActiveWindow(&w);
        combo->setFocus();
        combo->showPopup();
        QWidget* popup = QApplication::activePopupWidget();
        // Esc is sent to the popup's view, since the popup holds the keyboard while it is open.
        if (popup) QTest::keyClick(combo->view(), Qt::Key_Escape);
        // True only if a popup opened, Esc closed it and the window stayed open.
        openAfterListEsc = popup && !QApplication::activePopupWidget() && w.isVisible();
        name->setFocus();
        QTest::keyClicks(name, QStringLiteral("napsano"));
        // The first question is answered No, so the window must stay open with the typed text.
        dialogs.answer(DialogButton::No);
        QTest::keyClick(name, Qt::Key_Escape);
        asked = int(dialogs.shown().size());
        openAfterNo = w.isVisible();
        kept = name->text();
        // Answering Yes to the second Esc drops the changes and lets editRow return.
        dialogs.answer(DialogButton::Yes);
        QTest::keyClick(name, Qt::Key_Escape);
    });
    EXPECT_FALSE(w.editRow(*ds));
    EXPECT_TRUE(openAfterListEsc);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(openAfterNo);
    EXPECT_EQ(kept, u"napsano");
    ASSERT_EQ(dialogs.shown().size(), 2);
    EXPECT_EQ(dialogs.texts().back(), RecordWindowLogic::dropChangesText());

    // Nothing changed: Esc closes without a question.
    dialogs.clear();
    // A newly appended row with no typing counts as unchanged.
    ds->append();
    QTimer::singleShot(0, &w, [&] { QTest::keyClick(&w, Qt::Key_Escape); });
    EXPECT_FALSE(w.editRow(*ds));
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

// The "Zavřít (Esc)" button asks as Esc does before it drops changed fields, and so does an
// Esc that reaches the window as a plain key (no active window to take its shortcut).
TEST_F(TZaznam0Test, TheCloseButtonAsksBeforeDroppingChanges) {
    TZaznam0 w;
    auto* name = new QLineEdit;
    (new QVBoxLayout(w.body()))->addWidget(name);
    ds->append();
    bool openAfterNo = false, openAfterKey = false;
    QTimer::singleShot(0, &w, [&] {
        QTest::keyClicks(name, QStringLiteral("napsano"));
        dialogs.answer(DialogButton::No);
        QTest::mouseClick(w.closeButton(), Qt::LeftButton);
        openAfterNo = w.isVisible();
        dialogs.answer(DialogButton::No);
        // sendEvent delivers Esc straight to the window's key handling, without going through a
        // shortcut.
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&w, &esc);
        openAfterKey = w.isVisible();
        dialogs.answer(DialogButton::Yes);
        QTest::mouseClick(w.closeButton(), Qt::LeftButton);
    });
    EXPECT_FALSE(w.editRow(*ds));
    EXPECT_TRUE(openAfterNo);
    EXPECT_TRUE(openAfterKey);
    // One question is asked per closing attempt: the button, the plain key, then the button again.
    EXPECT_EQ(dialogs.texts(), QStringList(3, RecordWindowLogic::dropChangesText()));

    dialogs.clear();
    ds->append();
    QTimer::singleShot(0, &w, [&] { QTest::mouseClick(w.closeButton(), Qt::LeftButton); });
    EXPECT_FALSE(w.editRow(*ds));
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

// The window opens as large as its fields want (up to the screen), not at a fixed size that
// squeezes them to their minimum.
TEST_F(TZaznam0Test, TheWindowOpensAtTheSizeItsFieldsNeed) {
    TZaznam0 w;
    // The size hint is asked for before any field exists, so a size computed at this point must
    // not stick once the body is filled.
    w.sizeHint();  // asked while the body is still empty, as a layout does before it is filled
    auto* row = new QHBoxLayout(w.body());
    for (int i = 0; i < 6; ++i) row->addWidget(new QLineEdit);
    w.show();
    auto* fields = w.findChild<QAbstractScrollArea*>(QStringLiteral("bodyScroll"));
    ASSERT_NE(fields, nullptr);
    // Six line edits in a row need more width than the test's bound, and the scroll area must get
    // at least the width it asks for.
    EXPECT_GT(fields->sizeHint().width(), 728);
    EXPECT_GE(fields->width(), fields->sizeHint().width());
}

// The renewal runs from a timer: a database error is shown once and the renewal stops.
TEST_F(TZaznam0Test, ALockRenewalErrorIsShownAndTheRenewalStops) {
    // The trigger refuses every update of ZAMEK: TakeLock still succeeds, but each renewal fails
    // with the exception's message.
    t.exec(
        {"create table ZAMEK (ID varchar(40) not null primary key, \"USER\" varchar(40), "
         "EXPIRES char(14))",
         "create exception E_ZAMEK 'Obnova zamitnuta'",
         "create trigger ZAMEK_BU for ZAMEK before update as begin exception E_ZAMEK; end"});
    TZamek locks;
    locks.SetDatabase(t.db);
    ASSERT_TRUE(locks.TakeLock(QStringLiteral("VFA-001"), QStringLiteral("ANNA"), 30));
    TZaznam0 w;
    w.setLocks(&locks);
    w.Klic_zamku = QStringLiteral("VFA-001");
    // A 1 ms interval makes the renewals tick as fast as the event loop allows.
    w.lockTimer()->setInterval(1);
    w.show();
    ASSERT_TRUE(w.lockTimer()->isActive());
    // The first tick may come late on a busy machine: wait for it, not for a fixed time.
    EXPECT_NO_THROW(QTest::qWaitFor([this] { return !dialogs.shown().isEmpty(); }, 10000));
    EXPECT_NO_THROW(QTest::qWait(50));  // further ticks would show it again
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown().front().type, DialogType::Error);
    EXPECT_TRUE(dialogs.texts().front().contains(QStringLiteral("Obnova zamitnuta")));
    // The error stops the timer, which is why only one message appears.
    EXPECT_FALSE(w.lockTimer()->isActive());
}

// A lock that expired while the program was busy and was taken over is told at once, once.
TEST_F(TZaznam0Test, ALostLockIsToldOnceAndTheRenewalStops) {
    t.exec({"create table ZAMEK (ID varchar(40) not null primary key, \"USER\" varchar(40), "
            "EXPIRES char(14))"});
    // Both clocks are fixed, and the second holder's clock is 60 seconds later than the 30 the
    // first lock was taken for, so its TakeLock succeeds and takes the lock over.
    const QDateTime start(QDate(2026, 3, 11), QTime(10, 0));
    TZamek locks, other;
    locks.SetDatabase(t.db);
    other.SetDatabase(t.db);
    locks.setClock([&] { return start; });
    other.setClock([&] { return start.addSecs(60); });
    ASSERT_TRUE(locks.TakeLock(QStringLiteral("VFA-001"), QStringLiteral("ANNA"), 30));
    ASSERT_TRUE(other.TakeLock(QStringLiteral("VFA-001"), QStringLiteral("BEDA"), 30));
    TZaznam0 w;
    w.setLocks(&locks);
    w.Klic_zamku = QStringLiteral("VFA-001");
    w.lockTimer()->setInterval(1);
    w.show();
    QTest::qWaitFor([this] { return !dialogs.shown().isEmpty(); }, 10000);
    QTest::qWait(50);  // further ticks would show it again
    ASSERT_EQ(dialogs.shown().size(), 1);
    // A lost lock is reported as a warning, not an error, using the window logic's own text.
    EXPECT_EQ(dialogs.shown().front().type, DialogType::Warning);
    EXPECT_EQ(dialogs.texts().front(), RecordWindowLogic::lostLockText());
    EXPECT_FALSE(w.lockTimer()->isActive());
}

TEST_F(TZaznam0Test, TheFirmProfileRenamesAndHidesLabelsOnly) {
    QTemporaryDir dir;
    // The profile section is named after the window's object name. Počet gives the number of PropN
    // lines, and each line names an object, a property and a value.
    IniFile ini(dir.filePath(QStringLiteral("_firma_DEMO.ini")));
    const QString section = QStringLiteral("Zaznam_test");
    ini.writeInteger(section, QStringLiteral("Počet"), 3);
    ini.writeString(section, QStringLiteral("Prop1"),
                    QStringLiteral("Label1 caption \"Kód zákazníka\""));
    ini.writeString(section, QStringLiteral("Prop2"), QStringLiteral("Label2 visible 0"));
    // Targets the OK button, which the profile must leave unchanged because only labels are
    // affected.
    ini.writeString(section, QStringLiteral("Prop3"), QStringLiteral("bt_ok caption Jinak"));
    TZaznam0 w;
    w.setObjectName(section);
    auto* l1 = new QLabel(QStringLiteral("Kód"), w.body());
    l1->setObjectName(QStringLiteral("Label1"));
    auto* l2 = new QLabel(QStringLiteral("Skupina"), w.body());
    l2->setObjectName(QStringLiteral("Label2"));
    auto* layout = new QVBoxLayout(w.body());
    layout->addWidget(l1);
    layout->addWidget(l2);
    w.setFirmProfile(&ini);
    showActive(w);
    EXPECT_EQ(l1->text(), QStringLiteral("Kód zákazníka"));
    EXPECT_FALSE(l2->isVisible());
    EXPECT_EQ(w.okButton()->text(), QStringLiteral("Uložit (F10)"));
    // Closes the window that showActive opened.
    w.reject();
}

}  // namespace
