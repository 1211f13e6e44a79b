#include <QAction>
#include <QCheckBox>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "core/login/SazbyDPH.h"
#include "core/startup/ProgramState.h"
#include "documents/linedialogs/ui/LineFieldPicks.h"
#include "documents/linedialogs/ui/TDinputCisloDokladu.h"
#include "documents/linedialogs/ui/Thz_specifikace.h"
#include "documents/lines/CenikLookup.h"
#include "documents/lines/LinesWindowRules.h"
#include "documents/lines/ui/TDSpecifikace.h"
#include "documents/lines/ui/TFPolozkaSpecifikace.h"
#include "platform/db/Dataset.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/ui/Calculator.h"
#include "shell/list/RecordWindowLogic.h"
#include "stock/StockUpdate.h"
#include "stock/ui/TFPohyby_IDceniku.h"
#include "support/OtherWorkstation.h"
#include "support/RecordingDialogService.h"
#include "support/RecordingMainWindowLink.h"
#include "support/SharedDatabasesTest.h"

namespace {

class TDSpecifikaceTest : public SharedDatabasesTest {
protected:
    static void SetUpTestSuite() {
        SharedDatabasesTest::SetUpTestSuite();
        TestDatabases::exec(
            firm(),
            {QStringLiteral(
                "insert into CENIK (ID, STRED, ID_SKLAD, NAZEV, EAN, TYP_POLOZKY, SAZBA_DPH, MJ, "
                "PC_A) "
                "values ('KAB', '000', '0', 'Kabel UTP', '8590000000011', 'Z', 22, 'm', 20)")});
    }
    void SetUp() override {
        Akt_program.stred = QStringLiteral("000");
        Akt_program.sklad = QStringLiteral("0");
        Akt_program.platcedph = true;
        Akt_sazba1_s = QStringLiteral("12");
        Akt_sazba2_s = QStringLiteral("21");
        Akt_sazba3_s = QStringLiteral("0");
        Akt_sazby_s = QStringLiteral("0;12;21");
        tx.start();
    }
    const DocumentKey key{QStringLiteral("000"), QStringLiteral("VFA"), QStringLiteral("00001")};
    RecordingDialogService dialogs;
    db::Transaction tx{firm()};
};

TEST_F(TDSpecifikaceTest, EmptyEditableDocumentStartsNewLinesUntilTheEditorIsClosed) {
    TDSpecifikace window(firm(), tx, key, true);
    int shown = 0;
    window.lineEditor = [&](db::Dataset& line) {
        if (++shown > 3) return false;
        line.setField(QStringLiteral("TEXT"), QStringLiteral("line %1").arg(shown));
        return true;
    };
    EXPECT_TRUE(window.AutomatickyNovy);
    window.show();
    QApplication::processEvents();
    EXPECT_EQ(shown, 4);
    ASSERT_EQ(window.lines().count(), 3);
    EXPECT_EQ(window.lines().poradi(2), 3);
    EXPECT_EQ(window.DBGrid1->rowCount(), 3);
    EXPECT_FALSE(window.AutomatickyNovy);

    // Insert before line 2, then move it back down.
    window.setCurrentPoradi(2);
    window.lineEditor = [](db::Dataset& line) {
        line.setField(QStringLiteral("TEXT"), QStringLiteral("inserted"));
        return true;
    };
    window.BVlozitClick();
    EXPECT_EQ(window.lines().value(1, QStringLiteral("TEXT")).toString(),
              QStringLiteral("inserted"));
    EXPECT_EQ(window.lines().poradi(3), 4);
    window.moveLine(false);
    EXPECT_EQ(window.currentPoradi(), 3);
    EXPECT_EQ(window.lines().value(2, QStringLiteral("TEXT")).toString(),
              QStringLiteral("inserted"));
    window.Edit1->setText(QStringLiteral("INSERT"));
    window.setCurrentPoradi(1);
    window.BHledejClick();
    EXPECT_EQ(window.currentPoradi(), 3);
    window.BSmazatClick();
    EXPECT_EQ(window.lines().count(), 3);
}

// A changed line whose row another workstation's stock save holds is refused in the saves'
// words and the editor opens again on the line as typed; OK once the other save is done
// posts it.
TEST_F(TDSpecifikaceTest, ALineEditRefusedWhileAnotherSaveHoldsItOpensTheEditorAgain) {
    const QString where = QStringLiteral(" where STRED = '000' and DOKLAD_TYP = 'VFA' and "
                                         "CISLO_DOKLADU = '00001'");
    TestDatabases::exec(
        firm(), {QStringLiteral("insert into POHYB (STRED, DOKLAD_TYP, CISLO_DOKLADU, PORADI, "
                                "DATUM, ID_CENIK, ID_SKLAD, SKLAD, PRIJEM, KS, JEDN_CENA, TEXT) "
                                "values ('000', 'VFA', '00001', 1, '2026-03-05', 'KAB', '0', 'T', "
                                "'F', 2, 20, 'Kabel UTP')")});
    {
        TDSpecifikace window(firm(), tx, key, true);
        db::Database second;
        second.connect(dbs().firmParams());
        db::Transaction save(second);
        UpdateStockItems(second, save, QStringLiteral("000"), QStringLiteral("0"),
                         {QStringLiteral("KAB")});
        QStringList seen;
        window.lineEditor = [&](db::Dataset& line) {
            seen << line.field(QStringLiteral("KS")).toDecimal().toString();
            if (seen.size() == 1) line.setField(QStringLiteral("KS"), Decimal(3));
            if (seen.size() == 2) save.commit();  // the user tries again later
            return seen.size() <= 2;
        };
        window.setCurrentPoradi(1);
        window.BOpravaClick();
        EXPECT_EQ(seen, (QStringList{"2", "3"}));
        ASSERT_EQ(dialogs.texts().size(), 1);
        EXPECT_TRUE(dialogs.texts().first().startsWith(
            QStringLiteral("Záznam právě upravuje jiný uživatel - uložení nebylo provedeno")));
        EXPECT_EQ(window.lines().value(0, QStringLiteral("KS")).toDecimal(), Decimal(3));
        // The bulk change of a held line says it the same way.
        OtherWorkstation holder(dbs().firmParams());
        holder.hold(QStringLiteral("update POHYB set TEXT = TEXT") + where);
        window.showDialog = [](QDialog& d) {
            auto* bulk = qobject_cast<Thz_specifikace*>(&d);
            if (!bulk) return false;
            bulk->Z[0]->setChecked(true);
            bulk->str[0]->setText(QStringLiteral("kg"));
            return true;
        };
        dialogs.clear();
        window.mnu_hromadne_zmenyClick();
        ASSERT_EQ(dialogs.texts().size(), 1);
        EXPECT_TRUE(dialogs.texts().first().startsWith(
            QStringLiteral("Záznam právě upravuje jiný uživatel - uložení nebylo provedeno")))
            << dialogs.texts().first().toStdString();
        holder.letGo();
    }
    tx.rollback();
    TestDatabases::exec(firm(), {QStringLiteral("delete from POHYB") + where});
}

TEST_F(TDSpecifikaceTest, ReadOnlyDocumentOffersNoChanges) {
    TDSpecifikace window(firm(), tx, key, false);
    bool edited = false;
    window.lineEditor = [&](db::Dataset&) { return edited = true; };
    window.show();
    QApplication::processEvents();
    EXPECT_FALSE(edited);
    EXPECT_FALSE(window.BDalsi->isEnabled());
    EXPECT_FALSE(window.Bt_ulozit->isEnabled());
    window.BDalsiClick();
    window.mnu_initClick();
    EXPECT_FALSE(edited);
    // F10 is the window's action "OK - uzavření dokladu"; a read-only document stays open.
    auto* close = window.findChild<QAction*>(QStringLiteral("UzavreniDokladu"));
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->text(), "OK - uzavření dokladu");
    EXPECT_EQ(close->shortcut(), QKeySequence(Qt::Key_F10));
    close->trigger();
    EXPECT_TRUE(window.isVisible());
}

