/*
 * Exercises the bank book end to end against a firm database: importing statements and rejecting
 * repeat imports, giving IDs held by other accounts a free form, automatic identification, pairing
 * by hand, splitting, renumbering, bulk changes, transfer into JDENIK, the download API, the
 * import wizard and the checks of the line window. The ModuleWindowsTest fixture provides firm(),
 * the transaction tx_, dialogs_ (which records messages and answers questions) and opener_ for
 * windows opened from the menu. SetUp empties the tables the tests fill. Helpers insert invoices,
 * read a line back as one string, read paid amounts and count rows. Window tests replace the list
 * window's question hooks (runWizard, showLines, askSplit, askText and others) with lambdas, and
 * fill the modal line window from a zero-delay timer queued just before the button that opens it.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QTemporaryDir>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "core/catalogue/TZamek.h"
#include "core/startup/ProgramState.h"
#include "core/startup/TDM1.h"
#include "documents/payments/DocumentPaymentState.h"
#include "money/BankFixtures.h"
#include "money/BankPosting.h"
#include "money/LocalHttpServer.h"
#include "money/bank/BankBook.h"
#include "money/bank/BankImport.h"
#include "money/bank/BankStatementWizard.h"
#include "money/bank/FioApi.h"
#include "money/bank/BankPairing.h"
#include "money/ui/MoneyWindows.h"
#include "money/ui/TFPruvodceVypisy.h"
#include "money/ui/T_DBankaOddeleniCastky.h"
#include "money/ui/Tdp_banka2.h"
#include "money/ui/Tzaz_banka.h"
#include "platform/db/Dataset.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/textcodec/TextCodec.h"
#include "platform/ui/DateEdit.h"
#include "shell/list/RecordWindowLogic.h"
#include "support/ModuleWindowsTest.h"
#include "support/OtherWorkstation.h"
#include "support/RecordingMainWindowLink.h"
#include "support/XmlSchemaCheck.h"

namespace {

using namespace bankfixtures;

// The account the statement file's lines are stored under, and the default account of item() and
// line().
const QString kAccount = QStringLiteral("2400222222/2010");

class BankBookTest : public ModuleWindowsTest {
protected:
    void SetUp() override {
        ModuleWindowsTest::SetUp();
        // Emptied so counts such as "select count(*) from BANKA" see only what the test itself
        // stored.
        for (const char* t : {"BANKA", "JDENIK", "DENIK", "ZAMEK"}) exec(QStringLiteral("delete from ") + QLatin1String(t));
        exec(QStringLiteral("delete from DOKLADY where DOKLAD_TYP in ('VFA', 'PFA', 'PRO', 'PHO', 'DPF', 'DVF')"));
        // Committed so connections opened later by a test (OtherWorkstation, a second
        // db::Database) see the emptied tables too.
        tx_->commitRetaining();
    }
    // Runs in tx_, so the change stays invisible to other connections until the next
    // commitRetaining.
    void exec(const QString& sql) {
        db::Query q(firm(), *tx_);
        q.setSql(sql);
        q.execute();
    }
    // A new line 1/0002 of account A/0100 in centre 001, dated 5.1.2024, not yet stored.
    void newLine(db::Dataset& row, const Decimal& castka) {
        row.setSelectSql(QStringLiteral("select * from BANKA where NAS_UCET = 'A/0100' and ID = '1/0002'"));
        row.setUpdateSql(db::UpdateSql::forTable(firm(), QStringLiteral("BANKA"), {QStringLiteral("NAS_UCET"), QStringLiteral("ID")}));
        row.open();
        // The row is in Insert state and nothing is written until a save, which is why tests can
        // read "missing" for 1/0002 before saving it.
        row.append();
        for (const auto& [field, value] : {std::pair{"NAS_UCET", "A/0100"}, {"ID", "1/0002"}, {"MENA", "CZK"},
                                           {"STRED", "001"}, {"ZAUCTOVANO", "F"}, {"ZAUCTOVANO2", "F"}})
            row.setField(QString::fromLatin1(field), QString::fromLatin1(value));
        row.setField(QStringLiteral("DATUM"), QDate(2024, 1, 5));
        row.setField(QStringLiteral("CASTKA"), castka);
    }
    // An unpaid VFA in centre 001 whose counter-account 2900233333/2010 is the one item() imports,
    // so account and bank agree when a line is paired. The VS defaults to empty. The commit makes
    // the invoice visible to other connections.
    void invoice(const QString& number, const QString& total, const QString& vs = QString()) {
        exec(QStringLiteral("insert into DOKLADY (STRED, DOKLAD_TYP, CISLO_DOKLADU, ROK, DATUM_DPH, "
                            "CELKEMKC, UHRAZENO_KC, KOMPLETNE_UHRAZENO, VS, NAZEV, UCET, BANKA) values "
                            "('001', 'VFA', '%1', 2024, '2024-01-02', %2, 0, 'F', '%3', 'Odběratel', "
                            "'2900233333', '2010')")
                 .arg(number, total, vs));
        tx_->commitRetaining();
    }
    QString paid(const QString& number) {
        db::Query q(firm(), *tx_);
        q.setSql(QStringLiteral("select UHRAZENO_KC from DOKLADY where STRED = '001' and "
                                "DOKLAD_TYP = 'VFA' and CISLO_DOKLADU = :C"));
        q.setParam(QStringLiteral("C"), number);
        q.execute();
        // "missing" tells an absent invoice apart from one paid 0,00.
        return q.next() ? q.value(0).toDecimal().toString(2) : QStringLiteral("missing");
    }
    // "SYMBOL|ZPRACOVANI|CASTKA" of the line.
    QString line(const QString& id, const QString& account = kAccount) {
        db::Query q(firm(), *tx_);
        q.setSql(QStringLiteral("select SYMBOL, ZPRACOVANI, CASTKA from BANKA where NAS_UCET = :U and ID = :ID"));
        q.setParams({{QStringLiteral("U"), account}, {QStringLiteral("ID"), id}});
        q.execute();
        if (!q.next()) return QStringLiteral("missing");
        // CHAR columns are trimmed, so a line imported but not yet identified reads "||1210,00".
        return q.value(0).trimmed() + u'|' + q.value(1).trimmed() + u'|' + q.value(2).toDecimal().toString(2);
    }
    int count(const QString& sql) {
        db::Query q(firm(), *tx_);
        q.setSql(sql);
        q.execute();
        // -1 when the query returns no row.
        return q.next() ? int(q.value(0).toInt()) : -1;
    }
    // A statement with the two credits of the scenario, in Windows-1250.
    QString statementFile(qint64 secondHellers = 50000) {
        const QStringList lines = {gpc074(0, 171000, 0, 171000),
                                   gpc075(121000, '2', "0000000012", "0000000000001"),
                                   gpc075(secondHellers, '2', "0000000099", "0000000000002")};
        const QString path = dir_.filePath(QStringLiteral("vypis.gpc"));
        QFile f(path);
        // Truncate lets a second call write a different statement over the same path.
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(TextCodec::encode(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"),
                                  CodePage::Windows1250));
        return path;
    }
    Tdp_banka2* openBank(const char* item) {
        EXPECT_EQ(run(item), MenuDispatcher::Outcome::Ran);
        // Each menu item reuses the same list window, so the returned pointer stays the same while
        // the mode changes.
        return qobject_cast<Tdp_banka2*>(opener_->window(QStringLiteral("BANKA")));
    }
    // Finds the action by its object name. It returns nullptr if no action has that name, and the
    // callers trigger the result without checking.
    static QAction* function(TDataPohled0& w, const char* name) {
        for (QAction* a : w.functionsMenu()->actions())
            if (a->objectName() == QLatin1String(name)) return a;
        return nullptr;
    }
    // Runs the import item with the wizard answered: the filter, the file (in quotes, as
    // typed), the range; what the wizard showed is kept.
    BankStatementWizard::Shown importThroughWizard(Tdp_banka2& w, const QString& file) {
        BankStatementWizard::Shown shown;
        // runWizard replaces the modal wizard. Its return value, the wizard's prenos, decides
        // whether the list window imports at all.
        w.runWizard = [&](TFPruvodceVypisy& wizard) {
            wizard.ComboBox1->setCurrentText(QStringLiteral("FIO | GPC"));
            // The name is typed inside quotes; the check just below expects the quotes to be gone
            // once the wizard has opened the file.
            wizard.FilenameEdit1->setText(u'"' + file + u'"');
            wizard.DateTimePicker1->setDate(QDate(2024, 1, 1));
            wizard.DateTimePicker2->setDate(QDate(2024, 1, 31));
            wizard.Button1Click();
            EXPECT_EQ(wizard.FilenameEdit1->text(), file);
            EXPECT_EQ(wizard.lab_vysledek->text(), wizard.wizard().posledni().vysledek);
            EXPECT_EQ(wizard.panel_final_import->isHidden(), !wizard.wizard().posledni().prenos);
            protocol_ = wizard.Memo1->toPlainText();
            shown = wizard.wizard().posledni();
            return shown.prenos;
        };
        // Cleared first, so a run that imports nothing leaves report_ empty instead of holding the
        // previous report.
        report_.clear();
        // Captures the import report instead of showing it.
        w.showLines = [&](const QStringList& lines) { report_ = lines; };
        function(w, "Homebankingautomatizovanzpracovnvpis1")->trigger();
        return shown;
    }

    // Holds the statement files; it is removed along with the fixture.
    QTemporaryDir dir_;
    // The report lines of the last import run through the wizard.
    QStringList report_;
    // The wizard's protocol text from the last run, which names why a statement does not agree.
    QString protocol_;
};

TEST_F(BankBookTest, StatementImportIdentificationPairingAndReimportFromTheMenu) {
    // Their totals are the two credits of statementFile(), 1210 and 500.
    invoice(QStringLiteral("00012"), QStringLiteral("1210"));
    invoice(QStringLiteral("00013"), QStringLiteral("500"));
    RegisterMoneyWindows(*opener_);
    Tdp_banka2* w = openBank("mnu_u2_banka");
    ASSERT_NE(w, nullptr);
    // The double-entry item opens the window in double-entry mode; mnu_banka1 switches the same
    // window to single entry.
    EXPECT_FALSE(w->jucto_rezim());
    EXPECT_EQ(openBank("mnu_banka1"), w);
    EXPECT_TRUE(w->jucto_rezim());
    EXPECT_EQ(openBank("mnu_u2_banka"), w);
    EXPECT_FALSE(w->jucto_rezim()) << "the double-entry item sets its own mode";

    const QString file = statementFile();
    BankStatementWizard::Shown shown = importThroughWizard(*w, file);
    EXPECT_EQ(shown.vysledek, u"Import OK - počet záznamů 2");
    EXPECT_TRUE(report_.contains(QStringLiteral("počet v pořádku naimportových 2"))) << report_.join(u'\n').toStdString();
    // Imported lines start with no symbol and an empty ZPRACOVANI.
    EXPECT_EQ(line(QStringLiteral("1")), u"||1210,00");
    EXPECT_EQ(line(QStringLiteral("2")), u"||500,00");

    // Identification from the first line: the 1 210,00 finds VFA 00012 by VS 12.
    dialogs_.clear();
    w->setCurrentRow(0);
    function(*w, "Automatickidentifikacedokladovchsymbol1")->trigger();
    ASSERT_FALSE(dialogs_.texts().isEmpty());
    EXPECT_TRUE(dialogs_.texts().last().contains(QStringLiteral("úspěšných identifikací je 1\rPočet NEúspěšných identifikací je 1")))
        << dialogs_.texts().last().toStdString();
    EXPECT_EQ(line(QStringLiteral("1")), u"VFA-00012|OK|1210,00");
    // The identification stores the payment at once; no separate payment update is run.
    EXPECT_EQ(paid(QStringLiteral("00012")), u"1210,00");
    int identified = -1;
    // The row is looked up by ID because the list's order is not the import order.
    for (int r = 0; r < w->logic().model().rowCount(); ++r)
        if (w->logic().model().value(r, QStringLiteral("ID")).trimmed() == u"1") identified = r;
    ASSERT_GE(identified, 0);
    MainWindowServices::CellColours colours;
    w->Barvy_radku(identified, colours);
    EXPECT_EQ(colours.background.r, 192);
    EXPECT_EQ(colours.background.g, 220);
    EXPECT_TRUE(colours.bold) << "identified, not posted yet";
    {
        // Another scheme of the settings leaves the lines in its colours; F11's standard
        // colours show them coloured again.
        struct Setting {
            int kept = Barevne_schema;
            ~Setting() { Barevne_schema = kept; }
        } setting;
        Barevne_schema = 1;
        w->hide();
        w->show();
        QApplication::setActiveWindow(w);
        // The window is waited on until it is active, so the F11 key click below reaches it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        for (int r = 0; r < w->logic().model().rowCount(); ++r)
            if (w->logic().model().value(r, QStringLiteral("ID")).trimmed() == u"1") identified = r;
        // The colours start as the scheme's own; a green of 128 afterwards shows Barvy_radku left
        // them in place.
        MainWindowServices::CellColours schemed{{0, 128, 128}, {0, 0, 0}, true};
        w->Barvy_radku(identified, schemed);
        EXPECT_EQ(schemed.background.g, 128);
        QTest::keyClick(w->grid(), Qt::Key_F11);
        MainWindowServices::CellColours standard;
        w->Barvy_radku(identified, standard);
        EXPECT_EQ(standard.background.g, 220);
    }

    // The other line paired by hand with 00013.
    TZamek locks;
    locks.SetDatabase(firm());
    Tzaz_banka& record = *w->record();
    // Gives the line window the firm, the transaction, the locks, user "1", centre 001 and the
    // recorded dialogs.
    record.pairingEnv = {&firm(), tx_.get(), &locks, QStringLiteral("1"), QStringLiteral("001"), &dialogs_};
    // Answers the document pick: 00013 for VFA and nothing for any other kind, along with the text
    // the window shows for the pick.
    record.vyberDoklad = [](const QString& kind, QString& text) {
        text = QStringLiteral("VFA 00013 Odběratel");
        return kind == u"VFA" ? QStringLiteral("00013") : QString();
    };
    QStringList offered;
    // Records the rows offered for writing back into the document and declines them all.
    record.potvrdZapis = [&](const QStringList& rows) {
        offered << rows;
        return false;
    };
    db::Dataset row(firm(), *tx_);
    row.setSelectSql(QStringLiteral("select * from BANKA where NAS_UCET = :U and ID = '2'"));
    row.setParam(QStringLiteral("U"), kAccount);
    row.setUpdateSql(db::UpdateSql::forTable(firm(), QStringLiteral("BANKA"), {QStringLiteral("NAS_UCET"), QStringLiteral("ID")}));
    row.open();
    row.edit();
    // The line window edits this row; setDataset(nullptr) below detaches it before the row goes
    // out of scope.
    record.setDataset(&row);
    EXPECT_TRUE(record.Prirad(QStringLiteral("VFA")));
    EXPECT_EQ(line(QStringLiteral("2")), u"||500,00") << "the pick only fills the line";
    // The OK button saves the line and its payment together.
    record.bt_okClick();
    record.setDataset(nullptr);
    EXPECT_EQ(line(QStringLiteral("2")), u"VFA-00013|OK|500,00");
    EXPECT_EQ(paid(QStringLiteral("00013")), u"500,00");
    // Fields are separated by U+00A4: the document, the field and then its two values, the
    // invoice's empty VS and the line's 99.
    EXPECT_EQ(offered, QStringList{QStringLiteral("Doklad VFA-00013\u00A4VS\u00A4\u00A499")})
        << "account and bank agree: only the VS is offered";

    // The same statement again: nothing twice.
    shown = importThroughWizard(*w, file);
    // Both lines are reported as already there, and the row count stays at two.
    EXPECT_EQ(report_.filter(QStringLiteral("řádek již existuje")).size(), 2);
    EXPECT_TRUE(report_.contains(QStringLiteral("počet v pořádku naimportových 0")));
    EXPECT_EQ(count(QStringLiteral("select count(*) from BANKA")), 2);

    // One amount digit changed: the header no longer agrees; no transfer.
    shown = importThroughWizard(*w, statementFile(60000));
    EXPECT_EQ(shown.vysledek, u"Neplatný import - počet záznamů 2");
    EXPECT_FALSE(shown.prenos);
    // prenos is false, so the list window runs no import and report_ stays as importThroughWizard
    // cleared it.
    EXPECT_TRUE(report_.isEmpty()) << "nothing imported";
    EXPECT_TRUE(protocol_.contains(QStringLiteral("Nesouhlasí obraty"))) << protocol_.toStdString();
}

// Each item pays 100 with VS 12 from the counter-account 2900233333/2010, which has a third part
// "/x". Its 150-character name is longer than the column can hold.
Tobj_bank_vypisy::Polozka item(const char* id, QDate date, const char* account = "2400222222/2010") {
    Tobj_bank_vypisy::Polozka p;
    p.id_internetbanking = QString::fromLatin1(id);
    p.nasucet_k = QString::fromLatin1(account);
    p.datum = date;
    p.castka = Decimal(100);
    p.protiucet_k = QStringLiteral("2900233333/2010/x");
    p.protinazev = QString(150, u'N');
    p.vs = QStringLiteral("12");
    return p;
}

TEST_F(BankBookTest, ImportKeepsTheRangeRefusesBadKeysAndReportsAFailedInsertAlone) {
    // A typed line already holds the ID "T1" of account A: the imported "T1" collides.
    exec(QStringLiteral("insert into BANKA (NAS_UCET, ID, MENA, CASTKA) values ('2400222222/2010', 'T1', 'CZK', 1)"));
    tx_->commitRetaining();
    const QDate from(2024, 1, 10), to(2024, 1, 20);
    const std::vector<Tobj_bank_vypisy::Polozka> items = {
        item("A", from),                                   // on the from-date: imported
        item("B", to),                                     // on the to-date: imported
        item("C", from.addDays(-1)),                       // a day before: out of range
        item("D", to.addDays(1)),                          // a day after: out of range
        item("A", from, "111/0100"),                       // same ID, other account: imported
        item("A", from),                                   // twice in one file: present
        item("", from),                                    // no identification: refused
        item("1234567890123456789012345678", from),        // longer than the line ID: refused
        item("E", from, "1234567890123456789012345678901234567/0100"),  // account too long
        item("T1", from),                                  // key taken by a typed line: failed
    };
    // The range is inclusive at both ends.
    const BankImport::Result r = BankImport(firm(), QStringLiteral("001")).ImportDoBANKA(items, from, to);
    EXPECT_TRUE(r.committed);
    // The ten items account for 3 imported + 2 out of range + 1 existing + 3 refused + 1 failed.
    EXPECT_EQ(r.total, 10);
    EXPECT_EQ(r.imported, 3);
    EXPECT_EQ(r.outOfRange, 2);
    EXPECT_EQ(r.existing, 1);
    EXPECT_EQ(r.refused, 3);
    EXPECT_EQ(r.failed, 1);
    // The failed insert of T1 gives a single general-error line, and the other items still commit.
    EXPECT_EQ(r.report.filter(QStringLiteral("obecná chyba")).size(), 1);
    EXPECT_TRUE(r.report.contains(QStringLiteral("počet mimo datumový inteval 2")));
    tx_->commitRetaining();
    // The typed T1 plus the three imported lines.
    EXPECT_EQ(count(QStringLiteral("select count(*) from BANKA")), 4);
    // The other account's "A" keeps the bank's identification and a line ID of its own.
    EXPECT_EQ(count(QStringLiteral("select count(*) from BANKA where NAS_UCET = '111/0100' and ID = 'A#2' and "
                                   "ID_HOMEBANKING = 'A'")),
              1);
    // The mapping: counter-account parted at "/", texts cut to their columns.
    db::Query q(firm(), *tx_);
    q.setSql(QStringLiteral("select PROTIUCET, PROTIBANKA, char_length(PROTIUCET_NAZEV), ZAUCTOVANO, STRED, "
                            "ID_HOMEBANKING, MENA from BANKA where NAS_UCET = '2400222222/2010' and ID = 'A'"));
    q.execute();
    ASSERT_TRUE(q.next());
    // Only the first two parts of "2900233333/2010/x" are stored; the "/x" is dropped.
    EXPECT_EQ(q.value(0).trimmed(), u"2900233333");
    EXPECT_EQ(q.value(1).trimmed(), u"2010");
    // The 150-character name is cut to 100.
    EXPECT_EQ(q.value(2).toInt(), 100);
    // Imported lines start unposted, in the import's centre, with the bank's own ID kept in
    // ID_HOMEBANKING and the currency CZK.
    EXPECT_EQ(q.value(3).trimmed(), u"F");
    EXPECT_EQ(q.value(4).trimmed(), u"001");
    EXPECT_EQ(q.value(5).trimmed(), u"A");
    EXPECT_EQ(q.value(6).trimmed(), u"CZK");
}

// A real statement with one more item under a posting code the reader does not know: the
// statement still agrees (the item is in no turnover), and the import leaves that item out of
// the bank book, naming it in its report, while every other item is imported.
TEST_F(BankBookTest, AnItemInNoTurnoverIsLeftOutOfTheBookAndNamed) {
    QFile file(SharedTestData(QStringLiteral("bank-statements/gpc/csob_pybankreader_2014-09.gpc")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file is split on CRLF or LF, so either kind of line end works.
    QStringList lines = TextCodec::decode(file.readAll(), CodePage::Windows1250)
                            .split(QRegularExpression(QStringLiteral("\r?\n")));
    int at = 0;
    while (at < lines.size() && !lines[at].startsWith(u"075")) ++at;
    ASSERT_LT(at, lines.size());
    QString extra = lines[at];
    // A copy of that item with one character changed at index 60 and an ID of 0000000777777 at
    // index 35. It is inserted just after the original, which makes it polozky()[1].
    extra[60] = u'9';
    extra.replace(35, 13, QStringLiteral("0000000777777"));
    lines.insert(at + 1, extra);
    Tobj_bank_vypisy statement;
    ASSERT_TRUE(statement.readBytes(TextCodec::encode(lines.join(QStringLiteral("\r\n")), CodePage::Windows1250),
                                    CodePage::Windows1250));
    statement.decode_vypis_GPC(QStringLiteral("0300"), false);
    ASSERT_TRUE(statement.vypis_ok()) << statement.protokol().join(u'\n').toStdString();
    // Six items from the file plus the added one.
    ASSERT_EQ(statement.polozky().size(), 7u);
    ASSERT_FALSE(statement.polozky()[1].counted);

    const BankImport::Result r =
        BankImport(firm(), QStringLiteral("001")).ImportDoBANKA(statement.polozky(), {}, {});
    EXPECT_TRUE(r.committed);
    EXPECT_EQ(r.imported, 6);
    EXPECT_EQ(r.refused, 1);
    // Leading zeros are not part of the ID the report shows. The trailing space stops a longer ID
    // that starts with 777777 from matching.
    const QStringList named = r.report.filter(QStringLiteral("ID:777777 "));
    ASSERT_EQ(named.size(), 1) << r.report.join(u'\n').toStdString();
    EXPECT_TRUE(named[0].startsWith(QStringLiteral("Nebylo naimportováno - neznámý kód účtování"))) << named[0].toStdString();
    EXPECT_TRUE(r.report.contains(QStringLiteral("počet v pořádku naimportových 6")));
    tx_->commitRetaining();
    EXPECT_EQ(count(QStringLiteral("select count(*) from BANKA where ID_HOMEBANKING = '777777'")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from BANKA")), 6);
}

// The accounts holding an imported ID are found one by one on the key's index: accounts that
// sort next to each other (a space after a shared start, one of the column's full width) are
// each met, so the line takes the first form of its ID no account holds.
TEST_F(BankBookTest, AnIdHeldByOtherAccountsTakesItsFirstFreeFormWhateverTheAccountsLookLike) {
    // For account "9", X is taken three times and X#2 and X#3 are taken once each, so the first
    // free form is X#4. For account "111", Y is held by "2", so Y#2 is free.
    const struct {
        const char* account;
        const char* id;
    } held[] = {{"111", "X"},
                {"111 /0100", "X#3"},
                {"1110", "X"},
                {"12345678901234567890", "X"},
                {"12345678901234567891", "X#2"},
                {"2", "Y"}};
    for (const auto& h : held)
        exec(QStringLiteral("insert into BANKA (NAS_UCET, ID, MENA, CASTKA) values ('%1', '%2', 'CZK', 1)")
                 .arg(QLatin1String(h.account), QLatin1String(h.id)));
    tx_->commitRetaining();
    const BankImport::Result r = BankImport(firm(), QStringLiteral("001"))
                                     .ImportDoBANKA({item("X", QDate(2024, 3, 10), "9"), item("Y", QDate(2024, 3, 10), "111")},
                                                    {}, {});
    EXPECT_EQ(r.imported, 2);
    tx_->commitRetaining();
    EXPECT_EQ(count(QStringLiteral("select count(*) from BANKA where NAS_UCET = '9' and ID = 'X#4'")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from BANKA where NAS_UCET = '111' and ID = 'Y#2'")), 1);
}

// Two KB accounts number their lines by day alike. Each line keeps its own journal number,
// and deleting, editing and splitting paired lines keep every invoice's paid amount what the
// remaining payments say, before and after the payment update.
TEST_F(BankBookTest, TwoAccountsSharingLineIdsAndCorrectionsOfPairedLines) {
    const char* accounts[] = {"1234567890/0100", "2234567890/0100"};
    const struct {
        const char* number;
        const char* total;
    } invoices[] = {{"00011", "1000"}, {"00012", "2000"}, {"00013", "3000"}, {"00014", "400"},
                    {"00015", "500"},  {"00016", "900"},  {"00017", "700"}};
    // Each invoice's VS is its number, and it gets a receivable row in DENIK, so posting in double
    // entry has something to settle.
    for (const auto& i : invoices) {
        invoice(QString::fromLatin1(i.number), QString::fromLatin1(i.total), QString::fromLatin1(i.number));
        exec(QStringLiteral("insert into DENIK (DATUM, CISLO_DOKLADU, CASTKA, UCET_MD, UCET_DAL, SYMBOL, STRED, DSTRED) "
                            "values ('2024-01-02', 'VFA-%1', %2, '311.0000', '602.0000', 'VFA-%1', '001', '001')")
                 .arg(QLatin1String(i.number), QLatin1String(i.total)));
    }
    // Imports the given (account index, ID, amount, VS) lines, then identifies every line in the
    // book. It expects as many successes as new items, so lines identified in an earlier call must
    // not be counted again.
    auto statement = [&](std::initializer_list<std::tuple<int, const char*, int, const char*>> lines) {
        std::vector<Tobj_bank_vypisy::Polozka> items;
        for (const auto& [account, id, amount, vs] : lines) {
            Tobj_bank_vypisy::Polozka p = item(id, QDate(2024, 3, 10), accounts[account]);
            p.castka = Decimal(amount);
            p.vs = QString::fromLatin1(vs);
            items.push_back(p);
        }
        EXPECT_EQ(BankImport(firm(), QStringLiteral("001")).ImportDoBANKA(items, {}, {}).imported, int(items.size()));
        tx_->commitRetaining();
        std::vector<BankBook::Line> open;
        db::Query q(firm(), *tx_);
        q.setSql(QStringLiteral("select NAS_UCET, ID, DATUM, CASTKA, VS, STRED, ZPRACOVANI from BANKA order by NAS_UCET, ID"));
        q.execute();
        while (q.next())
            open.push_back({q.value(0).trimmed(), q.value(1).trimmed(), q.value(2).toDate(), q.value(3).toDecimal(),
                            q.value(4).trimmed(), {}, {}, q.value(5).trimmed(), q.value(6).trimmed()});
        q.close();
        EXPECT_EQ(BankBook(firm(), *tx_).Automatickaidentifikace(open).uspesne, int(items.size()));
    };
    auto paidAll = [&] {
        QStringList out;
        for (const auto& i : invoices) out << paid(QString::fromLatin1(i.number));
        return out;
    };
    const QString a = QString::fromLatin1(accounts[0]), b = QString::fromLatin1(accounts[1]);

    // The same day's statement of each account, both with line "20260310.1.1".
    statement({{0, "20260310.1.1", 1000, "11"}, {0, "20260310.1.2", 2000, "12"},
               {1, "20260310.1.1", 3000, "13"}, {1, "20260310.1.2", 400, "14"}});
    // Account b's line gets the #2 suffix because a already holds that ID, and VS 13 pairs it with
    // 00013.
    EXPECT_EQ(line(QStringLiteral("20260310.1.1#2"), b), u"VFA-00013|OK|3000,00");
    // Posted in double entry: four journal documents, none taken for another's.
    BankPosting::Env env;
    env.firm = &firm();
    env.tx = tx_.get();
    env.dialogs = &dialogs_;
    env.user = QStringLiteral("7");
    env.stred = QStringLiteral("001");
    BankPosting(env).proposeDoubleEntry(std::nullopt, QStringLiteral("221.0001"));
    // One journal document per line: "B-" plus four distinct IDs.
    EXPECT_EQ(count(QStringLiteral("select count(distinct CISLO_DOKLADU) from POM_DENIK")), 4);
    exec(QStringLiteral("insert into DENIK (DATUM, CISLO_DOKLADU, POPIS, CASTKA, UCET_MD, UCET_DAL, SYMBOL, STRED, "
                        "DSTRED) select DATUM, CISLO_DOKLADU, POPIS, CASTKA, UCET_MD, UCET_DAL, SYMBOL, STRED, DSTRED "
                        "from POM_DENIK"));
    exec(QStringLiteral("delete from POM_DENIK"));
    // ZAUCTOVANO2 is set from DENIK, so all four are posted.
    BankBook(firm(), *tx_).ObnovitPriznak(false);
    EXPECT_EQ(count(QStringLiteral("select count(*) from BANKA where ZAUCTOVANO2 = 'T'")), 4);

    // The next day: a line deleted, one's amount edited, one split; a posted line is not split.
    statement({{0, "20260311.1.1", 500, "15"}, {1, "20260311.1.1", 600, "16"}, {0, "20260311.1.2", 700, "17"}});
    EXPECT_EQ(paidAll(), (QStringList{u"1000,00"_qs, u"2000,00"_qs, u"3000,00"_qs, u"400,00"_qs, u"500,00"_qs,
                                      u"600,00"_qs, u"700,00"_qs}));
    // Deleting a's unposted 20260311.1.1 takes its payment back, so 00015 drops to 0,00.
    EXPECT_EQ(BankBook(firm(), *tx_).deleteLines({{a, QStringLiteral("20260311.1.1")}}), 1);
    db::Dataset row(firm(), *tx_);
    row.setSelectSql(QStringLiteral("select * from BANKA where NAS_UCET = :U and ID = :ID"));
    row.setUpdateSql(db::UpdateSql::forTable(firm(), QStringLiteral("BANKA"), {QStringLiteral("NAS_UCET"), QStringLiteral("ID")}));
    row.setParam(QStringLiteral("U"), b);
    row.setParam(QStringLiteral("ID"), QStringLiteral("20260311.1.1#2"));
    row.open();
    row.edit();
    row.setField(QStringLiteral("CASTKA"), Decimal(900));
    // The amount goes from 600 to 900. The line's former centre and symbol let the save take back
    // the 600 and add the 900, so 00016 ends at 900.
    EXPECT_FALSE(BankBook(firm(), *tx_).saveLine(row, {u"001"_qs, u"VFA-00016"_qs}));
    // The unposted line may be split, and its two parts still pay 700 to 00017 together.
    EXPECT_FALSE(BankBook(firm(), *tx_).Oddel(a, QStringLiteral("20260311.1.2"), Decimal(300), QStringLiteral("1")));
    // The posted line is refused; its DENIK row would keep paying 1000 beside both parts.
    EXPECT_TRUE(BankBook(firm(), *tx_).Oddel(a, QStringLiteral("20260310.1.1"), Decimal(300), QStringLiteral("1")));
    const QStringList expected{u"1000,00"_qs, u"2000,00"_qs, u"3000,00"_qs, u"400,00"_qs,
                               u"0,00"_qs,    u"900,00"_qs,  u"700,00"_qs};
    EXPECT_EQ(paidAll(), expected);
    // A full recompute over VFA arrives at the same amounts the incremental updates left.
    DocumentPaymentState(firm(), *tx_, DocumentPaymentState::Books::DoubleEntry).update(QStringLiteral("001"), QStringLiteral("VFA"));
    EXPECT_EQ(paidAll(), expected);
    // A line typed with an ID another own account has is refused.
    row.edit();
    // Account a already holds 20260310.1.2, and journal rows name a line only by its ID.
    row.setField(QStringLiteral("ID"), QStringLiteral("20260310.1.2"));
    EXPECT_TRUE(BankBook(firm(), *tx_).saveLine(row, {u"001"_qs, u"VFA-00016"_qs}));
    row.cancel();
}

// Another workstation pairs a line after this one read the list: the identification leaves
// that pairing as it is and counts the line neither way.
TEST_F(BankBookTest, IdentificationLeavesALinePairedMeanwhileByAnotherWorkstation) {
    // The invoice's VS 12 and total 100 match item()'s VS and amount, so without the other
    // workstation this line would pair with 00011.
    invoice(QStringLiteral("00011"), QStringLiteral("100"), QStringLiteral("12"));
    ASSERT_EQ(BankImport(firm(), QStringLiteral("001"))
                  .ImportDoBANKA({item("7", QDate(2024, 3, 10))}, {}, {})
                  .imported,
              1);
    tx_->commitRetaining();
    // The list is read before the other connection changes the line, so the identification works
    // from stale rows.
    db::Query q(firm(), *tx_);
    q.setSql(QStringLiteral("select NAS_UCET, ID, DATUM, CASTKA, VS, STRED, ZPRACOVANI from BANKA"));
    q.execute();
    ASSERT_TRUE(q.next());
    const std::vector<BankBook::Line> open{{q.value(0).trimmed(), q.value(1).trimmed(),
                                            q.value(2).toDate(), q.value(3).toDecimal(),
                                            q.value(4).trimmed(), {}, {}, q.value(5).trimmed(),
                                            q.value(6).trimmed()}};
    q.close();
    {
        db::Database second;
        second.connect(dbs().firmParams());
        db::UnitOfWork other(second);
        db::Query pair(second, other.tx());
        pair.setSql(QStringLiteral("update BANKA set SYMBOL = 'PRO-00003', ZPRACOVANI = 'OK'"));
        pair.execute();
        // The pairing is committed on a separate connection, so the test's transaction sees it
        // only when it reads again.
        other.commit();
    }
    const BankBook::Identification r = BankBook(firm(), *tx_).Automatickaidentifikace(open);
    // The line is counted as neither a success nor a failure, and its PRO pairing is left in
    // place.
    EXPECT_EQ(r.uspesne + r.neuspesne, 0);
    EXPECT_EQ(line(open[0].id, open[0].nasUcet), u"PRO-00003|OK|100,00");
    EXPECT_EQ(paid(QStringLiteral("00011")), u"0,00");
}

TEST_F(BankBookTest, RepairingTakesBackWhatTheLineAddedAndALockedDocumentIsNotPaired) {
    invoice(QStringLiteral("00012"), QStringLiteral("1210"));
    invoice(QStringLiteral("00013"), QStringLiteral("500"));
    // A line with a null amount, so the first pick has to fill the amount from the invoice.
    exec(QStringLiteral("insert into BANKA (NAS_UCET, ID, MENA, CASTKA, STRED, ZAUCTOVANO, ZAUCTOVANO2) "
                        "values ('A/0100', '1/0001', 'CZK', null, '001', 'F', 'F')"));
    tx_->commitRetaining();
    // locks is the one the pairing uses; other plays another user taking the same document locks.
    TZamek locks, other;
    locks.SetDatabase(firm());
    other.SetDatabase(firm());
    BankPairing pairing({&firm(), tx_.get(), &locks, QStringLiteral("1"), QStringLiteral("001"), &dialogs_});
    db::Dataset row(firm(), *tx_);
    row.setSelectSql(QStringLiteral("select * from BANKA where NAS_UCET = 'A/0100' and ID = '1/0001'"));
    row.setUpdateSql(db::UpdateSql::forTable(firm(), QStringLiteral("BANKA"), {QStringLiteral("NAS_UCET"), QStringLiteral("ID")}));
    row.open();
    // Accepts every write-back offered.
    auto confirm = [](const QStringList&) { return true; };
    // The window: the line opened, a document picked, the line saved.
    std::pair<QString, QString> former{u"001"_qs, QString()};
    BankPairing::WriteBack held;
    const auto pick = [&](const char* kind, const char* number) {
        // After a successful save the row is back in Browse, so the next pick puts it into Edit
        // again.
        if (row.state() == db::DatasetState::Browse) row.edit();
        return pairing.sparuj(row, *pairing.document(QString::fromLatin1(kind), QString::fromLatin1(number)),
                              confirm, held);
    };
    const auto save = [&] {
        const auto refused = pairing.save(row, former, held);
        if (!refused) former = {row.field(u"STRED"_qs).trimmed(), row.field(u"SYMBOL"_qs).trimmed()};
        return refused;
    };

    // An empty line takes the invoice's total.
    ASSERT_TRUE(pick("VFA", "00012"));
    EXPECT_EQ(paid(QStringLiteral("00012")), u"0,00") << "nothing stored by the pick";
    EXPECT_FALSE(save());
    // Pairing by hand leaves ZPRACOVANI empty, unlike the identification's "OK".
    EXPECT_EQ(line(QStringLiteral("1/0001"), QStringLiteral("A/0100")), u"VFA-00012||1210,00");
    EXPECT_EQ(paid(QStringLiteral("00012")), u"1210,00");
    // Re-paired to another invoice: the amount becomes that one's total and 00012 is unpaid again.
    ASSERT_TRUE(pick("VFA", "00013"));
    EXPECT_FALSE(save());
    EXPECT_EQ(line(QStringLiteral("1/0001"), QStringLiteral("A/0100")), u"VFA-00013||500,00");
    EXPECT_EQ(paid(QStringLiteral("00012")), u"0,00");
    EXPECT_EQ(paid(QStringLiteral("00013")), u"500,00");

    // 00012 open for editing elsewhere: no pairing, nothing changes.
    const QString lock12 = TZamek::documentId(QStringLiteral("001"), QStringLiteral("VFA"), QStringLiteral("00012"));
    ASSERT_TRUE(other.TakeLock(lock12, QStringLiteral("2"), 30));
    dialogs_.clear();
    EXPECT_FALSE(pick("VFA", "00012"));
    EXPECT_FALSE(dialogs_.texts().isEmpty());
    EXPECT_EQ(row.field(u"SYMBOL"_qs).trimmed(), u"VFA-00013");
    // The refused pick leaves the row in Edit; it is cancelled before the next scenario.
    row.cancel();
    other.ReleaseAll();
    // Opened for editing between the pick and the save: the save writes nothing into it and
    // stores nothing at all.
    row.edit();
    // If the save went through, this counter-account would be written back into the invoice's
    // UCET; the check at the end proves it was not.
    row.setField(QStringLiteral("PROTIUCET"), QStringLiteral("55"));
    ASSERT_TRUE(pick("VFA", "00012"));
    // The pick left a write-back into the document pending; the lock taken next makes the save
    // refuse it.
    ASSERT_TRUE(held.toDocument());
    ASSERT_TRUE(other.TakeLock(lock12, QStringLiteral("2"), 30));
    const auto refused = save();
    ASSERT_TRUE(refused);
    EXPECT_TRUE(refused->startsWith(u"Doklad VFA-00012 je právě otevřen k úpravám"_qs)) << refused->toStdString();
    // The row stays in Edit, so the user can still save again or cancel.
    EXPECT_EQ(row.state(), db::DatasetState::Edit);
    row.cancel();
    other.ReleaseAll();
    EXPECT_EQ(line(QStringLiteral("1/0001"), QStringLiteral("A/0100")), u"VFA-00013||500,00");
    EXPECT_EQ(paid(QStringLiteral("00012")), u"0,00");
    EXPECT_EQ(count(QStringLiteral("select count(*) from DOKLADY where UCET = '55'")), 0);

    // Re-paired to a proforma, the line is saved: 00013 is unpaid again.
    exec(QStringLiteral("insert into DOKLADY (STRED, DOKLAD_TYP, CISLO_DOKLADU, ROK, DATUM_DPH, CELKEMKC, UHRAZENO_KC, "
                        "KOMPLETNE_UHRAZENO) values ('001', 'PRO', '00005', 2024, '2024-01-02', 700, 0, 'F')"));
    // The proforma's total, 700, becomes the line's amount, and 00013 loses its 500.
    ASSERT_TRUE(pick("PRO", "00005"));
    EXPECT_TRUE(held.empty()) << "nothing is written back into a proforma";
    EXPECT_FALSE(save());
    EXPECT_EQ(line(QStringLiteral("1/0001"), QStringLiteral("A/0100")), u"PRO-00005||700,00");
    EXPECT_EQ(paid(QStringLiteral("00013")), u"0,00");
    EXPECT_EQ(count(QStringLiteral("select count(*) from DOKLADY where DOKLAD_TYP = 'PRO' and UHRAZENO_KC = 700")), 1);

    // A bank code longer than the address book's column is not cut into another code.
    exec(QStringLiteral("insert into ADRESAR (ID, STRED, UCET, KOD_BANKY) values ('F1', '001', '1', '0100')"));
    exec(QStringLiteral("update DOKLADY set FIRMA_ID = 'F1' where CISLO_DOKLADU = '00012'"));
    row.edit();
    row.setField(QStringLiteral("PROTIUCET"), QStringLiteral("77"));
    // A five-digit bank code.
    row.setField(QStringLiteral("PROTIBANKA"), QStringLiteral("12345"));
    dialogs_.clear();
    ASSERT_TRUE(pick("VFA", "00012"));
    EXPECT_TRUE(dialogs_.texts().value(0).contains(u"Kód banky 12345"_qs)) << dialogs_.texts().join(u'|').toStdString();
    // The pick does not write anything into the address book yet.
    EXPECT_EQ(count(QStringLiteral("select count(*) from ADRESAR where ID = 'F1' and UCET = '1'")), 1);
    EXPECT_FALSE(save());
    // The account is written back, but the bank code stays 0100 instead of being cut from 12345.
    EXPECT_EQ(count(QStringLiteral("select count(*) from ADRESAR where ID = 'F1' and UCET = '77' and KOD_BANKY = '0100'")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from DOKLADY where CISLO_DOKLADU = '00012' and UCET = '77'")), 1);
}

// A save that fails after the new line's insert (another workstation holds the invoice's
// row) takes the insert back with it: the line is new again, as paired, and its next save
// stores it.
TEST_F(BankBookTest, AFailedSaveOfAPairedLineLeavesItNewToBeSavedAgain) {
    invoice(QStringLiteral("00012"), QStringLiteral("1210"));
    // No locks are passed, so only the database's own row lock can stop the save.
    BankPairing pairing({&firm(), tx_.get(), nullptr, QStringLiteral("1"), QStringLiteral("001"), &dialogs_});
    const auto invoice12 = pairing.document(QStringLiteral("VFA"), QStringLiteral("00012"));
    ASSERT_TRUE(invoice12);
    db::Dataset row(firm(), *tx_);
    newLine(row, Decimal(100));
    BankPairing::WriteBack held;
    ASSERT_TRUE(pairing.sparuj(row, *invoice12, [](const QStringList&) { return false; }, held));

    OtherWorkstation other(dbs().firmParams());
    // The other connection holds an uncommitted update of the invoice's row, so the save's write
    // to that row fails with db::Error.
    other.hold(QStringLiteral("update DOKLADY set UHRAZENO_KC = UHRAZENO_KC where CISLO_DOKLADU = '00012'"));
    EXPECT_THROW(pairing.save(row, {}, held), db::Error);
    // The insert is taken back together with the failed write: the row is in Insert again, still
    // paired, and BANKA has no 1/0002.
    EXPECT_EQ(row.state(), db::DatasetState::Insert);
    EXPECT_EQ(row.field(QStringLiteral("SYMBOL")).trimmed(), u"VFA-00012");
    EXPECT_EQ(line(QStringLiteral("1/0002"), QStringLiteral("A/0100")), u"missing");
    other.letGo();

    // Once the other connection lets go, the same save stores the line, keeping its own amount of
    // 100.
    EXPECT_FALSE(pairing.save(row, {}, held));
    EXPECT_EQ(line(QStringLiteral("1/0002"), QStringLiteral("A/0100")), u"VFA-00012||100,00");
    EXPECT_EQ(paid(QStringLiteral("00012")), u"100,00");
}

// The invoice a new line names was deleted or renumbered on another workstation after the
// user picked it: neither the pairing nor the line's save stores the line under the number
// the invoice no longer has; each says why.
TEST_F(BankBookTest, ALineNamingAnInvoiceDeletedOrRenumberedElsewhereIsNotStored) {
    const struct {
        const char* name;
        const char* change;
        bool pairing;  // else the line is saved with the symbol typed
    } cases[] = {
        {"pairing, deleted", "delete from DOKLADY where CISLO_DOKLADU = '00012'", true},
        {"pairing, renumbered", "update DOKLADY set CISLO_DOKLADU = '00077' where CISLO_DOKLADU = '00012'", true},
        {"save, deleted", "delete from DOKLADY where CISLO_DOKLADU = '00012'", false},
        {"save, renumbered", "update DOKLADY set CISLO_DOKLADU = '00077' where CISLO_DOKLADU = '00012'", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty book and a fresh invoice 00012.
        exec(QStringLiteral("delete from BANKA"));
        exec(QStringLiteral("delete from DOKLADY"));
        invoice(QStringLiteral("00012"), QStringLiteral("1210"));
        tx_->commitRetaining();
        BankPairing pairing({&firm(), tx_.get(), nullptr, QStringLiteral("1"), QStringLiteral("001"), &dialogs_});
        // The invoice is looked up before the other workstation commits its change, so the pick
        // still finds it.
        const auto invoice12 = pairing.document(QStringLiteral("VFA"), QStringLiteral("00012"));
        ASSERT_TRUE(invoice12);
        db::Dataset row(firm(), *tx_);
        newLine(row, Decimal(1210));
        if (!c.pairing) row.setField(QStringLiteral("SYMBOL"), QStringLiteral("VFA-00012"));
        // Committed on another connection, so the test's transaction only sees it when the save
        // reads the invoice again.
        OtherWorkstation(dbs().firmParams()).write(QString::fromLatin1(c.change));
        dialogs_.clear();
        // The pick only fills the line; its save finds the invoice gone.
        BankPairing::WriteBack held;
        if (c.pairing)
            ASSERT_TRUE(pairing.sparuj(row, *invoice12, [](const QStringList&) { return false; }, held));
        const auto refused =
            c.pairing ? pairing.save(row, {}, held) : BankBook(firm(), *tx_).saveLine(row, {});
        ASSERT_TRUE(refused);
        EXPECT_TRUE(refused->contains(u"Doklad VFA-00012 neexistuje"_qs)) << refused->toStdString();
        tx_->commitRetaining();
        EXPECT_EQ(line(QStringLiteral("1/0002"), QStringLiteral("A/0100")), u"missing");
        // The refused row is left in Insert and is cancelled before the next case.
        row.cancel();
    }
}

TEST_F(BankBookTest, TransferIntoJdenikUsesTheJournalNumberAndTheFlagsFollowTheJournals) {
    exec(QStringLiteral("delete from JPOHYBY where ID = 'BV'"));
    // Movement BV of type B, which PrenosDoJDENIK takes as its movement argument.
    exec(QStringLiteral("insert into JPOHYBY (ID, NAZEV, TYP) values ('BV', 'Banka', 'B')"));
    exec(QStringLiteral("delete from JKONTO where ID = 'NAJ'"));
    // Entry type NAJ with KOEF_VREZIE 100, which the first line names in PREDKONTACE.
    exec(QStringLiteral("insert into JKONTO (ID, NAZEV, PP, KOEF_VREZIE) values ('NAJ', 'Nájem', 'F', 100)"));
    // A line of -300 with entry type NAJ; its ZAUCTOVANO2 is 'T' although DENIK holds nothing for
    // it.
    exec(QStringLiteral("insert into BANKA (NAS_UCET, ID, MENA, DATUM, CASTKA, PROTIUCET_NAZEV, POPIS1, POPIS2, STRED, "
                        "PREDKONTACE, ZAUCTOVANO, ZAUCTOVANO2) values ('A/0100', '5/0001', 'CZK', '2024-01-05', -300, "
                        "'Dodavatel', ' nájem', 'leden', '001', 'NAJ', 'F', 'T')"));
    // A line with neither a template nor a symbol, so its journal row could not pass the row's own
    // check.
    exec(QStringLiteral("insert into BANKA (NAS_UCET, ID, MENA, DATUM, CASTKA, STRED, ZAUCTOVANO, ZAUCTOVANO2) "
                        "values ('A/0100', '5/0002', 'CZK', '2024-01-06', 200, '001', 'F', 'F')"));
    tx_->commitRetaining();
    BankBook book(firm(), *tx_);
    BankPosting::Env env;
    env.firm = &firm();
    env.tx = tx_.get();
    env.dialogs = &dialogs_;
    env.stred = QStringLiteral("001");
    BankPosting posting(env);
    const QList<std::pair<QString, QString>> keys = {{QStringLiteral("A/0100"), QStringLiteral("5/0001")}};
    EXPECT_EQ(posting.PrenosDoJDENIK(keys, QStringLiteral("BV")).preneseno, 1);
    // The second transfer of the same key finds B-5/0001 already in JDENIK and skips it.
    const BankPosting::Transfer again = posting.PrenosDoJDENIK(keys, QStringLiteral("BV"));
    EXPECT_EQ(again.preneseno, 0);
    EXPECT_EQ(again.preskoceno, 1) << "a line in JDENIK is not transferred twice";
    // A line without an entry type would make a row its own check refuses: it is left out, named.
    const BankPosting::Transfer untyped =
        posting.PrenosDoJDENIK({{QStringLiteral("A/0100"), QStringLiteral("5/0002")}}, QStringLiteral("BV"));
    EXPECT_EQ(untyped.preneseno, 0);
    EXPECT_EQ(untyped.chybne, QStringList{u"5/0002: U záznamu není uvedena ani PREDKONTACE ani SYMBOL (DOKLAD)"_qs});
    // Nothing is said to be transferred when every line was skipped; the skipped are counted.
    struct Said {
        BankPosting::Transfer r;
        const char* text;
    } said[] = {{{1, 0, {}}, "Přeneseno do JDENIK - řádků: 1"},
                {{2, 3, {}}, "Přeneseno do JDENIK - řádků: 2\rVynecháno (už jsou v JDENIK) - řádků: 3"},
                {again, "Do JDENIK nebylo nic přeneseno.\rVynecháno (už jsou v JDENIK) - řádků: 1"},
                {untyped, "Do JDENIK nebylo nic přeneseno.\rNepřeneseno (řádek deníku neprošel kontrolou) - "
                          "řádků: 1\r5/0002: U záznamu není uvedena ani PREDKONTACE ani SYMBOL (DOKLAD)"}};
    for (const Said& s : said) EXPECT_EQ(BankPosting::transferMessage(s.r), QString::fromUtf8(s.text));
    db::Query q(firm(), *tx_);
    q.setSql(QStringLiteral("select CISLO_DOKLADU, POPIS, PRIJEM, VYDEJ, B_VYDEJ, POHYB, KONTO, VREZIE from JDENIK"));
    q.execute();
    ASSERT_TRUE(q.next());
    // Journal rows are numbered "B-" plus the line ID, without the account.
    EXPECT_EQ(q.value(0).trimmed(), u"B-5/0001");
    // The counter-account name, POPIS1 and POPIS2 are joined with single spaces; the leading space
    // of " nájem" adds no second one.
    EXPECT_EQ(q.value(1).trimmed(), u"Dodavatel nájem leden");
    EXPECT_EQ(q.value(2).toDecimal(), Decimal());
    // A negative amount goes to VYDEJ as 300, with PRIJEM left at zero.
    EXPECT_EQ(q.value(3).toDecimal(), Decimal(300));
    EXPECT_EQ(q.value(4).toDecimal(), Decimal(300));
    EXPECT_EQ(q.value(5).trimmed(), u"BV");
    EXPECT_EQ(q.value(6).trimmed(), u"NAJ");
    EXPECT_EQ(q.value(7).toDecimal(), Decimal(300)) << "split by the entry type";
    EXPECT_FALSE(q.next());
    q.close();
    EXPECT_EQ(count(QStringLiteral("select count(*) from BANKA where ZAUCTOVANO = 'T'")), 1);

    // The flags from the journals: single entry from JDENIK, double entry from DENIK.
    exec(QStringLiteral("update BANKA set ZAUCTOVANO = 'T' where ID = '5/0002'"));
    book.ObnovitPriznak(true);
    EXPECT_EQ(count(QStringLiteral("select count(*) from BANKA where ZAUCTOVANO = 'T' and ID = '5/0001'")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from BANKA where ZAUCTOVANO = 'T'")), 1);
    // ObnovitPriznak(false) rebuilds ZAUCTOVANO2 from DENIK, which clears the 'T' 5/0001 was
    // inserted with.
    book.ObnovitPriznak(false);
    EXPECT_EQ(count(QStringLiteral("select count(*) from BANKA where ZAUCTOVANO2 = 'T'")), 0)
        << "5/0001 is in no DENIK";
}

TEST_F(BankBookTest, SplitRenumberAndBulkChangesEachWriteAllOrNothing) {
    // The row B-X2 makes line X2 count as posted.
    exec(QStringLiteral("insert into DENIK (AIC, DATUM, CISLO_DOKLADU, UCET_MD, UCET_DAL, CASTKA, STRED, DSTRED) "
                        "values (1, '2024-02-10', 'B-X2', '221.0000', '311.0000', 10, '001', '001')"));
    const struct {
        const char* id;
        const char* date;
        const char* amount;
        const char* homebanking;
    } lines[] = {{"X1", "2024-02-20", "1000", "300"},
                 {"X2", "2024-02-10", "-50", "200"},
                 {"X3", "2024-02-10", "70", "100"},
                 {"7/0003", "2024-03-01", "5", "999"}};
    // Three February lines and one in March whose ID 7/0003 already uses statement number 7.
    // ID_HOMEBANKING settles the order between lines of the same date.
    for (const auto& l : lines)
        exec(QStringLiteral("insert into BANKA (NAS_UCET, ID, MENA, DATUM, CASTKA, VS, ID_HOMEBANKING, STRED, ZAUCTOVANO, ZAUCTOVANO2) "
                            "values ('A/0100', '%1', 'CZK', '%2', %3, '55', '%4', '001', 'F', 'F')")
                 .arg(QLatin1String(l.id), QLatin1String(l.date), QLatin1String(l.amount), QLatin1String(l.homebanking)));
    tx_->commitRetaining();
    BankBook book(firm(), *tx_);
    const QString a = QStringLiteral("A/0100");

    // 1000 split into 700 kept and 300 off with VS 1; the parts may not be split again.
    EXPECT_FALSE(book.Oddel(a, QStringLiteral("X1"), Decimal(700), QStringLiteral("1")));
    EXPECT_EQ(line(QStringLiteral("X1~1"), a), u"||700,00");
    EXPECT_EQ(line(QStringLiteral("X1~2"), a), u"||300,00");
    EXPECT_EQ(count(QStringLiteral("select count(*) from BANKA where ID = 'X1~2' and VS = '1' and DATUM = '2024-02-20'")), 1);
    // A part of a split line cannot be split again.
    EXPECT_TRUE(book.Oddel(a, QStringLiteral("X1~1"), Decimal(100), QStringLiteral("1")));
    // A posted line is not split: its journal rows would stay under the old ID and pay twice.
    const auto posted = book.Oddel(a, QStringLiteral("X2"), Decimal(-20), QStringLiteral("1"));
    ASSERT_TRUE(posted);
    EXPECT_TRUE(posted->contains(u"X2 je zaúčtován"_qs)) << posted->toStdString();
    EXPECT_EQ(line(QStringLiteral("X2"), a), u"||-50,00");
    // An ID that would not fit with its suffix is refused whole.
    exec(QStringLiteral("insert into BANKA (NAS_UCET, ID, MENA, CASTKA) values ('A/0100', '%1', 'CZK', 9)")
             .arg(QString(26, u'L')));
    EXPECT_TRUE(book.Oddel(a, QString(26, u'L'), Decimal(1), QStringLiteral("1")));
    exec(QStringLiteral("delete from BANKA where ID = '%1'").arg(QString(26, u'L')));

    // February as statement 7: by date, then bank identification; the journal follows.
    EXPECT_TRUE(book.PreciselovatVypisy(QDate(2024, 2, 1), QDate(2024, 2, 29), a, QStringLiteral("7")))
        << "7/0003 belongs to a line outside February";
    // Neither a 7/ ID nor an ID starting with '*' is left behind.
    EXPECT_EQ(count(QStringLiteral("select count(*) from BANKA where ID starting with '7/' or ID starting with '*'")), 1)
        << "a refused renumbering changes nothing";
    // " 8 " is trimmed to 8. In February, 10 Feb ID_HOMEBANKING 100 (X3) becomes 8/0001, 10 Feb
    // 200 (X2) becomes 8/0002, and the two 20 Feb parts of X1 become 8/0003 and 8/0004.
    ASSERT_FALSE(book.PreciselovatVypisy(QDate(2024, 2, 1), QDate(2024, 2, 29), a, QStringLiteral(" 8 ")));
    db::Query q(firm(), *tx_);
    q.setSql(QStringLiteral("select ID, ID_HOMEBANKING from BANKA where NAS_UCET = 'A/0100' and ID starting with '8/' order by ID"));
    q.execute();
    QStringList got;
    while (q.next()) got << q.value(0).trimmed() + u'=' + q.value(1).trimmed();
    q.close();
    EXPECT_EQ(got, (QStringList{"8/0001=100", "8/0002=200", "8/0003=300", "8/0004=300"}));
    // The journal row B-X2 is renamed to B-8/0002 together with the line.
    EXPECT_EQ(count(QStringLiteral("select count(*) from DENIK where CISLO_DOKLADU = 'B-8/0002'")), 1);
    // A line whose proposal waits in the posting window keeps its number.
    exec(QStringLiteral("insert into POM_DENIK (ID_UZIVATEL, AIC, CISLO_DOKLADU, CASTKA) values ('ADMIN', 1, 'B-8/0003', 70)"));
    const auto waiting = book.PreciselovatVypisy(QDate(2024, 2, 1), QDate(2024, 2, 29), a, QStringLiteral("6"));
    ASSERT_TRUE(waiting);
    EXPECT_TRUE(waiting->contains(u"8/0003"_qs)) << waiting->toStdString();
    EXPECT_EQ(count(QStringLiteral("select count(*) from BANKA where ID starting with '6/'")), 0);
    exec(QStringLiteral("delete from POM_DENIK"));
    // Numbers another own account has are refused: journal rows name a line by its ID alone.
    exec(QStringLiteral("insert into BANKA (NAS_UCET, ID, MENA, CASTKA) values ('B/0100', '9/0002', 'CZK', 1)"));
    const auto shared = book.PreciselovatVypisy(QDate(2024, 2, 1), QDate(2024, 2, 29), a, QStringLiteral("9"));
    ASSERT_TRUE(shared);
    EXPECT_TRUE(shared->contains(u"B/0100"_qs)) << shared->toStdString();
    EXPECT_EQ(count(QStringLiteral("select count(*) from BANKA where NAS_UCET = 'A/0100' and ID starting with '9/'")), 0);

    // Bulk: the debit template only for the debit line; the centre for both.
    BankBook::BulkChange c;
    // predkontaceDt applies only to lines with a negative amount, which here is 8/0002 (X2, -50).
    // 8/0001 (X3, 70) keeps a null template.
    c.predkontaceDt = QStringLiteral("PK9");
    c.stred = QStringLiteral("002");
    EXPECT_EQ(book.HromadneZmeny({{a, QStringLiteral("8/0001")}, {a, QStringLiteral("8/0002")}}, c), 2);
    // Setting the template also sets ZPRACOVANI to "OK".
    EXPECT_EQ(count(QStringLiteral("select count(*) from BANKA where PREDKONTACE = 'PK9' and ZPRACOVANI = 'OK' and ID = '8/0002'")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from BANKA where PREDKONTACE is null and ID = '8/0001'")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from BANKA where STRED = '002'")), 2);
    // A centre too long for its column fails the whole change.
    c = {};
    c.zauctovano = true;
    c.stred = QString(20, u'S');
    EXPECT_THROW(book.HromadneZmeny({{a, QStringLiteral("8/0001")}, {a, QStringLiteral("8/0002")}}, c), db::Error);
    // The error rolls back the flag change as well, so no line is 'T'.
    EXPECT_EQ(count(QStringLiteral("select count(*) from BANKA where ZAUCTOVANO = 'T'")), 0);
}

TEST_F(BankBookTest, ControlTotalsAndTypedLineIds) {
    // Spaces are dropped and the part after the slash is padded to four digits; an ID without a
    // slash is left as it is.
    EXPECT_EQ(Tzaz_banka::doplnId(QStringLiteral("12/13")), u"12/0013");
    EXPECT_EQ(Tzaz_banka::doplnId(QStringLiteral(" 5 / 7")), u"5/0007");
    EXPECT_EQ(Tzaz_banka::doplnId(QStringLiteral("B12")), u"B12");
    // 100 is the one credit. -25,05 and 0 make the two debits, so a zero amount counts as a debit.
    // The sum is 74,95 over 3 lines, each part separated by \r.
    EXPECT_EQ(BankBook::kontrolniSoucty({Decimal(100), Decimal::fromScaled(-2505, 2), Decimal(0)}),
              QStringLiteral("Kontrolní součty \r\rCREDIT (+) obraty [pocet] = 100,00  [1]\rDEBET (-) obraty "
                             "[pocet] = -25,05  [2]\r\rSoučet [pocet] = 74,95  [3]"));
}

TEST_F(BankBookTest, FioApiReadsThePeriodFromTheBankAndNeverShowsItsToken) {
    QFile csv(SharedTestData(QStringLiteral("bank-statements/fio-csv/fio_apidoc_example.csv")));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QByteArray body = csv.readAll();
    // Without a token of its own the firm gets a default token.
    EXPECT_EQ(FioApi::token(counters_), u"QWMPZ4") << "the firm's token until it sets its own";
    {
        LocalHttpServer server(body);
        const QString base = QStringLiteral("http://127.0.0.1:%1/v1/rest").arg(server.port());
        QString error;
        // The token "a/b c" goes into the request path percent-encoded, and the dates go in as ISO
        // dates.
        const auto text = FioApi::NactiFioAPI(base, QStringLiteral("a/b c"), QDate(2024, 1, 1), QDate(2024, 1, 31), error);
        ASSERT_TRUE(text) << error.toStdString();
        EXPECT_EQ(*text, body);
        EXPECT_EQ(server.requestLine(), "GET /v1/rest/periods/a%2Fb%20c/2024-01-01/2024-01-31/transactions.csv HTTP/1.1");
    }
    {
        // The server answers with status 409; the error text must name neither the token nor its
        // value.
        LocalHttpServer refusing(QByteArray("no"), 409);
        QString error;
        EXPECT_FALSE(FioApi::NactiFioAPI(QStringLiteral("http://127.0.0.1:%1").arg(refusing.port()),
                                         QStringLiteral("SECRET77"), QDate(2024, 1, 1), QDate(2024, 1, 2), error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_FALSE(error.contains(QStringLiteral("SECRET77"))) << error.toStdString();
    }
    // A remote address without https is refused, the token not named either.
    QString error;
    // A remote address over plain http is refused before anything is sent.
    EXPECT_FALSE(FioApi::NactiFioAPI(QStringLiteral("http://example.cz/rest"), QStringLiteral("SECRET77"),
                                     QDate(2024, 1, 1), QDate(2024, 1, 2), error));
    EXPECT_FALSE(error.contains(QStringLiteral("SECRET77"))) << error.toStdString();

    // Through the wizard: what the bank sent is decoded as FIO CSV; a failed download decodes
    // nothing, whatever was read before.
    BankStatementWizard wizard(dialogs_);
    LocalHttpServer server(body);
    // setFioDownload replaces the download the wizard uses with one that calls the local server.
    wizard.setFioDownload([&](const QDate& from, const QDate& to, QString& e) {
        return FioApi::NactiFioAPI(QStringLiteral("http://127.0.0.1:%1").arg(server.port()),
                                   QStringLiteral("T"), from, to, e);
    });
    QString none;
    BankStatementWizard::Shown shown = wizard.otevri(QStringLiteral("FIO API"), none);
    EXPECT_TRUE(shown.prenos) << wizard.vypisy().protokol().join(u'\n').toStdString();
    EXPECT_FALSE(wizard.vypisy().polozky().empty());
    // A failed download clears the items read by the previous run, so nothing from it can be
    // transferred.
    wizard.setFioDownload([](const QDate&, const QDate&, QString& e) -> std::optional<QByteArray> {
        e = QStringLiteral("offline");
        return std::nullopt;
    });
    shown = wizard.otevri(QStringLiteral("FIO API"), none);
    EXPECT_FALSE(shown.prenos);
    EXPECT_TRUE(wizard.vypisy().polozky().empty());
    EXPECT_EQ(shown.vysledek, u"Neplatný import - počet záznamů 0");
}

// A whole date typed over the range's shown one is the range; a range field that holds no
// date is named before anything is opened.
TEST_F(BankBookTest, WizardTakesTheRangeAsTyped) {
    TFPruvodceVypisy wizard(dialogs_);
    wizard.DateTimePicker1->selectAll();
    // Typing over the selected date sets datumOd as soon as the text is a whole date.
    QTest::keyClicks(wizard.DateTimePicker1, QStringLiteral("01.01.2026"));
    EXPECT_EQ(wizard.wizard().datumOd, QDate(2026, 1, 1));
    wizard.DateTimePicker2->selectAll();
    // Spaces after the dots are accepted.
    QTest::keyClicks(wizard.DateTimePicker2, QStringLiteral("31. 1. 2026"));
    EXPECT_EQ(wizard.wizard().datumDo, QDate(2026, 1, 31));
    // 31 February is not a date; the check runs when Button1Click opens the file.
    wizard.DateTimePicker2->setText(QStringLiteral("31.02.2026"));
    dialogs_.clear();
    wizard.Button1Click();
    EXPECT_EQ(dialogs_.texts(),
              QStringList{QStringLiteral("\"31.02.2026\" v poli \"do data\" není platné datum.")});
    // The field that is no date leaves datumDo at the last valid date.
    EXPECT_EQ(wizard.wizard().datumDo, QDate(2026, 1, 31));
}

TEST_F(BankBookTest, WizardFiltersFilesAndCodePages) {
    BankStatementWizard wizard(dialogs_);
    // By default the range runs from 30 days ago to today.
    EXPECT_EQ(wizard.datumDo, QDate::currentDate());
    EXPECT_EQ(wizard.datumOd, QDate::currentDate().addDays(-30));
    EXPECT_EQ(BankStatementWizard::filtry().size(), 12);
    QString name;
    dialogs_.clear();
    // changed stays false when nothing could be opened: no name, a missing file, or a format
    // without a reader.
    EXPECT_FALSE(wizard.otevri(QStringLiteral("FIO | GPC"), name).changed);
    EXPECT_EQ(dialogs_.texts().value(0), u"Není uveden importní soubor");
    name = dir_.filePath(QStringLiteral("missing.gpc"));
    EXPECT_FALSE(wizard.otevri(QStringLiteral("FIO | GPC"), name).changed);
    EXPECT_EQ(dialogs_.texts().value(1), u"Specifikovaný soubor neexistuje");
    // A format without a reader leaves everything as it was.
    name = statementFile();
    EXPECT_FALSE(wizard.otevri(QStringLiteral("KB XML | XML"), name).changed);
    // The code page that reads the names as Czech letters.
    const QString czech = QStringLiteral("Příliš žluťoučký kůň");
    // navrhniKodovani proposes the code page under which the bytes read as Czech letters.
    EXPECT_EQ(BankStatementWizard::navrhniKodovani(TextCodec::encode(czech, CodePage::Windows1250)), CodePage::Windows1250);
    EXPECT_EQ(BankStatementWizard::navrhniKodovani(TextCodec::encode(czech, CodePage::Latin2)), CodePage::Latin2);
}

// The range of dates (the last 30 days by default) also filters the statement: the result
// says how many of its lines the range leaves out and of which dates, again as it changes.
TEST_F(BankBookTest, TheWizardSaysWhatTheRangeOfDatesLeavesOut) {
    TFPruvodceVypisy wizard(dialogs_);
    wizard.ComboBox1->setCurrentText(QStringLiteral("FIO | GPC"));
    wizard.FilenameEdit1->setText(statementFile());
    wizard.Button1Click();
    // The default range is relative to today, so the expected text is built from today's date.
    const QString today = QDate::currentDate().toString(QStringLiteral("d.M.yyyy"));
    const QString monthAgo = QDate::currentDate().addDays(-30).toString(QStringLiteral("d.M.yyyy"));
    EXPECT_EQ(wizard.lab_vysledek->text(),
              u"Import OK - počet záznamů 2, mimo rozsah dat "_qs + monthAgo + u" - "_qs + today +
                  u": 2 (5.1.2024), ty se nenaimportují"_qs);
    wizard.DateTimePicker1->setDate(QDate(2024, 1, 5));
    // A range of just 5.1.2024 takes in both lines, and the note about the range disappears.
    wizard.DateTimePicker2->setDate(QDate(2024, 1, 5));
    EXPECT_EQ(wizard.lab_vysledek->text(), u"Import OK - počet záznamů 2"_qs);
    // An inverted range (6.1 to 5.1) is shown as given and leaves out both lines.
    wizard.DateTimePicker1->setDate(QDate(2024, 1, 6));
    EXPECT_EQ(wizard.lab_vysledek->text(),
              u"Import OK - počet záznamů 2, mimo rozsah dat 6.1.2024 - 5.1.2024: 2 (5.1.2024), "
              u"ty se nenaimportují"_qs);
}

TEST_F(BankBookTest, TheFunctionsOfTheBankBookWorkFromItsMenu) {
    // Q1 pays 1000 on 3 April and Q2 -40 on 1 April; ID_HOMEBANKING 2 and 1 order them the same
    // way their dates do.
    exec(QStringLiteral("insert into BANKA (NAS_UCET, ID, MENA, DATUM, CASTKA, ID_HOMEBANKING, STRED, ZAUCTOVANO, ZAUCTOVANO2) "
                        "values ('A/0100', 'Q1', 'CZK', '2024-04-03', 1000, '2', '001', 'F', 'F')"));
    exec(QStringLiteral("insert into BANKA (NAS_UCET, ID, MENA, DATUM, CASTKA, ID_HOMEBANKING, STRED, ZAUCTOVANO, ZAUCTOVANO2) "
                        "values ('A/0100', 'Q2', 'CZK', '2024-04-01', -40, '1', '001', 'F', 'F')"));
    tx_->commitRetaining();
    RegisterMoneyWindows(*opener_);
    Tdp_banka2* w = openBank("mnu_banka1");
    ASSERT_NE(w, nullptr);
    // Rows are found by ID; -1 if the list does not show the line.
    auto rowOf = [&](const QString& id) {
        for (int r = 0; r < w->logic().model().rowCount(); ++r)
            if (w->logic().model().value(r, QStringLiteral("ID")).trimmed() == id) return r;
        return -1;
    };

    // Control totals of the current line.
    w->setCurrentRow(rowOf(QStringLiteral("Q1")));
    dialogs_.clear();
    function(*w, "Pepoetmodeoznaench1")->trigger();
    // The totals use a space as the thousands separator.
    EXPECT_TRUE(dialogs_.texts().value(0).contains(QStringLiteral("CREDIT (+) obraty [pocet] = 1 000,00  [1]")));

    // Split 1000: keep 600, VS 77 for the rest.
    w->askSplit = [](const Decimal& castka) -> std::optional<std::pair<Decimal, QString>> {
        EXPECT_EQ(castka, Decimal(1000));
        return std::pair{Decimal(600), QStringLiteral("77")};
    };
    function(*w, "Oddlenuritstkyzdokladu1")->trigger();
    EXPECT_EQ(line(QStringLiteral("Q1~1"), QStringLiteral("A/0100")), u"||600,00");
    EXPECT_EQ(line(QStringLiteral("Q1~2"), QStringLiteral("A/0100")), u"||400,00");
    ASSERT_GE(rowOf(QStringLiteral("Q1~1")), 0) << "the list shows the parts";
    w->setCurrentRow(rowOf(QStringLiteral("Q1~1")));
    dialogs_.clear();
    function(*w, "Oddlenuritstkyzdokladu1")->trigger();
    // The part is refused with a message and no question is asked.
    EXPECT_EQ(dialogs_.texts().value(0), u"Z jednou oddělené položky již oddělovat nelze !");

    // The dialog names an amount that is no number and stays open; a number sets the other.
    T_DBankaOddeleniCastky d(Decimal(1000));
    d.oddelit->setFocus();
    d.oddelit->selectAll();
    // Text that is no amount leaves the other field at its last value of 1000,00.
    QTest::keyClicks(d.oddelit, QStringLiteral("x3"));
    EXPECT_EQ(d.ponechat->text(), u"1000,00");
    dialogs_.clear();
    d.accept();
    // accept() refuses the input and keeps the dialog open.
    EXPECT_NE(d.result(), QDialog::Accepted);
    EXPECT_EQ(dialogs_.texts().value(0), u"\"x3\" není platná částka");
    d.oddelit->selectAll();
    QTest::keyClicks(d.oddelit, QStringLiteral("300"));
    d.accept();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    // Splitting off 300 from 1000 leaves 700 to keep.
    EXPECT_EQ(d.ponechatCastku(), Decimal(700));

    // April renumbered as statement 4 from the current line's month.
    w->askText = [](const QString&, const QString& prompt, const QString&) -> std::optional<QString> {
        EXPECT_EQ(prompt, u"Vložte pořadové číslo výpisu za celou firmu");
        return QStringLiteral("4");
    };
    function(*w, "Peslovattentomsc1")->trigger();
    // The April lines in date order: Q2 (1 April) becomes 4/0001 with its -40, and the two parts
    // of Q1 (3 April) become 4/0002 and 4/0003.
    EXPECT_EQ(count(QStringLiteral("select count(*) from BANKA where ID in ('4/0001', '4/0002', '4/0003')")), 3);
    EXPECT_EQ(count(QStringLiteral("select count(*) from BANKA where ID = '4/0001' and CASTKA = -40")), 1);

    // Bulk change of the marked line, named on the status line, then the transfer into JDENIK
    // and the flags back.
    w->setCurrentRow(rowOf(QStringLiteral("4/0001")));
    // The bulk change works on the marked rows, so the row is selected as well as made current.
    w->grid()->selectionModel()->select(w->logic().model().index(rowOf(QStringLiteral("4/0001")), 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    w->askBulkChange = []() -> std::optional<BankBook::BulkChange> {
        BankBook::BulkChange c;
        c.zpracovani = QStringLiteral("ručně");
        return c;
    };
    {
        // While the link exists it records the texts the window puts on the status line.
        RecordingMainWindowLink link;
        function(*w, "Hromadnzmnyvdatabzi1")->trigger();
        EXPECT_EQ(link.statuses, QStringList{QStringLiteral("Provedeny hromadné změny u dokladu 4/0001")});
    }
    w->grid()->clearSelection();
    EXPECT_EQ(count(QStringLiteral("select count(*) from BANKA where ZPRACOVANI = 'ručně'")), 1);
    // The line's entry type goes into the journal row with it.
    exec(QStringLiteral("delete from JPOHYBY where ID = 'BV'"));
    exec(QStringLiteral("insert into JPOHYBY (ID, NAZEV, TYP) values ('BV', 'Banka', 'B')"));
    exec(QStringLiteral("delete from JKONTO where ID = 'NAJ'"));
    exec(QStringLiteral("insert into JKONTO (ID, NAZEV, PP, KOEF_VREZIE) values ('NAJ', 'Nájem', 'F', 100)"));
    exec(QStringLiteral("update BANKA set PREDKONTACE = 'NAJ' where ID = '4/0001'"));
    tx_->commitRetaining();
    w->setCurrentRow(rowOf(QStringLiteral("4/0001")));
    // askMovementType answers the question about the journal movement with BV.
    w->askMovementType = [] { return QStringLiteral("BV"); };
    dialogs_.clear();
    function(*w, "PenosoznaenchdkdoJDENIK1")->trigger();
    EXPECT_EQ(count(QStringLiteral("select count(*) from JDENIK where CISLO_DOKLADU = 'B-4/0001' and KONTO = 'NAJ'")), 1)
        << dialogs_.texts().join(u'|').toStdString();
    // The flags are cleared by hand, so only the function below can set 4/0001's back.
    exec(QStringLiteral("update BANKA set ZAUCTOVANO = 'F'"));
    tx_->commitRetaining();
    dialogs_.clear();
    function(*w, "ObnovitpznakZATOVNO1")->trigger();
    EXPECT_EQ(dialogs_.texts().value(0), u"Hotovo - příznak \"ZAÚČTOVÁNO\" obnoven");
    EXPECT_EQ(count(QStringLiteral("select count(*) from BANKA where ZAUCTOVANO = 'T' and ID = '4/0001'")), 1);

    // Deleting a paired line takes its payment back in the same unit of work.
    invoice(QStringLiteral("00031"), QStringLiteral("400"));
    exec(QStringLiteral("insert into BANKA (NAS_UCET, ID, MENA, DATUM, CASTKA, SYMBOL, STRED, ZPRACOVANI) "
                        "values ('A/0100', 'Q9', 'CZK', '2024-04-05', 400, 'VFA-00031', '001', 'OK')"));
    // Pays 400 to VFA-00031 for the line inserted directly into BANKA.
    DocumentPaymentState(firm(), *tx_, DocumentPaymentState::Books::DoubleEntry)
        .updateSymbols(QStringLiteral("001"), {QStringLiteral("VFA-00031")});
    tx_->commitRetaining();
    ASSERT_EQ(paid(QStringLiteral("00031")), u"400,00");
    // The list is reloaded so it shows Q9.
    w->logic().open();
    w->setCurrentRow(rowOf(QStringLiteral("Q9")));
    // Answers yes when the window asks to confirm the delete.
    dialogs_.answer(DialogButton::Yes);
    w->bt_zrusitClick();
    EXPECT_EQ(count(QStringLiteral("select count(*) from BANKA where ID = 'Q9'")), 0);
    EXPECT_EQ(paid(QStringLiteral("00031")), u"0,00");
}

TEST_F(BankBookTest, TheLineWindowRefusesAMissingDateAmountOrTemplate) {
    exec(QStringLiteral("insert into BANKA (NAS_UCET, ID, MENA, DATUM, CASTKA, STRED) values ('A/0100', 'R1', 'CZK', '2024-04-03', 10, '001')"));
    tx_->commitRetaining();
    const struct {
        const char* name;
        const char* field;
        // A null value empties the field, as a user clearing the control would.
        db::Value value;
        // An empty message means the line must save without any message.
        const char* message;  // empty: saved
    } cases[] = {
        {"no date", "DATUM", db::Value::null(), "Datum musí být vyplněn"},
        {"no amount", "CASTKA", db::Value::null(), "Částka musí být vyplněna"},
        {"unknown template", "PREDKONTACE", db::Value(QStringLiteral("NIC")), "Předkontace musí exitovat"},
        {"sound line", "VS", db::Value(QStringLiteral("5")), ""},
    };
    for (const auto& c : cases) {
        Tzaz_banka record;
        db::Dataset row(firm(), *tx_);
        row.setSelectSql(QStringLiteral("select * from BANKA where NAS_UCET = 'A/0100' and ID = 'R1'"));
        row.setUpdateSql(db::UpdateSql::forTable(firm(), QStringLiteral("BANKA"), {QStringLiteral("NAS_UCET"), QStringLiteral("ID")}));
        row.open();
        row.edit();
        row.setField(QString::fromLatin1(c.field), c.value);
        record.setDataset(&row);
        // The controls are loaded from the changed row, so the window checks the value set above.
        record.loadFields();
        dialogs_.clear();
        record.bt_okClick();
        EXPECT_EQ(dialogs_.texts().value(0), QString::fromUtf8(c.message)) << c.name;
        // A case with an empty message must close the window as accepted; any message keeps it
        // open.
        EXPECT_EQ(record.result() == QDialog::Accepted, *c.message == 0) << c.name;
        record.setDataset(nullptr);
        // A refused save leaves the row in Edit; it is cancelled so the next case opens it again.
        if (row.state() != db::DatasetState::Browse) row.cancel();
    }
}

// The firm's account with its bank code is taken whole, as long as a Czech account gets.
TEST_F(BankBookTest, TheFirmsOwnAccountIsStoredWhole) {
    TestDatabases::exec(system(),
                        {QStringLiteral("update FIRMY set UCET_CISLO = '123456-1234567890', "
                                        "KOD_BANKY = '0100', MENA1 = 'CZK' where ID = 'DEMO'")});
    // Restores the global program state and DM1 when the test ends.
    struct Restore {
        takt_program state = Akt_program;
        TDM1* dm = DM1;
        ~Restore() {
            Akt_program = state;
            DM1 = dm;
        }
    } restore;
    // The own-account function reads the firm's accounts through the global DM1, so a TDM1
    // connected to the system database is installed there for this test.
    TDM1 dm;
    dm.Database_system.connect({system().path(), TestDatabases::user(), QString()});
    dm.startSystemTransaction();
    DM1 = &dm;
    Akt_program.firma = QStringLiteral("DEMO");
    RegisterMoneyWindows(*opener_);
    Tdp_banka2* w = openBank("mnu_banka1");
    ASSERT_NE(w, nullptr);
    Tzaz_banka* r = w->record();
    // bt_dalsiClick opens the line window modally. The zero-delay timer queued just before it runs
    // inside the window's event loop, fills the line and saves it, after which bt_dalsiClick
    // returns.
    QTimer::singleShot(0, r, [&] {
        // NasUcet(1) takes the firm's first account with its bank code, all 22 characters.
        r->NasUcet(1);
        EXPECT_EQ(r->value(QStringLiteral("NAS_UCET")), u"123456-1234567890/0100");
        r->setValue(QStringLiteral("ID"), QStringLiteral("1/0001"));
        r->setValue(QStringLiteral("DATUM"), QStringLiteral("3.4.2024"));
        r->setValue(QStringLiteral("CASTKA"), QStringLiteral("15"));
        r->bt_okClick();
    });
    w->bt_dalsiClick();
    EXPECT_EQ(line(QStringLiteral("1/0001"), QStringLiteral("123456-1234567890/0100")), u"||15,00");
}

// A pick of any kind only fills the new line: closed without saving, nothing is stored and
// the document and the address book are as they were; saved, the line, its payment and the
// confirmed write-backs are stored together. A number the account or another own account
// already has is refused in Czech by the save.
TEST_F(BankBookTest, APickFillsTheLineAndOnlyItsSaveStoresItWithItsPayment) {
    exec(QStringLiteral("insert into BANKA (NAS_UCET, ID, MENA, DATUM, CASTKA, STRED) values "
                         "('A/0100', '5/0001', 'CZK', '2024-04-03', 10, '001')"));
    exec(QStringLiteral("insert into BANKA (NAS_UCET, ID, MENA, DATUM, CASTKA, STRED) values "
                         "('B/0300', '7/0001', 'CZK', '2024-04-03', 10, '001')"));
    // The address book entry the documents name through FIRMA_ID, so a confirmed pick can write
    // the counter-account back into it.
    exec(QStringLiteral("delete from ADRESAR where ID = 'BP1'"));
    exec(QStringLiteral("insert into ADRESAR (ID, STRED, UCET, KOD_BANKY) values ('BP1', '001', '1', '0100')"));
    for (const char* kind : {"VFA", "PFA", "DVF", "DPF", "PRO"})
        exec(QStringLiteral("insert into DOKLADY (STRED, DOKLAD_TYP, CISLO_DOKLADU, ROK, DATUM_DPH, CELKEMKC, "
                            "UHRAZENO_KC, KOMPLETNE_UHRAZENO, VS, NAZEV, UCET, BANKA, FIRMA_ID) values ('001', "
                            "'%1', '00006', 2024, '2024-01-02', 12100, 0, 'F', '6', 'Partner', '2900233333', "
                            "'2010', 'BP1')")
                 .arg(QLatin1String(kind)));
    tx_->commitRetaining();
    RegisterMoneyWindows(*opener_);
    Tdp_banka2* w = openBank("mnu_u2_banka");
    ASSERT_NE(w, nullptr);
    Tzaz_banka* r = w->record();
    // Each kind has exactly one document, so filtering by kind alone finds it.
    const auto docPaid = [&](const char* kind) {
        db::Query q(firm(), *tx_);
        q.setSql(QStringLiteral("select UHRAZENO_KC from DOKLADY where DOKLAD_TYP = :K"));
        q.setParam(QStringLiteral("K"), QString::fromLatin1(kind));
        q.execute();
        return q.next() ? q.value(0).toDecimal().toString(2) : QStringLiteral("missing");
    };
    // True once the counter-account 19/0800 the line is given has been written back into that
    // kind's document.
    const auto written = [&](const char* kind) {
        return count(QStringLiteral("select count(*) from DOKLADY where DOKLAD_TYP = '%1' and UCET = '19' and "
                                    "BANKA = '0800'")
                         .arg(QLatin1String(kind))) == 1;
    };
    const auto addressWritten = [&] {
        return count(QStringLiteral("select count(*) from ADRESAR where ID = 'BP1' and UCET = '19'")) == 1;
    };
    // Closing the window without saving asks whether to drop the changes; the answer is yes.
    dialogs_.answerTo(RecordWindowLogic::dropChangesText(), DialogButton::Yes);
    const struct {
        const char* kind;
        const char* amount;
        bool writesBack;
    } kinds[] = {{"VFA", "12100,00", true}, {"PFA", "-12100,00", true}, {"DVF", "-12100,00", true},
                 {"DPF", "12100,00", true}, {"PRO", "12100,00", false}};
    for (const auto& k : kinds) {
        const QString kind = QString::fromLatin1(k.kind);
        // Each kind is tried twice: first closed without saving, then saved.
        for (const bool save : {false, true}) {
            QStringList offered;
            QTimer::singleShot(0, r, [&] {
                r->vyberDoklad = [&](const QString& picked, QString& text) {
                    text = QStringLiteral("[F1]  Partner celkem = 12 100,00");
                    return picked == kind ? QStringLiteral("00006") : QString();
                };
                r->potvrdZapis = [&](const QStringList& rows) {
                    offered << rows;
                    return true;
                };
                r->setValue(QStringLiteral("NAS_UCET"), QStringLiteral("A/0100"));
                r->setValue(QStringLiteral("ID"), QStringLiteral("5/0005"));
                r->setValue(QStringLiteral("DATUM"), QStringLiteral("3.4.2024"));
                r->setValue(QStringLiteral("PROTIUCET"), QStringLiteral("19"));
                r->setValue(QStringLiteral("PROTIBANKA"), QStringLiteral("0800"));
                EXPECT_TRUE(r->Prirad(kind)) << k.kind;
                EXPECT_EQ(r->value(QStringLiteral("SYMBOL")), kind + u"-00006"_qs);
                // The pick has stored nothing yet.
                EXPECT_EQ(count(QStringLiteral("select count(*) from BANKA where ID = '5/0005'")), 0) << k.kind;
                if (save)
                    r->okButton()->click();
                else
                    r->closeButton()->click();
            });
            w->bt_dalsiClick();
            EXPECT_EQ(line(QStringLiteral("5/0005"), QStringLiteral("A/0100")),
                      save ? kind + u"-00006|OK|"_qs + QLatin1String(k.amount) : u"missing"_qs)
                << k.kind << save;
            EXPECT_EQ(docPaid(k.kind), save ? u"12100,00"_qs : u"0,00"_qs) << k.kind << save;
            EXPECT_EQ(written(k.kind), save && k.writesBack) << k.kind << save;
            EXPECT_EQ(addressWritten(), save && k.writesBack) << k.kind << save;
            // Rows are offered on both passes for every kind that writes back; only a save stores
            // them.
            EXPECT_EQ(offered.isEmpty(), !k.writesBack) << k.kind;
            // The line, the address and the documents are put back, so every pass starts the same.
            exec(QStringLiteral("delete from BANKA where ID = '5/0005'"));
            exec(QStringLiteral("update ADRESAR set UCET = '1' where ID = 'BP1'"));
            exec(QStringLiteral("update DOKLADY set UHRAZENO_KC = 0, UCET = '2900233333', BANKA = '2010'"));
            tx_->commitRetaining();
        }
    }

    // The number of a line the account has, or another own account has: said in Czech by the
    // save, which keeps the window open; nothing is stored.
    const struct {
        const char* id;
        const char* message;
    } taken[] = {{"5/0001", "Účet A/0100 již má řádek s číslem 5/0001 - zvolte jiné číslo řádku"},
                 {"7/0001", "Řádek s číslem 7/0001 již má účet B/0300 - zvolte jiné číslo řádku"}};
    for (const auto& t : taken) {
        QTimer::singleShot(0, r, [&] {
            r->vyberDoklad = [](const QString&, QString&) { return QStringLiteral("00006"); };
            r->potvrdZapis = [](const QStringList&) { return true; };
            r->setValue(QStringLiteral("NAS_UCET"), QStringLiteral("A/0100"));
            r->setValue(QStringLiteral("ID"), QString::fromLatin1(t.id));
            r->setValue(QStringLiteral("DATUM"), QStringLiteral("3.4.2024"));
            r->setValue(QStringLiteral("PROTIUCET"), QStringLiteral("19"));
            EXPECT_TRUE(r->Prirad(QStringLiteral("VFA")));
            dialogs_.clear();
            r->okButton()->click();
            // The save keeps the window open with the message, and nothing is stored.
            EXPECT_TRUE(r->isVisible()) << t.id;
            EXPECT_EQ(dialogs_.texts(), QStringList{QString::fromUtf8(t.message)});
            r->closeButton()->click();
        });
        w->bt_dalsiClick();
        EXPECT_EQ(count(QStringLiteral("select count(*) from BANKA")), 2) << t.id;
        EXPECT_EQ(docPaid("VFA"), u"0,00") << t.id;
        EXPECT_FALSE(written("VFA")) << t.id;
    }
}

// "Náš účet" 1-3 take the firm's account and its currency; one the firm does not have is
// named and changes nothing. A counter-account and bank code the user types take digits
// only (the payment order's checks and texts); an imported foreign account is kept.
TEST_F(BankBookTest, OwnAccountButtonsAndTypedCounterAccountsTakeOnlyWhatABankHas) {
    const auto firms = [&](const QString& sql) {
        // Runs against the system database, where FIRMY lives.
        db::Query q(system(), *tx_);
        q.setSql(sql);
        q.execute();
    };
    firms(QStringLiteral("delete from FIRMY where ID = 'BANKTEST'"));
    firms(QStringLiteral("insert into FIRMY (ID, NAZEV, UCET_CISLO, KOD_BANKY, MENA1, UCET_CISLO2, KOD_BANKY2, MENA2) "
                        "values ('BANKTEST', 'Banka test', '2400222222', '2010', 'CZK', '19-123457', '0800', 'EUR')"));
    // An imported line with a foreign counter-account and bank code, neither of which passes the
    // digit checks for typed input.
    exec(QStringLiteral("insert into BANKA (NAS_UCET, ID, MENA, DATUM, CASTKA, PROTIUCET, PROTIBANKA, STRED, ZAUCTOVANO, "
                        "ZAUCTOVANO2) values ('A/0100', 'F1', 'CZK', '2024-04-03', 10, 'AT611904300234573201', "
                        "'COBAD', '001', 'F', 'F')"));
    tx_->commitRetaining();
    // The line window takes its own accounts from this firm for the rest of the test.
    const QScopedValueRollback<QString> firmId(Akt_program.firma, QStringLiteral("BANKTEST"));
    RegisterMoneyWindows(*opener_);
    Tdp_banka2* w = openBank("mnu_u2_banka");
    ASSERT_NE(w, nullptr);
    Tzaz_banka* r = w->record();
    QTimer::singleShot(0, r, [&] {
        r->setValue(QStringLiteral("NAS_UCET"), QStringLiteral("A/0100"));
        const struct {
            int button;
            const char* account;
            const char* currency;
            bool named;  // the firm has no such account
        } buttons[] = {{2, "19-123457/0800", "EUR", false}, {3, "19-123457/0800", "EUR", true},
                       {1, "2400222222/2010", "CZK", false}};
        for (const auto& b : buttons) {
            dialogs_.clear();
            r->findChild<QPushButton*>(QStringLiteral("bt_ucet%1").arg(b.button))->click();
            EXPECT_EQ(r->value(QStringLiteral("NAS_UCET")), QString::fromLatin1(b.account)) << b.button;
            EXPECT_EQ(r->value(QStringLiteral("MENA")), QString::fromLatin1(b.currency)) << b.button;
            EXPECT_EQ(dialogs_.texts(), b.named ? QStringList{BankBook::noOwnAccountText(b.button)} : QStringList())
                << b.button;
        }
        r->setValue(QStringLiteral("ID"), QStringLiteral("9/0001"));
        r->setValue(QStringLiteral("DATUM"), QStringLiteral("3.4.2024"));
        r->setValue(QStringLiteral("CASTKA"), QStringLiteral("10"));
        const QString characters = QStringLiteral("Číslo obsahuje jiné než povolené znaky (0..9)");
        const struct {
            const char* field;
            const char* value;
            QString message;
        } typed[] = {{"PROTIUCET", "12a4", u"Protiúčet: "_qs + characters},
                     {"PROTIUCET", "1-2-3", QStringLiteral("Protiúčet: Číslo obsahuje více než jednu pomlčku")},
                     {"PROTIBANKA", "O800", characters},
                     {"PROTIBANKA", "800", QStringLiteral("Kód banky musí být 4-místný")}};
        for (const auto& t : typed) {
            const QString field = QString::fromLatin1(t.field);
            r->setValue(field, QString::fromLatin1(t.value));
            dialogs_.clear();
            r->okButton()->click();
            EXPECT_TRUE(r->isVisible()) << t.value;
            EXPECT_EQ(dialogs_.texts(), QStringList{t.message}) << t.value;
            // Focus moves to the field named, so the user can correct it at once.
            EXPECT_EQ(r->focusWidget(), r->control(field)) << t.value;
            r->setValue(field, field == u"PROTIUCET" ? u"19-123457"_qs : u"0800"_qs);
        }
        r->setValue(QStringLiteral("PROTIUCET"), QStringLiteral("19-123456"));  // modulo 11 is not asked
        r->setValue(QStringLiteral("PROTIBANKA"), QStringLiteral("0800"));
        r->okButton()->click();
    });
    w->bt_dalsiClick();
    EXPECT_EQ(count(QStringLiteral("select count(*) from BANKA where ID = '9/0001' and NAS_UCET = '2400222222/2010' and "
                                   "MENA = 'CZK' and PROTIUCET = '19-123456' and PROTIBANKA = '0800'")),
              1);

    // An imported line keeps its foreign counter-account through an edit of another field.
    for (int row = 0; row < w->logic().model().rowCount(); ++row)
        if (w->logic().model().value(row, QStringLiteral("ID")).trimmed() == u"F1") w->setCurrentRow(row);
    QTimer::singleShot(0, r, [&] {
        r->setValue(QStringLiteral("VS"), QStringLiteral("77"));
        dialogs_.clear();
        r->okButton()->click();
        EXPECT_TRUE(dialogs_.texts().isEmpty()) << dialogs_.texts().join(u'|').toStdString();
    });
    w->bt_opravaClick();
    EXPECT_EQ(count(QStringLiteral("select count(*) from BANKA where ID = 'F1' and VS = '77' and "
                                   "PROTIUCET = 'AT611904300234573201'")),
              1);
    firms(QStringLiteral("delete from FIRMY where ID = 'BANKTEST'"));
}

// Alt+Right and F6 show the second page with the cursor on the bank's identification,
// Alt+Left and F5 the first with the cursor on the date.
TEST_F(BankBookTest, TheLineWindowsKeysStepBetweenItsPages) {
    Tzaz_banka record;
    record.show();
    QApplication::setActiveWindow(&record);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&record));
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int page;
        const char* field;
    } steps[] = {{Qt::Key_Right, Qt::AltModifier, 1, "ID_HOMEBANKING"},
                 {Qt::Key_F5, Qt::NoModifier, 0, "DATUM"},
                 {Qt::Key_F6, Qt::NoModifier, 1, "ID_HOMEBANKING"},
                 {Qt::Key_Left, Qt::AltModifier, 0, "DATUM"}};
    for (const auto& step : steps) {
        QWidget* typedInto = QApplication::focusWidget();
        // With no focus widget yet, the key goes to the window itself.
        QTest::keyClick(typedInto ? typedInto : &record, step.key, step.modifiers);
        EXPECT_EQ(record.pages()->currentIndex(), step.page) << step.field;
        EXPECT_EQ(QApplication::focusWidget(), record.control(QString::fromLatin1(step.field)));
    }
}

TEST_F(BankBookTest, ANewLineTakesTheAccountDateAndNextNumberOfTheLastOne) {
    // A filter that hides the lines typed here: the list stands on its first row after a save.
    exec(QStringLiteral("insert into BANKA (NAS_UCET, ID, MENA, DATUM, CASTKA, STRED, ZAUCTOVANO, ZAUCTOVANO2) "
                        "values ('B/0100', 'Z/0050', 'EUR', '2020-01-01', 1, '002', 'F', 'F')"));
    tx_->commitRetaining();
    RegisterMoneyWindows(*opener_);
    Tdp_banka2* w = openBank("mnu_banka1");
    ASSERT_NE(w, nullptr);
    w->logic().setFilter(QStringLiteral("select * from BANKA where NAS_UCET = 'B/0100' order by NAS_UCET, DATUM, ID"),
                         {}, QStringLiteral("Účet B"));
    w->Nacti_data();
    Tzaz_banka* r = w->record();
    QTimer::singleShot(0, r, [&] {
        // A new line starts unposted.
        EXPECT_EQ(r->value(QStringLiteral("ZAUCTOVANO")), u"F");
        r->setValue(QStringLiteral("NAS_UCET"), QStringLiteral("A/0100"));
        r->setValue(QStringLiteral("ID"), QStringLiteral("7/0009"));
        r->setValue(QStringLiteral("DATUM"), QStringLiteral("3.4.2024"));
        r->setValue(QStringLiteral("CASTKA"), QStringLiteral("15"));
        r->bt_okClick();
    });
    w->bt_dalsiClick();
    EXPECT_EQ(line(QStringLiteral("7/0009"), QStringLiteral("A/0100")), u"||15,00");
    // After the save the list stands on its first row, the B/0100 line.
    ASSERT_EQ(w->currentValue(QStringLiteral("ID")), u"Z/0050");
    // The proposals come from the line saved, as stored, not from the row the list stands on.
    QTimer::singleShot(0, r, [&] {
        EXPECT_EQ(r->value(QStringLiteral("NAS_UCET")), u"A/0100");
        EXPECT_EQ(r->value(QStringLiteral("ID")), u"7/0010");
        EXPECT_EQ(r->value(QStringLiteral("DATUM")), u"3.4.2024");
        EXPECT_EQ(r->value(QStringLiteral("STRED")), u"001");
        EXPECT_EQ(r->value(QStringLiteral("MENA")), u"CZK");
        r->bt_zrusitClick();
    });
    w->bt_dalsiClick();
    EXPECT_EQ(count(QStringLiteral("select count(*) from BANKA where NAS_UCET = 'A/0100'")), 1)
        << "a cancelled line is not saved";
}

// A renumbering or a split leaves the list on the line that was current (under its new ID),
// and a line that may not be split is named before the amounts are asked for.
TEST_F(BankBookTest, RenumberingAndSplitKeepTheCurrentLineAndASplitIsRefusedBeforeItsQuestion) {
    const struct {
        const char *account, *id, *date, *flag;
    } lines[] = {{"A/0100", "Q1", "2024-04-03", "F"}, {"A/0100", "Q2", "2024-04-01", "F"},
                 {"A/0100", "Q3", "2024-04-02", "T"}, {"A/0100", "P1", "2024-03-01", "F"},
                 {"A/0050", "R1", "2024-04-01", "F"}};
    // Q3 is inserted already posted. P1 lies in March and R1 belongs to another account, so
    // renumbering April on A/0100 leaves both alone.
    for (const auto& l : lines)
        exec(QStringLiteral("insert into BANKA (NAS_UCET, ID, MENA, DATUM, CASTKA, STRED, ZAUCTOVANO, ZAUCTOVANO2) "
                            "values ('%1', '%2', 'CZK', '%3', 100, '001', '%4', 'F')")
                 .arg(QLatin1String(l.account), QLatin1String(l.id), QLatin1String(l.date), QLatin1String(l.flag)));
    tx_->commitRetaining();
    RegisterMoneyWindows(*opener_);
    Tdp_banka2* w = openBank("mnu_banka1");
    ASSERT_NE(w, nullptr);
    // standOn makes the line with that ID current and returns false if the list does not show it.
    ASSERT_TRUE(w->standOn(QStringLiteral("Q1")));
    w->askText = [](const QString&, const QString&, const QString&) -> std::optional<QString> {
        return QStringLiteral("4");
    };
    function(*w, "Peslovattentomsc1")->trigger();
    // Q2, Q3 and Q1 become 4/0001, 4/0002 and 4/0003 by date, and the list stays on Q1 under its
    // new ID.
    EXPECT_EQ(w->currentValue(QStringLiteral("ID")), u"4/0003");
    EXPECT_EQ(count(QStringLiteral("select count(*) from BANKA where ID = '4/0003' and DATUM = '2024-04-03'")), 1);

    // The posted line is refused with the reason the split gives, and nothing is asked.
    ASSERT_TRUE(w->standOn(QStringLiteral("4/0002")));
    int asked = 0;
    w->askSplit = [&](const Decimal&) -> std::optional<std::pair<Decimal, QString>> {
        ++asked;
        return std::pair{Decimal(40), QStringLiteral("77")};
    };
    dialogs_.clear();
    function(*w, "Oddlenuritstkyzdokladu1")->trigger();
    EXPECT_EQ(asked, 0);
    ASSERT_EQ(dialogs_.texts().size(), 1);
    // The message shown is the text Oddel itself returns for that line.
    EXPECT_EQ(dialogs_.texts().front(), *BankBook(firm(), *tx_).Oddel(QStringLiteral("A/0100"), QStringLiteral("4/0002"),
                                                                      Decimal(40), QStringLiteral("77")));
    EXPECT_EQ(count(QStringLiteral("select count(*) from BANKA where ID starting with '4/0002~'")), 0);

    ASSERT_TRUE(w->standOn(QStringLiteral("4/0003")));
    function(*w, "Oddlenuritstkyzdokladu1")->trigger();
    EXPECT_EQ(asked, 1);
    // Keeping 40 of 100 leaves the list on the kept part, with 60 in the part split off.
    EXPECT_EQ(w->currentValue(QStringLiteral("ID")), u"4/0003~1");
    EXPECT_EQ(line(QStringLiteral("4/0003~2"), QStringLiteral("A/0100")), u"||60,00");
}

}  // namespace
