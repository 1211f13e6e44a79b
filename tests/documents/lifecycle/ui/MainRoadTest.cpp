#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "core/login/SazbyDPH.h"
#include "core/startup/ProgramPaths.h"
#include "core/startup/ProgramState.h"
#include "core/startup/TDM1.h"
#include "documents/PresetTextFiles.h"
#include "documents/lifecycle/ui/DocumentListWindow.h"
#include "documents/lines/CenikLookup.h"
#include "documents/lines/LinesWindowRules.h"
#include "documents/lines/ui/TDSpecifikace.h"
#include "documents/lines/ui/TFPolozkaSpecifikace.h"
#include "documents/payments/DocumentJournalRows.h"
#include "documents/ui/DocumentWindows.h"
#include "documents/ui/TZaznam1.h"
#include "platform/db/Dataset.h"
#include "platform/db/Query.h"
#include "shell/list/RecordWindowLogic.h"
#include "shell/mainwindow/ui/ModuleOpener.h"
#include "shell/mainwindow/ui/TFmain.h"
#include "support/RecordingDialogService.h"
#include "support/SupervisorWindow.h"
#include "support/TestDatabases.h"

namespace {

// The lines a user types into the line editor: EAN or item number and quantity, or the text
// of a text line.
struct Typed {
    QString ean;
    QString item;
    QString ks;
    QString text;
};

// Drives the real line editor over the line, as the user would fill it and press F10.
bool typeLine(db::Dataset& line, CenikLookup& lookup, const Typed& typed) {
    LineEditorLogic::Settings s;
    s.rateList = Akt_sazby_s;
    s.basicRate = Akt_sazba2_s;
    s.rates = {Decimal(12), Decimal(21), Decimal()};
    TFPolozkaSpecifikace editor(TDSpecifikace::lineParams(), s);
    editor.begin(line, lookup);
    if (!typed.ean.isEmpty()) {
        editor.Edit1->setText(typed.ean);
        Q_EMIT editor.Edit1->editingFinished();
    } else if (!typed.item.isEmpty()) {
        editor.DBEdit2->setText(typed.item);
        Q_EMIT editor.DBEdit2->editingFinished();
    } else {
        editor.DBEdit3->setText(typed.text);
        Q_EMIT editor.DBEdit3->editingFinished();
    }
    if (!typed.ks.isEmpty()) {
        editor.DBEdit9->setText(typed.ks);
        Q_EMIT editor.DBEdit9->editingFinished();
    }
    editor.Button1Click();
    return editor.result() == QDialog::Accepted;
}

// The lines window of the header window's document (F9) with the user's typing; closed with
// OK after the last typed line (or a line the editor refused). An empty document starts new
// lines at once, one with lines by "Další".
void typeLines(TZaznam1& header, bool readOnly, const QList<Typed>& typed) {
    db::Dataset* row = header.dataset();
    TDSpecifikace lines(row->database(), row->transaction(),
                        {row->field(QStringLiteral("STRED")).trimmed(),
                         row->field(QStringLiteral("DOKLAD_TYP")).trimmed(),
                         row->field(QStringLiteral("CISLO_DOKLADU")).trimmed()},
                        !readOnly, &header);
    CenikLookup lookup(row->database(), row->transaction(), QStringLiteral("000"),
                       QStringLiteral("0"));
    int next = 0;
    lines.lineEditor = [&](db::Dataset& line) {
        if (next < typed.size() && typeLine(line, lookup, typed[next++])) return true;
        QTimer::singleShot(0, &lines, [&lines] { lines.Bt_ulozit->click(); });
        return false;
    };
    if (!lines.AutomatickyNovy) QTimer::singleShot(0, &lines, [&lines] { lines.BDalsiClick(); });
    lines.exec();
}

QString scalar(db::Database& firm, const QString& sql) {
    db::Transaction tx(firm);
    db::Query q(firm, tx);
    q.setSql(sql);
    q.execute();
    return q.next() ? q.value(0).toString() : QString();
}

// The program as a user meets it: the main window logged in as Supervisor, the document
// windows plugged in, over a firm with a partner and three price-list items.
class MainRoad : public ::testing::Test {
protected:
    // The plug-ins are program-wide: the other tests get them back as they were.
    struct Restore {
        TDP_doklady2::Hooks hooks = TDP_doklady2::hooks();
        std::function<void(TZaznam1&, bool)> lines = TZaznam1::linesWindow();
        std::function<bool(TZaznam1&, db::Dataset&)> show = DocumentListWindow::showRecordWindow();
        std::function<void(Decimal, Decimal)> calculator = DocumentListWindow::showCalculator();
        std::function<std::optional<QString>(const QString&, const QString&, const QString&)> ask =
            DocumentListWindow::askText();
        ~Restore() {
            TDP_doklady2::hooks() = hooks;
            TZaznam1::linesWindow() = lines;
            DocumentListWindow::showRecordWindow() = show;
            DocumentListWindow::showCalculator() = calculator;
            DocumentListWindow::askText() = ask;
        }
    };