// The captions of a menu's items, submenus as "name>item|item".
QStringList captions(const QMenu& menu) {
    QStringList out;
    for (const QAction* a : menu.actions())
        out << (a->menu() ? a->text() + u'>' + captions(*a->menu()).join(u'|') : a->text());
    return out;
}

TEST_F(TDSpecifikaceTest, PopupMenuOfAnEditableAndAReadOnlyDocument) {
    const QString xls = QStringLiteral(
        "Export do XLS>Normální formát|Rozšířený formát (vč. DK, poznámky a www odkazu)");
    TDSpecifikace editable(firm(), tx, key, true);
    EXPECT_EQ(captions(*editable.PopupMenu1),
              (QStringList{"Vytvoř REMA položky na konec faktury",
                           "Zobraz pohyby této položky v ceníku", "Hromadné změny",
                           "Převzetí specifikace z jiného dokladu",
                           "Inicializace specifikace dokladu", "Přesun položky nahoru ",
                           "Přesun položky dolu", xls, "Uložení nastavení zobrazení",
                           "Načti přednastavené"}));
    TDSpecifikace readOnly(firm(), tx, key, false);
    EXPECT_EQ(captions(*readOnly.PopupMenu1),
              (QStringList{"Zobraz pohyby této položky v ceníku", xls,
                           "Uložení nastavení zobrazení", "Načti přednastavené",
                           "Ulož jako přednastavené"}));
}

TEST_F(TDSpecifikaceTest, DiscountTakeOverAndWorkbookFromTheWindow) {
    LinesWindowRules source(
        firm(), tx, {QStringLiteral("000"), QStringLiteral("DL"), QStringLiteral("00009")},
        QStringLiteral("0"), dialogs);
    auto line = source.newLine(1);
    line->setField(QStringLiteral("TEXT"), QStringLiteral("Kabel"));
    line->setField(QStringLiteral("KS"), Decimal(2));
    line->setField(QStringLiteral("ZAKL_CENA"), Decimal(100));
    line->setField(QStringLiteral("SAZBA_DPH"), Decimal(21));
    source.post(*line);

    TDSpecifikace window(firm(), tx, key, true);
    window.AutomatickyNovy = false;
    // The caption names the document and its centre.
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Specifikace dokladu VFA-00001    (středisko 000)"));
    // The take-over asks through the document-number dialog; the kind is checked again after
    // OK, the number's length only moves the focus in the dialog (a five-digit number of a
    // new series is taken, and a number of no document copies nothing).
    QList<QPair<QString, QString>> typed{{QStringLiteral("XYZ"), QStringLiteral("00009")},
                                         {QStringLiteral("DL"), QStringLiteral("9")},
                                         {QStringLiteral("dl"), QStringLiteral("00009")}};
    QStringList titles;
    window.showDialog = [&](QDialog& d) {
        auto* input = qobject_cast<TDinputCisloDokladu*>(&d);
        if (!input) return false;
        titles << d.windowTitle();
        const auto [kind, number] = typed.takeFirst();
        input->Edit1->setText(kind);
        input->Edit2->setText(number);
        return true;
    };
    window.mnu_prevzitClick();
    window.mnu_prevzitClick();
    EXPECT_EQ(window.lines().count(), 0);
    EXPECT_EQ(dialogs.texts(), (QStringList{QStringLiteral("Tento typ dokladu není správný")}));
    window.mnu_prevzitClick();
    EXPECT_EQ(titles, QStringList(3, QStringLiteral("Vložte číslo dokladu")));
    ASSERT_EQ(window.lines().count(), 1);
    QStringList answers{QStringLiteral("-10")};
    window.askText = [&](const QString&, const QString&, const QString&) {
        return std::optional<QString>(answers.takeFirst());
    };
    window.BHromSlevaClick();
    EXPECT_EQ(window.lines().value(0, QStringLiteral("CENA_CELKEM")).toDecimal(), Decimal(180));
    QTemporaryDir dir;
    QString opened;
    window.openFile = [&](const QString& path) { opened = path; };
    const QString path = window.exportXls(true, dir.path());
    EXPECT_EQ(opened, path);
    EXPECT_TRUE(QFile::exists(path));
    window.confirmCode = [](const QString&) { return true; };
    window.mnu_initClick();
    EXPECT_EQ(window.lines().count(), 0);
}

