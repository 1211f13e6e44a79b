#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <tuple>

#include "books_single/ui/SingleEntryWindows.h"
#include "books_single/ui/THodnoty_JDENIK.h"
#include "books_single/ui/Tdp_archiv_uhrad2.h"
#include "books_single/ui/Tdp_jdenik2.h"
#include "books_single/ui/Tdgetparams_prenosbankajucto.h"
#include "books_single/ui/Tdp_jkonto2.h"
#include "books_single/ui/Tzaz_archiv_uhrad.h"
#include "books_single/ui/Tzaz_jdenik.h"
#include "books_single/ui/Tzaz_jkonto.h"
#include "core/login/SazbyDPH.h"
#include "core/login/Tobj_dph.h"
#include "core/reports/AuthorDefinitions.h"
#include "core/reports/ui/ReportOutput.h"
#include "core/startup/ProgramState.h"
#include "platform/ui/DateEdit.h"
#include "shell/masterdata/Committed.h"
#include "shell/masterdata/ui/MasterDataWindowTest.h"
#include "support/GuardedRun.h"
#include "support/OtherWorkstation.h"
#include "support/RecordingMainWindowLink.h"
#include "support/TableDump.h"

namespace {

class JournalWindowTest : public MasterDataWindowTest {
protected:
    void SetUp() override {
        TestDatabases::exec(
            firm(),
            {QStringLiteral("delete from JDENIK"), QStringLiteral("delete from ARCHIV_UHRAD"),
             QStringLiteral("delete from JPOHYBY"), QStringLiteral("delete from JKONTO"),
             QStringLiteral("delete from POHYB"), QStringLiteral("delete from DOKLADY"),
             QStringLiteral("delete from SYSTEMINFO_F"),
             QStringLiteral("insert into JPOHYBY (ID, NAZEV, TYP) values ('BANKA', 'Banka', 'B')"),
             QStringLiteral("insert into JKONTO (ID, NAZEV, PP, KOEF_PSLUZBY) values ('TRZBY', "
                            "'Služby', 'F', 100)"),
             QStringLiteral("insert into DOKLADY (STRED, DOKLAD_TYP, CISLO_DOKLADU, ROK, "
                            "DATUM_DPH, ZAKL22, DPH22, CELKEMKC, NAZEV, UHRAZENO_KC) values "
                            "('001', 'VFA', '00001', 2026, '2026-03-05', 1000, 210, 1210, "
                            "'Odběratel', 0)")});
        MasterDataWindowTest::SetUp();
        // The program's rates, read by the record window when the date is left.
        rateTx_ = std::make_unique<db::Transaction>(firm());
        Obj_dph().SetDatabase(firm(), *rateTx_);
        Akt_program.platcedph = true;
        Akt_program.jucto = true;
        Akt_sazba1 = Decimal(12);
        Akt_sazba2 = Decimal(21);
        Akt_sazba3 = Decimal();
    }
    void TearDown() override {
        Obj_dph().forget();
        MasterDataWindowTest::TearDown();
    }
    std::unique_ptr<db::Transaction> rateTx_;
    QString paid() {
        return committedRows(firm(), QStringLiteral("select cast(UHRAZENO_KC as integer) || '/' || "
                                                    "KOMPLETNE_UHRAZENO from DOKLADY"))
            .value(0);
    }
    // A new row through "Další": the invoice picked with "&VFA", the amount typed.
    void payByDialog(Tdp_jdenik2& w, const char* amount) {
        w.record()->picks().doklad = [](const QString& kind) {
            return kind == QLatin1String("VFA") ? QStringLiteral("00001") : QString();
        };
        QTimer::singleShot(0, w.record(), [&w, amount] {
            Tzaz_jdenik* r = w.record();
            r->findChild<QPushButton*>(QStringLiteral("bt_VFA"))->click();
            EXPECT_EQ(r->value(QStringLiteral("SYMBOL")), u"VFA-00001");
            QLineEdit* prijem = r->edit(QStringLiteral("PRIJEM"));
            prijem->setText(QString::fromLatin1(amount));
            r->leaveAmount(JournalRowRules::Side::Income);
            r->bt_okClick();
        });
        w.bt_dalsiClick();
    }
};

// The new user's day: presets, two payments through "&VFA", the payment update, a delete.
TEST_F(JournalWindowTest, PaymentsThroughTheJournalWindowMarkTheInvoicePaid) {
    Tdp_jdenik2 w(env(), view("JDENIK"));
    showActive(w);
    w.presets()->Pohyb->setText(QStringLiteral("BANKA"));
    w.presets()->Konto->setText(QStringLiteral("TRZBY"));
    w.presets()->Datum->setText(QStringLiteral("10.3.2026"));
    payByDialog(w, "600");
    EXPECT_EQ(paid(), u"600/F");
    EXPECT_EQ(committedRows(firm(), QStringLiteral("select cast(PDPH22 as integer) || '/' || "
                                                   "cast(PZ22 as integer) || '/' || cast(PSLUZBY as "
                                                   "integer) || '/' || STRED from JDENIK")),
              QStringList{u"210/390/390/001"_qs});
    payByDialog(w, "610");
    EXPECT_EQ(paid(), u"1210/T");
    EXPECT_TRUE(dialogs_.texts().isEmpty()) << dialogs_.texts().join(u'|').toStdString();

    w.askSeries = [] { return QStringList{u"VFA"_qs}; };
    {
        // The invoice named on the status line leaves it with the update.
        RecordingMainWindowLink link;
        w.Aktualizaceuhrad1Click();
        EXPECT_TRUE(link.statuses.contains(u"Aktualizace úhrady dokladu VFA-00001"_qs))
            << link.statuses.join(u'|').toStdString();
        EXPECT_EQ(link.statuses.last(), QString());
    }
    EXPECT_EQ(paid(), u"1210/T");
    EXPECT_EQ(dialogs_.texts().last(), u"HOTOVO - aktualizace úhrad provedena.");

    for (int r = 0; r < w.logic().model().rowCount(); ++r)
        if (w.logic().model().value(r, QStringLiteral("PRIJEM")).toDecimal() == Decimal(610))
            w.setCurrentRow(r);
    dialogs_.answer(DialogButton::Yes);
    w.bt_zrusitClick();
    EXPECT_EQ(paid(), u"600/F");
}

// Deleting the marked rows is one unit of work: a row another workstation holds stops the
// delete, its reason is shown, and none of the rows is deleted, not even by the next commit.
// F2 in "Pohyb" and "Konto" closed without a pick keeps what the field holds.
TEST_F(JournalWindowTest, ACancelledPickKeepsTheTypedMovementAndEntryType) {
    Tdp_jdenik2 w(env(), view("JDENIK"));
    showActive(w);
    w.record()->picks().pohyb = [](const QString&) { return QString(); };
    w.record()->picks().konto = [] { return QString(); };
    QTimer::singleShot(0, w.record(), [&w] {
        Tzaz_jdenik* r = w.record();
        for (const char* field : {"POHYB", "KONTO"}) {
            QLineEdit* e = r->edit(QString::fromLatin1(field));
            e->setText(QStringLiteral("BANKA"));
            e->setFocus();
            QTest::keyRelease(e, Qt::Key_F2);
            QTest::keyClick(e, Qt::Key_F2);
            EXPECT_EQ(e->text(), u"BANKA") << field;
        }
        r->reject();
    });
    w.bt_dalsiClick();
}

TEST_F(JournalWindowTest, DeletingMarkedRowsIsAllOrNothing) {
    TestDatabases::exec(
        firm(), {QStringLiteral("insert into JDENIK (DATUM, SYMBOL, PRIJEM, VYDEJ, STRED, POHYB, "
                                "KONTO) values ('2026-03-10', 'A', 10, 0, '001', 'BANKA', 'TRZBY')"),
                 QStringLiteral("insert into JDENIK (DATUM, SYMBOL, PRIJEM, VYDEJ, STRED, POHYB, "
                                "KONTO) values ('2026-03-11', 'B', 20, 0, '001', 'BANKA', 'TRZBY')")});
    Tdp_jdenik2 w(env(), view("JDENIK"));
    showActive(w);
    ASSERT_EQ(w.logic().model().rowCount(), 2);
    for (int row : {0, 1})
        w.grid()->selectionModel()->select(w.logic().model().index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    const QStringList before = dumpTables(firm());
    OtherWorkstation other(dbs().firmParams());
    other.hold(QStringLiteral("update JDENIK set POPIS = POPIS where SYMBOL = 'B'"));
    dialogs_.answer(DialogButton::Yes);
    const GuardedRun r = GuardedRun::run([&] { w.bt_zrusitClick(); }, *tx_, dialogs_);
    EXPECT_FALSE(r.errors.isEmpty());
    tx_->commitRetaining();
    other.letGo();
    EXPECT_EQ(dumpDifference(before, dumpTables(firm())), "");
}

// "Hromadné změny v JDENIK #" from the window: a bank row moved to the cash desk counts as
// cash; an unknown movement type is named and changes nothing.
TEST_F(JournalWindowTest, TheBulkChangeMovesABankRowToTheCashDesk) {
    TestDatabases::exec(
        firm(), {QStringLiteral("insert into JPOHYBY (ID, NAZEV, TYP) values ('POKL', 'Pokladna', 'P')"),
                 QStringLiteral("insert into JDENIK (DATUM, SYMBOL, PRIJEM, VYDEJ, STRED, POHYB, KONTO, PP, "
                                "PSLUZBY, PZ0, B_PRIJEM) values ('2026-03-10', 'A', 10, 0, '001', 'BANKA', "
                                "'TRZBY', 'F', 10, 10, 10)")});
    Tdp_jdenik2 w(env(), view("JDENIK"));
    showActive(w);
    ASSERT_EQ(w.logic().model().rowCount(), 1);
    QString pohyb = QStringLiteral("NENI");
    w.askBulkChange = [&] {
        JournalFunctions::BulkChange c;
        c.pohyb = pohyb;
        return std::optional<JournalFunctions::BulkChange>(c);
    };
    const QString channels = QStringLiteral(
        "select POHYB || '/' || coalesce(cast(B_PRIJEM as integer), -1) || '/' || "
        "coalesce(cast(H_PRIJEM as integer), -1) from JDENIK");
    w.HromadneZmeny1Click();
    EXPECT_EQ(dialogs_.texts(), QStringList{u"Daný typ POHYBU nebyl v databázi nalezen !!!"_qs});
    EXPECT_EQ(committedRows(firm(), channels), QStringList{u"BANKA/10/-1"_qs});
    pohyb = QStringLiteral("POKL");
    w.HromadneZmeny1Click();
    EXPECT_EQ(committedRows(firm(), channels), QStringList{u"POKL/0/10"_qs});
}

TEST_F(JournalWindowTest, ACancelledOrFailingRowLeavesNothing) {
    Tdp_jdenik2 w(env(), view("JDENIK"));
    showActive(w);
    QTimer::singleShot(0, w.record(), [&w] {
        Tzaz_jdenik* r = w.record();
        r->setValue(QStringLiteral("POHYB"), QStringLiteral("BANKA"));
        r->setValue(QStringLiteral("KONTO"), QStringLiteral("TRZBY"));
        r->setValue(QStringLiteral("PRIJEM"), QStringLiteral("100"));
        r->setValue(QStringLiteral("PSLUZBY"), QStringLiteral("50"));
        r->bt_okClick();
        EXPECT_TRUE(r->isVisible());
        r->bt_zrusitClick();
    });
    w.bt_dalsiClick();
    EXPECT_EQ(committedRows(firm(), QStringLiteral("select count(*) from JDENIK")).value(0), u"0");
    EXPECT_FALSE(dialogs_.texts().isEmpty());
}

// The journal's dates are the program's date edit: an impossible date is kept as
// typed to be named, and a row whose date field holds no date is not saved.
TEST_F(JournalWindowTest, TheJournalsDatesRefuseImpossibleDates) {
    Tdp_jdenik2 w(env(), view("JDENIK"));
    showActive(w);
    QTimer::singleShot(0, w.record(), [&w, this] {
        Tzaz_jdenik* r = w.record();
        // The record window fits a 1366x768 screen below its title bar and a panel.
        EXPECT_LE(r->minimumSizeHint().height(), 690);
        EXPECT_LE(r->minimumSizeHint().width(), 1366);
        for (const char* field : {"DATUM", "DATUM_DPH_KH"})
            EXPECT_NE(qobject_cast<DateEdit*>(r->control(QString::fromLatin1(field))), nullptr)
                << field;
        auto* date = qobject_cast<DateEdit*>(r->control(QStringLiteral("DATUM")));
        ASSERT_NE(date, nullptr);
        date->clear();
        QTest::keyClicks(date, QStringLiteral("31.2.2026"));
        EXPECT_EQ(date->text(), u"31.2.2026");
        const qsizetype before = dialogs_.texts().size();
        r->bt_okClick();
        EXPECT_TRUE(r->isVisible());
        EXPECT_GT(dialogs_.texts().size(), before);
        r->bt_zrusitClick();
    });
    w.bt_dalsiClick();
    EXPECT_EQ(committedRows(firm(), QStringLiteral("select count(*) from JDENIK")).value(0), u"0");
}

TEST_F(JournalWindowTest, ArchiveRowsTakeTheNextKeyAndSumTheirParts) {
    TestDatabases::exec(firm(), {QStringLiteral("insert into ARCHIV_UHRAD (AIC) values (17)")});
    Tdp_archiv_uhrad2 w(env(), view("ArchivJU"));
    showActive(w);
    QTimer::singleShot(0, w.record(), [&w] {
        Tzaz_archiv_uhrad* r = w.record();
        EXPECT_EQ(r->value(QStringLiteral("AIC")), u"18");
        r->setValue(QStringLiteral("ZAKL22"), QStringLiteral("100"));
        r->setValue(QStringLiteral("DPH22"), QStringLiteral("21"));
        r->sumParts();
        EXPECT_EQ(r->value(QStringLiteral("KC")), u"121");
        // Another workstation stores key 18 meanwhile: this row takes the next one.
        TestDatabases::exec(firm(), {QStringLiteral("insert into ARCHIV_UHRAD (AIC) values (18)")});
        r->bt_okClick();
    });
    w.bt_dalsiClick();
    EXPECT_EQ(committedRows(firm(), QStringLiteral("select AIC || '/' || cast(KC as integer) from "
                                                   "ARCHIV_UHRAD where AIC = 19")),
              QStringList{u"19/121"_qs});
}

// "Import databáze" of the archive puts the file's rows in place of the list's: the invoice
// is then paid by the rows that came, not by those that went (a mark as paid among them).
TEST_F(JournalWindowTest, AnArchiveLoadedFromAFileSetsWhatItsDocumentsArePaid) {
    TestDatabases::exec(firm(), {QStringLiteral(
        "insert into ARCHIV_UHRAD (AIC, DATUM, ZAKL0, KC, SYMBOL, STRED) values "
        "(1, '2025-12-01', 605, 605, 'VFA-00001', '001')")});
    QTemporaryDir base;
    const QString basedir = Akt_program.basedir;
    Akt_program.basedir = base.path() + u'/';
    ListWindowEnv e = env();
    e.supervisor = true;
    e.confirmCode = [](const QString&) { return true; };
    Tdp_archiv_uhrad2 w(e, view("ArchivJU"));
    showActive(w);
    w.CSV1Click();
    const QString file = w.logic().code().toUpper() + QStringLiteral(".CSV");
    QDir().mkpath(base.filePath(QStringLiteral("Importy dat")));
    ASSERT_TRUE(QFile::copy(base.filePath(QStringLiteral("Exporty Dat/") + file),
                            base.filePath(QStringLiteral("Importy dat/") + file)));
    // Marked as paid since: its row settles the rest.
    TestDatabases::exec(firm(), {QStringLiteral(
        "insert into ARCHIV_UHRAD (AIC, DATUM, ZAKL0, KC, SYMBOL, STRED) values "
        "(2, '2026-03-20', 605, 605, 'VFA-00001', '001')"),
        QStringLiteral("update DOKLADY set UHRAZENO_KC = 1210, KOMPLETNE_UHRAZENO = 'T'")});
    w.Importdatabze1Click();
    Akt_program.basedir = basedir;
    EXPECT_EQ(committedRows(firm(), QStringLiteral("select AIC from ARCHIV_UHRAD")),
              QStringList{u"1"_qs});
    EXPECT_EQ(paid(), u"605/F");
}

TEST_F(JournalWindowTest, AnEntryTypeIdChangesEverywhereFromItsList) {
    Tdp_jkonto2 w(env(), view("JKONTO"));
    showActive(w);
    TestDatabases::exec(firm(), {QStringLiteral("insert into JDENIK (KONTO) values ('TRZBY')")});
    w.setCurrentRow(0);
    w.askNewId = [](const QString&) { return std::optional<QString>(u"SLUZBY"_qs); };
    w.ZmenitID1Click();
    EXPECT_EQ(committedRows(firm(), QStringLiteral("select KONTO from JDENIK")), QStringList{u"SLUZBY"_qs});
    EXPECT_EQ(dialogs_.texts().last(), u"Úspěšně provedeno");
}

// The record window is kept between records: each new entry type opens in its ID, not in the
// field the last one was left in, so the typed ID lands in the ID.
TEST_F(JournalWindowTest, EachNewEntryTypeOpensInItsId) {
    Tdp_jkonto2 w(env(), view("JKONTO"));
    showActive(w);
    auto* r = w.findChild<Tzaz_jkonto*>();
    ASSERT_NE(r, nullptr);
    for (const char* id : {"SOC", "ZDR"}) {
        QTimer::singleShot(0, r, [r, id] {
            EXPECT_TRUE(QTest::qWaitForWindowActive(r));
            EXPECT_EQ(r->focusWidget(), r->edit(QStringLiteral("ID"))) << id;
            QTest::keyClicks(r->focusWidget(), QString::fromLatin1(id));
            r->edit(QStringLiteral("NAZEV"))->setText(QStringLiteral("Pojištění"));
            // The last field the user leaves the window in.
            r->edit(QStringLiteral("KOEF_PSLUZBY"))->setFocus();
            r->edit(QStringLiteral("KOEF_PSLUZBY"))->setText(QStringLiteral("100"));
            r->bt_okClick();
            if (r->isVisible()) r->bt_zrusitClick();  // refused: the test goes on
        });
        w.bt_dalsiClick();
    }
    EXPECT_EQ(committedRows(firm(), QStringLiteral("select ID || '/' || cast(KOEF_PSLUZBY as integer) from JKONTO "
                                                   "where ID <> 'TRZBY' order by ID")),
              (QStringList{u"SOC/100"_qs, u"ZDR/100"_qs}));
}

// The F2 pick offers the movement types of the dialog's kind; a cancelled pick keeps the typed type.
TEST_F(JournalWindowTest, TheTransferDialogAsksAMovementTypeOfItsKind) {
    Tdgetparams_prenosbankajucto d(firm(), *tx_);
    d.Typ_pohybu = QStringLiteral("B");
    QString asked;
    d.pick = [&](const QString& type) {
        asked = type;
        return QStringLiteral("BANKA");
    };
    showActive(d);
    d.Pohyb->setFocus();
    QTest::keyClick(d.Pohyb, Qt::Key_F2);
    EXPECT_EQ(asked, u"B");
    EXPECT_EQ(d.Pohyb->text(), u"BANKA");
    // Esc on the pick list chooses nothing: the typed type stays.
    d.pick = [](const QString&) { return QString(); };
    QTest::keyClick(d.Pohyb, Qt::Key_F2);
    EXPECT_EQ(d.Pohyb->text(), u"BANKA");
    d.bt_provestClick();
    EXPECT_EQ(d.movementType(), u"BANKA");

    Tdgetparams_prenosbankajucto other(firm(), *tx_);
    other.Pohyb->setText(QStringLiteral("NIC"));
    other.leavePohyb();
    EXPECT_EQ(dialogs_.texts().last(), u"Daný typ POHYBU nebyl v databázi nalezen !!!");
    EXPECT_EQ(other.Pohyb->text(), u"NIC");
    other.Pohyb->clear();
    other.bt_provestClick();
    EXPECT_TRUE(other.movementType().isEmpty());
}

// The prints through the shipped definitions, written as PDF and read back.
// The presets' date is the program's date edit: an impossible date is named as typed, and OK
// keeps the dialog open on a text that is no date. Alt+A in the row window focuses "&VFA".
TEST_F(JournalWindowTest, ThePresetDateIsADateAndAltAFocusesTheInvoicePayment) {
    Tdp_jdenik2 w(env(), view("JDENIK"));
    showActive(w);
    THodnoty_JDENIK* presets = w.presets();
    QTest::keyClicks(presets->Datum, QStringLiteral("31.2.2026"));
    EXPECT_EQ(presets->Datum->text(), u"31.2.2026");
    presets->show();
    presets->bt_okClick();
    EXPECT_TRUE(presets->isVisible());
    EXPECT_EQ(dialogs_.texts().last(), u"\"31.2.2026\" není platné datum.");
    presets->Datum->setText(QStringLiteral("28.2.2026"));
    presets->bt_okClick();
    EXPECT_FALSE(presets->isVisible());

    QWidget* focused = nullptr;
    QDate date;
    QTimer::singleShot(0, w.record(), [&] {
        Tzaz_jdenik* r = w.record();
        date = qobject_cast<DateEdit*>(r->control(QStringLiteral("DATUM")))->date();
        QApplication::setActiveWindow(r);
        QTest::keyClick(r->control(QStringLiteral("DATUM")), Qt::Key_A, Qt::AltModifier);
        focused = r->focusWidget();
        r->bt_zrusitClick();
    });
    w.bt_dalsiClick();
    EXPECT_EQ(date, QDate(2026, 2, 28));
    EXPECT_EQ(focused, w.record()->findChild<QPushButton*>(QStringLiteral("bt_VFA")));
}

// A firm without a rate for today: the line editor's rate buttons say which rate is missing
// and split nothing, until the row's date has rates.
TEST_F(JournalWindowTest, RateButtonsRefuseWithoutTheRatesOfTheRowsDate) {
    const auto kept = std::tuple(Akt_sazba1, Akt_sazba2, Akt_sazba3, Akt_sazba1_s, Akt_sazba2_s,
                                 Akt_sazba3_s, Akt_sazby_s, Akt_sazby_urceny);
    EXPECT_THROW(NactiDnesniSazby(QDate(1900, 1, 1)), Tobj_dph::MissingRate);
    Tdp_jdenik2 w(env(), view("JDENIK"));
    showActive(w);
    QString refused, splitBefore, splitAfter;
    QTimer::singleShot(0, w.record(), [&] {
        Tzaz_jdenik* r = w.record();
        qobject_cast<DateEdit*>(r->control(QStringLiteral("DATUM")))->setDate(QDate(1900, 1, 2));
        r->edit(QStringLiteral("PRIJEM"))->setText(QStringLiteral("1210"));
        const auto basic = [r] {
            r->rateButton(JournalRowRules::Side::Income, JournalRowRules::RateButton::Rate2)->click();
            return r->value(QStringLiteral("PZ22"));
        };
        dialogs_.clear();
        splitBefore = basic();
        refused = dialogs_.texts().value(0);
        r->leaveDate();
        splitBefore += basic();
        qobject_cast<DateEdit*>(r->control(QStringLiteral("DATUM")))->setDate(QDate(2026, 3, 5));
        r->leaveDate();
        splitAfter = basic();
        r->bt_zrusitClick();
    });
    w.bt_dalsiClick();
    std::tie(Akt_sazba1, Akt_sazba2, Akt_sazba3, Akt_sazba1_s, Akt_sazba2_s, Akt_sazba3_s,
             Akt_sazby_s, Akt_sazby_urceny) = kept;
    EXPECT_TRUE(refused.startsWith(Tobj_dph::MissingRate::text())) << refused.toStdString();
    EXPECT_TRUE(refused.contains(u"1.1.1900")) << refused.toStdString();
    EXPECT_EQ(splitBefore.remove(u'0').remove(u',').remove(u' '), QString());
    EXPECT_EQ(splitAfter, u"1000");
}

// A button that works from the row's amount names an amount it cannot read, as the save does,
// keeps the typed text and splits nothing by the amount it replaced.
TEST_F(JournalWindowTest, ButtonsSayWhenTheyCannotReadTheAmount) {
    Tdp_jdenik2 w(env(), view("JDENIK"));
    showActive(w);
    QStringList said, kept, split;
    QTimer::singleShot(0, w.record(), [&] {
        Tzaz_jdenik* r = w.record();
        qobject_cast<DateEdit*>(r->control(QStringLiteral("DATUM")))->setDate(QDate(2026, 3, 5));
        r->leaveDate();
        r->setValue(QStringLiteral("KONTO"), QStringLiteral("TRZBY"));
        r->setValue(QStringLiteral("PRIJEM"), QStringLiteral("121"));
        r->rateButton(JournalRowRules::Side::Income, JournalRowRules::RateButton::Rate2)->click();
        r->findChild<QPushButton*>(QStringLiteral("Button7"))->click();
        const QList<QPushButton*> buttons{
            r->findChild<QPushButton*>(QStringLiteral("Button7")),
            r->rateButton(JournalRowRules::Side::Income, JournalRowRules::RateButton::Rate1)};
        for (QPushButton* b : buttons) {
            dialogs_.clear();
            r->edit(QStringLiteral("PRIJEM"))->setText(QStringLiteral("1 2x"));
            b->click();
            said << dialogs_.texts().join(u'|');
            kept << r->edit(QStringLiteral("PRIJEM"))->text();
            split << r->value(QStringLiteral("PSLUZBY")) + u'/' + r->value(QStringLiteral("PZ22")) + u'/' +
                         r->value(QStringLiteral("PZ5"));
        }
        r->bt_zrusitClick();
    });
    w.bt_dalsiClick();
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(said.value(i).contains(u"\"1 2x\" v poli"_qs)) << i << said.value(i).toStdString();
        EXPECT_TRUE(said.value(i).contains(u"není platné číslo"_qs)) << i;
        EXPECT_EQ(kept.value(i), u"1 2x") << i;
        EXPECT_EQ(split.value(i), u"100/100/0"_qs) << i;
    }
}

// The sums under "Rozpis DPH" read as amounts do everywhere, with a blank between thousands.
TEST_F(JournalWindowTest, TheVatSumsReadAsAmounts) {
    Tdp_jdenik2 w(env(), view("JDENIK"));
    showActive(w);
    QString income, expense;
    QTimer::singleShot(0, w.record(), [&] {
        Tzaz_jdenik* r = w.record();
        qobject_cast<DateEdit*>(r->control(QStringLiteral("DATUM")))->setDate(QDate(2026, 3, 5));
        r->leaveDate();
        r->setValue(QStringLiteral("KONTO"), QStringLiteral("TRZBY"));
        r->setValue(QStringLiteral("PRIJEM"), QStringLiteral("12100000,5"));
        r->rateButton(JournalRowRules::Side::Income, JournalRowRules::RateButton::Rate2)->click();
        income = r->sumLabel(JournalRowRules::Side::Income)->text();
        expense = r->sumLabel(JournalRowRules::Side::Expense)->text();
        r->bt_zrusitClick();
    });
    w.bt_dalsiClick();
    EXPECT_EQ(income, u"Součet Zákl. 10 000 000,41   Součet DPH 2 100 000,09   Součet 12 100 000,50"_qs);
    EXPECT_EQ(expense, u"Součet Zákl. 0,00   Součet DPH 0,00   Součet 0,00"_qs);
}

// A stored row opened again splits at the rates of its own date, not at today's.
TEST_F(JournalWindowTest, AStoredRowSplitsAtTheRatesOfItsDate) {
    TestDatabases::exec(
        firm(), {QStringLiteral("insert into JDENIK (DATUM, POHYB, KONTO, PRIJEM, VYDEJ, DD) "
                                "values ('2023-12-15', 'BANKA', 'TRZBY', 1150, 0, 'T')")});
    Tdp_jdenik2 w(env(), view("JDENIK"));
    showActive(w);
    w.setCurrentRow(0);
    QString caption, split;
    QTimer::singleShot(0, w.record(), [&] {
        Tzaz_jdenik* r = w.record();
        QPushButton* reduced =
            r->rateButton(JournalRowRules::Side::Income, JournalRowRules::RateButton::Rate1);
        caption = reduced->text();
        reduced->click();
        split = r->value(QStringLiteral("PZ5")) + u'/' + r->value(QStringLiteral("PDPH5"));
        r->bt_zrusitClick();
    });
    w.bt_opravaClick();
    EXPECT_TRUE(caption.startsWith(u"15")) << caption.toStdString();
    EXPECT_EQ(split, u"1000/150");
}

// The row check walks the rows of the list as it stands: a failing row the filter hides is
// not met; without the filter the failing row is opened.
TEST_F(JournalWindowTest, TheRowCheckAndTheLineNumbersInAFilteredList) {
    for (const auto& [date, popis, sluzby] : {std::tuple{"2026-01-05", "dobrý", 100}, std::tuple{"2026-01-07", "chybný", 50},
                                              std::tuple{"2026-01-03", "dobrý", 100}})
        TestDatabases::exec(firm(), {QStringLiteral("insert into JDENIK (DATUM, POHYB, KONTO, PRIJEM, VYDEJ, PZ0, "
                                                    "PSLUZBY, POPIS) values ('%1', 'BANKA', 'TRZBY', 100, 0, 100, "
                                                    "%2, '%3')")
                                         .arg(QString::fromLatin1(date)).arg(sluzby).arg(QString::fromUtf8(popis))});
    Akt_program.rok = QStringLiteral("2026");
    Tdp_jdenik2 w(env(), view("JDENIK"));
    showActive(w);
    const auto filter = [&w] {
        w.logic().setFilter(QStringLiteral("Select * from JDENIK where POPIS = 'dobrý'"), {}, QStringLiteral("dobré"));
        w.Nacti_data();
    };
    filter();
    ASSERT_EQ(w.logic().model().rowCount(), 2);
    w.KontrolaRadku1Click();
    EXPECT_EQ(dialogs_.texts().value(dialogs_.texts().size() - 1), u"Kontrola úspěšně dokončena");
    EXPECT_EQ(w.logic().filterName(), u"dobré");

    w.logic().clearFilter();
    w.Nacti_data();
    QString opened;
    QTimer::singleShot(0, w.record(), [&] {
        opened = w.record()->value(QStringLiteral("POPIS"));
        w.record()->bt_zrusitClick();
    });
    dialogs_.clear();
    w.KontrolaRadku1Click();
    EXPECT_EQ(opened, u"chybný");
    EXPECT_FALSE(dialogs_.texts().contains(u"Kontrola úspěšně dokončena"_qs));

    // The numbering takes the whole year whatever the filter, and the list then shows the
    // year's rows in date order, a sort of the user's given way.
    filter();
    w.logic().view().OrderBy = QStringLiteral("POPIS");
    w.CislaRadku1Click();
    EXPECT_EQ(committedRows(firm(), QStringLiteral("select CISLO || ' ' || POPIS from JDENIK order by CISLO")),
              (QStringList{u"1 dobrý"_qs, u"2 dobrý"_qs, u"3 chybný"_qs}));
    EXPECT_TRUE(w.logic().filterName().isEmpty());
    ASSERT_EQ(w.logic().model().rowCount(), 3);
    QStringList shown;
    for (int row = 0; row < 3; ++row) shown << w.logic().model().value(row, QStringLiteral("CISLO")).trimmed();
    EXPECT_EQ(shown, (QStringList{u"1"_qs, u"2"_qs, u"3"_qs}));
}

TEST_F(JournalWindowTest, PrintsOfTheJournalCarryTheirSumsAndPeriod) {
    ASSERT_TRUE(AuthorDefinitions::import(QStringLiteral(VORKA_SOURCE_DIR "/data/Importy dat/sest.csv"),
                                          system(), dialogs_));
    // Counts the writes of journal rows (the recount must write each row once).
    TestDatabases::exec(firm(), {QStringLiteral("create or alter sequence S_TEST_WRITES start with 0"),
                                 QStringLiteral("create or alter trigger T_TEST_WRITES for JDENIK after update as "
                                                "declare n bigint; begin n = next value for S_TEST_WRITES; end")});
    const auto writes = [this] {
        return committedRows(firm(), QStringLiteral("select gen_id(S_TEST_WRITES, 0) from RDB$DATABASE")).value(0).toInt();
    };
    TestDatabases::exec(
        firm(), {QStringLiteral("insert into JDENIK (DATUM, POHYB, KONTO, PRIJEM, VYDEJ, POPIS, "
                                "CISLO_DOKLADU) values ('2026-02-01', 'BANKA', 'TRZBY', 10000, 0, "
                                "'Tržba únor', 'B-1')"),
                 QStringLiteral("insert into JDENIK (DATUM, POHYB, KONTO, PRIJEM, VYDEJ, POPIS, "
                                "CISLO_DOKLADU) values ('2026-03-05', 'BANKA', 'TRZBY', null, 40, "
                                "'Nákup březen', 'B-2')")});
    Akt_program.rok = QStringLiteral("2026");
    Tdp_jdenik2 w(env(), view("JDENIK"));
    showActive(w);
    std::optional<PreparedReport> shown;
    w.showReport = [&](const PreparedReport& r) { shown = r; };
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath(QStringLiteral("autor")));
    const auto pdfText = [&](const QString& name) {
        QFile::copy(QStringLiteral(VORKA_SOURCE_DIR "/data/PTS/autor/") + name + QStringLiteral(".PTS"),
                    dir.filePath(QStringLiteral("autor/") + name + QStringLiteral(".PTS")));
        ReportOutput out(dir.path(), dialogs_);
        const auto tmpl = out.load(name);
        EXPECT_TRUE(tmpl);
        if (!tmpl || !shown) return QString();
        const QString pdf = dir.filePath(name + QStringLiteral(".pdf"));
        EXPECT_GT(out.writePdf(*shown, *tmpl, pdf), 0);
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        p.waitForFinished(60000);
        return QString::fromUtf8(p.readAllStandardOutput());
    };

