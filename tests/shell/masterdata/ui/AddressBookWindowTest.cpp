/*
 * Drives the address-book list window and its record dialog with key presses, the column chooser
 * and menu actions. Each test runs against five partners, P0001 to P0005, of cost centre 001,
 * created fresh. A modal dialog is filled and closed from a zero-delay timer queued before the key
 * that opens it, so the test's code runs inside the dialog's event loop. Results are read from
 * committed SQL, from the list model and from recorded message texts. Each window gets a profile
 * file in a temporary folder, so a later window can read what an earlier one saved.
 */
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QCheckBox>
#include <QGroupBox>
#include <QTimer>

#include <gtest/gtest.h>

#include "core/catalogue/DataViewCatalogue.h"
#include "core/dbhelpers/TSyI.h"
#include "core/files/ExportFolder.h"
#include "core/files/IniFile.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "shell/list/ListWindowLogic.h"
#include "shell/columns/ui/TFSeznamSloupcu2.h"
#include "shell/masterdata/Committed.h"
#include "shell/masterdata/ui/MasterDataWindowTest.h"
#include "shell/masterdata/ui/TDP_Adresar2.h"
#include "shell/masterdata/ui/TZaznam_adresar.h"
#include "platform/textcodec/TextCodec.h"
#include "support/RecordingDialogService.h"

namespace {

class AddressBookWindowTest : public MasterDataWindowTest {
protected:
    void SetUp() override {
        // DOKLADY is emptied so that no partner is in use unless a test adds documents for it.
        TestDatabases::exec(
            firm(), {QStringLiteral("delete from ADRESAR"), QStringLiteral("delete from DOKLADY"),
                     QStringLiteral("delete from SYSTEMINFO_F")});
        for (int i = 1; i <= 5; ++i)
            TestDatabases::exec(firm(), {QStringLiteral("insert into ADRESAR (ID, STRED, NAZEV, "
                                                        "ULICE) values ('P000%1', '001', 'Firma "
                                                        "%1', 'Ulice %1')")
                                             .arg(i)});
        MasterDataWindowTest::SetUp();
        // The profile file lies in this test's fresh temporary folder, so every test starts with
        // no stored column layout.
        profile_ = std::make_unique<IniFile>(profilePath());
    }
    QString profilePath() const { return dir_.filePath(QStringLiteral("Jan.ini")); }
    // Same environment as the base, but column layouts go to this test's profile.
    ListWindowEnv env() {
        ListWindowEnv e = MasterDataWindowTest::env();
        e.profile = profile_.get();
        return e;
    }
    Tdatapohled adr() const { return view("ADR"); }
    QString value(const QString& sql) { return committedValue(firm(), sql); }