TEST_F(TDSpecifikaceTest, LineEditorFindsTheItemByEanAndSavesAPricedLine) {
    LinesWindowRules lines(firm(), tx, key, QStringLiteral("0"), dialogs);
    auto line = lines.newLine(1);
    ModuleOpening::LineParams params;
    params.chbEan = 0;
    LineEditorLogic::Settings s;
    s.rateList = Akt_sazby_s;
    s.rates = {Decimal(12), Decimal(21), Decimal()};
    TFPolozkaSpecifikace editor(params, s);
    CenikLookup lookup(firm(), tx, QStringLiteral("000"), QStringLiteral("0"));
    {
        // With logging on, showing the editor writes its steps into the main window's log.
        RecordingMainWindowLink link;
        const bool logging = Provadet_log;
        Provadet_log = true;
        editor.begin(*line, lookup);
        Provadet_log = logging;
        EXPECT_EQ(link.log, (QStringList{QStringLiteral("TFpolozkaSpecifikace.formshow START"),
                                         QStringLiteral("TFpolozkaSpecifikace.formshow point2"),
                                         QStringLiteral("TFpolozkaSpecifikace.formshow END")}));
    }
    // The Czech keyboard's digit row typed into the EAN field.
    editor.Edit1->setText(QString());
    editor.Edit1->textEdited(QStringLiteral("859éééééééé++"));
    EXPECT_EQ(editor.Edit1->text(), QStringLiteral("8590000000011"));
    editor.Edit1->editingFinished();
    EXPECT_EQ(editor.DBEdit3->text(), QStringLiteral("Kabel UTP"));
    EXPECT_EQ(editor.DBEdit8->text(), QStringLiteral("21"));
    // "Sazba &DPH %" is Alt+D to the rate, its "&" not shown.
    bool rateCaption = false;
    for (const QLabel* l : editor.findChildren<QLabel*>())
        if (l->text() == QStringLiteral("Sazba &DPH %")) rateCaption = l->buddy() == editor.DBEdit8;
    EXPECT_TRUE(rateCaption);
    editor.DBEdit9->setText(QStringLiteral("3"));
    editor.DBEdit9->editingFinished();
    EXPECT_EQ(editor.Cena_celkem->text(), QStringLiteral("60"));
    editor.DBEdit8->setText(QStringLiteral("1"));
    editor.Button1Click();
    EXPECT_NE(editor.result(), QDialog::Accepted);
    editor.DBEdit8->setText(QStringLiteral("12"));
    editor.Button1Click();
    EXPECT_EQ(editor.result(), QDialog::Accepted);
    EXPECT_EQ(line->field(QStringLiteral("CENA_S_DPH")).toDecimal(), *Decimal::parse(u"67.2"));
}

// Cena 55,5, počet 10, then F3 twice (with VAT and back), the price with VAT left as shown:
// the line keeps the base typed, 555 without VAT (not 55,50413 computed back from 67,16).
TEST_F(TDSpecifikaceTest, LineEditorF3TwiceKeepsThePriceTyped) {
    LinesWindowRules lines(firm(), tx, key, QStringLiteral("0"), dialogs);
    auto line = lines.newLine(1);
    ModuleOpening::LineParams params;
    LineEditorLogic::Settings s;
    s.rateList = Akt_sazby_s;
    s.rates = {Decimal(12), Decimal(21), Decimal()};
    TFPolozkaSpecifikace editor(params, s);
    CenikLookup lookup(firm(), tx, QStringLiteral("000"), QStringLiteral("0"));
    editor.begin(*line, lookup);
    for (const auto& [edit, text] :
         {std::pair{editor.DBEdit8, "21"}, std::pair{editor.zakl_cena, "55,5"},
          std::pair{editor.DBEdit9, "10"}}) {
        edit->setText(QString::fromLatin1(text));
        edit->editingFinished();
    }
    EXPECT_EQ(editor.Cena_celkem->text(), QStringLiteral("555"));
    editor.zmena_typu_dph_vkladaniExecute();
    EXPECT_EQ(editor.edit2->text(), QStringLiteral("67.16"));
    editor.edit2->editingFinished();  // left as shown
    editor.zmena_typu_dph_vkladaniExecute();
    EXPECT_EQ(editor.zakl_cena->text(), QStringLiteral("55,5"));
    EXPECT_EQ(editor.Cena_celkem->text(), QStringLiteral("555"));
    EXPECT_EQ(line->field(QStringLiteral("ZAKL_CENA")).toDecimal(), *Decimal::parse(u"55.5"));
    EXPECT_EQ(line->field(QStringLiteral("CENA_S_DPH")).toDecimal(), *Decimal::parse(u"671.55"));
}

