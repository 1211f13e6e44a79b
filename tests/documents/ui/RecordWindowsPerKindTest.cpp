/*
 * Tests the record windows opened for single documents of each kind (VFA, PFA, PRO, PHO, DVF, MAL,
 * PRV, PS) over one DOKLADY row, plus the change dialog TDVratka. header() opens and edits one
 * row, env() supplies the databases, transaction, VAT rates and centre, and CreateRecordWindow or
 * a window's constructor builds the window. runWindow queues the test's steps so they run inside
 * editRow's modal loop and then close the window with OK or cancel. The checks look at the widgets
 * during that loop and at DOKLADY, the row and the recorded dialog texts afterwards.
 */
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QCalendarWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "../DocumentFixture.h"
#include "core/files/IniFile.h"
#include "core/login/SazbyDPH.h"
#include "core/text/Strings.h"
#include "documents/lifecycle/ui/DocumentListWindow.h"
#include "documents/lifecycle/ui/TDVratka.h"
#include "documents/ui/TZaznam2.h"
#include "documents/ui/TZaznam3.h"
#include "documents/ui/TZaznam_pro.h"
#include "documents/ui/TZaznam_PRV.h"
#include "documents/ui/Tzaznam_MAL.h"
#include "platform/db/Dataset.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/DateEdit.h"

