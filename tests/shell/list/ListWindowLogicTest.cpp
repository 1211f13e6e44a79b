#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "core/catalogue/DataViewCatalogue.h"
#include "core/files/IniFile.h"
#include "core/dbhelpers/SystemInfo.h"
#include "core/dbhelpers/TSyI.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "shell/list/ListRules.h"
#include "shell/list/ListWindowLogic.h"
#include "shell/list/RecordWindowLogic.h"
#include "support/OtherWorkstation.h"
#include "support/RecordingDialogService.h"
#include "support/SharedDatabasesTest.h"

namespace {

// The address book of cost centre 001 over a real firm database: five partners of 001 and
// one of 002 that the view must never show.
class ListWindowLogicTest : public SharedDatabasesTest {
protected:
    void SetUp() override {
        TestDatabases::exec(firm(), {QStringLiteral("delete from ADRESAR"),
                                     QStringLiteral("delete from SYSTEMINFO_F")});
        for (int i = 1; i <= 5; ++i)
            TestDatabases::exec(firm(),
                                {QStringLiteral("insert into ADRESAR (ID, STRED, NAZEV) values "
                                                "('P000%1', '001', 'Firma %1')")
                                     .arg(i)});
        TestDatabases::exec(
            firm(), {QStringLiteral(
                        "insert into ADRESAR (ID, STRED, NAZEV) values ('P0009', '002', 'Cizí')")});
        counters_.SetDatabase(firm());
        catalogue_.InitDataViews(QStringLiteral("001"), QStringLiteral("0"));
        tx_ =
            std::make_unique<db::Transaction>(std::vector<db::Database*>{&dbs().system(), &firm()});
        tx_->start();
    }
    void TearDown() override {
        if (tx_->isActive()) tx_->commit();
    }

    ListWindowEnv env(bool supervisor = false) {
        ListWindowEnv e;
        e.firm = &firm();
        e.system = &dbs().system();
        e.tx = tx_.get();
        e.counters = &counters_;
        e.userId = QStringLiteral("3");
        e.userName = QStringLiteral("Novák");
        e.costCentre = QStringLiteral("001");
        e.supervisor = supervisor;
        e.confirmCode = [this](const QString& warning) {
            confirmWarnings_ << warning;
            return confirmAnswer_;
        };
        e.askText = [this](const QString&, const QString&,
                           const QString& proposal) -> std::optional<QString> {
            proposals_ << proposal;
            if (typedId_.isNull()) return std::nullopt;
            return typedId_.isEmpty() ? proposal : typedId_;
        };
        return e;
    }
    std::unique_ptr<ListWindowLogic> adr(bool supervisor = false) {
        auto l = std::make_unique<ListWindowLogic>(env(supervisor), dialogs_,
                                                   catalogue_.Datapohled(QStringLiteral("ADR")));
        EXPECT_TRUE(l->open());
        return l;
    }
    QStringList ids() {
        db::Transaction tx(firm(), db::TxKind::ReadList);
        db::Query q(firm(), tx);
        q.setSql(QStringLiteral("select ID from ADRESAR order by STRED, ID"));
        q.execute();
        QStringList out;
        while (q.next()) out << q.value(0).trimmed();
        return out;
    }
    static int rowOf(ListWindowLogic& l, const QString& id) {
        for (int r = 0; r < l.model().rowCount(); ++r)
            if (l.model().value(r, QStringLiteral("ID")).trimmed() == id) return r;
        return -1;
    }