// Enter in a code field (the item's number or the supplier code, whichever the editor starts
// in) looks the code up and goes on with the quantity, selected; it never saves the line, so a
// mistyped code on a line that has its item is only said, not added to the item.
TEST_F(TDSpecifikaceTest, LineEditorEnterInTheCodeFindsTheItemWithoutSaving) {
    db::Query codes(firm(), tx);
    codes.setSql(QStringLiteral("update CENIK set DODAVATELSKE_KODY = 'DK.4711' where ID = 'KAB'"));
    codes.execute();
    LinesWindowRules lines(firm(), tx, key, QStringLiteral("0"), dialogs);
    LineEditorLogic::Settings s;
    s.rateList = Akt_sazby_s;
    s.rates = {Decimal(12), Decimal(21), Decimal()};
    CenikLookup lookup(firm(), tx, QStringLiteral("000"), QStringLiteral("0"));
    const struct {
        int chbEan;
        QLineEdit* TFPolozkaSpecifikace::*field;
        const char* code;
    } cases[] = {
        {1, &TFPolozkaSpecifikace::DBEdit2, "KAB"},
        {2, &TFPolozkaSpecifikace::edit3, "DK.4711"},
    };
    std::unique_ptr<db::Dataset> line;
    std::unique_ptr<TFPolozkaSpecifikace> editor;  // left before the lookup goes
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        editor.reset();
        line = lines.newLine(1);
        ModuleOpening::LineParams params;
        params.chbEan = c.chbEan;
        editor = std::make_unique<TFPolozkaSpecifikace>(params, s);
        editor->begin(*line, lookup);
        editor->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(editor.get()));
        QLineEdit* field = editor.get()->*c.field;
        ASSERT_TRUE(field->hasFocus());
        EXPECT_FALSE(editor->Button1->isDefault());
        QTest::keyClicks(field, QString::fromLatin1(c.code));
        QTest::keyClick(field, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(editor->DBEdit3->text(), QStringLiteral("Kabel UTP"));
        EXPECT_TRUE(editor->DBEdit9->hasFocus());
        EXPECT_TRUE(editor->isVisible());
        EXPECT_NE(editor->result(), QDialog::Accepted);
        EXPECT_TRUE(editor->Button1->isDefault());
        // The quantity typed replaces the proposed one.
        QTest::keyClicks(editor->DBEdit9, QStringLiteral("5"));
        EXPECT_EQ(editor->DBEdit9->text(), u"5");
    }

    editor->edit3->setFocus();
    editor->edit3->clear();
    dialogs.clear();
    QTest::keyClicks(editor->edit3, QStringLiteral("DK.4712"));
    QTest::keyClick(editor->edit3, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Tento DODAVATELSKE_KODY nebyl nalezen...")});
    EXPECT_TRUE(editor->edit3->hasFocus());
    EXPECT_TRUE(editor->isVisible());
    EXPECT_NE(editor->result(), QDialog::Accepted);
    tx.runHeldWrites();
    EXPECT_EQ(lookup.byId(QStringLiteral("KAB"))->dodavatelskeKody, QStringLiteral("DK.4711"));
}

// Tab passes over a rate that is filled in once price and quantity are there; entering the
// quantity or an account drops the blanks typed into it.
TEST_F(TDSpecifikaceTest, LineEditorSkipsAFilledRateAndDropsBlanksOnEntering) {
    LinesWindowRules lines(firm(), tx, key, QStringLiteral("0"), dialogs);
    auto line = lines.newLine(1);
    ModuleOpening::LineParams params;
    LineEditorLogic::Settings s;
    s.rateList = Akt_sazby_s;
    s.rates = {Decimal(12), Decimal(21), Decimal()};
    CenikLookup lookup(firm(), tx, QStringLiteral("000"), QStringLiteral("0"));
    TFPolozkaSpecifikace editor(params, s);  // left before the lookup goes
    editor.begin(*line, lookup);
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    editor.DBEdit2->setText(QStringLiteral("KAB"));
    editor.DBEdit2->editingFinished();
    EXPECT_TRUE(editor.DBEdit9->hasFocus());
    ASSERT_EQ(editor.DBEdit8->text(), u"21");
    EXPECT_EQ(editor.DBEdit8->focusPolicy(), Qt::StrongFocus);
    editor.DBEdit9->editingFinished();
    EXPECT_EQ(editor.DBEdit8->focusPolicy(), Qt::ClickFocus);
    line->setField(QStringLiteral("SAZBA_DPH"), db::Value::null());
    editor.DBEdit9->editingFinished();
    EXPECT_EQ(editor.DBEdit8->focusPolicy(), Qt::StrongFocus);

    for (QLineEdit* e : {editor.DBEdit9, editor.DBEdit12, editor.DBEdit13}) {
        editor.Button2->setFocus();
        e->setText(QStringLiteral(" 1 000 "));
        e->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(e->text(), u"1000") << e->objectName().toStdString();
    }
}