    QTemporaryDir dir_;
    std::unique_ptr<IniFile> profile_;
};

TEST_F(AddressBookWindowTest, ANewPartnerGetsTheCostCentreAndCleanGroupFlags) {
    TDP_Adresar2 w(env(), adr());
    showActive(w);
    // Queued before the D key, this runs inside the new-record dialog. It fills ID and name,
    // checks the preset centre and the nine group boxes, then confirms.
    QTimer::singleShot(0, w.record(), [&] {
        w.record()->edit(QStringLiteral("ID"))->setText(QStringLiteral("NOVY"));
        w.record()->edit(QStringLiteral("NAZEV"))->setText(QStringLiteral("Nový partner"));
        EXPECT_EQ(w.record()->value(QStringLiteral("STRED")), QStringLiteral("001"));
        auto* groups = w.record()->findChild<QGroupBox*>(QStringLiteral("MarketingoveSkupiny"));
        EXPECT_TRUE(groups && groups->title() == u" Marketingové skupiny " &&
                    groups->findChildren<QCheckBox*>().size() == 9);
        w.record()->bt_okClick();
    });
    QTest::keyClick(w.grid(), Qt::Key_D);
    // FFF001 means SK_1, SK_8 and MAILING are each stored as F, and STRED is the current centre
    // 001.
    EXPECT_EQ(value(QStringLiteral("select SK_1 || SK_8 || MAILING || STRED from ADRESAR where "
                                   "ID = 'NOVY'")),
              QStringLiteral("FFF001"));
    EXPECT_EQ(w.logic().model().value(w.currentRow(), QStringLiteral("ID")).trimmed(),
              QStringLiteral("NOVY"));
}

// After an edit the list reads only the edited row again and keeps its place: the model is
// not reset around it.
TEST_F(AddressBookWindowTest, AnEditReadsOnlyTheEditedRowAgain) {
    TDP_Adresar2 w(env(), adr());
    showActive(w);
    w.setCurrentRow(3);
    int resets = 0;
    // No modelReset signal means the list refreshed the edited row in place instead of reloading
    // all rows.
    QObject::connect(&w.logic().model(), &QAbstractItemModel::modelReset, [&] { ++resets; });
    QTimer::singleShot(0, w.record(), [&] {
        w.record()->edit(QStringLiteral("NAZEV"))->setText(QStringLiteral("Přejmenovaná"));
        w.record()->bt_okClick();
    });
    QTest::keyClick(w.grid(), Qt::Key_O);
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(w.currentRow(), 3);
    EXPECT_EQ(w.logic().model().value(3, QStringLiteral("NAZEV")).trimmed(),
              QStringLiteral("Přejmenovaná"));
    // The count stays 5: the rename replaced row 3 and added no row.
    EXPECT_EQ(w.logic().model().rowCount(), 5);
}

// The firm profile's section of the address record window renames a label by the name of the
// field it captions.
TEST_F(AddressBookWindowTest, TheFirmProfileRenamesALabelOfTheRecordWindow) {
    IniFile firmProfile(dir_.filePath(QStringLiteral("_firma_DEMO.ini")));
    // Each property entry holds an object name, a property and a value. Počet gives the number of
    // entries, Prop1 being the only one here.
    firmProfile.writeInteger(QStringLiteral("Zaznam_adresar"), QStringLiteral("Počet"), 1);
    firmProfile.writeString(QStringLiteral("Zaznam_adresar"), QStringLiteral("Prop1"),
                            QStringLiteral("lab_NAZEV caption Odběratel"));
    TDP_Adresar2 w(env(), adr());
    showActive(w);
    w.record()->setFirmProfile(&firmProfile);
    QString caption;
    QTimer::singleShot(0, w.record(), [&] {
        if (auto* label = w.record()->findChild<QLabel*>(QStringLiteral("lab_NAZEV")))
            caption = label->text();
        // The dialog is closed without saving once the caption has been read.
        w.record()->reject();
    });
    QTest::keyClick(w.grid(), Qt::Key_O);
    EXPECT_EQ(caption, QStringLiteral("Odběratel"));
}

TEST_F(AddressBookWindowTest, ThePostalCodePickFillsCodeAndTown) {
    TestDatabases::exec(system(),
                        {QStringLiteral("delete from PSC"),
                         QStringLiteral("insert into PSC (MESTO, PSC) values ('Brno', '60200')"),
                         QStringLiteral("insert into PSC (MESTO, PSC) values ('Brno', '61200')")});
    ListWindowLogic list(env(), dialogs_, catalogue_.Datapohled(QStringLiteral("PSC")));
    ASSERT_TRUE(list.open());
    // Choosing row 1 fills Vybrano with the town and the code, each led by a separator character.
    list.pick({}, 1);
    const QString picked = list.view().Vybrano;
    EXPECT_EQ(picked, QChar(0xDF) + QStringLiteral("Brno") + QChar(0xDF) + QStringLiteral("61200"));

    TZaznam_adresar record;
    // F2 gets the pick string from this callback, so no list window opens. The record must then
    // split it into PSC and MESTO.
    record.pickPostalCode = [&] { return picked; };
    record.show();
    QTest::keyClick(record.edit(QStringLiteral("PSC")), Qt::Key_F2);
    EXPECT_EQ(record.value(QStringLiteral("PSC")), QStringLiteral("61200"));
    EXPECT_EQ(record.value(QStringLiteral("MESTO")), QStringLiteral("Brno"));
}

TEST_F(AddressBookWindowTest, DeletingMarkedPartnersIsRefusedWhenOneHasDocuments) {
    // Three documents name P0002 as their firm, so P0002 is in use.
    for (int i = 1; i <= 3; ++i)
        TestDatabases::exec(firm(), {QStringLiteral("insert into DOKLADY (STRED, DOKLAD_TYP, "
                                                    "CISLO_DOKLADU, ROK, FIRMA_ID) values ('001', "
                                                    "'VFA', '%1', 2026, 'P0002')")
                                         .arg(i)});
    TDP_Adresar2 w(env(), adr());
    showActive(w);
    w.setCurrentRow(0);
    w.grid()->selectionModel()->select(
        QItemSelection(w.logic().model().index(0, 0), w.logic().model().index(2, 0)),
        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QTest::keyClick(w.grid(), Qt::Key_Z);
    // One used partner among the three marked blocks the delete: no row is removed. The message
    // gives the document count and names P0002.
    EXPECT_EQ(dialogs_.texts(),
              QStringList{QStringLiteral("Nelze smazat používaný kontakt. počet=3\nP0002")});
    EXPECT_EQ(value(QStringLiteral("select count(*) from ADRESAR")), QStringLiteral("5"));
}

TEST_F(AddressBookWindowTest, AHiddenColumnStaysHiddenAfterARestart) {
    {
        TDP_Adresar2 w(env(), adr());
        showActive(w);
        ASSERT_GE(w.logic().model().columnOfField(QStringLiteral("ULICE")), 0);
        TFSeznamSloupcu2 chooser(w);
        int ulice = -1;
        for (int r = 0; r < chooser.StringGrid1->rowCount(); ++r)
            if (chooser.StringGrid1->item(r, 3)->text() == QLatin1String("ULICE")) ulice = r;
        ASSERT_GE(ulice, 0);
        EXPECT_EQ(chooser.StringGrid1->item(ulice, 2)->text(), QStringLiteral("Ano"));
        // Without a stored layout the chooser marks shown what the grid shows: every field.
        int marked = 0;
        for (int r = 0; r < chooser.StringGrid1->rowCount(); ++r)
            if (chooser.StringGrid1->item(r, 2)->text() == QLatin1String("Ano")) ++marked;
        EXPECT_EQ(marked, w.logic().model().columnCount());
        chooser.cellClicked(ulice, 2);
        EXPECT_EQ(chooser.StringGrid1->item(ulice, 2)->text(), QStringLiteral("Ne"));
        // A row dragged with the mouse goes to the row it is dropped on.
        chooser.show();
        QWidget* rows = chooser.StringGrid1->viewport();
        // A point a few pixels below the top of row r in viewport coordinates, so press and
        // release land on the intended rows.
        const auto rowPoint = [&](int r) {
            return QPoint(5, chooser.StringGrid1->rowViewportPosition(r) + 2);
        };
        const QString first = chooser.StringGrid1->item(0, 3)->text();
        const QString second = chooser.StringGrid1->item(1, 3)->text();
        QTest::mousePress(rows, Qt::LeftButton, {}, rowPoint(0));
        QTest::mouseMove(rows, rowPoint(1));
        QTest::mouseRelease(rows, Qt::LeftButton, {}, rowPoint(1));
        // Dragging row 0 onto row 1 swaps the first two fields.
        EXPECT_EQ(chooser.StringGrid1->item(0, 3)->text(), second);
        EXPECT_EQ(chooser.StringGrid1->item(1, 3)->text(), first);
        // The test expects the button to store the layout, which both the reload and a new window
        // read back.
        chooser.Button1Click();
        w.Nacti_data();
        EXPECT_EQ(w.logic().model().columnOfField(QStringLiteral("ULICE")), -1);
    }
    profile_ = std::make_unique<IniFile>(profilePath());  // the next run reads the file
    TDP_Adresar2 again(env(), adr());
    showActive(again);
    EXPECT_EQ(again.logic().model().columnOfField(QStringLiteral("ULICE")), -1);
    EXPECT_GE(again.logic().model().columnOfField(QStringLiteral("NAZEV")), 0);
}

// The column layout belongs to the view, not to the caption that names a filter: a layout
// saved without a filter holds under one, and one saved under a filter holds without it.
TEST_F(AddressBookWindowTest, TheColumnLayoutHoldsWithAndWithoutAFilter) {
    TDP_Adresar2 w(env(), adr());
    showActive(w);
    // A click toggles the flag, so hide() hides a field only if it is shown at the time. It saves
    // and reloads each time.
    const auto hide = [&w](const char* field) {
        TFSeznamSloupcu2 chooser(w);
        for (int r = 0; r < chooser.StringGrid1->rowCount(); ++r)
            if (chooser.StringGrid1->item(r, 3)->text() == QLatin1String(field))
                chooser.cellClicked(r, 2);
        chooser.Button1Click();
        w.Nacti_data();
    };
    const auto shown = [&w](const char* field) {
        return w.logic().model().columnOfField(QString::fromLatin1(field)) >= 0;
    };
    hide("ULICE");
    ASSERT_FALSE(shown("ULICE"));
    // With the filter set, the caption shows FILTR (Vše). ULICE, hidden without the filter, must
    // stay hidden under it.
    w.logic().setFilter(QStringLiteral("select * from ADRESAR where STRED = :STRED"),
                        {{QStringLiteral("STRED"), QStringLiteral("001")}}, QStringLiteral("Vše"));
    w.Nacti_data();
    EXPECT_TRUE(w.logic().caption().contains(QStringLiteral("FILTR (Vše)")));
    EXPECT_FALSE(shown("ULICE"));
    // NAZEV is hidden under the filter and must stay hidden once the filter is cleared.
    hide("NAZEV");
    w.logic().clearFilter();
    w.Nacti_data();
    EXPECT_FALSE(shown("NAZEV"));
    EXPECT_FALSE(shown("ULICE"));
}

TEST_F(AddressBookWindowTest, BulkChangeOfAllRecordsReportsTheChanges) {
    TDP_Adresar2 w(env(), adr());
    showActive(w);
    // This stands in for the bulk-change dialog. It returns a change that sets only ZPRAVA, over
    // scope All.
    w.askBulkChange = [] {
        TDP_Adresar2::BulkAnswer a{{}, AdresarChanges::Scope::All};
        a.bulk.zprava = QStringLiteral("Pozor");
        return std::optional<TDP_Adresar2::BulkAnswer>(a);
    };
    w.HromadnezmenyClick();
    // All five partners count as changed.
    EXPECT_EQ(dialogs_.texts(),
              QStringList{QStringLiteral("Hotovo - požadované změny provedeny\npočet změn 5")});
    EXPECT_EQ(value(QStringLiteral("select count(*) from ADRESAR where ZPRAVA = 'Pozor'")),
              QStringLiteral("5"));
}

// Under a filter "všech záznamů" means the rows the list shows, not every partner.
TEST_F(AddressBookWindowTest, BulkChangeOfAllRecordsUnderAFilterChangesOnlyTheRowsShown) {
    TDP_Adresar2 w(env(), adr());
    showActive(w);
    // The filter narrows the list to P0002 and P0004, so scope All must reach just these two.
    w.logic().setFilter(QStringLiteral("select * from ADRESAR where STRED = :STRED and ID in "
                                       "('P0002', 'P0004')"),
                        {{QStringLiteral("STRED"), QStringLiteral("001")}}, QStringLiteral("Dva"));
    w.Nacti_data();
    ASSERT_EQ(w.logic().model().rowCount(), 2);
    w.askBulkChange = [] {
        TDP_Adresar2::BulkAnswer a{{}, AdresarChanges::Scope::All};
        a.bulk.zprava = QStringLiteral("Pozor");
        return std::optional<TDP_Adresar2::BulkAnswer>(a);
    };
    w.HromadnezmenyClick();
    EXPECT_EQ(value(QStringLiteral("select list(ID, ',') from (select ID from ADRESAR where "
                                   "ZPRAVA = 'Pozor' order by ID)")),
              QStringLiteral("P0002,P0004"));
}

// A saved filter may show another cost centre's partners: each row is changed by its own
// centre and ID, all of the list's rows however few the grid has read, and never this
// centre's partner of the same ID.
TEST_F(AddressBookWindowTest, BulkChangeUnderAFilterChangesTheRowsShownByTheirWholeKey) {
    {
        // 250 partners of centre 002, each named after its ID; for example i = 7 gives P0007. IDs
        // P0001 to P0005 also exist under 001, so a change keyed by ID alone would reach those
        // too.
        db::Transaction fill(firm());
        db::Query q(firm(), fill);
        q.setSql(QStringLiteral("insert into ADRESAR (ID, STRED, NAZEV) values (:ID, '002', :ID)"));
        for (int i = 1; i <= 250; ++i) {
            q.setParams({{QStringLiteral("ID"), QStringLiteral("P%1").arg(i, 4, 10, QLatin1Char('0'))}});
            q.execute();
        }
        fill.commit();
    }
    TDP_Adresar2 w(env(), adr());
    showActive(w);
    // The filter shows 249 rows of centre 002, P0100 being left out. Scope All must also reach
    // rows the grid has not fetched yet.
    w.logic().setFilter(QStringLiteral("select * from ADRESAR where STRED = '002' and ID <> 'P0100' order by ID"),
                        {}, QStringLiteral("Jiné středisko"));
    w.Nacti_data();
    const struct {
        const char* what;
        AdresarChanges::Scope scope;
        QList<int> marked;
        const char* done;
        QStringList changed;  // centre and count of the rows changed
    } cases[] = {
        {"marked", AdresarChanges::Scope::Marked, {0, 2}, "počet změn 2", {"002|2"}},
        {"current", AdresarChanges::Scope::Current, {}, "počet změn 1", {"002|1"}},
        {"all", AdresarChanges::Scope::All, {}, "počet změn 249", {"002|249"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        w.grid()->selectionModel()->clearSelection();
        w.setCurrentRow(0);
        for (int row : c.marked)
            w.grid()->selectionModel()->select(w.logic().model().index(row, 0),
                                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
        const QString text = QString::fromLatin1(c.what);
        // Each case writes its own text into ZPRAVA, so the grouped query counts only that case's
        // rows, per centre.
        w.askBulkChange = [&c, text] {
            TDP_Adresar2::BulkAnswer a{{}, c.scope};
            a.bulk.zprava = text;
            return std::optional<TDP_Adresar2::BulkAnswer>(a);
        };
        w.HromadnezmenyClick();
        EXPECT_TRUE(dialogs_.texts().last().endsWith(QString::fromUtf8(c.done))) << dialogs_.texts().last().toStdString();
        // For example, 002|2 for the marked case: every changed row is of centre 002, and there
        // are as many as the scope covers.
        EXPECT_EQ(committedRows(firm(), QStringLiteral("select STRED || '|' || count(*) from ADRESAR where ZPRAVA = '%1' "
                                                       "group by STRED").arg(text)),
                  c.changed);
    }
    // The partners of centre 001 sharing these IDs stay untouched, and so does P0100, which is
    // outside the filter.
    EXPECT_EQ(value(QStringLiteral("select count(*) from ADRESAR where STRED = '001' and ZPRAVA is not null")),
              QStringLiteral("0"));
    EXPECT_EQ(value(QStringLiteral("select ZPRAVA from ADRESAR where STRED = '002' and ID = 'P0100'")), QString());
}

}  // namespace

// The function exports the marked partners, in the order they were marked, into a DATA_ADRESAR
// file of the export folder named by the moment; without marks the current partner.
TEST_F(AddressBookWindowTest, MarkedPartnersAreExportedToAnAddressBookXmlFile) {
    // The ampersand checks that the name is escaped as &amp; in the XML.
    TestDatabases::exec(firm(), {QStringLiteral("update ADRESAR set NAZEV = 'Dvořák & syn' where ID = 'P0003'")});
    QTemporaryDir out;
    // The export goes to a temporary folder, and the path is reset to empty at the end of the
    // test.
    ExportFolder::setPath(out.path());
    TDP_Adresar2 w(env(), adr());
    showActive(w);
    QAction* action = w.findChild<QAction*>(QStringLiteral("ExportvybranchpoloekdoXML1"));
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->text(), QStringLiteral("Export vybraných položek do XML"));
    // The closing message names the file and how many partners it holds, then those left out.
    const auto exported = [&](const QString& written, const QString& skipped = {}) {
        dialogs_.clear();
        for (const QString& f : QDir(out.path()).entryList(QDir::Files)) QFile::remove(out.filePath(f));
        action->trigger();
        const QStringList files = QDir(out.path()).entryList({QStringLiteral("*adresar.xml")}, QDir::Files);
        if (files.size() != 1) return QStringList();
        EXPECT_EQ(dialogs_.texts(), QStringList{QStringLiteral("Soubor byl uložen do souboru ") +
                                                out.filePath(files[0]) + QStringLiteral("\nZapsáno partnerů: ") +
                                                written + skipped});
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d-\\d\\d-\\d\\d adresar\\.xml$"))
                        .match(files[0]).hasMatch()) << files[0].toStdString();
        QFile file(out.filePath(files[0]));
        if (!file.open(QIODevice::ReadOnly)) return QStringList();
        const QString text = TextCodec::decode(file.readAll(), CodePage::Windows1250);
        QStringList lines;
        for (const QString& line : text.split(QStringLiteral("\r\n")))
            if (line.contains(QStringLiteral("DATA_ADRESAR")) || line.contains(QStringLiteral("<RECORD")) ||
                line.contains(QStringLiteral("<NAZEV>")) || line.startsWith(QStringLiteral("<?xml")))
                lines << line;
        return lines;
    };
    const QItemSelectionModel::SelectionFlags add = QItemSelectionModel::Select | QItemSelectionModel::Rows;
    // Row 2 is marked before row 0, so P0003 comes first in the file: marking order, not list
    // order.
    w.grid()->selectionModel()->select(w.logic().model().index(2, 0), add);
    w.grid()->selectionModel()->select(w.logic().model().index(0, 0), add);
    EXPECT_EQ(exported(QStringLiteral("2")), (QStringList{
                              QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1250\"?>"),
                              QStringLiteral("<DATA_ADRESAR nazevSW=\"V-ORKA SQL\" verzeData=\"Adresar.v1\">"),
                              QStringLiteral("  <RECORD STRED=\"001\" ID=\"P0003\">"),
                              QStringLiteral("        <NAZEV>Dvořák &amp; syn</NAZEV>"),
                              QStringLiteral("  <RECORD STRED=\"001\" ID=\"P0001\">"),
                              QStringLiteral("        <NAZEV>Firma 1</NAZEV>"),
                              QStringLiteral("</DATA_ADRESAR>"),
                          }));
    w.grid()->selectionModel()->clearSelection();
    w.setCurrentRow(4);
    // With no marks, the current row 4 (P0005) is exported alone. mid(2, 2) skips the declaration
    // and root to its RECORD and NAZEV lines.
    EXPECT_EQ(exported(QStringLiteral("1")).mid(2, 2),
              (QStringList{QStringLiteral("  <RECORD STRED=\"001\" ID=\"P0005\">"),
                           QStringLiteral("        <NAZEV>Firma 5</NAZEV>")}));

    // Partners deleted by another workstation after they were marked: the file holds the
    // others, and the message says how many were written and names those left out.
    w.setCurrentRow(0);
    // Rows 1, 3 and 4 are marked, so the current row 0 is not exported. After the delete only
    // P0004 of the three is still there, and the message lists the other two.
    for (const int row : {1, 3, 4}) w.grid()->selectionModel()->select(w.logic().model().index(row, 0), add);
    TestDatabases::exec(firm(), {QStringLiteral("delete from ADRESAR where ID in ('P0002', 'P0005')")});
    const QStringList lines = exported(QStringLiteral("1"), QStringLiteral("\nNezapsáno – partner v adresáři již "
                                                                          "není: P0002 (středisko 001), P0005 "
                                                                          "(středisko 001)"));
    EXPECT_EQ(lines.filter(QStringLiteral("<RECORD")),
              QStringList{QStringLiteral("  <RECORD STRED=\"001\" ID=\"P0004\">")});
    ExportFolder::setPath({});
}