    w.TiskSumaci1Click();
    ASSERT_TRUE(shown);
    const QString sums = pdfText(QStringLiteral("JDENIK_F4"));
    EXPECT_TRUE(sums.contains(u"Sumace sloupců deníku"_qs)) << sums.toStdString();
    EXPECT_TRUE(sums.contains(u"10 000,00"_qs)) << sums.toStdString();
    EXPECT_TRUE(sums.contains(u"40,00"_qs));
    // Every amount keeps its room before the label beside it: the text of the page has more
    // than the one blank of touching words between them ("10 000,00   Výdej").
    EXPECT_FALSE(sums.contains(QRegularExpression(QStringLiteral("\\d,\\d\\d ?\\S")))) << sums.toStdString();

    shown.reset();
    w.askPeriod = [] { return std::optional<std::pair<QDate, QDate>>(); };
    w.setCurrentRow(0);
    w.TiskObratuPohybu1Click();
    EXPECT_FALSE(shown);  // a cancelled period prints nothing
    w.askPeriod = [] {
        return std::optional<std::pair<QDate, QDate>>({QDate(2026, 3, 1), QDate(2026, 3, 31)});
    };
    w.setCurrentRow(0);
    // The year's balance is recounted once per print: each of the two rows is written once.
    const int before = writes();
    w.TiskObratuPohybu1Click();
    EXPECT_EQ(writes() - before, 2);
    ASSERT_TRUE(shown);
    const QString turnover = pdfText(QStringLiteral("JDENIK_F1"));
    EXPECT_TRUE(turnover.contains(u"Obraty typu pohybu BANKA - Banka"_qs)) << turnover.toStdString();
    EXPECT_TRUE(turnover.contains(u"Období od 1.3.2026 do 31.3.2026"_qs));
    EXPECT_TRUE(turnover.contains(u"Nákup březen"_qs));
    EXPECT_FALSE(turnover.contains(u"Tržba únor"_qs));
    // The period's totals of the rows printed, an income left empty by the window counted as
    // none; the turnover of the row's entry type and of all entry types likewise.
    EXPECT_TRUE(turnover.contains(u"Příjmy celkem: 0,00"_qs)) << turnover.toStdString();
    EXPECT_TRUE(turnover.contains(u"Výdaje celkem: 40,00"_qs)) << turnover.toStdString();
    shown.reset();
    w.setCurrentRow(0);
    w.TiskObratuKonta1Click();
    ASSERT_TRUE(shown);
    const QString entryType = pdfText(QStringLiteral("JDENIK_F2"));
    EXPECT_TRUE(entryType.contains(u"Příjmy celkem: 0,00"_qs)) << entryType.toStdString();
    EXPECT_TRUE(entryType.contains(u"Výdaje celkem: 40,00"_qs)) << entryType.toStdString();
    shown.reset();
    w.TiskObratuKont1Click();
    ASSERT_TRUE(shown);
    const QString entryTypes = pdfText(QStringLiteral("JKONTO_F1"));
    EXPECT_TRUE(entryTypes.contains(u"Příjmy celkem: 0,00"_qs)) << entryTypes.toStdString();
    EXPECT_TRUE(entryTypes.contains(u"Výdaje celkem: 40,00"_qs)) << entryTypes.toStdString();
}