namespace {

class RecordWindowsPerKindTest : public DocumentFixture {
protected:
    // Fills DocumentHeaderLogic::Env in order: firm and system databases, the fixture's
    // transaction, the VAT rates and the current centre, followed by the firm code, user name and
    // a raw Decimal. The firm code "DEMO" matches the profile file name used in the label test.
    DocumentHeaderLogic::Env env() {
        return {&firm(),
                &system(),
                tx.get(),
                &rates,
                centre(),
                QStringLiteral("DEMO"),
                QStringLiteral("Novák"),
                Decimal::fromRaw(10'000)};
    }
    // Selects exactly one header by centre, kind and number, with update SQL keyed on the same
    // three columns. It opens the dataset and puts it in edit mode, because editRow works on a row
    // that is already being edited.
    std::unique_ptr<db::Dataset> header(const QString& kind, const QString& number) {
        auto h = std::make_unique<db::Dataset>(firm(), *tx);
        h->setSelectSql(QStringLiteral(
            "select * from DOKLADY where STRED = :S and DOKLAD_TYP = :K and CISLO_DOKLADU = :C"));
        h->setParam(QStringLiteral("S"), centre());
        h->setParam(QStringLiteral("K"), kind);
        h->setParam(QStringLiteral("C"), number);
        h->setUpdateSql(
            db::UpdateSql::forTable(firm(), QStringLiteral("DOKLADY"),
                                    {QStringLiteral("STRED"), QStringLiteral("DOKLAD_TYP"),
                                     QStringLiteral("CISLO_DOKLADU")}));
        h->open();
        h->edit();
        return h;
    }
    // Shows the window over the row, runs the step inside, closes with OK or Esc.
    bool runWindow(TZaznam1& window, db::Dataset& row, std::function<void()> step, bool save) {
        // The zero-delay timer fires only once editRow's modal loop is running. The window is
        // captured by reference, so it must outlive the call. save picks the OK button or
        // bt_zrusitClick.
        QTimer::singleShot(0, &window, [&window, step, save] {
            step();
            if (save)
                window.okButton()->click();
            else
                window.bt_zrusitClick();  // closed without the question the button asks
        });
        // Returns editRow's result. The tests treat true as saved and expect false when the window
        // was cancelled.
        return window.editRow(row);
    }
};

// An amount typed as no number is refused on its field with the reason; nothing is saved
// with the amount the column had.
TEST_F(RecordWindowsPerKindTest, AnAmountThatIsNoNumberKeepsTheWindowOpen) {
    struct Case {
        const char* kind;
        const char* field;
        const char* caption;
    };
    // The cases cover the MAL total, the VFA foreign-currency rate and the MAL card part. Each
    // case gets its own fresh document.
    for (const Case c : {Case{"MAL", "CELKEMKC", "Celkem k úhradě"},
                         Case{"VFA", "EURO_KURS", "Kurz pro faktury v Cizí Měně"},
                         Case{"MAL", "KARTOU_KC", "Kartou Kč"}}) {
        SCOPED_TRACE(c.field);
        const QString kind = QString::fromLatin1(c.kind);
        run(QStringLiteral("delete from DOKLADY"));
        addDocument(kind, QStringLiteral("00001"),
                    QStringLiteral(", UHRAZENO_KC, EURO_KURS, KARTOU_KC, ZPUSOB_PLATBY"),
                    QStringLiteral(", 5, 1, 0, 'Hotově'"));
        dialogs.clear();
        auto row = header(kind, QStringLiteral("00001"));
        auto window = CreateRecordWindow(kind, env(), nullptr);
        ASSERT_TRUE(window);
        bool stayedOpen = false;
        EXPECT_FALSE(runWindow(
            *window, *row,
            [&] {
                QLineEdit* e = window->edit(QString::fromLatin1(c.field));
                ASSERT_TRUE(e && !e->isReadOnly());
                // "1 210,-" has a space and a trailing ",-", so it must be rejected as a number.
                e->setText(QStringLiteral("1 210,-"));
                window->edit(QStringLiteral("POPIS"))->setText(QStringLiteral("nové"));
                // The test clicks OK inside the step as well. The window must stay visible, and
                // runWindow's cancel then closes it.
                window->okButton()->click();
                stayedOpen = window->isVisible();
            },
            false));
        EXPECT_TRUE(stayedOpen);
        EXPECT_EQ(dialogs.texts().value(0),
                  QStringLiteral("\"1 210,-\" v poli \"%1\" není platné číslo.")
                      .arg(QString::fromUtf8(c.caption)));
        // POPIS was changed too. A count of 0 proves that the refused OK stored no part of the
        // row.
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from DOKLADY where POPIS = 'nové'"))
                      .toInt(),
                  0);
    }
}

// The paid amount and date of a trade document are what its payments give, set by every
// save: every kind's window shows them read-only, keeps no typing in them, and Alt+E says
// where they come from and lists the payments naming the document instead of landing in a
// field that takes nothing.
TEST_F(RecordWindowsPerKindTest, PaidAmountAndDateAreShownReadOnly) {
    for (const char* kindCode : {"VFA", "PFA", "PRO", "PHO", "DVF", "MAL"}) {
        SCOPED_TRACE(kindCode);
        const QString kind = QString::fromLatin1(kindCode);
        run(QStringLiteral("delete from DOKLADY"));
        run(QStringLiteral("delete from ARCHIV_UHRAD"));
        // An archived payment of 1260 for symbol "<kind>-00001" is what the window names when
        // Alt+E is pressed.
        run(QStringLiteral("insert into ARCHIV_UHRAD (AIC, DATUM, CISLO_DOKLADU, ZAKL0, SYMBOL, "
                           "STRED) values (1, '2026-03-06', 'Nastaven jako uhrazený', 1260, "
                           "'%1-00001', '001')")
                .arg(kind));
        addDocument(kind, QStringLiteral("00001"),
                    QStringLiteral(", UHRAZENO_KC, UHRADA_DATUM, EURO_KURS, ZPUSOB_PLATBY"),
                    QStringLiteral(", 1260, '2026-03-06', 1, 'Hotově'"));
        dialogs.clear();
        auto row = header(kind, QStringLiteral("00001"));
        auto window = CreateRecordWindow(kind, env(), nullptr);
        ASSERT_TRUE(window);
        QWidget* focusAfterJump = nullptr;
        EXPECT_TRUE(runWindow(
            *window, *row,
            [&] {
                for (const char* field : {"UHRAZENO_KC", "UHRADA_DATUM"}) {
                    QLineEdit* e = window->edit(QString::fromLatin1(field));
                    ASSERT_TRUE(e);
                    EXPECT_TRUE(e->isReadOnly()) << field;
                    EXPECT_EQ(e->focusPolicy(), Qt::NoFocus) << field;
                    // Typing "9" and pressing F3 in a read-only field that takes no focus must
                    // change neither the field nor the stored value.
                    QTest::keyClicks(e, QStringLiteral("9"));
                    QTest::keyClick(e, Qt::Key_F3);
                }
                // Starts from page 1 with the focus on POPIS, so that the jump has somewhere to
                // move away from.
                window->pages()->setCurrentIndex(1);
                window->edit(QStringLiteral("POPIS"))->setFocus();
                auto* jump = window->findChild<QAction*>(QStringLiteral("Skocit_na_uhrady"));
                ASSERT_TRUE(jump);
                EXPECT_EQ(jump->shortcut(), QKeySequence(QStringLiteral("Alt+E")));
                jump->trigger();
                focusAfterJump = QApplication::focusWidget();
            },
            true));
        // After the jump the window is on page 0, and the focus is not left on the paid field,
        // which accepts nothing.
        EXPECT_EQ(window->pages()->currentIndex(), 0);
        EXPECT_NE(focusAfterJump, window->edit(QStringLiteral("UHRAZENO_KC")));
        ASSERT_FALSE(dialogs.texts().isEmpty());
        EXPECT_TRUE(dialogs.texts().first().startsWith(TZaznam2::paidStateText()));
        EXPECT_TRUE(dialogs.texts().first().contains(FormatAmount(Decimal(1260))));
        EXPECT_TRUE(dialogs.texts().first().endsWith(
            QStringLiteral("Platby: archiv úhrad, doklad Nastaven jako uhrazený")));
        // After saving, the paid amount and date are still what the archive gave, not the typed 9.
        EXPECT_EQ(scalar(QStringLiteral("select UHRAZENO_KC || '|' || UHRADA_DATUM from DOKLADY"))
                      .trimmed(),
                  QStringLiteral("1260.0000|2026-03-06"));
    }
    // Empties the payment archive again after the last kind.
    run(QStringLiteral("delete from ARCHIV_UHRAD"));
}

TEST_F(RecordWindowsPerKindTest, NewInvoiceTakesThePartnersPaymentTerm) {
    run(
        QStringLiteral("insert into ADRESAR (ID, STRED, NAZEV, SPLATNOST_FAKTUR) values ('P30', "
                       "'001', 'Třicet', 30)"));
    addDocument(QStringLiteral("VFA"), QStringLiteral("00001"));
    addDocument(QStringLiteral("VFA"), QStringLiteral("00002"), QStringLiteral(", SPLATNOST"),
                QStringLiteral(", '2026-03-10'"));
    // novy 1 opens 00001 as a new invoice and 0 opens 00002, whose stored due date must survive.
    for (int novy : {1, 0}) {
        auto row =
            header(QStringLiteral("VFA"), novy ? QStringLiteral("00001") : QStringLiteral("00002"));
        TZaznam2 window(env());
        window.Datapohled.Novy = novy;
        // Accepts the proposed totals without a dialog.
        window.askChanges = [](const DocumentTotals&, const DocumentTotals& c, bool) {
            return std::optional(c);
        };
        runWindow(
            window, *row,
            [&] {
                QLineEdit* id = window.edit(QStringLiteral("FIRMA_ID"));
                id->setText(QStringLiteral("P30"));
                // setText does not emit editingFinished, so it is emitted by hand to run the
                // partner lookup.
                Q_EMIT id->editingFinished();
            },
            true);
        // Only the new invoice takes partner P30's 30-day term. The existing one keeps the due
        // date it already has.
        EXPECT_EQ(row->field(QStringLiteral("SPLATNOST")).toDate(),
                  novy ? QDate(2026, 4, 4) : QDate(2026, 3, 10))
            << novy;
    }
}

// Page "Dodatky": an undelivered difference above 0,1 shows "Nedodáno " and its field in red
// bold. The kind's window takes the labels of its section of the firm profile, named after
// the fields they caption.
TEST_F(RecordWindowsPerKindTest, UndeliveredInRedAndLabelsNamedForTheFirmProfile) {
    // A difference of 5 is above 0,1 and must show in red. A difference of 0.05 is below it and
    // must show without a style.
    addDocument(QStringLiteral("VFA"), QStringLiteral("00001"), QStringLiteral(", ROZDIL_DOKLAD_SKLAD"),
                QStringLiteral(", 5"));
    addDocument(QStringLiteral("VFA"), QStringLiteral("00002"), QStringLiteral(", ROZDIL_DOKLAD_SKLAD"),
                QStringLiteral(", 0.05"));
    QTemporaryDir dir;
    IniFile profile(dir.filePath(QStringLiteral("_firma_DEMO.ini")));
    // Each entry in the profile section has the form "<label> <property> <value>", with "Počet"
    // giving how many entries there are. One entry re-captions lab_FIRMA_ID and the other hides
    // lab_K_RUKAM.
    profile.writeInteger(QStringLiteral("Zaznam_vfa"), QStringLiteral("Počet"), 2);
    profile.writeString(QStringLiteral("Zaznam_vfa"), QStringLiteral("Prop1"),
                        QStringLiteral("lab_FIRMA_ID caption Odběratel"));
    profile.writeString(QStringLiteral("Zaznam_vfa"), QStringLiteral("Prop2"),
                        QStringLiteral("lab_K_RUKAM visible 0"));
    for (const auto& [number, red] : {std::pair{"00001", true}, std::pair{"00002", false}}) {
        auto row = header(QStringLiteral("VFA"), QString::fromLatin1(number));
        auto window = CreateRecordWindow(QStringLiteral("VFA"), env(), nullptr);
        ASSERT_TRUE(window);
        window->setFirmProfile(&profile);
        QString undelivered, caption;
        bool hidden = false;
        runWindow(
            *window, *row,
            [&] {
                // Page index 2 is "Dodatky". A label that is not found leaves its string empty,
                // and the expectations below then fail.
                window->pages()->setCurrentIndex(2);
                if (auto* l = window->findChild<QLabel*>(QStringLiteral("lab_ROZDIL_DOKLAD_SKLAD")))
                    undelivered = l->text() + u'|' + l->styleSheet();
                if (auto* l = window->findChild<QLabel*>(QStringLiteral("lab_FIRMA_ID"))) caption = l->text();
                if (auto* l = window->findChild<QLabel*>(QStringLiteral("lab_K_RUKAM"))) hidden = l->isHidden();
            },
            false);
        EXPECT_EQ(undelivered, red ? QStringLiteral("Nedodáno |color: red; font-weight: bold")
                                   : QStringLiteral("Nedodáno |"))
            << number;
        EXPECT_EQ(caption, QStringLiteral("Odběratel"));
        EXPECT_TRUE(hidden);
    }
}

TEST_F(RecordWindowsPerKindTest, RetailSaleIsReadOnlyWhenClosedAndPaidByCardInFull) {
    addDocument(QStringLiteral("MAL"), QStringLiteral("00001"),
                QStringLiteral(", UZAVRENO, CELKEMKC"), QStringLiteral(", 'T', 500"));
    addDocument(QStringLiteral("MAL"), QStringLiteral("00002"),
                QStringLiteral(", UZAVRENO, CELKEMKC"), QStringLiteral(", 'F', 300"));
    // F2 on the payment method is the window's own pick alone (press and release): nothing on
    // a closed sale, the pick once on an open one.
    int picks = 0;
    // Counts the F2 picks. It checks the caption and the two offered methods, and always chooses
    // payment by card.
    const auto pick = [&picks](const QString& caption, const QString& items, const QString&) {
        ++picks;
        EXPECT_EQ(caption, QStringLiteral("Způsob úhrady"));
        EXPECT_EQ(items, QStringLiteral("Hotově;Platební kartou"));
        return std::optional<QString>(QStringLiteral("Platební kartou"));
    };
    {
        auto row = header(QStringLiteral("MAL"), QStringLiteral("00001"));
        Tzaznam_MAL window(env());
        window.choose = pick;
        bool readOnly = false;
        runWindow(
            window, *row,
            [&] {
                // A closed sale ('T') locks the date, the card button, the card part and the
                // total.
                readOnly = window.edit(QStringLiteral("DATUM_DPH"))->isReadOnly() &&
                           !window.cardButton()->isEnabled();
                for (const char* f : {"KARTOU_KC", "CELKEMKC"}) {
                    QLineEdit* e = window.edit(QString::fromLatin1(f));
                    readOnly = readOnly && e->isReadOnly() && e->focusPolicy() == Qt::NoFocus;
                }
                // F2 on the payment method of a closed sale must neither pick nor say anything.
                QTest::keyClick(window.edit(QStringLiteral("ZPUSOB_PLATBY")), Qt::Key_F2);
            },
            false);
        EXPECT_TRUE(readOnly);
        EXPECT_EQ(picks, 0);
        EXPECT_TRUE(dialogs.texts().isEmpty());
    }
    auto row = header(QStringLiteral("MAL"), QStringLiteral("00002"));
    Tzaznam_MAL window(env());
    window.choose = pick;
    bool editable = false;
    ASSERT_TRUE(runWindow(
        window, *row,
        [&] {
            // On an open sale the date is editable, but the paid amount and the method stay
            // read-only, so the method changes only through the F2 pick.
            editable = !window.edit(QStringLiteral("DATUM_DPH"))->isReadOnly() &&
                       window.edit(QStringLiteral("UHRAZENO_KC"))->isReadOnly() &&
                       window.edit(QStringLiteral("ZPUSOB_PLATBY"))->isReadOnly();
            // The total and the card part take the focus, look editable and are typed into.
            for (const char* f : {"KARTOU_KC", "CELKEMKC"}) {
                QLineEdit* e = window.edit(QString::fromLatin1(f));
                editable = editable && !e->isReadOnly() && (e->focusPolicy() & Qt::TabFocus) &&
                           e->styleSheet().isEmpty();
            }
            QLineEdit* total = window.edit(QStringLiteral("CELKEMKC"));
            total->setFocus();
            total->selectAll();
            // Replaces the selected total with 350. The card pick that follows must then set the
            // card part to the whole new total.
            QTest::keyClicks(total, QStringLiteral("350"));
            QTest::keyClick(window.edit(QStringLiteral("ZPUSOB_PLATBY")), Qt::Key_F2);
        },
        true));
    EXPECT_TRUE(editable);
    EXPECT_EQ(picks, 1);
    // The card part stored after OK equals the typed total of 350.
    EXPECT_EQ(scalar(QStringLiteral("select KARTOU_KC from DOKLADY where CISLO_DOKLADU = '00002' "
                                    "and DOKLAD_TYP = 'MAL'"))
                  .toDecimal(),
              Decimal(350));
}

TEST_F(RecordWindowsPerKindTest, TransferToTheOwnCentreIsRefusedAndAnotherCentreFillsThePartner) {
    run(
        QStringLiteral("insert into STRED (ID, NAZEV, MESTO, KONTAKT) values ('002', 'Pobočka', "
                       "'Olomouc', 'Jana')"));
    addDocument(QStringLiteral("PRV"), QStringLiteral("00001"));
    auto row = header(QStringLiteral("PRV"), QStringLiteral("00001"));
    TZaznam_PRV window(env());
    runWindow(
        window, *row,
        [&] {
            QLineEdit* id = window.edit(QStringLiteral("FIRMA_ID"));
            // Centre 001 is the user's own centre, so the transfer is refused with the message
            // checked below.
            id->setText(QStringLiteral("001"));
            Q_EMIT id->editingFinished();
            // Centre 002 fills the partner name from STRED.NAZEV and the recipient from
            // STRED.KONTAKT.
            id->setText(QStringLiteral("002"));
            Q_EMIT id->editingFinished();
        },
        false);
    ASSERT_FALSE(dialogs.texts().isEmpty());
    EXPECT_EQ(dialogs.texts().front(),
              QStringLiteral("Nelze vytvořit tento doklad na VLASTNÍ středisko !!!"));
    EXPECT_EQ(window.edit(QStringLiteral("NAZEV"))->text(), QStringLiteral("Pobočka"));
    EXPECT_EQ(window.edit(QStringLiteral("PRIJEM"))->text(), QStringLiteral("Jana"));
}

// "Uložit (F10)" pressed while the cursor is still in a typed partner ID (one the address book
// does not know) writes the header and closes the window; the field's exit that the closing
// brings about then finds the row stored and must leave it be, not throw out of the event loop.
TEST_F(RecordWindowsPerKindTest, LeavingAFieldAsTheSavedWindowClosesChangesNothing) {
    struct Kind {
        const char* kind;
        std::function<std::unique_ptr<TZaznam1>()> make;
        QStringList fields;
    };
    // VFA also checks the invoicing partner and the date. PRV has only the partner.
    const std::vector<Kind> kinds = {
        {"VFA", [&] { return std::make_unique<TZaznam2>(env()); },
         {"FIRMA_ID", "FAKT_FIRMA_ID", "DATUM_DPH"}},
        {"PRV", [&] { return std::make_unique<TZaznam_PRV>(env()); }, {"FIRMA_ID"}},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.kind);
        addDocument(QString::fromLatin1(k.kind), QStringLiteral("00007"));
        auto row = header(QString::fromLatin1(k.kind), QStringLiteral("00007"));
        std::unique_ptr<TZaznam1> window = k.make();
        if (auto* invoice = dynamic_cast<TZaznam2*>(window.get()))
            invoice->askChanges = [](const DocumentTotals&, const DocumentTotals& c, bool) {
                return std::optional(c);
            };
        const bool saved = runWindow(
            *window, *row,
            [&] {
                // DATUM_DPH is left as it was but is still part of the exits emitted after the
                // close.
                for (const QString& f : k.fields)
                    if (f != QLatin1String("DATUM_DPH"))
                        window->edit(f)->setText(QStringLiteral("NEZNAMY"));
            },
            true);
        ASSERT_TRUE(saved);
        // Each field's exit is emitted after the window has saved and closed. None may throw or
        // show a dialog.
        for (const QString& f : k.fields)
            EXPECT_NO_THROW(Q_EMIT window->edit(f)->editingFinished()) << f.toStdString();
        EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'|').toStdString();
        // The unknown partner ID is stored exactly as typed.
        EXPECT_EQ(scalar(QStringLiteral("select FIRMA_ID from DOKLADY where DOKLAD_TYP = '") +
                         QString::fromLatin1(k.kind) + QStringLiteral("'"))
                      .trimmed(),
                  QStringLiteral("NEZNAMY"));
    }
}