// Esc in the line editor with a typed quantity asks before the line is dropped: "Ne" keeps
// the editor and the text, "Ano" closes it unsaved. An untouched editor closes at once.
TEST_F(TDSpecifikaceTest, LineEditorEscAsksBeforeDroppingTypedValues) {
    LinesWindowRules lines(firm(), tx, key, QStringLiteral("0"), dialogs);
    auto line = lines.newLine(1);
    line->setField(QStringLiteral("ID_CENIK"), QStringLiteral("KAB"));
    ModuleOpening::LineParams params;
    CenikLookup lookup(firm(), tx, QStringLiteral("000"), QStringLiteral("0"));
    bool keptOpen = false;
    QString kept;
    {
        TFPolozkaSpecifikace editor(params, {});
        QTimer::singleShot(0, &editor, [&] {
            QTest::keyClicks(editor.DBEdit9, QStringLiteral("3"));
            dialogs.answer(DialogButton::No);
            QTest::keyClick(editor.DBEdit9, Qt::Key_Escape);
            keptOpen = editor.isVisible();
            kept = editor.DBEdit9->text();
            dialogs.answer(DialogButton::Yes);
            QTest::keyClick(editor.DBEdit9, Qt::Key_Escape);
        });
        EXPECT_FALSE(editor.editLine(*line, lookup));
    }
    EXPECT_TRUE(keptOpen);
    EXPECT_EQ(kept, u"3");
    EXPECT_EQ(dialogs.texts(), QStringList(2, RecordWindowLogic::dropChangesText()));

    dialogs.clear();
    TFPolozkaSpecifikace editor(params, {});
    QTimer::singleShot(0, &editor, [&] { QTest::keyClick(editor.DBEdit9, Qt::Key_Escape); });
    EXPECT_FALSE(editor.editLine(*line, lookup));
    EXPECT_TRUE(dialogs.shown().isEmpty()) << dialogs.texts().join(u'|').toStdString();
}

// A number the line editor cannot read is said, naming its field, when the field is left and
// again by "Uložit (F10)", which keeps the window open; the typed text stays and the line keeps
// what it held. F2 in "Cena" works a sum out into the price.
TEST_F(TDSpecifikaceTest, LineEditorRefusesANumberItCannotReadAndKeepsTheText) {
    LinesWindowRules lines(firm(), tx, key, QStringLiteral("0"), dialogs);
    auto line = lines.newLine(1);
    ModuleOpening::LineParams params;
    LineEditorLogic::Settings s;
    s.rateList = Akt_sazby_s;
    TFPolozkaSpecifikace editor(params, s);
    CenikLookup lookup(firm(), tx, QStringLiteral("000"), QStringLiteral("0"));
    editor.begin(*line, lookup);
    editor.show();
    editor.DBEdit2->setText(QStringLiteral("KAB"));
    editor.DBEdit2->editingFinished();
    ASSERT_EQ(editor.zakl_cena->text(), u"20");
    const struct {
        QLineEdit* edit;
        const char* field;
        const char* typed;
        const char* caption;
    } cases[] = {{editor.zakl_cena, "ZAKL_CENA", "2x0", "Cena"},
                 {editor.zakl_cena, "ZAKL_CENA", "6O5", "Cena"},
                 {editor.DBEdit9, "KS", "2 ks", "počet"},
                 {editor.Sleva, "SLEVA", "10 %", "Sleva %"}};
    for (const auto& c : cases) {
        const QString before = c.edit->text();
        const db::Value held = line->field(QString::fromLatin1(c.field));
        const QString said = QStringLiteral("\"%1\" v poli \"%2\" není platné číslo.")
                                 .arg(QString::fromUtf8(c.typed), QString::fromUtf8(c.caption));
        dialogs.clear();
        c.edit->setText(QString::fromUtf8(c.typed));
        c.edit->editingFinished();
        QApplication::processEvents();
        EXPECT_EQ(dialogs.texts(), QStringList{said}) << c.typed;
        editor.Button1Click();
        EXPECT_NE(editor.result(), QDialog::Accepted) << c.typed;
        EXPECT_EQ(dialogs.texts(), QStringList(2, said)) << c.typed;
        EXPECT_EQ(c.edit->text(), QString::fromUtf8(c.typed));
        EXPECT_EQ(line->field(QString::fromLatin1(c.field)), held) << c.typed;
        c.edit->setText(before);
        c.edit->editingFinished();
    }

    QTest::keyClick(editor.zakl_cena, Qt::Key_F2);
    QTest::keyClicks(Calculator::of(editor.zakl_cena)->display(), QStringLiteral("12*3"));
    QTest::keyClick(Calculator::of(editor.zakl_cena)->display(), Qt::Key_Return);
    EXPECT_EQ(editor.zakl_cena->text(), u"36");
    EXPECT_EQ(line->field(QStringLiteral("ZAKL_CENA")).toDecimal(), Decimal(36));
    EXPECT_EQ(editor.Cena_celkem->text(), u"36");
    dialogs.clear();
    editor.Button1Click();
    EXPECT_EQ(editor.result(), QDialog::Accepted) << dialogs.texts().join(u'|').toStdString();
}

// F2 in the unit, job, account and serial-number fields of the line editor picks the value.
TEST_F(TDSpecifikaceTest, LineEditorF2PicksUnitJobAccountsAndSerials) {
    LinesWindowRules lines(firm(), tx, key, QStringLiteral("0"), dialogs);
    auto line = lines.newLine(1);
    line->setField(QStringLiteral("ID_CENIK"), QStringLiteral("KAB"));
    ModuleOpening::LineParams params;
    TFPolozkaSpecifikace editor(params, {});
    CenikLookup lookup(firm(), tx, QStringLiteral("000"), QStringLiteral("0"));
    editor.begin(*line, lookup);
    const QString values[] = {QStringLiteral("bal"), QStringLiteral("Z-7"),
                              QStringLiteral("501100"), QStringLiteral("604100")};
    LineFieldPicks::picker() = [&](LineFieldPicks::Field f) { return values[f]; };
    QLineEdit* const fields[] = {editor.DBEdit4, editor.DBEdit5, editor.DBEdit12, editor.DBEdit13};
    for (QLineEdit* e : fields) QTest::keyClick(e, Qt::Key_F2);
    LineFieldPicks::picker() = nullptr;
    EXPECT_EQ(line->field(QStringLiteral("MJ")).trimmed(), values[0]);
    EXPECT_EQ(line->field(QStringLiteral("ZAKAZKA")).trimmed(), values[1]);
    EXPECT_EQ(line->field(QStringLiteral("UCET_NAKLADY")).trimmed(), values[2]);
    EXPECT_EQ(line->field(QStringLiteral("UCET_VYNOSY")).trimmed(), values[3]);

    QString caption;
    editor.logic()->setChoose([&](const QString& c, const QStringList& l, const QString&) {
        caption = c;
        return std::optional<QString>(QStringLiteral("SN5   1.3.2026   1"));
    });
    editor.DBEdit14->setText(QStringLiteral("SN1"));
    QTest::keyClick(editor.DBEdit14, Qt::Key_F2);
    EXPECT_EQ(caption, QStringLiteral("Seznam SN"));
    EXPECT_EQ(editor.DBEdit14->text(), QStringLiteral("SN1;SN5"));
}