    void SetUp() override {
        TestDatabases::exec(
            dbs.firm(),
            {
                QStringLiteral(
                    "insert into ADRESAR (ID, STRED, NAZEV, MESTO, SPLATNOST_FAKTUR) values "
                    "('NOVAK', '000', 'Novák a syn s.r.o.', 'Brno', 30)"),
                QStringLiteral("insert into CENIK (ID, STRED, ID_SKLAD, NAZEV, EAN, TYP_POLOZKY, "
                               "SAZBA_DPH, MJ, PC_A, POCATECNI_STAV, POCATECNI_CENA) values "
                               "('KABEL', '000', '0', 'Kabel UTP', '8590000000011', 'Z', 22, "
                               "'m', 100, 10, 60)"),
                QStringLiteral("insert into CENIK (ID, STRED, ID_SKLAD, NAZEV, TYP_POLOZKY, "
                               "SAZBA_DPH, MJ, PC_A) "
                               "values ('KNIHA', '000', '0', 'Příručka', 'Z', 5, 'ks', 50)"),
                QStringLiteral("insert into CENIK (ID, STRED, ID_SKLAD, NAZEV, TYP_POLOZKY, "
                               "SAZBA_DPH, MJ, PC_A) "
                               "values ('SERVIS', '000', '0', 'Servis', 'S', 22, 'hod', 10)"),
            });
        dbs.disconnect();
        ASSERT_TRUE(app.login());
        opener = window->findChild<ModuleOpener*>();
        ASSERT_NE(opener, nullptr);
        restore = std::make_unique<Restore>();
        RegisterDocumentWindows(*opener);
        RegisterDocumentLifeCycle(*opener);
        DocumentListWindow::showCalculator() = [](Decimal, Decimal) {};
    }
    void TearDown() override { restore.reset(); }
    // The list window of the kind opened from the main menu.
    DocumentListWindow* openList(const char* menuItem, const char* kind) {
        window->menuAction(QString::fromLatin1(menuItem))->trigger();
        auto* list = qobject_cast<DocumentListWindow*>(opener->window(QString::fromLatin1(kind)));
        return list && list->isVisible() ? list : nullptr;
    }

