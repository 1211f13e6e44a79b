/*
 * Exercises the posting-template list (VZTAH headers, DVZTAH rows) and its record window against a
 * test firm database. It covers opening and renaming under another user's edit lock, writing a
 * template with accepted and refused rows, and deleting a row with and without confirmation. It
 * also covers the chart-of-accounts check, changing a template's ID and the XML export. Windows
 * are driven by QTimer::singleShot(0, ...) callbacks queued before the call that opens them. Each
 * callback runs inside that window's event loop, and the call returns once the callback closes the
 * window.
 */
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "books_double/PostingTemplateEdit.h"
#include "books_double/ui/DoubleEntryWindows.h"
#include "books_double/ui/TPolozkaSouvztaznosti.h"
#include "books_double/ui/Tdp_vztah2.h"
#include "books_double/ui/Tzaz_dvztah.h"
#include "core/catalogue/EditLock.h"
#include "core/catalogue/TZamek.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "shell/list/ListModel.h"
#include "shell/list/RecordWindowLogic.h"
#include "books_double/DoubleEntryWindowsTest.h"

namespace {

// The fixture gives each test no templates and a chart of only three accounts, plus helpers for
// the row dialog and the functions menu.
class PostingTemplateWindowTest : public DoubleEntryWindowsTest {
protected:
    void SetUp() override {
        // Templates are emptied before the chart, and only 311, 602 and 343 exist afterwards. So
        // the refused-account cases depend on these three alone, and short codes like "311" are
        // stored as "311.0000".
        SetUpWith({QStringLiteral("delete from VZTAH"), QStringLiteral("delete from DVZTAH"),
                                     QStringLiteral("delete from OSNOVA"),
                                     QStringLiteral("insert into OSNOVA (ID, NAZEV) values ('311.0000', 'Odběratelé')"),
                                     QStringLiteral("insert into OSNOVA (ID, NAZEV) values ('602.0000', 'Tržby')"),
                                     QStringLiteral("insert into OSNOVA (ID, NAZEV) values ('343.0000', 'DPH')")});
    }
    // "&Další (F4)" with the row dialog filled; `check` looks at the dialog before OK.
    static void addRow(Tzaz_dvztah& r, const QString& code, const QString& md, const QString& dal,
                       std::function<void(TPolozkaSouvztaznosti&)> check = {}) {
        // Queued on the row dialog before bt_dalsiClick opens it. accountExit follows each setText
        // as leaving the field would, so the dialog has reacted to both accounts before check
        // reads its state.
        QTimer::singleShot(0, r.polozka(), [&r, code, md, dal, check] {
            TPolozkaSouvztaznosti* p = r.polozka();
            p->cb_polozka->setCurrentIndex(p->cb_polozka->findData(code));
            p->ed_md->setText(md);
            p->accountExit(p->ed_md);
            p->ed_dal->setText(dal);
            p->accountExit(p->ed_dal);
            if (check) check(*p);
            p->bt_okClick();
            // A refused OK leaves the dialog visible; reject closes it so bt_dalsiClick returns
            // and the caller can read the refusal message.
            if (p->isVisible()) p->reject();
        });
        r.bt_dalsiClick();
    }
    // Returns the action of the list's functions menu whose caption matches exactly, or nullptr
    // when none does.
    static QAction* function(TDataPohled0& w, const QString& caption) {
        for (QAction* a : w.functionsMenu()->actions())
            if (a->text() == caption) return a;
        return nullptr;
    }
};

TEST_F(PostingTemplateWindowTest, ATemplateAnotherUserHasOpenIsNeitherOpenedNorRenamed) {
    TestDatabases::exec(firm(), {QStringLiteral("delete from ZAMEK"),
                                 QStringLiteral("insert into VZTAH (ID) values ('T')")});
    // Locks taken here are held under the user's ID and the workstation's tag.
    lockHolder_ = QStringLiteral("1 ABCD - 1234");
    ASSERT_EQ(run("mnu_U2_predkontace"), MenuDispatcher::Outcome::Ran);
    auto* list = qobject_cast<Tdp_vztah2*>(opener_->window(QStringLiteral("VZTAH")));
    ASSERT_NE(list, nullptr);
    TZamek mine, other;
    mine.SetDatabase(firm());
    other.SetDatabase(firm());
    // The list takes its locks through mine, while other acts as a second user holding the same
    // key.
    list->locks = &mine;
    const QString id = PostingTemplateEdit::lockId(QStringLiteral("T"));
    ASSERT_TRUE(other.TakeLock(id, QStringLiteral("BEDA"), 30));
    // Only the start is compared, because the message continues with the lock's expiry.
    const QString held = EditLock::lockedText(QStringLiteral("Uživatel BEDA platnost do : "));
    list->bt_opravaClick();
    ASSERT_FALSE(dialogs_.texts().isEmpty());
    EXPECT_TRUE(dialogs_.texts().last().startsWith(held)) << dialogs_.texts().last().toStdString();
    dialogs_.clear();
    // askNewId gives the new ID without a prompt. The rename is refused while BEDA holds the lock,
    // so VZTAH still has T.
    list->askNewId = [] { return QStringLiteral("U"); };
    list->ZmenaIDpolozky1Click();
    ASSERT_FALSE(dialogs_.texts().isEmpty());
    EXPECT_TRUE(dialogs_.texts().last().startsWith(held)) << dialogs_.texts().last().toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select ID from VZTAH")), "T");
    ASSERT_TRUE(other.ReleaseLock(id));

    Tzaz_dvztah* r = list->record();
    bool heldWhileOpen = false;
    // While the record is open, its own key must be taken under lockHolder_'s user, so other
    // cannot take it.
    QTimer::singleShot(0, r, [&] {
        QString holder;
        heldWhileOpen = !other.TestLock(id, holder) && r->Klic_zamku == id &&
                        holder.startsWith(QStringLiteral("Uživatel 1 ABCD - 1234 platnost do"));
        r->bt_zrusitClick();
    });
    list->bt_opravaClick();
    EXPECT_TRUE(heldWhileOpen);
    QString holder;
    // TestLock succeeds again after cancelling, showing that closing the record released its lock.
    EXPECT_TRUE(other.TestLock(id, holder));
}

TEST_F(PostingTemplateWindowTest, ATemplateIsWrittenCheckedRenamedAndExported) {
    ASSERT_EQ(run("mnu_U2_predkontace"), MenuDispatcher::Outcome::Ran);
    auto* list = qobject_cast<Tdp_vztah2*>(opener_->window(QStringLiteral("VZTAH")));
    ASSERT_NE(list, nullptr);
    Tzaz_dvztah* r = list->record();
    // Starts true so the check only passes if the row dialog really reported the MD box disabled.
    bool varMdOffered = true;
    QTimer::singleShot(0, r, [&] {
        r->edit(QStringLiteral("ID"))->setText(QStringLiteral("VFA"));
        r->edit(QStringLiteral("NAZEV"))->setText(QStringLiteral("Vydané faktury"));
        qobject_cast<QCheckBox*>(r->control(QStringLiteral("TYP_VFA")))->setChecked(true);
        addRow(*r, QStringLiteral("Z2"), QStringLiteral("311"), QStringLiteral("602"),
               [&](TPolozkaSouvztaznosti& p) {
                   varMdOffered = p.chb_var_md->isEnabled();
                   EXPECT_TRUE(p.chb_var_dal->isEnabled());
               });
        // An account missing from the chart keeps the dialog open; nothing is added. The
        // placeholder "000.0000" is no exception when the chart lacks it.
        const struct {
            const char *md, *dal, *message;
        } refused[] = {
            {"999.0000", "343", "Položka Účet MD musí být vyplněna a účet musí existovat v osnově ! "},
            {"000.0000", "343", "Položka Účet MD musí být vyplněna a účet musí existovat v osnově ! "},
            {"311", "000.0000", "Položka Účet DAL musí být vyplněna ! "},
            {"311", "", "Položka Účet DAL musí být vyplněna ! "},
        };
        // Each refused row leaves its dialog's message as the last recorded text, and the grid
        // keeps its single row.
        for (const auto& c : refused) {
            addRow(*r, QStringLiteral("D2"), QString::fromLatin1(c.md), QString::fromLatin1(c.dal));
            EXPECT_EQ(dialogs_.texts().last(), QString::fromUtf8(c.message)) << c.md << " " << c.dal;
        }
        EXPECT_EQ(r->rows()->rowCount(), 1);
        addRow(*r, QStringLiteral("D2"), QStringLiteral("311"), QStringLiteral("343"));
        EXPECT_EQ(r->rows()->rowCount(), 2);
        r->bt_okClick();
    });
    list->bt_dalsiClick();
    EXPECT_FALSE(varMdOffered);
    // Flags are stored as T/F and TYP_PFA stays F, never ticked. KOEF is 100 without being typed,
    // and PORADI follows the order of adding.
    EXPECT_EQ(scalar(QStringLiteral("select ID, NAZEV, TYP_VFA, TYP_PFA from VZTAH")), "VFA|Vydané faktury|T|F");
    EXPECT_EQ(scalar(QStringLiteral("select PORADI, POLOZKA, UCET_MD, UCET_DAL, KOEF from DVZTAH order by PORADI")),
              "1|Z2|311.0000|602.0000|100;2|D2|311.0000|343.0000|100");

    // Editing: the first row removed, Esc asks before dropping it and with "Ano" nothing
    // changes; saved - renumbered.
    QTimer::singleShot(0, r, [&] {
        // An existing template's ID is read-only, so a rename goes through "Změna ID položky"
        // only.
        EXPECT_TRUE(r->edit(QStringLiteral("ID"))->isReadOnly());
        r->rows()->setCurrentCell(0, 0);
        r->bt_smazatClick();
        dialogs_.clear();
        // Yes to the drop-changes question closes without saving, so both DVZTAH rows remain.
        dialogs_.answer(DialogButton::Yes);
        QTest::keyClick(r, Qt::Key_Escape);
    });
    list->bt_opravaClick();
    EXPECT_EQ(dialogs_.texts(), QStringList{RecordWindowLogic::dropChangesText()});
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from DVZTAH")), "2");
    QTimer::singleShot(0, r, [&] {
        r->rows()->setCurrentCell(0, 0);
        r->bt_smazatClick();
        // Saving after deleting the first row renumbers D2 to PORADI 1.
        r->bt_okClick();
    });
    list->bt_opravaClick();
    EXPECT_EQ(scalar(QStringLiteral("select PORADI, POLOZKA from DVZTAH")), "1|D2");

    // The account check: a row booking an account the chart lacks opens its template.
    TestDatabases::exec(firm(), {QStringLiteral("insert into DVZTAH (ID, PORADI, POLOZKA, UCET_MD, UCET_DAL) "
                                                "values ('VFA', 2, 'CS', '000.0000', '395.0000')")});
    // The inserted row books 395.0000, which the chart lacks; its 000.0000 MD is not reported, as
    // the two last messages show.
    bool opened = false;
    QTimer::singleShot(0, r, [&] {
        opened = true;
        r->bt_zrusitClick();
    });
    function(*list, QStringLiteral("Kontrola existence účtů v účetní osnově"))->trigger();
    EXPECT_TRUE(opened);
    EXPECT_EQ(dialogs_.texts().mid(dialogs_.texts().size() - 2),
              (QStringList{"Účet 395.0000 neexistuje \r", "Kontrola předkontací je ukončena"}));

    // Renaming VFA to VF rewrites every DVZTAH row and moves the list's current row to the new ID.
    list->askNewId = [] { return QStringLiteral("VF"); };
    function(*list, QStringLiteral("Změna ID položky"))->trigger();
    EXPECT_EQ(dialogs_.texts().last(), "Úspěšně provedeno");
    EXPECT_EQ(scalar(QStringLiteral("select distinct ID from DVZTAH")), "VF");
    EXPECT_EQ(list->currentValue(QStringLiteral("ID")), "VF");

    list->exportFolder = dbs().folder() + QStringLiteral("/vztah-export");
    // The folder is wiped first, so a single matching file can only come from this export.
    QDir(list->exportFolder).removeRecursively();
    list->ExportXML1Click();
    const QStringList files = QDir(list->exportFolder).entryList({QStringLiteral("*predkontace.xml")});
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(dialogs_.texts().last(),
              QStringLiteral("Soubor byl uložen do souboru ") + QDir(list->exportFolder).filePath(files[0]));
    QFile xml(QDir(list->exportFolder).filePath(files[0]));
    ASSERT_TRUE(xml.open(QIODevice::ReadOnly));
    const QString content = QString::fromUtf8(xml.readAll());
    EXPECT_TRUE(content.contains(QStringLiteral("DATA_PREDKONTACE")));
    EXPECT_TRUE(content.contains(QStringLiteral("395.0000")));
}

// The account check opens a template wherever it stands in the list, past the rows the grid
// has read.
TEST_F(PostingTemplateWindowTest, TheAccountCheckOpensATemplateFarDownTheList) {
    {
        // 250 templates are written in one transaction, each with one row; only T230 books
        // 395.0000.
        db::Transaction fill(firm());
        db::Query head(firm(), fill), row(firm(), fill);
        head.setSql(QStringLiteral("insert into VZTAH (ID, NAZEV) values (:ID, :ID)"));
        row.setSql(QStringLiteral("insert into DVZTAH (ID, PORADI, POLOZKA, UCET_MD, UCET_DAL) "
                                  "values (:ID, 1, 'CS', '311.0000', :DAL)"));
        for (int i = 1; i <= 250; ++i) {
            // IDs are zero-padded to three digits (T001 to T250), so text order matches numeric
            // order and T230 sits far down the list.
            const QString id = QStringLiteral("T%1").arg(i, 3, 10, QLatin1Char('0'));
            head.setParams({{QStringLiteral("ID"), id}});
            head.execute();
            row.setParams({{QStringLiteral("ID"), id},
                           {QStringLiteral("DAL"), i == 230 ? QStringLiteral("395.0000") : QStringLiteral("602.0000")}});
            row.execute();
        }
        fill.commit();
    }
    ASSERT_EQ(run("mnu_U2_predkontace"), MenuDispatcher::Outcome::Ran);
    auto* list = qobject_cast<Tdp_vztah2*>(opener_->window(QStringLiteral("VZTAH")));
    ASSERT_NE(list, nullptr);
    // The grid holds fewer than 230 rows here, so the check must reach T230 beyond what the model
    // has read.
    ASSERT_LT(list->logic().model().rowCount(), 230);
    Tzaz_dvztah* r = list->record();
    QString opened;
    QTimer::singleShot(0, r, [&] {
        opened = r->edit(QStringLiteral("ID"))->text().trimmed();
        r->bt_zrusitClick();
    });
    function(*list, QStringLiteral("Kontrola existence účtů v účetní osnově"))->trigger();
    EXPECT_EQ(opened, QStringLiteral("T230"));
    // The list's current row follows to the template the check opened.
    EXPECT_EQ(list->currentValue(QStringLiteral("ID")), QStringLiteral("T230"));
    EXPECT_EQ(dialogs_.texts().mid(dialogs_.texts().size() - 2),
              (QStringList{"Účet 395.0000 neexistuje \r", "Kontrola předkontací je ukončena"}));
}

}  // namespace