TEST_F(TDSpecifikaceTest, F9ShowsTheMovementsOfTheLinesItem) {
    LinesWindowRules lines(firm(), tx, key, QStringLiteral("0"), dialogs);
    auto line = lines.newLine(1);
    line->setField(QStringLiteral("ID_CENIK"), QStringLiteral("KAB"));
    line->setField(QStringLiteral("TYP_POLOZKY"), QStringLiteral("Z"));
    line->setField(QStringLiteral("SKLAD"), QStringLiteral("T"));
    line->setField(QStringLiteral("PRIJEM"), QStringLiteral("F"));
    line->setField(QStringLiteral("KS"), Decimal(2));
    lines.post(*line);
    QStringList shown;
    auto saved = TFPohyby_IDceniku::showWindow();
    TFPohyby_IDceniku::showWindow() = [&](TFPohyby_IDceniku& w) {
        shown << w.windowTitle() + u'|' + QString::number(w.lines().size());
    };
    {
        TDSpecifikace window(firm(), tx, key, true);
        window.DBGrid1->setCurrentCell(0, 0);
        for (QAction* a : window.actions())
            if (a->shortcut() == QKeySequence(Qt::Key_F9)) a->trigger();
    }
    // The line editor's F9 shows the item typed in it.
    ModuleOpening::LineParams params;
    TFPolozkaSpecifikace editor(params, {});
    CenikLookup lookup(firm(), tx, QStringLiteral("000"), QStringLiteral("0"));
    auto next = lines.newLine(2);
    editor.begin(*next, lookup);
    editor.DBEdit2->setText(QStringLiteral("KAB"));
    editor.POhybyExecute();
    TFPohyby_IDceniku::showWindow() = saved;
    EXPECT_EQ(shown, QStringList(2, QStringLiteral("Přehled pohybů položky  KAB   Kabel UTP|1")));
}

}  // namespace

#include "core/files/IniFile.h"
#include "core/files/ProfilIni.h"

namespace {

TEST_F(TDSpecifikaceTest, GridLayoutIsKeptInTheUsersProfilePerKind) {
    QTemporaryDir dir;
    Ini_uzivatel = std::make_unique<IniFile>(dir.filePath(QStringLiteral("user.ini")));
    {
        TDSpecifikace window(firm(), tx, key, false);
        EXPECT_EQ(window.columns().size(), 42);  // the built-in preset
        window.DBGrid1->setColumnWidth(0, 77);
        window.DBGrid1->setColumnWidth(3, 99);
        window.Uloennastavenzobrazen1Click();
        EXPECT_TRUE(window.Ulojakopednastaven1Click().startsWith(QStringLiteral("42;PORADI/77;")));
    }
    TDSpecifikace again(firm(), tx, key, true);
    EXPECT_EQ(again.DBGrid1->columnWidth(0), 77);
    EXPECT_EQ(again.DBGrid1->columnWidth(3), 99);
    again.Natipednastaven1Click();
    EXPECT_EQ(again.DBGrid1->columnWidth(3), 240);  // TEXT of the preset
    // The columns carry the editor's captions, never narrower than them.
    const int price = int(again.columns().indexOf(QStringLiteral("JEDN_CENA")));
    ASSERT_GE(price, 0);
    const QString title = again.DBGrid1->horizontalHeaderItem(price)->text();
    EXPECT_EQ(title, u"Cena po slevě");
    EXPECT_GT(again.DBGrid1->columnWidth(price),
              again.DBGrid1->horizontalHeader()->fontMetrics().horizontalAdvance(title));
    Ini_uzivatel.reset();
}

}  // namespace

#include "core/catalogue/DataViewCatalogue.h"
#include "core/catalogue/TZamek.h"
#include "core/login/Tobj_dph.h"
#include "documents/DocumentKinds.h"
#include "documents/lifecycle/DocumentEdit.h"
#include "documents/lifecycle/ui/DocumentListWindow.h"
#include "documents/ui/DocumentWindows.h"
#include "platform/db/Query.h"
#include "shell/mainwindow/ui/ModuleOpener.h"
#include "stock/ui/StockWindowHooks.h"
#include "support/OtherWorkstation.h"