    SupervisorWindow app;
    TestDatabases& dbs = app.dbs;
    RecordingDialogService& dialogs = app.dialogs;
    TDM1& dm = app.dm;
    std::unique_ptr<TFmain>& window = app.window;
    ModuleOpener* opener = nullptr;
    std::unique_ptr<Restore> restore;
};

TEST_F(MainRoad, InvoiceWithThreeLinesAtTwoRatesIsSavedAndReopenedWithTheSameTotals) {
    {
        // "Vydané faktury" from the menu.
        auto* list = openList("mnu_vfa", "VFA");
        ASSERT_NE(list, nullptr);

        // The lines window opened from the header window (F9) with the user's typing.
        const QList<Typed> typed{{QStringLiteral("8590000000011"), {}, QStringLiteral("2")},
                                 {{}, QStringLiteral("KNIHA"), QStringLiteral("1")},
                                 {{}, QStringLiteral("SERVIS"), QStringLiteral("3")}};
        TZaznam1::linesWindow() = [&](TZaznam1& header, bool readOnly) {
            typeLines(header, readOnly, typed);
        };

        QString totalShown;
        DocumentListWindow::showRecordWindow() = [&](TZaznam1& record, db::Dataset& header) {
            record.askChanges = [](const DocumentTotals&, const DocumentTotals& computed, bool) {
                return std::optional<DocumentTotals>(computed);
            };
            QTimer::singleShot(0, &record, [&record] {
                QLineEdit* partner = record.edit(QStringLiteral("FIRMA_ID"));
                partner->setText(QStringLiteral("NOVAK"));
                Q_EMIT partner->editingFinished();
                record.BSpecifikaceClick();
                record.okButton()->click();
            });
            return record.editRow(header);
        };
        QStringList asked;
        DocumentListWindow::askText() = [&](const QString& caption, const QString&,
                                            const QString& proposal) {
            asked << caption;
            return std::optional<QString>(proposal);
        };
        list->button(QStringLiteral("bt_dalsi"))->click();

        EXPECT_EQ(asked, QStringList({"První číslo dokladové řady VFA"}));
        db::Database& firm = dm.Database_firma;
        EXPECT_EQ(scalar(firm, QStringLiteral("select CISLO_DOKLADU from DOKLADY")),
                  QStringLiteral("00001"));
        ASSERT_EQ(
            scalar(firm, QStringLiteral("select count(*) from DOKLADY where DOKLAD_TYP = 'VFA'")),
            QStringLiteral("1"));
        EXPECT_EQ(scalar(firm, QStringLiteral("select NAZEV from DOKLADY")),
                  QStringLiteral("Novák a syn s.r.o."));
        EXPECT_EQ(
            scalar(firm, QStringLiteral("select count(*) from POHYB where ID_FIRMA = 'NOVAK'")),
            QStringLiteral("3"));
        EXPECT_EQ(scalar(firm, QStringLiteral("select ZAKL22 from DOKLADY")),
                  QStringLiteral("230"));
        EXPECT_EQ(scalar(firm, QStringLiteral("select DPH22 from DOKLADY")),
                  QStringLiteral("48,3"));
        EXPECT_EQ(scalar(firm, QStringLiteral("select ZAKL5 from DOKLADY")), QStringLiteral("50"));
        EXPECT_EQ(scalar(firm, QStringLiteral("select DPH5 from DOKLADY")), QStringLiteral("6"));
        const QString stored = scalar(firm, QStringLiteral("select CELKEMKC from DOKLADY"));
        EXPECT_FALSE(stored.isEmpty());
        EXPECT_EQ(scalar(firm, QStringLiteral("select count(*) from ZAMEK")), QStringLiteral("0"));

        // Reopened: the same totals. A line added (F9) with its new totals accepted, then
        // the window closed without saving: the document and its lines stay as they were.
        TZaznam1::linesWindow() = [&](TZaznam1& header, bool readOnly) {
            typeLines(header, readOnly, {{{}, QStringLiteral("KNIHA"), QStringLiteral("4")}});
        };
        DocumentListWindow::showRecordWindow() = [&](TZaznam1& record, db::Dataset& header) {
            record.askChanges = [](const DocumentTotals&, const DocumentTotals& computed, bool) {
                return std::optional<DocumentTotals>(computed);
            };
            QTimer::singleShot(0, &record, [&] {
                totalShown = record.edit(QStringLiteral("CELKEMKC"))->text();
                record.BSpecifikaceClick();
                record.bt_zrusitClick();  // closed without the question the button asks
            });
            return record.editRow(header);
        };
        ASSERT_GE(list->currentRow(), 0);
        list->button(QStringLiteral("bt_oprava"))->click();
        EXPECT_EQ(totalShown, QStringLiteral("334,50"));  // the stored 334,5 as an amount
        EXPECT_EQ(scalar(firm, QStringLiteral("select CELKEMKC from DOKLADY")), stored);
        EXPECT_EQ(scalar(firm, QStringLiteral("select count(*) from POHYB")), QStringLiteral("3"));

        // Booked in the journal, it cannot be deleted: its journal number is named before the
        // question is asked.
        TestDatabases::exec(
            firm,
            {QStringLiteral("delete from DENIK"),
             QStringLiteral("insert into DENIK (CISLO_DOKLADU, CASTKA, UCET_MD, UCET_DAL, "
                            "SYMBOL, STRED, DSTRED) select 'VFA-' || CISLO_DOKLADU, CELKEMKC, "
                            "'311.0000', '602.0000', 'VFA-' || CISLO_DOKLADU, STRED, STRED "
                            "from DOKLADY")});
        const qsizetype shownBefore = dialogs.texts().size();
        list->button(QStringLiteral("bt_zrusit"))->click();
        EXPECT_EQ(dialogs.texts().mid(shownBefore),
                  QStringList{DocumentJournalRows::deleteRefusal({QStringLiteral("VFA-00001")})});
        EXPECT_EQ(scalar(firm, QStringLiteral("select count(*) from DOKLADY")),
                  QStringLiteral("1"));
        TestDatabases::exec(firm, {QStringLiteral("delete from DENIK")});

        // Closed from the list's functions, it cannot be deleted; opened again, it can, and
        // leaves its safety copy.
        list->Uzamknoutdoklad1Click();
        dialogs.answer(DialogButton::Yes);
        list->button(QStringLiteral("bt_zrusit"))->click();
        EXPECT_EQ(dialogs.texts().last(), QStringLiteral("Uzavřený doklad nelze smazat !!! "));
        list->Odemknoutdoklad1Click();
        dialogs.answer(DialogButton::Yes);
        list->button(QStringLiteral("bt_zrusit"))->click();
        EXPECT_EQ(scalar(firm, QStringLiteral("select count(*) from DOKLADY")),
                  QStringLiteral("0"));
        EXPECT_EQ(scalar(firm, QStringLiteral("select count(*) from POHYB")), QStringLiteral("0"));
        EXPECT_EQ(QDir(DocumentListWindow::copiesFolder()).entryList(QDir::Files).size(), 1);
    }
}

// The preset text file fills the text of a new invoice; cleared by its user and saved, the
// text stays empty when the invoice, still without a partner, is opened again.
TEST_F(MainRoad, PresetTextsFillANewDocumentOnly) {
    auto* list = openList("mnu_vfa", "VFA");
    ASSERT_NE(list, nullptr);
    PresetTextFiles(PresetTextFolder(Akt_program.firma, Akt_program.rok), QStringLiteral("VFA"),
                    Akt_program.stred)
        .save(PresetTextFiles::After, false, QStringLiteral("Splatnost 14 dní"));
    QStringList shown;
    DocumentListWindow::showRecordWindow() = [&](TZaznam1& record, db::Dataset& header) {
        QTimer::singleShot(0, &record, [&] {
            shown << record.memo(QStringLiteral("POZNAMKA"))->toPlainText();
            record.memo(QStringLiteral("POZNAMKA"))->clear();
            record.okButton()->click();
        });
        return record.editRow(header);
    };
    DocumentListWindow::askText() = [](const QString&, const QString&, const QString& proposal) {
        return std::optional<QString>(proposal);
    };
    list->button(QStringLiteral("bt_dalsi"))->click();
    ASSERT_GE(list->currentRow(), 0);
    list->button(QStringLiteral("bt_oprava"))->click();
    EXPECT_EQ(shown, QStringList({QStringLiteral("Splatnost 14 dní"), QString()}));
    EXPECT_EQ(scalar(dm.Database_firma, QStringLiteral("select coalesce(POZNAMKA, '') from DOKLADY")),
              QString());
}

// F10 in a delivery note's window while another workstation holds the item's stock card: the
// window stays open on the same edit with the reason; once the card is free, F10 saves it all.
TEST_F(MainRoad, SaveWhileAnotherWorkstationHoldsTheStockCardKeepsTheWindowOpen) {
    auto* list = openList("mnu_dl", "DL");
    ASSERT_NE(list, nullptr);
    db::Database& firm = dm.Database_firma;
    TZaznam1::linesWindow() = [&](TZaznam1& header, bool readOnly) {
        typeLines(header, readOnly,
                  {{{}, QStringLiteral("KABEL"), QStringLiteral("3")},
                   {{}, QStringLiteral("KNIHA"), QStringLiteral("1")}});
    };
    DocumentListWindow::askText() = [](const QString&, const QString&, const QString& proposal) {
        return std::optional<QString>(proposal);
    };
    auto holder = std::make_unique<db::Transaction>(firm);
    db::Query hold(firm, *holder);
    hold.setSql(QStringLiteral("update CENIK set NAZEV = NAZEV where ID = 'KABEL'"));
    hold.execute();
    hold.close();
    bool openAfterFailure = false;
    QString typedPartner;
    QStringList told;
    DocumentListWindow::showRecordWindow() = [&](TZaznam1& record, db::Dataset& header) {
        record.askChanges = [](const DocumentTotals&, const DocumentTotals& computed, bool) {
            return std::optional<DocumentTotals>(computed);
        };
        QTimer::singleShot(0, &record, [&] {
            QLineEdit* partner = record.edit(QStringLiteral("FIRMA_ID"));
            partner->setText(QStringLiteral("NOVAK"));
            Q_EMIT partner->editingFinished();
            record.BSpecifikaceClick();
            record.okButton()->click();
            openAfterFailure = record.isVisible();
            typedPartner = record.edit(QStringLiteral("FIRMA_ID"))->text();
            told = dialogs.texts();
            holder->rollback();
            record.okButton()->click();
        });
        return record.editRow(header);
    };
    list->button(QStringLiteral("bt_dalsi"))->click();
    EXPECT_TRUE(openAfterFailure);
    EXPECT_EQ(typedPartner, QStringLiteral("NOVAK"));
    ASSERT_FALSE(told.isEmpty());
    EXPECT_EQ(scalar(firm, QStringLiteral("select count(*) from DOKLADY where DOKLAD_TYP = 'DL' "
                                          "and FIRMA_ID = 'NOVAK'")),
              QStringLiteral("1"));
    EXPECT_EQ(scalar(firm, QStringLiteral("select count(*) from POHYB where ID_FIRMA = 'NOVAK'")),
              QStringLiteral("2"));
    EXPECT_EQ(scalar(firm, QStringLiteral("select SKLADEM from CENIK where ID = 'KABEL'")),
              QStringLiteral("7"));
    EXPECT_EQ(scalar(firm, QStringLiteral("select count(*) from ZAMEK")), QStringLiteral("0"));
}

// An existing delivery note: in its lines window (F9) a text line is added and saved there,
// the new totals are not taken ("Změny částek" closed with Esc), the header stays untouched.
// The header has the keys again once the lines window closed. Esc on the header asks before
// the line is dropped; "Ne" keeps the window, F10 saves the line.
TEST_F(MainRoad, EscOnAnUnchangedHeaderAsksBeforeDroppingTheLinesChanges) {
    auto* list = openList("mnu_dl", "DL");
    ASSERT_NE(list, nullptr);
    db::Database& firm = dm.Database_firma;
    DocumentListWindow::askText() = [](const QString&, const QString&, const QString& proposal) {
        return std::optional<QString>(proposal);
    };
    TZaznam1::linesWindow() = [&](TZaznam1& header, bool readOnly) {
        typeLines(header, readOnly, {{{}, QStringLiteral("KABEL"), QStringLiteral("3")}});
    };
    DocumentListWindow::showRecordWindow() = [&](TZaznam1& record, db::Dataset& header) {
        record.askChanges = [](const DocumentTotals&, const DocumentTotals& computed, bool) {
            return std::optional<DocumentTotals>(computed);
        };
        QTimer::singleShot(0, &record, [&record] {
            record.BSpecifikaceClick();
            record.okButton()->click();
        });
        return record.editRow(header);
    };
    list->button(QStringLiteral("bt_dalsi"))->click();
    ASSERT_EQ(scalar(firm, QStringLiteral("select count(*) from POHYB")), QStringLiteral("1"));

    TZaznam1::linesWindow() = [&](TZaznam1& header, bool readOnly) {
        typeLines(header, readOnly, {{{}, {}, {}, QStringLiteral("Dodáno na stavbu")}});
    };
    bool linesGaveKeysBack = false;
    bool keptOpen = false;
    QStringList asked;
    DocumentListWindow::showRecordWindow() = [&](TZaznam1& record, db::Dataset& header) {
        record.askChanges = [](const DocumentTotals&, const DocumentTotals&, bool) {
            return std::optional<DocumentTotals>();
        };
        QTimer::singleShot(0, &record, [&] {
            QApplication::setActiveWindow(&record);
            QTest::keyClick(&record, Qt::Key_F9);
            linesGaveKeysBack =
                QTest::qWaitFor([&] { return QApplication::activeWindow() == &record; });
            dialogs.clear();
            dialogs.answer(DialogButton::No);
            QTest::keyClick(&record, Qt::Key_Escape);
            keptOpen = record.isVisible();
            asked = dialogs.texts();
            QTest::keyClick(&record, Qt::Key_F10);
            // An F10 that reached nothing leaves the window open: closed here, the line is lost.
            if (record.isVisible()) record.done(QDialog::Rejected);
        });
        return record.editRow(header);
    };
    ASSERT_GE(list->currentRow(), 0);
    list->button(QStringLiteral("bt_oprava"))->click();
    EXPECT_TRUE(linesGaveKeysBack);
    EXPECT_TRUE(keptOpen);
    EXPECT_EQ(asked, QStringList{RecordWindowLogic::dropChangesText()});
    EXPECT_EQ(scalar(firm, QStringLiteral("select TEXT from POHYB where PORADI = 2")),
              QStringLiteral("Dodáno na stavbu"));
    EXPECT_EQ(scalar(firm, QStringLiteral("select count(*) from ZAMEK")), QStringLiteral("0"));
}

}  // namespace
