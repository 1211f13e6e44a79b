#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "core/catalogue/DataViewCatalogue.h"
#include "core/login/PasswordHash.h"
#include "shell/masterdata/LoggedInUserTest.h"
#include "shell/masterdata/ui/TDP_uzivatele2.h"
#include "shell/masterdata/ui/Tzaznam_uzivatel.h"
#include "shell/users/ui/TDPassChange.h"

namespace {

class UsersWindowTest : public LoggedInUserTest {
protected:
    ListWindowEnv env() {
        // Only the system database, its transaction and the user ID are set; the other environment
        // members keep their defaults.
        ListWindowEnv e;
        e.system = &dm.Database_system;
        e.tx = &dm.IBTransaction1;
        e.userId = user.ID_uzivatele;
        return e;
    }
    std::unique_ptr<TDP_uzivatele2> window() {
        auto w =
            std::make_unique<TDP_uzivatele2>(env(), catalogue.Datapohled(QStringLiteral("UZIV")));
        w->setUser(&user);
        w->show();
        QApplication::setActiveWindow(w.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        return w;
    }
    void standOn(TDP_uzivatele2& w, const QString& id) {
        // Leaves the current row as it was if no row has that ID; with several matches the last
        // one wins.
        for (int r = 0; r < w.logic().model().rowCount(); ++r)
            if (w.logic().model().value(r, QStringLiteral("ID")).trimmed() == id)
                w.setCurrentRow(r);
    }
    // Answers the password dialog the record window opens next.
    static void answerPassword(const QString& old, const QString& fresh, bool ok) {
        // Queued so it runs once the modal dialog is up; the test fails if the active modal widget
        // is not a TDPassChange.
        QTimer::singleShot(0, [=] {
            auto* d = qobject_cast<TDPassChange*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            d->e_old->setText(old);
            d->e_new->setText(fresh);
            d->e_new2->setText(fresh);
            (ok ? d->bt_ok : d->bt_zrusit)->click();
        });
    }

    DataViewCatalogue catalogue;
};

TEST_F(UsersWindowTest, TheSupervisorAddsJanWhoThenChangesOnlyHisOwnPassword) {
    loginAs("Supervisor");
    {
        auto w = window();
        QTimer::singleShot(0, w->record(), [&] {
            Tzaznam_uzivatel* r = w->record();
            r->edit(QStringLiteral("ID"))->setText(QStringLiteral("JAN"));
            r->edit(QStringLiteral("JMENO"))->setText(QStringLiteral("Jan"));
            r->edit(QStringLiteral("MODULY"))->setText(QStringLiteral("O"));
            r->bt_okClick();
        });
        QTest::keyClick(w->grid(), Qt::Key_D);
        // A new user gets the firm DEMO, although the record window never set FIRMA.
        EXPECT_EQ(column(QStringLiteral("JAN"), "FIRMA"), QStringLiteral("DEMO"));
        EXPECT_EQ(column(QStringLiteral("JAN"), "MODULY"), QStringLiteral("O"));
    }
    // Commits the supervisor's work before the login switches to Jan.
    dm.IBTransaction1.commitRetaining();
    loginAs("Jan");
    auto w = window();
    standOn(*w, QStringLiteral("NOVAK"));
    QTest::keyClick(w->grid(), Qt::Key_O);  // another user's record: refused, nothing opens
    // Each refused key shows one dialog, so O, D and K each raise the count by one.
    EXPECT_EQ(dialogs.shown().size(), 1);
    QTest::keyClick(w->grid(), Qt::Key_D);
    EXPECT_EQ(dialogs.shown().size(), 2);
    standOn(*w, QStringLiteral("SUPER"));
    QTest::keyClick(w->grid(), Qt::Key_K);  // a copy of the supervisor: refused
    EXPECT_EQ(dialogs.shown().size(), 3);
    EXPECT_EQ(column(QStringLiteral("SUPER-1"), "ID"), QStringLiteral("<none>"));

    standOn(*w, QStringLiteral("JAN"));
    QTimer::singleShot(0, w->record(), [&] {
        Tzaznam_uzivatel* r = w->record();
        // In his own record Jan cannot change MODULY or SUPERVISOR or use Button1; the password
        // change through Button2 is left to him.
        EXPECT_TRUE(r->edit(QStringLiteral("MODULY"))->isReadOnly());
        EXPECT_FALSE(r->control(QStringLiteral("SUPERVISOR"))->isEnabled());
        EXPECT_FALSE(r->Button1->isEnabled());
        answerPassword(QStringLiteral(""), QStringLiteral("nove"), false);  // Zrušit
        r->Button2Click();
        // A wrong old password is refused and the dialog stays open. The timer at 50 ms rejects
        // whatever password dialog is still modal then, so this Button2Click returns.
        answerPassword(QStringLiteral("spatne"), QStringLiteral("nove"), true);  // refused
        QTimer::singleShot(50, [] {
            auto* d = qobject_cast<TDPassChange*>(QApplication::activeModalWidget());
            if (d) d->reject();
        });
        r->Button2Click();
        // Jan was added without a password, so an empty old password is accepted, as the check on
        // HESLO after the window closes confirms.
        answerPassword(QString(), QStringLiteral("nove"), true);
        r->Button2Click();
        r->bt_okClick();
    });
    QTest::keyClick(w->grid(), Qt::Key_O);
    EXPECT_TRUE(
        PasswordHash::verify(QStringLiteral("nove"), column(QStringLiteral("JAN"), "HESLO")));
    // Saving the record with OK leaves MODULY as the supervisor set it.
    EXPECT_EQ(column(QStringLiteral("JAN"), "MODULY"), QStringLiteral("O"));
}

TEST_F(UsersWindowTest, CancellingThePasswordChangeKeepsThePassword) {
    loginAs("Supervisor");
    // Stores tajne for NOVAK first, so the cancelled dialog has to leave that hash in place.
    PasswordChange::store(dm.Database_system, dm.IBTransaction1, QStringLiteral("NOVAK"),
                          QStringLiteral("tajne"), false);
    auto w = window();
    standOn(*w, QStringLiteral("NOVAK"));
    QTimer::singleShot(0, w->record(), [&] {
        answerPassword(QString(), QStringLiteral("nove"), false);
        w->record()->Button2Click();
        w->record()->bt_okClick();
    });
    QTest::keyClick(w->grid(), Qt::Key_O);
    EXPECT_TRUE(
        PasswordHash::verify(QStringLiteral("tajne"), column(QStringLiteral("NOVAK"), "HESLO")));
}

}  // namespace