namespace {

// F9 in the lines window of a delivery note being edited: the item's movements window, whose
// changes of that note's lines go into the note's held changes and whose changes of other
// documents' lines take their edit locks first. Item A (10 in stock at 100) and item B.
class TDSpecifikaceOpenDocumentTest : public SharedDatabasesTest {
protected:
    void SetUp() override {
        TestDatabases::exec(
            firm(),
            {QStringLiteral("delete from POHYB"), QStringLiteral("delete from DOKLADY"),
             QStringLiteral("delete from ZAMEK"),
             QStringLiteral("delete from CENIK where ID in ('A', 'B')"),
             QStringLiteral("insert into CENIK (ID, STRED, ID_SKLAD, NAZEV, TYP_POLOZKY, MJ, "
                            "SAZBA_DPH, POCATECNI_STAV, POCATECNI_CENA) values ('A', '000', '0', "
                            "'Zboží A', 'Z', 'ks', 21, 10, 100)"),
             QStringLiteral("insert into CENIK (ID, STRED, ID_SKLAD, NAZEV, TYP_POLOZKY, MJ, "
                            "SAZBA_DPH) values ('B', '000', '0', 'Zboží B', 'Z', 'ks', 21)")});
        Akt_program.stred = QStringLiteral("000");
        Akt_program.sklad = QStringLiteral("0");
        locks.SetDatabase(firm());
        other.SetDatabase(firm());
        rates.SetDatabase(firm(), ratesTx);
        DocumentListWindow::locks() = &locks;
        RegisterDocumentWindows(opener);
    }
    void TearDown() override {
        TFPohyby_IDceniku::showWindow() = savedShow;
        StockWindowHooks::get() = savedHooks;
        DocumentListWindow::locks() = nullptr;
        rates.forget();
    }
    DocumentEdit::Env env() {
        DocumentEdit::Env e;
        e.firm = &firm();
        e.locks = &locks;
        e.dialogs = &dialogs;
        e.rates = &rates;
        e.stred = QStringLiteral("000");
        e.sklad = QStringLiteral("0");
        e.userId = QStringLiteral("7");
        e.year = 2026;
        e.today = [] { return QDate(2026, 3, 5); };
        return e;
    }
    // A line of the item with the quantity, as the line editor leaves it.
    static void fillLine(db::Dataset& line, const char* item, int ks) {
        line.setField(QStringLiteral("ID_CENIK"), QString::fromLatin1(item));
        line.setField(QStringLiteral("TEXT"), QString::fromLatin1(item));
        line.setField(QStringLiteral("TYP_POLOZKY"), QStringLiteral("Z"));
        line.setField(QStringLiteral("KS"), Decimal(ks));
        line.setField(QStringLiteral("JEDN_CENA"), Decimal(150));
        line.setField(QStringLiteral("CENA_CELKEM"), Decimal(150 * ks));
        line.setField(QStringLiteral("SAZBA_DPH"), Decimal(21));
    }
    // A saved delivery note with lines of item A of these quantities.
    DocumentKey deliveryNote(const QList<int>& quantities) {
        DocumentEdit edit(env());
        EXPECT_TRUE(edit.ZalozHlavickuDokladu(QStringLiteral("DL")));
        LinesWindowRules lines(firm(), edit.tx(), edit.key(), QStringLiteral("0"), dialogs);
        for (int ks : quantities) {
            auto line = lines.newLine(lines.nextPoradi());
            fillLine(*line, "A", ks);
            lines.post(*line);
        }
        edit.save();
        return edit.key();
    }
    // F9 on a row of the open note's lines window; `act` works in the movements window.
    void f9(TDSpecifikace& window, const std::function<void(TFPohyby_IDceniku&)>& act,
            int row = 0) {
        TFPohyby_IDceniku::showWindow() = act;
        window.DBGrid1->setCurrentCell(row, 0);
        for (QAction* a : window.actions())
            if (a->shortcut() == QKeySequence(Qt::Key_F9)) a->trigger();
    }
    // The movements window's row of a document line.
    static int rowOf(const TFPohyby_IDceniku& w, const DocumentKey& key, int poradi) {
        for (int r = 0; r < w.lines().size(); ++r)
            if (w.lines()[r].number == key.number && w.lines()[r].poradi == poradi) return r;
        return -1;
    }
    static void moveToB(TFPohyby_IDceniku& w, const DocumentKey& key, int poradi) {
        w.pickItem = [] { return QStringLiteral("B"); };
        w.DBGrid1->setCurrentCell(rowOf(w, key, poradi), 0);
        w.moveLines();
    }
    // What other workstations see of the note: "poradi item ks" per line, with "T price" for a
    // line locked at a stock price.
    static QString committedLines(const DocumentKey& key) {
        db::Transaction tx(firm());
        db::Query q(firm(), tx);
        q.setSql(QStringLiteral(
            "select PORADI, ID_CENIK, KS, \"LOCK\", SKLADOVA_CENA1 from POHYB "
            "where DOKLAD_TYP = 'DL' and CISLO_DOKLADU = :N order by PORADI"));
        q.setParam(QStringLiteral("N"), key.number);
        q.execute();
        QStringList rows;
        while (q.next()) {
            QString row = QStringLiteral("%1 %2 %3").arg(q.value(0).toString(), q.value(1).trimmed(),
                                                         q.value(2).toDecimal().toString());
            if (q.value(3).trimmed() == u"T")
                row += QStringLiteral(" T ") + q.value(4).toDecimal().toString();
            rows << row;
        }
        return rows.join(u'|');
    }
    static QString stock(const char* item) {
        db::Transaction tx(firm());
        db::Query q(firm(), tx);
        q.setSql(QStringLiteral("select coalesce(SKLADEM, 0) from CENIK where ID = :ID"));
        q.setParam(QStringLiteral("ID"), QString::fromLatin1(item));
        q.execute();
        return q.next() ? q.value(0).toDecimal().toString() : QString();
    }