TEST(TDVratkaTest, ShowsTheChangeInBlackAndWhatIsMissingInRed) {
    TDVratka dialog;
    // prepare(total, card part): a total of 1210 with no card part shows all of it as cash and
    // "-0" for the card.
    dialog.prepare(Decimal(1210), Decimal());
    EXPECT_EQ(dialog.EdKartou->text(), QStringLiteral("-0"));  // no card part
    EXPECT_EQ(dialog.EdHotove->text(), QStringLiteral("1 210,00"));
    // With 210 by card, the cash part is 1210 - 210 = 1000.
    dialog.prepare(Decimal(1210), Decimal(210));
    EXPECT_EQ(dialog.EdHotove->text(), QStringLiteral("1 000,00"));
    EXPECT_EQ(dialog.EdKartou->text(), QStringLiteral("-210,00"));
    // Paying 1500 against 1000 in cash gives back 500 with no style. Paying 800 leaves 200 still
    // to pay, shown under "Zbývá doplatit" with a style.
    dialog.EdZaplaceno->setText(QStringLiteral("1500"));
    EXPECT_EQ(dialog.EdVratit->text(), QStringLiteral("500,00"));
    EXPECT_TRUE(dialog.EdVratit->styleSheet().isEmpty());
    dialog.EdZaplaceno->setText(QStringLiteral("800"));
    EXPECT_EQ(dialog.EdVratit->text(), QStringLiteral("200,00"));
    EXPECT_EQ(dialog.LabVratit->text(), QStringLiteral("Zbývá doplatit"));
    EXPECT_FALSE(dialog.EdVratit->styleSheet().isEmpty());
}

