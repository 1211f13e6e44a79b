/*
 * Drives the internal accounting document windows end to end against a test firm database. Each
 * test opens the list and queues a lambda on the record window with QTimer::singleShot(0, ...).
 * The lambda runs inside that window while the list's button call that opened it is still blocked,
 * and it ends by closing the window so the call can return. Afterwards the test checks what
 * reached the tables and the dialog texts recorded by dialogs_, which also supplies prepared
 * answers. The fixture empties the header, line, journal and chart tables first, so numbering
 * starts at 000001 and row counts are exact.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "books_double/DoubleEntryWindowsTest.h"
#include "books_double/LedgerInvariants.h"
#include "books_double/ui/DoubleEntryWindows.h"
#include "books_double/ui/TFPolozka_interniho_dokladu.h"
#include "books_double/ui/Tdp_interni_doklady2.h"
#include "books_double/ui/Tzaz_int_doklad.h"
#include "core/catalogue/EditLock.h"
#include "core/catalogue/TZamek.h"
#include "platform/db/Query.h"
#include "platform/ui/DateEdit.h"
#include "shell/list/ListModel.h"
#include "shell/list/RecordWindowLogic.h"
#include "support/OtherWorkstation.h"

namespace {

class InternalDocumentWindowTest : public DoubleEntryWindowsTest {
protected:
    void SetUp() override {
        // Leftover rows in any of these four tables would shift the next document number and the
        // counts the tests compare, so all four are emptied before each test.
        SetUpWith({QStringLiteral("delete from INTERNI_DOKLADY"),
                                     QStringLiteral("delete from INTERNI_DOKLADY_DETAIL"),
                                     QStringLiteral("delete from DENIK"),
                                     QStringLiteral("delete from OSNOVA")});
    }
    Tdp_interni_doklady2* openList() {
        // Goes through the same menu item a user picks; the cast yields null if the window
        // registered under INT is not this list class, and callers assert on that.
        EXPECT_EQ(run("mnu_u2_int"), MenuDispatcher::Outcome::Ran);
        return qobject_cast<Tdp_interni_doklady2*>(opener_->window(QStringLiteral("INT")));
    }
};

TEST_F(InternalDocumentWindowTest, WrittenRefusedCorrectedPostedAndThenLocked) {
    Tdp_interni_doklady2* list = openList();
    ASSERT_NE(list, nullptr);
    Tzaz_int_doklad* r = list->record();
    QString number;
    // Queued with zero delay so it runs only after bt_dalsiClick below has shown the record
    // window; captured variables are read once that call returns.
    QTimer::singleShot(0, r, [&] {
        number = r->edit(QStringLiteral("CISLO_DOKLADU"))->text();
        EXPECT_TRUE(r->edit(QStringLiteral("STRED"))->isReadOnly());
        qobject_cast<DateEdit*>(r->control(QStringLiteral("DATUM")))->setDate(QDate(2026, 3, 31));
        // Neither account is 000.0000, so 500 counts on both the MD and the DAL side.
        addLine(*r, QStringLiteral("211.0000"), QStringLiteral("221.0000"), QStringLiteral("500"));
        // A line whose MD account is 000.0000 adds only to the DAL side: MD stays 500 while DAL
        // becomes 500 + 1100 = 1600, so the first post must be refused.
        addLine(*r, QStringLiteral("000.0000"), QStringLiteral("311"), QStringLiteral("1100"));
        // Amounts are shown as everywhere: a blank between thousands, two decimals.
        EXPECT_EQ(r->lines()->item(1, 4)->text(), "1 100,00");
        EXPECT_EQ(r->lab_md->text(), "MD = 500,00");
        EXPECT_EQ(r->lab_dal->text(), "DAL = 1 600,00");
        EXPECT_EQ(r->value(QStringLiteral("SUMA_DAL")), "1 600,00");
        // Posting with MD 500 against DAL 1600 is refused with a message, and the post button
        // stays usable.
        r->bt_zauctovatClick();
        EXPECT_EQ(dialogs_.texts().last(), "NELZE ZAÚČTOVAT ! nesouhlasí MD a DAL");
        EXPECT_TRUE(r->bt_zauctovat->isEnabled());
        // Deleting row 1 (the 1100 line) leaves 500 on each side, so the next post succeeds and
        // the form turns read-only.
        r->lines()->setCurrentCell(1, 0);
        r->bt_smazatClick();
        r->bt_zauctovatClick();
        EXPECT_EQ(dialogs_.texts().last(), "Doklad je zaúčtován.");
        EXPECT_FALSE(r->bt_dalsi->isEnabled());
        EXPECT_FALSE(r->bt_zauctovat->isEnabled());
        EXPECT_TRUE(r->edit(QStringLiteral("POPIS"))->isReadOnly());
        r->bt_zrusitClick();
    });
    list->bt_dalsiClick();
    EXPECT_EQ(number, "000001");
    // Only the remaining line is journalled; its document number carries the INT- prefix and
    // DSTRED takes the centre 001.
    EXPECT_EQ(scalar(QStringLiteral("select CISLO_DOKLADU, UCET_MD, UCET_DAL, CASTKA, DSTRED from DENIK")),
              "INT-000001|211.0000|221.0000|500|001");
    EXPECT_EQ(scalar(QStringLiteral("select SUMA_MD, SUMA_DAL from INTERNI_DOKLADY")), "500|500");
    ASSERT_EQ(list->logic().model().rowCount(), 1);

    // The posted document opens read-only and is not deleted.
    bool readOnly = false;
    // The same record window is reused, so a second queued lambda inspects it when the posted
    // document is opened for editing.
    QTimer::singleShot(0, r, [&] {
        readOnly = !r->okButton()->isEnabled() && !r->bt_dalsi->isEnabled() &&
                   r->edit(QStringLiteral("POPIS"))->isReadOnly();
        r->bt_zrusitClick();
    });
    list->bt_opravaClick();
    EXPECT_TRUE(readOnly);
    EXPECT_TRUE(dialogs_.texts().contains(QStringLiteral("Doklad je již zaúčtován - nelze jej editovat.")));
    // Refused before the delete question is asked.
    const qsizetype before = dialogs_.texts().size();
    // The refusal comes before the delete confirmation, so exactly one new message appears and the
    // line stays stored.
    list->bt_zrusitClick();
    EXPECT_EQ(dialogs_.texts().mid(before), QStringList{"Zaúčtovaný doklad nelze smazat !"});
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from INTERNI_DOKLADY_DETAIL")), "1");

    // A new document with a line, closed with Esc, leaves nothing; the next one is 000002, empty.
    QTimer::singleShot(0, r, [&] {
        // The cancelled new document takes 000001's successor only while open; nothing of it is
        // stored, so the next new document gets 000002 again.
        addLine(*r, QStringLiteral("211.0000"), QStringLiteral("221.0000"), QStringLiteral("5"));
        r->bt_zrusitClick();
    });
    list->bt_dalsiClick();
    QTimer::singleShot(0, r, [&] {
        number = r->edit(QStringLiteral("CISLO_DOKLADU"))->text();
        EXPECT_EQ(r->lines()->rowCount(), 0);
        r->bt_zrusitClick();
    });
    list->bt_dalsiClick();
    EXPECT_EQ(number, "000002");
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from INTERNI_DOKLADY")), "1");
    // An empty result from the ledger check means the books stayed consistent after post, refused
    // edit and refused delete.
    EXPECT_TRUE(LedgerInvariants::check(firm()).isEmpty());
}

// A line amount typed with more decimals than hellers is kept in hellers: the line, the
// footer, the header's sums and the journal carry one figure.
TEST_F(InternalDocumentWindowTest, ALineAmountIsKeptInHellers) {
    Tdp_interni_doklady2* list = openList();
    ASSERT_NE(list, nullptr);
    Tzaz_int_doklad* r = list->record();
    QTimer::singleShot(0, r, [&] {
        qobject_cast<DateEdit*>(r->control(QStringLiteral("DATUM")))->setDate(QDate(2026, 3, 31));
        // The half heller rounds away from zero: -1234,565 becomes -1234,57, and every later
        // figure is that rounded value.
        addLine(*r, QStringLiteral("211.0000"), QStringLiteral("221.0000"), QStringLiteral("-1234,565"));
        EXPECT_EQ(r->lines()->item(0, 4)->text(), "-1 234,57");
        EXPECT_EQ(r->lab_md->text(), "MD = -1 234,57");
        r->bt_zauctovatClick();
        r->bt_zrusitClick();
    });
    list->bt_dalsiClick();
    EXPECT_EQ(scalar(QStringLiteral("select CASTKA from INTERNI_DOKLADY_DETAIL")), "-1234,57");
    EXPECT_EQ(scalar(QStringLiteral("select SUMA_MD, SUMA_DAL from INTERNI_DOKLADY")), "-1234,57|-1234,57");
    EXPECT_EQ(scalar(QStringLiteral("select CASTKA from DENIK")), "-1234,57");
}

// A VAT field of an internal tax document that is no number keeps the window open on it (its
// page brought forward) and saves nothing, whether the document is saved or posted; once
// corrected the whole header is written.
TEST_F(InternalDocumentWindowTest, ANonNumberOnTheVatPageKeepsTheWindowOpen) {
    // Opened by its code IND rather than through the INT menu item, so this is the list that has
    // the VAT page.
    auto* list = qobject_cast<Tdp_interni_doklady2*>(opener_->open(QStringLiteral("IND")));
    ASSERT_NE(list, nullptr);
    Tzaz_int_doklad* r = list->record();
    // First pass saves with OK, second posts; both must stop on the same bad field.
    for (const bool post : {false, true}) {
        bool stayed = false;
        QWidget* focused = nullptr;
        QTimer::singleShot(0, r, [&] {
            addLine(*r, QStringLiteral("211.0000"), QStringLiteral("221.0000"), QStringLiteral("100"));
            r->edit(QStringLiteral("ZAKL22"))->setText(QStringLiteral("sto"));
            r->edit(QStringLiteral("POPIS"))->setText(QStringLiteral("přeplatek"));
            post ? r->bt_zauctovatClick() : r->bt_okClick();
            stayed = r->isVisible();
            focused = r->focusWidget();
            // On the posting pass one document already exists from the saving pass, so the
            // expected count is 1 there and 0 on the first pass; the bad field must add no row.
            EXPECT_EQ(scalar(QStringLiteral("select count(*) from INTERNI_DOKLADY")), post ? "1" : "0");
            r->edit(QStringLiteral("ZAKL22"))->setText(QStringLiteral("82,64"));
            post ? r->bt_zauctovatClick() : r->bt_okClick();
            // Closes the window only if the corrected save or post left it open, so that
            // bt_dalsiClick returns.
            if (r->isVisible()) r->bt_zrusitClick();
        });
        list->bt_dalsiClick();
        EXPECT_TRUE(stayed) << post;
        EXPECT_EQ(focused, r->edit(QStringLiteral("ZAKL22"))) << post;
        EXPECT_TRUE(dialogs_.texts().contains(QStringLiteral("\"sto\" v poli \"Základ základní\" není platné číslo."))) << post;
        dialogs_.clear();
    }
    // Two headers, one per pass, each written in full once the field was corrected.
    EXPECT_EQ(scalar(QStringLiteral("select ZAKL22, POPIS from INTERNI_DOKLADY order by CISLO_DOKLADU")),
              "82,64|přeplatek;82,64|přeplatek");
}

TEST_F(InternalDocumentWindowTest, ADocumentAnotherUserHasOpenIsRefusedAndOneOpenHereIsLocked) {
    TestDatabases::exec(firm(), {QStringLiteral("delete from ZAMEK"),
                                 QStringLiteral("insert into INTERNI_DOKLADY (STRED, DOKLAD_TYP, "
                                                "CISLO_DOKLADU) values ('001', 'INT', '000001')")});
    // Locks taken here are held under the user's ID and the workstation's tag.
    lockHolder_ = QStringLiteral("1 ABCD - 1234");
    Tdp_interni_doklady2* list = openList();
    ASSERT_NE(list, nullptr);
    TZamek mine, other;
    mine.SetDatabase(firm());
    other.SetDatabase(firm());
    // The list takes its locks through mine, while other acts as a second user working on the same
    // lock table.
    list->locks = &mine;
    const QString id =
        TZamek::documentId(QStringLiteral("001"), QStringLiteral("INT"), QStringLiteral("000001"));
    // With the document locked for another user, opening it for editing must be refused with that
    // user's lock text and no window.
    ASSERT_TRUE(other.TakeLock(id, QStringLiteral("BEDA"), 30));
    list->bt_opravaClick();
    ASSERT_FALSE(dialogs_.texts().isEmpty());
    EXPECT_TRUE(dialogs_.texts().last().startsWith(
        EditLock::lockedText(QStringLiteral("Uživatel BEDA platnost do : "))));
    ASSERT_TRUE(other.ReleaseLock(id));

    Tzaz_int_doklad* r = list->record();
    bool heldWhileOpen = false;
    QTimer::singleShot(0, r, [&] {
        QString holder;
        // TestLock returns false while someone holds the lock and fills holder with the lock text;
        // here the holder must be this workstation and the window must keep the same key.
        heldWhileOpen = !other.TestLock(id, holder) && r->Klic_zamku == id &&
                        holder.startsWith(QStringLiteral("Uživatel 1 ABCD - 1234 platnost do"));
        r->bt_zrusitClick();
    });
    list->bt_opravaClick();
    EXPECT_TRUE(heldWhileOpen);
    QString holder;
    // After the window closed, the lock is free for the other user again.
    EXPECT_TRUE(other.TestLock(id, holder));  // released when the window closed
}

// Another workstation posts the document while the delete question is open: the delete asks
// again with the document taken, refuses, and the document keeps its lines.
TEST_F(InternalDocumentWindowTest, ADocumentPostedWhileTheDeleteQuestionIsOpenStays) {
    TestDatabases::exec(
        firm(),
        {QStringLiteral("insert into INTERNI_DOKLADY (STRED, DOKLAD_TYP, CISLO_DOKLADU, DATUM) "
                        "values ('001', 'INT', '000001', '2026-03-31')"),
         QStringLiteral("insert into INTERNI_DOKLADY_DETAIL (STRED, DOKLAD_TYP, CISLO_DOKLADU, "
                        "PORADI, UCET_MD, UCET_DAL, CASTKA) values ('001', 'INT', '000001', 1, "
                        "'518.0000', '211.0000', 100)")});
    Tdp_interni_doklady2* list = openList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->logic().model().rowCount(), 1);
    OtherWorkstation other(dbs().firmParams());
    // The journal row is written from another connection while the confirmation is on screen, so
    // the delete must check again after the answer rather than rely on the first check.
    dialogs_.whenShown(QStringLiteral("Opravdu SMAZAT tento záznam/tyto záznamy ?"), [&] {
        other.write(QStringLiteral(
            "insert into DENIK (CISLO_DOKLADU, CASTKA, UCET_MD, UCET_DAL, STRED, "
            "DSTRED) values ('INT-000001', 100, '518.0000', '211.0000', '001', '001')"));
    });
    list->setCurrentRow(0);
    list->bt_zrusitClick();
    // Only the refusal is expected as the last message, and both the header and its line survive.
    EXPECT_EQ(dialogs_.texts().last(), "Zaúčtovaný doklad nelze smazat !");
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from INTERNI_DOKLADY")), "1");
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from INTERNI_DOKLADY_DETAIL")), "1");
}

// A stored document's line changed (the amount kept) or its zero line deleted, the header
// untouched: Esc asks before the lines are dropped, "Ne" keeps the window, "Ano" leaves the
// stored lines as they were. Typing in the line dialog and Esc there asks the same way; once
// the document is posted, Esc closes it without a question.
TEST_F(InternalDocumentWindowTest, EscAsksBeforeDroppingChangedOrDeletedLines) {
    TestDatabases::exec(
        firm(),
        {QStringLiteral("insert into INTERNI_DOKLADY (STRED, DOKLAD_TYP, CISLO_DOKLADU, DATUM) "
                        "values ('001', 'INT', '000001', '2026-03-31')"),
         QStringLiteral("insert into INTERNI_DOKLADY_DETAIL (STRED, DOKLAD_TYP, CISLO_DOKLADU, "
                        "PORADI, UCET_MD, UCET_DAL, CASTKA) values ('001', 'INT', '000001', 1, "
                        "'518.0000', '211.0000', 100)"),
         QStringLiteral("insert into INTERNI_DOKLADY_DETAIL (STRED, DOKLAD_TYP, CISLO_DOKLADU, "
                        "PORADI, CASTKA) values ('001', 'INT', '000001', 2, 0)")});
    // Rows are joined by ';' and columns by '|'; the second stored line has an empty MD account
    // and a zero amount.
    const QString stored = QStringLiteral("1|518.0000|100;2||0");
    const QString lines = QStringLiteral(
        "select PORADI, UCET_MD, CASTKA from INTERNI_DOKLADY_DETAIL order by PORADI");
    Tdp_interni_doklady2* list = openList();
    ASSERT_NE(list, nullptr);
    Tzaz_int_doklad* r = list->record();
    // The line dialog's lambda is queued before bt_opravaClick opens it, then sets a new MD
    // account and confirms, keeping the amount.
    const auto changeFirstAccount = [r] {
        QTimer::singleShot(0, r->polozka(), [r] {
            r->polozka()->ed_md->setText(QStringLiteral("501.0000"));
            r->polozka()->bt_okClick();
        });
        r->lines()->setCurrentCell(0, 0);
        r->bt_opravaClick();
    };
    const auto deleteZeroLine = [r] {
        r->lines()->setCurrentCell(1, 0);
        r->bt_smazatClick();
    };
    // Both kinds of change must trigger the same question on Esc.
    for (const auto& change : {std::function<void()>(changeFirstAccount),
                               std::function<void()>(deleteZeroLine)}) {
        bool keptOpen = false;
        QTimer::singleShot(0, r, [&] {
            change();
            dialogs_.clear();
            // "No" is answered first, so the window must stay open; then "Yes" closes it, and the
            // stored lines must be left untouched.
            dialogs_.answer(DialogButton::No);
            QTest::keyClick(r, Qt::Key_Escape);
            keptOpen = r->isVisible();
            dialogs_.answer(DialogButton::Yes);
            QTest::keyClick(r, Qt::Key_Escape);
        });
        list->bt_opravaClick();
        EXPECT_TRUE(keptOpen);
        // One question per Esc press, both with the same text.
        EXPECT_EQ(dialogs_.texts(), QStringList(2, RecordWindowLogic::dropChangesText()));
        EXPECT_EQ(scalar(lines), stored);
    }

    bool dialogKeptOpen = false;
    QString kept;
    QStringList asked;
    QTimer::singleShot(0, r, [&] {
        TFPolozka_interniho_dokladu* p = r->polozka();
        // Nested queue: the line dialog's lambda runs once bt_opravaClick below has opened that
        // dialog inside the record window.
        QTimer::singleShot(0, p, [&, p] {
            QTest::keyClicks(p->ed_popis, QStringLiteral("oprava"));
            dialogs_.clear();
            dialogs_.answer(DialogButton::No);
            QTest::keyClick(p->ed_popis, Qt::Key_Escape);
            dialogKeptOpen = p->isVisible();
            kept = p->ed_popis->text();
            dialogs_.answer(DialogButton::Yes);
            QTest::keyClick(p->ed_popis, Qt::Key_Escape);
        });
        r->lines()->setCurrentCell(0, 0);
        r->bt_opravaClick();
        // Captured before posting, so it holds only the two questions asked in the line dialog.
        asked = dialogs_.texts();
        changeFirstAccount();
        r->bt_zauctovatClick();
        dialogs_.clear();
        // After posting, Esc closes the window and no question may appear.
        QTest::keyClick(r, Qt::Key_Escape);
    });
    list->bt_opravaClick();
    EXPECT_TRUE(dialogKeptOpen);
    EXPECT_EQ(kept, u"oprava");
    EXPECT_EQ(asked, QStringList(2, RecordWindowLogic::dropChangesText()));
    EXPECT_TRUE(dialogs_.texts().isEmpty()) << dialogs_.texts().join(u'|').toStdString();
    EXPECT_FALSE(r->isVisible());
    // The change that was posted is the one stored; the zero line stays as it was.
    EXPECT_EQ(scalar(lines), QStringLiteral("1|501.0000|100;2||0"));
}

// The window holds the row it edits only while it edits it (the row is its list's and freed
// after the edit): a later focus-out on an account of its line dialog, while another record
// window is open, reads nothing of it.
TEST_F(InternalDocumentWindowTest, TheWindowHoldsNoRowAfterItsEdit) {
    TestDatabases::exec(
        firm(), {QStringLiteral("insert into OSNOVA (ID, NAZEV, TYP) values ('311.0000', 'Odběratelé', 'A')"),
                 QStringLiteral("insert into INTERNI_DOKLADY (STRED, DOKLAD_TYP, CISLO_DOKLADU) "
                                "values ('001', 'INT', '000001')"),
                 QStringLiteral("insert into INTERNI_DOKLADY_DETAIL (STRED, DOKLAD_TYP, "
                                "CISLO_DOKLADU, PORADI, UCET_MD, UCET_DAL, CASTKA) values ('001', "
                                "'INT', '000001', 1, '311.0000', '602.0000', 100)")});
    Tdp_interni_doklady2* list = openList();
    ASSERT_NE(list, nullptr);
    Tzaz_int_doklad* r = list->record();
    TFPolozka_interniho_dokladu* p = r->polozka();
    QString nameWhileEditing;
    QTimer::singleShot(0, r, [&] {
        QTimer::singleShot(0, p, [&] {
            // While the dialog edits the stored line, the MD label shows the account's name and
            // type from the chart.
            nameWhileEditing = p->lab_md->text();
            p->bt_zavrit->click();
        });
        r->lines()->setCurrentCell(0, 0);
        r->bt_opravaClick();
        r->bt_zrusitClick();
    });
    list->bt_opravaClick();
    EXPECT_EQ(nameWhileEditing, "Odběratelé  (A)");
    // Once the edit is over the window holds no dataset pointer to the list's row.
    EXPECT_EQ(r->dataset(), nullptr);

    auto* other = qobject_cast<Tdp_interni_doklady2*>(opener_->open(QStringLiteral("IND")));
    ASSERT_NE(other, nullptr);
    QString nameAfterwards = QStringLiteral("unchanged");
    QTimer::singleShot(0, other->record(), [&] {
        // The first window's line dialog is made to leave its MD field while another record window
        // is running; it must read no row and clear the label.
        p->accountExit(p->ed_md);
        nameAfterwards = p->lab_md->text();
        other->record()->bt_zrusitClick();
    });
    other->bt_dalsiClick();
    EXPECT_EQ(nameAfterwards, "");
}

TEST_F(InternalDocumentWindowTest, ACopyTakesTheNextNumberWithItsLinesAndSumsDrawRed) {
    TestDatabases::exec(
        firm(),
        {QStringLiteral("insert into INTERNI_DOKLADY (STRED, DOKLAD_TYP, CISLO_DOKLADU, SUMA_MD, "
                        "SUMA_DAL) values ('001', 'INT', '12', 100, 90)"),
         QStringLiteral("insert into INTERNI_DOKLADY_DETAIL (STRED, DOKLAD_TYP, CISLO_DOKLADU, "
                        "PORADI, UCET_MD, UCET_DAL, CASTKA) values ('001', 'INT', '12', 1, "
                        "'311.0000', '602.0000', 100)")});
    Tdp_interni_doklady2* list = openList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->logic().model().rowCount(), 1);
    MainWindowServices::CellColours colours;
    // The stored sums 100 and 90 differ, so the row's text is drawn red.
    list->Barvy_radku(0, colours);
    EXPECT_EQ(colours.text, (MainWindowServices::Rgb{255, 0, 0}));
    dialogs_.answer(DialogButton::Yes);
    // Confirmed with Yes; the copy gets 12 + 1 zero-padded to six digits, 000013, and a copy of
    // the line.
    list->BT_kopieClick();
    EXPECT_EQ(scalar(QStringLiteral("select CISLO_DOKLADU, PORADI, UCET_MD, CASTKA from "
                                    "INTERNI_DOKLADY_DETAIL order by CISLO_DOKLADU")),
              "000013|1|311.0000|100;12|1|311.0000|100");
}

}  // namespace