    RecordingDialogService dialogs_;
    TSyI counters_{dialogs_};
    DataViewCatalogue catalogue_;
    std::unique_ptr<db::Transaction> tx_;
    QStringList confirmWarnings_;
    bool confirmAnswer_ = false;
    QStringList proposals_;
    QString typedId_ = QStringLiteral("");  // "" = accept the proposal, null = cancel
};

TEST_F(ListWindowLogicTest, OpensTheCostCentresRowsAndRestoresTheRememberedRowPerUserAndCentre) {
    auto l = adr();
    EXPECT_EQ(l->model().rowCount(), 5);
    EXPECT_EQ(l->caption(), QStringLiteral("Přehled databáze Adresář"));
    // No stored layout: every field of the query.
    EXPECT_EQ(l->model().columnCount(), l->model().fieldNames().size());
    EXPECT_EQ(l->restorePosition(), 0);
    l->storePosition(3);
    EXPECT_EQ(GetSystemInfo(firm(), *tx_, QStringLiteral("3;001;ADR")), QStringLiteral("P0004"));

    auto again = adr();
    EXPECT_EQ(again->restorePosition(), 3);
    // A remembered row that is gone leaves the first row.
    SetSystemInfo(firm(), *tx_, QStringLiteral("3;001;ADR"), QStringLiteral("P0777"));
    EXPECT_EQ(again->restorePosition(), 0);
}

// "From the current row on" follows the grid: rows of the same sort value in the grid's
// order (its key tie-breakers), the current row gone is said and gives nothing.
TEST_F(ListWindowLogicTest, RowsFromTheCurrentOneFollowTheGridsOrder) {
    TestDatabases::exec(firm(), {QStringLiteral("update ADRESAR set NAZEV = 'Stejná' where STRED = '001'")});
    auto l = adr();
    l->view().OrderBy = QStringLiteral("NAZEV");
    ASSERT_TRUE(l->open());
    QStringList grid;
    for (int r = 0; r < l->model().rowCount(); ++r) grid << l->model().value(r, QStringLiteral("ID")).trimmed();
    for (int from = 0; from < grid.size(); ++from) {
        QStringList listed;
        for (const QVector<db::Value>& v : l->listValues({QStringLiteral("ID")}, from))
            listed << v.value(0).trimmed();
        EXPECT_EQ(listed, grid.mid(from)) << from;
    }
    TestDatabases::exec(firm(), {QStringLiteral("delete from ADRESAR where ID = '") + grid[2] + u'\''});
    dialogs_.clear();
    EXPECT_TRUE(l->listValues({QStringLiteral("ID")}, 2).isEmpty());
    ASSERT_EQ(dialogs_.texts().size(), 1);
    EXPECT_TRUE(dialogs_.texts()[0].contains(QStringLiteral("už v seznamu není")));
}

TEST_F(ListWindowLogicTest, EveryViewWhoseTableExistsOpensAndFindsItsRows) {
    int opened = 0;
    for (const QString& name : catalogue_.names()) {
        const Tdatapohled& view = catalogue_.Datapohled(name);
        db::Database& d = view.jeFirma() ? firm() : dbs().system();
        if (!d.tableExists(view.Tabulka)) continue;
        ListWindowLogic l(env(), dialogs_, view);
        EXPECT_TRUE(l.open()) << name.toStdString() << ": "
                              << dialogs_.texts().join(QLatin1Char('\n')).toStdString();
        EXPECT_GE(l.restorePosition(), l.model().rowCount() > 0 ? 0 : -1) << name.toStdString();
        if (l.model().rowCount() > 0) {
            EXPECT_TRUE(l.model().locate(l.model().fieldNames().mid(0, 1), {l.model().value(0, 0)}))
                << name.toStdString();
        }
        ++opened;
    }
    EXPECT_GT(opened, 40);
    EXPECT_TRUE(dialogs_.shown().isEmpty());
}

TEST_F(ListWindowLogicTest, EveryViewShipsALayoutOfItsTablesColumnsThatReachesTheSelect) {
    for (const QString& name : catalogue_.names()) {
        const Tdatapohled& view = catalogue_.Datapohled(name);
        db::Database& d = view.jeFirma() ? firm() : dbs().system();
        if (view.SQL_select.isEmpty() || !d.tableExists(view.Tabulka)) continue;
        SCOPED_TRACE(name.toStdString());
        const GridLayout shipped = GridLayout::fromDefault(view.Rozlozeni_default);
        ASSERT_FALSE(shipped.isEmpty());
        const QStringList columns = d.columns(view.Tabulka);
        for (const QString& f : shipped.fields()) EXPECT_TRUE(columns.contains(f)) << f.toStdString();
    }
}

// Without a stored layout a list shows the fields of its query, not the view's shorter preset
// (the column chooser offers that one): the cost centres show all nine columns of STRED, the
// invoices their light column list. A stored layout widens a light list by its fields.
TEST_F(ListWindowLogicTest, WithoutAStoredLayoutAListShowsTheFieldsOfItsQuery) {
    ListWindowLogic centres(env(), dialogs_, catalogue_.Datapohled(QStringLiteral("STRED")));
    ASSERT_TRUE(centres.open());
    QStringList shown;
    for (int c = 0; c < centres.model().columnCount(); ++c) shown << centres.model().columnField(c);
    EXPECT_EQ(shown, (QStringList{"ID", "NAZEV", "ULICE", "PSC", "MESTO", "TELEFON", "KONTAKT",
                                  "POZNAMKY", "OLD_IMPORT_DIR"}));

    ListWindowLogic invoices(env(), dialogs_, catalogue_.Datapohled(QStringLiteral("VFA")));
    ASSERT_TRUE(invoices.open());
    EXPECT_EQ(invoices.model().columnCount(), invoices.model().fieldNames().size());
    EXPECT_FALSE(invoices.sql().contains(QStringLiteral("NAZEV")));

    QTemporaryDir dir;
    IniFile profile(dir.filePath(QStringLiteral("novak.ini")));
    ListWindowEnv withLayout = env();
    withLayout.profile = &profile;
    ListWindowLogic stored(withLayout, dialogs_, catalogue_.Datapohled(QStringLiteral("VFA")));
    GridLayout{{{QStringLiteral("CISLO_DOKLADU"), 78, 0}, {QStringLiteral("NAZEV"), 180, 0}}}
        .SaveGridLayout(profile, stored.layoutSection());
    ASSERT_TRUE(stored.open());
    EXPECT_TRUE(stored.sql().contains(QStringLiteral("NAZEV")));
    EXPECT_EQ(stored.model().columnCount(), 2);
}

TEST_F(ListWindowLogicTest, AnOpenWindowFollowsAChangeOfCostCentre) {
    ListWindowEnv e = env();
    e.catalogue = &catalogue_;
    ListWindowLogic l(e, dialogs_, catalogue_.Datapohled(QStringLiteral("ADR")));
    ASSERT_TRUE(l.open());
    EXPECT_EQ(l.model().rowCount(), 5);
    EXPECT_EQ(l.refreshIfChanged(0), -1);  // nothing changed

    catalogue_.InitDataViews(QStringLiteral("002"), QStringLiteral("0"));
    l.refreshIfChanged(0);
    ASSERT_EQ(l.model().rowCount(), 1);
    EXPECT_EQ(l.model().value(0, QStringLiteral("ID")).trimmed(), QStringLiteral("P0009"));
    // New rows and the wipe of this window now belong to the new cost centre.
    EXPECT_EQ(l.view().Parametry.value(QStringLiteral("STRED")), QStringLiteral("002"));
}

// A window that builds its own view (jobs, work reports) has no catalogue row to follow, yet
// its rows and the centre its new rows take must change with the cost centre as well.
TEST_F(ListWindowLogicTest, AWindowBuildingItsOwnViewFollowsAChangeOfCostCentre) {
    Tdatapohled own;
    own.Kod = QStringLiteral("OWN_ADR");
    own.Titulek = QStringLiteral("Vlastní");
    own.Tabulka = QStringLiteral("ADRESAR");
    own.Databaze = QStringLiteral("F");
    own.SQL_select = QStringLiteral("Select * from ADRESAR where (stred=:STRED) order by ID");
    own.Klicova_pole = QStringLiteral("ID");
    own.Parametry.insert(QStringLiteral("STRED"), QStringLiteral("001"));
    ListWindowEnv e = env();
    e.catalogue = &catalogue_;
    ListWindowLogic l(e, dialogs_, own);
    ASSERT_TRUE(l.open());
    EXPECT_EQ(l.model().rowCount(), 5);

    catalogue_.InitDataViews(QStringLiteral("002"), QStringLiteral("0"));
    ASSERT_TRUE(l.open());
    ASSERT_EQ(l.model().rowCount(), 1);
    EXPECT_EQ(l.model().value(0, QStringLiteral("ID")).trimmed(), QStringLiteral("P0009"));
    EXPECT_EQ(l.view().Parametry.value(QStringLiteral("STRED")), QStringLiteral("002"));
    EXPECT_EQ(l.env().costCentre, QStringLiteral("002"));
}

TEST_F(ListWindowLogicTest, AnOpeningErrorIsShownNotSwallowed) {
    Tdatapohled broken = catalogue_.Datapohled(QStringLiteral("ADR"));
    broken.SQL_select = QStringLiteral("Select * from NO_SUCH_TABLE order by ID");
    ListWindowLogic l(env(), dialogs_, broken);
    EXPECT_FALSE(l.open());
    ASSERT_EQ(dialogs_.shown().size(), 1);
    EXPECT_EQ(dialogs_.shown().front().type, DialogType::Error);
    EXPECT_TRUE(dialogs_.texts().front().startsWith(
        QStringLiteral("Přehled databáze Adresář nelze otevřít")));
    EXPECT_EQ(l.model().rowCount(), 0);
}

TEST_F(ListWindowLogicTest, PicksEncodeThePositionFields) {
    auto l = adr();
    l->view().Rezim = 1;
    l->pick({}, 1);
    EXPECT_EQ(l->view().Vybrano, QStringLiteral("P0002"));

    l->view().Pole_pozice = QStringLiteral("STRED;ID");
    l->pick({}, 1);
    const QChar s = ListRules::kPickSeparator;
    EXPECT_EQ(l->view().Vybrano, QString(s) + QStringLiteral("001") + s + QStringLiteral("P0002"));

    l->view().Rezim = 2;
    l->view().Pole_pozice = QStringLiteral("ID");
    l->pick({}, 4);
    EXPECT_EQ(l->view().Vybrane_seznam, QStringList{QStringLiteral("P0005")});
    l->pick({0, 2}, 4);
    EXPECT_EQ(l->view().Vybrane_seznam,
              (QStringList{QStringLiteral("P0001"), QStringLiteral("P0003")}));
}

TEST_F(ListWindowLogicTest, AnotherWorkstationsChangeIsNoticedThroughTheCounter) {
    auto mine = adr();
    mine->readCounter();
    EXPECT_EQ(counters_.GetValue(QStringLiteral("ADR")), QStringLiteral("0"));
    EXPECT_EQ(mine->refreshIfChanged(2), -1);

    // The other window writes a row and moves the counter.
    TestDatabases::exec(
        firm(),
        {QStringLiteral("insert into ADRESAR (ID, STRED, NAZEV) values ('P0000', '001', 'Nová')")});
    auto other = adr();
    other->beginNew();
    EXPECT_EQ(other->view().Novy, 1);
    // The list re-reads and stays on the same partner, now one row lower.
    EXPECT_EQ(mine->refreshIfChanged(2), 3);
    EXPECT_EQ(mine->model().rowCount(), 6);
    EXPECT_EQ(mine->model().value(3, QStringLiteral("ID")).trimmed(), QStringLiteral("P0003"));
    EXPECT_EQ(mine->refreshIfChanged(3), -1);
}

// The counter is read by the refresh timer and F7, the sort at show and close: a database
// error there is shown (or, at close, ignored), never thrown out of the window's handlers.
TEST_F(ListWindowLogicTest, CounterAndSortErrorsAreNotThrown) {
    TSyI unreachable(dialogs_);  // its database cannot be reached
    ListWindowEnv e = env();
    e.counters = &unreachable;
    ListWindowLogic l(e, dialogs_, catalogue_.Datapohled(QStringLiteral("ADR")));
    ASSERT_TRUE(l.open());
    EXPECT_NO_THROW(l.readCounter());
    int row = 0;
    EXPECT_NO_THROW(row = l.refreshIfChanged(2));
    EXPECT_EQ(row, -1);
    EXPECT_NO_THROW(l.storeSort(QStringLiteral("NAZEV")));
    QString sort = QStringLiteral("x");
    EXPECT_NO_THROW(sort = l.storedSort());
    EXPECT_TRUE(sort.isEmpty());
    ASSERT_EQ(dialogs_.shown().size(), 2);  // the counter's read and the refresh
    for (const auto& shown : dialogs_.shown()) EXPECT_EQ(shown.type, DialogType::Error);
    EXPECT_EQ(l.model().rowCount(), 5);  // the list stays as it was
}

TEST_F(ListWindowLogicTest, CopyProposesTheNextIdAndCancellingLeavesNoRow) {
    auto l = adr();
    l->readCounter();
    dialogs_.answer(DialogButton::Yes);
    const auto key = l->copyRecord(rowOf(*l, QStringLiteral("P0005")));
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(proposals_, QStringList{QStringLiteral("P0005-1")});
    EXPECT_EQ(key->front().trimmed(), QStringLiteral("P0005-1"));
    EXPECT_TRUE(ids().contains(QStringLiteral("P0005-1")));
    EXPECT_EQ(l->view().Novy, 1);

    typedId_ = QString();  // the ID dialog is cancelled
    l->view().Novy = 0;
    dialogs_.answer(DialogButton::Yes);
    EXPECT_FALSE(l->copyRecord(0).has_value());
    EXPECT_EQ(ids().size(), 7);
    EXPECT_EQ(l->view().Novy, 1);

    dialogs_.answer(DialogButton::No);
    EXPECT_FALSE(l->copyRecord(0).has_value());
    EXPECT_EQ(proposals_.size(), 2);
}

// Descendants' hook runs before each deleted row.
struct CountingHooks : ListWindowHooks {
    QList<int> before;
    QString Zvolit_ID_pro_kopii(const QString&) override { return {}; }
    void Before_smazani(int row) override { before << row; }
};

TEST_F(ListWindowLogicTest, DeletesExactlyTheMarkedRowsAfterAsking) {
    auto l = adr();
    CountingHooks hooks;
    l->setHooks(&hooks);
    dialogs_.answer(DialogButton::Cancel);  // the question closed by its window's close box
    EXPECT_FALSE(l->deleteRows({0, 2, 4}));
    EXPECT_EQ(ids().size(), 6);

    const QString before = counters_.GetValue(QStringLiteral("ADR"), QStringLiteral("0"));
    dialogs_.answer(DialogButton::Yes);
    EXPECT_TRUE(l->deleteRows({0, 2, 4}));
    EXPECT_EQ(hooks.before, (QList<int>{0, 2, 4}));
    EXPECT_EQ(ids(), (QStringList{QStringLiteral("P0002"), QStringLiteral("P0004"),
                                  QStringLiteral("P0009")}));
    EXPECT_EQ(counters_.GetValue(QStringLiteral("ADR")).toInt(), before.toInt() + 1);
}

// Two invoices of cost centre 001, each with a line in POHYB, and one of centre 002.
class DocumentDeleteTest : public ListWindowLogicTest {
protected:
    void SetUp() override {
        ListWindowLogicTest::SetUp();
        TestDatabases::exec(
            firm(), {QStringLiteral("delete from POHYB"), QStringLiteral("delete from DOKLADY")});
        for (const char* centreAndNumber : {"001/F1", "001/F2", "002/F1"}) {
            const QStringList p = QString::fromLatin1(centreAndNumber).split(u'/');
            TestDatabases::exec(
                firm(),
                {QStringLiteral("insert into DOKLADY (STRED, DOKLAD_TYP, CISLO_DOKLADU, ROK) "
                                "values ('%1', 'VFA', '%2', 2026)")
                     .arg(p[0], p[1]),
                 QStringLiteral("insert into POHYB (STRED, DOKLAD_TYP, CISLO_DOKLADU, PORADI) "
                                "values ('%1', 'VFA', '%2', 1)")
                     .arg(p[0], p[1])});
        }
    }
    QStringList rows(const QString& table) {
        db::Transaction tx(firm(), db::TxKind::ReadList);
        db::Query q(firm(), tx);
        q.setSql(
            QStringLiteral("select STRED || '/' || CISLO_DOKLADU from %1 order by 1").arg(table));
        q.execute();
        QStringList out;
        while (q.next()) out << q.value(0).trimmed();
        return out;
    }
};

TEST_F(DocumentDeleteTest, DeletingAHeaderDeletesItsLinesInTheSameUnitOfWork) {
    auto l = std::make_unique<ListWindowLogic>(env(), dialogs_,
                                               catalogue_.Datapohled(QStringLiteral("VFA")));
    ASSERT_TRUE(l->open());
    ASSERT_EQ(l->model().rowCount(), 2);
    dialogs_.answer(DialogButton::Yes);
    EXPECT_TRUE(l->deleteRows({0}));
    tx_->commit();
    EXPECT_EQ(rows(QStringLiteral("DOKLADY")), (QStringList{"001/F2", "002/F1"}));
    EXPECT_EQ(rows(QStringLiteral("POHYB")), (QStringList{"001/F2", "002/F1"}));
}

TEST_F(DocumentDeleteTest, AViewWhoseDetailRowsCannotBeMatchedRefusesToDelete) {
    Tdatapohled view = catalogue_.Datapohled(QStringLiteral("VFA"));
    view.Tabulka_detail.clear();  // the detail delete is known only for the whole view
    auto l = std::make_unique<ListWindowLogic>(env(), dialogs_, view);
    ASSERT_TRUE(l->open());
    dialogs_.answer(DialogButton::Yes);
    EXPECT_FALSE(l->deleteRows({0}));
    EXPECT_TRUE(dialogs_.texts().last().contains(QStringLiteral("mazání nelze provést")));
    tx_->commit();
    EXPECT_EQ(rows(QStringLiteral("DOKLADY")).size(), 3);
    EXPECT_EQ(rows(QStringLiteral("POHYB")).size(), 3);
}

TEST_F(DocumentDeleteTest, AFailedDeleteTakesBackTheLinesDeletedBeforeIt) {
    // The second invoice cannot go (a check stands in for any refusal of the database); the
    // first invoice and its line come back with it.
    TestDatabases::exec(
        firm(), {QStringLiteral("create exception E_KEEP 'kept'"),
                 QStringLiteral("create trigger T_KEEP for DOKLADY before delete as begin "
                                "if (old.CISLO_DOKLADU = 'F2') then exception E_KEEP; end")});
    auto l = std::make_unique<ListWindowLogic>(env(), dialogs_,
                                               catalogue_.Datapohled(QStringLiteral("VFA")));
    ASSERT_TRUE(l->open());
    dialogs_.answer(DialogButton::Yes);
    EXPECT_THROW(l->deleteRows({0, 1}), db::Error);
    tx_->commit();
    TestDatabases::exec(
        firm(), {QStringLiteral("drop trigger T_KEEP"), QStringLiteral("drop exception E_KEEP")});
    EXPECT_EQ(rows(QStringLiteral("DOKLADY")).size(), 3);
    EXPECT_EQ(rows(QStringLiteral("POHYB")).size(), 3);
}

// Another workstation holds the second of the rows: the delete says that the record is in
// use and that nothing was deleted, in words and not in the engine's, and takes back the
// first row with its lines.
TEST_F(DocumentDeleteTest, ARowAnotherWorkstationHoldsDeletesNothingAndSaysSo) {
    auto l = std::make_unique<ListWindowLogic>(env(), dialogs_,
                                               catalogue_.Datapohled(QStringLiteral("VFA")));
    ASSERT_TRUE(l->open());
    OtherWorkstation other(dbs().firmParams());
    other.hold(QStringLiteral(
        "update DOKLADY set ROK = ROK where STRED = '001' and CISLO_DOKLADU = 'F2'"));
    dialogs_.answer(DialogButton::Yes);
    EXPECT_FALSE(l->deleteRows({0, 1}));
    EXPECT_EQ(dialogs_.texts().last(), RecordWindowLogic::deleteConflictText());
    other.letGo();
    tx_->commit();
    EXPECT_EQ(rows(QStringLiteral("DOKLADY")).size(), 3);
    EXPECT_EQ(rows(QStringLiteral("POHYB")).size(), 3);
}

TEST_F(ListWindowLogicTest, TheWipeIsForTheSupervisorBehindTheCodeAndIsCommitted) {
    auto user = adr(false);
    EXPECT_FALSE(user->wipe());
    EXPECT_EQ(dialogs_.texts().last(),
              QStringLiteral("tuto funkci může zvolit pouze supervisor !!!"));
    EXPECT_TRUE(confirmWarnings_.isEmpty());

    auto boss = adr(true);
    confirmAnswer_ = false;  // Escape in the confirmation-code dialog
    EXPECT_FALSE(boss->wipe());
    EXPECT_EQ(
        confirmWarnings_.last(),
        QStringLiteral("Funkce VYMAŽE všechna DATA v této databázi\nBEZ MOŽNOSTI obnovení !!!"));
    EXPECT_EQ(ids().size(), 6);

    confirmAnswer_ = true;
    auto other = adr();  // another window of the view
    other->readCounter();
    EXPECT_TRUE(boss->wipe());
    // Seen from another transaction: committed, only the cost centre's rows are gone.
    EXPECT_EQ(ids(), QStringList{QStringLiteral("P0009")});
    EXPECT_EQ(dialogs_.texts().last(), QStringLiteral("Databáze inicializována..."));
    // The counter moved, so the other window re-reads.
    EXPECT_EQ(counters_.GetValue(QStringLiteral("ADR")).toInt(), other->seenCounter() + 1);
    EXPECT_EQ(other->model().rowCount(), 5);
    other->refreshIfChanged(0);
    EXPECT_EQ(other->model().rowCount(), 0);
    EXPECT_EQ(counters_.GetValue(QStringLiteral("ADR")).toInt(), other->seenCounter());
}

}  // namespace