// The cash voucher writes its amount in words: an amount too large for words stops the print
// with the reason and writes nothing; so does a row another workstation holds; one crown less,
// free, prints.
TEST_F(JournalWindowTest, AVoucherThatCannotBePrintedSaysWhyAndWritesNothing) {
    ASSERT_TRUE(AuthorDefinitions::import(QStringLiteral(VORKA_SOURCE_DIR "/data/Importy dat/sest.csv"),
                                          system(), dialogs_));
    TestDatabases::exec(firm(), {QStringLiteral("insert into JDENIK (DATUM, POHYB, KONTO, PRIJEM, "
                                                "VYDEJ, POPIS) values ('2026-02-01', 'BANKA', "
                                                "'TRZBY', 0, 1000000000, 'Velký výdej')")});
    Tdp_jdenik2 w(env(), view("JDENIK"));
    showActive(w);
    std::optional<PreparedReport> shown;
    w.showReport = [&](const PreparedReport& r) { shown = r; };
    const auto vz0 = [&] {
        return committedRows(firm(), QStringLiteral("select coalesce(cast(cast(VZ0 as integer) as "
                                                     "varchar(20)), 'null') from JDENIK"));
    };
    const struct {
        const char* amount;
        bool held;
        QString said;  // empty: printed
    } cases[] = {{"1000000000", false,
                  QStringLiteral("Doklad nelze vytisknout.\nČástku nad 999 999 999 nelze vypsat slovy.")},
                 {"999999999.99", true, QStringLiteral("conflict")},
                 {"999999999.99", false, {}}};
    for (const auto& c : cases) {
        TestDatabases::exec(firm(), {QStringLiteral("update JDENIK set VYDEJ = ") +
                                     QString::fromLatin1(c.amount)});
        OtherWorkstation other(dbs().firmParams());
        if (c.held) other.hold(QStringLiteral("update JDENIK set POPIS = POPIS"));
        dialogs_.clear();
        shown.reset();
        w.setCurrentRow(0);
        const GuardedRun r = GuardedRun::run([&] { w.bt_TiskClick(); }, *tx_, dialogs_);
        other.letGo();
        EXPECT_TRUE(r.loopWentOn) << c.amount;
        EXPECT_EQ(shown.has_value(), c.said.isEmpty()) << c.amount;
        EXPECT_EQ(vz0(), QStringList{c.said.isEmpty() ? QStringLiteral("0") : QStringLiteral("null")})
            << c.amount;
        if (!c.said.isEmpty()) {
            ASSERT_EQ(r.errors.size(), 1) << c.amount;
            EXPECT_TRUE(r.errors[0].contains(c.said)) << r.errors[0].toStdString();
        }
    }
}

}  // namespace