// Every kind's record window fits a 1366x768 screen (below its title bar and a panel), and
// its date fields are the program's date edit: F2 opens the calendar, an impossible date is
// kept as typed to be named and never reaches the row.
TEST_F(RecordWindowsPerKindTest, RecordWindowsFitTheScreenAndTheirDatesAreDateEdits) {
    addDocument(QStringLiteral("VFA"), QStringLiteral("00001"));
    addDocument(QStringLiteral("PS"), QStringLiteral("00001"));
    addDocument(QStringLiteral("PRO"), QStringLiteral("00001"));
    addDocument(QStringLiteral("MAL"), QStringLiteral("00001"));
    addDocument(QStringLiteral("PRV"), QStringLiteral("00001"));
    // One window is built for each kind, all through constructors rather than CreateRecordWindow.
    const std::pair<const char*, std::function<std::unique_ptr<TZaznam1>()>> windows[] = {
        {"VFA", [&] { return std::make_unique<TZaznam2>(env()); }},
        {"PS", [&] { return std::make_unique<TZaznam3>(env()); }},
        {"PRO", [&] { return std::make_unique<TZaznam_pro>(env()); }},
        {"MAL", [&] { return std::make_unique<Tzaznam_MAL>(env()); }},
        {"PRV", [&] { return std::make_unique<TZaznam_PRV>(env()); }}};
    for (const auto& [kind, make] : windows) {
        SCOPED_TRACE(kind);
        auto row = header(QString::fromLatin1(kind), QStringLiteral("00001"));
        std::unique_ptr<TZaznam1> window = make();
        window->askChanges = [](const DocumentTotals&, const DocumentTotals& c, bool) {
            return std::optional(c);
        };
        runWindow(
            *window, *row,
            [&] {
                const QSize size = window->minimumSizeHint();
                // The height limit is the 768 lines left after the title bar and panel named in
                // the comment above.
                EXPECT_LE(size.height(), 690);
                EXPECT_LE(size.width(), 1366);
                auto* date = qobject_cast<DateEdit*>(window->edit(QStringLiteral("DATUM_DPH")));
                ASSERT_NE(date, nullptr);
                // A date and a document's total are read whole, not cut to a few characters.
                EXPECT_GE(date->width(),
                          date->fontMetrics().horizontalAdvance(QStringLiteral("31.12.2026")));
                QLineEdit* total = window->edit(QStringLiteral("CELKEMKC"));
                ASSERT_NE(total, nullptr);
                EXPECT_GE(total->width(),
                          total->fontMetrics().horizontalAdvance(QStringLiteral("1 234 567,89")));
                // Every caption shows whole (the amounts' "Snížená s" among them).
                for (const QLabel* label : window->findChildren<QLabel*>()) {
                    // Labels that wrap, hold a line break or hold rich text are skipped, because a
                    // single-line width cannot measure them.
                    if (!label->isVisibleTo(window.get()) || label->wordWrap() ||
                        label->text().contains(u'\n') || label->text().contains(u'<'))
                        continue;
                    EXPECT_GE(label->width(),
                              label->fontMetrics().horizontalAdvance(label->text()))
                        << label->text().toStdString();
                }
                // F2 must open the calendar, and Esc closes it again before the typing.
                QTest::keyClick(date, Qt::Key_F2);
                ASSERT_NE(date->calendar(), nullptr);
                EXPECT_TRUE(date->calendar()->isVisible());
                QTest::keyClick(date->calendar(), Qt::Key_Escape);
                date->clear();
                // 31 February does not exist. The field must keep the text as typed, and
                // runWindow's cancel keeps it out of the row.
                QTest::keyClicks(date, QStringLiteral("31.2.2026"));
                EXPECT_EQ(date->text(), QStringLiteral("31.2.2026"));
            },
            false);
    }
}

}  // namespace