    RecordingDialogService dialogs;
    TZamek locks;
    TZamek other;
    db::Transaction ratesTx{firm()};
    Tobj_dph rates;
    DataViewCatalogue catalogue;
    ModuleOpener opener{catalogue, [] { return ListWindowEnv{}; }, nullptr};
    std::function<void(TFPohyby_IDceniku&)> savedShow = TFPohyby_IDceniku::showWindow();
    StockWindowHooks savedHooks = StockWindowHooks::get();
};

// "Přeřadit na jinou skladovou kartu" on a line of the open note goes into its held changes:
// nothing is written meanwhile, Cancel leaves the line on A, the save moves it to B with the
// stock of both, also after the edit lock lapsed and was taken again.
TEST_F(TDSpecifikaceOpenDocumentTest, AMoveOfTheOpenDocumentsLineIsSavedOrCancelledWithIt) {
    const struct {
        const char* name;
        bool save;
        bool lockLapsed;
        const char* lines;
        const char* stockA;
        const char* stockB;
    } cases[] = {{"cancelled", false, false, "1 A 2|2 A 3", "5", "0"},
                 {"saved", true, false, "1 B 2|2 A 3", "7", "-2"},
                 {"saved after the lock lapsed", true, true, "1 B 2|2 A 3", "7", "-2"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        const DocumentKey key = deliveryNote({2, 3});
        const QString stored = committedLines(key);
        DocumentEdit edit(env());
        ASSERT_TRUE(edit.openExisting(key));
        {
            TDSpecifikace window(firm(), edit.tx(), edit.key(), true);
            f9(window, [&](TFPohyby_IDceniku& w) {
                moveToB(w, key, 1);
                EXPECT_EQ(rowOf(w, key, 1), -1);  // no longer a line of A
            });
            EXPECT_EQ(window.lines().value(0, QStringLiteral("ID_CENIK")).trimmed(), u"B");
        }
        EXPECT_EQ(committedLines(key), stored);
        {
            OtherWorkstation elsewhere(dbs().firmParams());
            EXPECT_NO_THROW(elsewhere.hold(QStringLiteral("update POHYB set KS = KS")));
            EXPECT_NO_THROW(elsewhere.hold(QStringLiteral("update CENIK set NAZEV = NAZEV")));
        }
        if (c.lockLapsed) locks.ReleaseLock(edit.lockKey());
        if (c.save)
            EXPECT_NO_THROW(edit.save());
        else
            edit.cancel();
        EXPECT_EQ(committedLines(key), QString::fromLatin1(c.lines));
        EXPECT_EQ(stock("A"), QString::fromLatin1(c.stockA));
        EXPECT_EQ(stock("B"), QString::fromLatin1(c.stockB));
    }
}

// After "Vložit" the lines below moved one down in the held changes: a stock price set on
// the first stored line lands on it, not on the stored line that had its number; a line
// that exists only in the held changes gets its price too.
TEST_F(TDSpecifikaceOpenDocumentTest, AStockPriceLandsOnTheLineTheWindowShowed) {
    const DocumentKey key = deliveryNote({2, 3});
    DocumentEdit edit(env());
    ASSERT_TRUE(edit.openExisting(key));
    {
        TDSpecifikace window(firm(), edit.tx(), edit.key(), true);
        int typed = 0;
        window.lineEditor = [&](db::Dataset& line) {
            if (typed++ > 0) return false;
            fillLine(line, "B", 1);
            return true;
        };
        window.setCurrentPoradi(1);
        window.BVlozitClick();
        typed = 0;
        window.lineEditor = [&](db::Dataset& line) {
            if (typed++ > 0) return false;
            fillLine(line, "A", 4);
            return true;
        };
        window.BDalsiClick();
        ASSERT_EQ(window.lines().count(), 4);
        f9(window, [&](TFPohyby_IDceniku& w) {
            // The new line takes its stock flags with the save: it shows among all lines.
            w.Nastav_zobrazeni(ItemMovements::AllLines);
            for (const auto& [poradi, price] : {std::pair{2, "99"}, std::pair{4, "77"}}) {
                w.askPrice = [price] { return std::optional<QString>(QString::fromLatin1(price)); };
                w.DBGrid1->setCurrentCell(rowOf(w, key, poradi), 0);
                w.setLinePrice(false);
            }
        }, 1);
    }
    EXPECT_EQ(committedLines(key), u"1 A 2|2 A 3");
    EXPECT_NO_THROW(edit.save());
    EXPECT_EQ(committedLines(key), u"1 B 1|2 A 2 T 99|3 A 3|4 A 4 T 77");
}

// A line of another note moves only once that note's edit lock is taken: while another user
// has the note open it is named and left as it is; then the move is committed at once, the
// open note's cancel takes nothing of it back, and the lock is released.
TEST_F(TDSpecifikaceOpenDocumentTest, AnotherDocumentsLineMovesUnderItsEditLock) {
    const DocumentKey open = deliveryNote({2});
    const DocumentKey second = deliveryNote({1});
    const QString heldLock = DocumentLockKey(second.stred, second.kind, second.number);
    ASSERT_TRUE(other.TakeLock(heldLock, QStringLiteral("Petr"), 60));

    DocumentEdit edit(env());
    ASSERT_TRUE(edit.openExisting(open));
    TDSpecifikace window(firm(), edit.tx(), edit.key(), true);
    f9(window, [&](TFPohyby_IDceniku& w) { moveToB(w, second, 1); });
    EXPECT_TRUE(dialogs.texts().last().startsWith(
        u"Doklady otevřené k úpravám jiným uživatelem nebyly změněny:\rDL-"_qs + second.number +
        u" - "_qs))
        << dialogs.texts().last().toStdString();
    EXPECT_EQ(committedLines(second), u"1 A 1");

    other.ReleaseLock(heldLock);
    f9(window, [&](TFPohyby_IDceniku& w) { moveToB(w, second, 1); });
    edit.cancel();
    EXPECT_EQ(committedLines(second), u"1 B 1");
    EXPECT_EQ(stock("A"), u"8");
    EXPECT_EQ(stock("B"), u"-1");
    QString holder;
    EXPECT_TRUE(locks.TestLock(heldLock, holder));
}

}  // namespace
