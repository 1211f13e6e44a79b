/*
 * Tests PostingTemplateEdit, which edits a posting template: a VZTAH header row opened through
 * RecordRow, with its DVZTAH rows loaded into the editable rows list. Each test keeps the order
 * header edit, then open or prepareNew, then changes to rows and header, then save. save renumbers
 * the rows, keeps a variable-account flag only where the account allows it, and throws db::Error
 * when it refuses. changeId moves an ID in every table that uses it. The two-desk tests run two
 * connections to check that a TZamek lock held by one user blocks the other, and that without
 * locks save detects what changed meanwhile.
 */
#include "LedgerFixture.h"
#include "books_double/PostingTemplateEdit.h"
#include "core/catalogue/EditLock.h"
#include "core/catalogue/TZamek.h"
#include "platform/db/Dataset.h"
#include "platform/db/Error.h"
#include "shell/masterdata/RecordRow.h"

namespace {

class PostingTemplateEditTest : public LedgerFixture {
protected:
    // Only these four accounts enter the chart, so 321.0000 and 221.0000, used below, are missing
    // from it.
    void SetUp() override {
        LedgerFixture::SetUp();
        TestDatabases::exec(firm(), {QStringLiteral("delete from POKLADNA"),
                                     QStringLiteral("delete from BANKA")});
        for (const char* a : {"311.0000", "343.0000", "504.0000", "602.0000"})
            addAccount(QString::fromLatin1(a), QStringLiteral("účet"));
    }
    // Inserts a header named 'šablona' and one DVZTAH row per tuple, with the given PORADI and
    // accounts and a KOEF of 100. PORADI may have gaps, which the first test relies on.
    static void addTemplate(const QString& id, const QList<std::tuple<int, const char*, const char*>>& rows) {
        exec(QStringLiteral("insert into VZTAH (ID, NAZEV) values (:ID, 'šablona')"), {{QStringLiteral("ID"), id}});
        for (const auto& [poradi, md, dal] : rows)
            exec(QStringLiteral("insert into DVZTAH (ID, PORADI, POLOZKA, UCET_MD, UCET_DAL, KOEF) "
                                "values (:ID, :P, 'CS', :MD, :DAL, 100)"),
                 {{QStringLiteral("ID"), id},
                  {QStringLiteral("P"), poradi},
                  {QStringLiteral("MD"), QString::fromLatin1(md)},
                  {QStringLiteral("DAL"), QString::fromLatin1(dal)}});
    }
    // Prints PORADI, both accounts and the two variable-account flags. A NULL flag prints empty,
    // as after copyRows.
    static QString rowsOf(const QString& id) {
        return text(QStringLiteral("select PORADI, UCET_MD, UCET_DAL, VARUCET_MD, VARUCET_DAL from DVZTAH "
                                   "where ID = '%1' order by PORADI").arg(id));
    }
};

TEST_F(PostingTemplateEditTest, SavingNumbersTheRowsInOrderAndANewIdMustBeFree) {
    addTemplate(QStringLiteral("VFA"), {{2, "311.0000", "602.0000"}, {7, "311.0000", "343.0000"},
                                        {9, "504.0000", "311.0000"}});
    db::Transaction tx(firm());
    {
        auto header = RecordRow::open(firm(), tx, QStringLiteral("VZTAH"), QStringLiteral("ID"),
                                      {db::Value(QStringLiteral("VFA"))});
        // The header is put into edit mode before open, as every test here does.
        header->edit();
        PostingTemplateEdit edit(firm());
        edit.open(*header);
        // After open, the header's TYP_VFA reads F.
        EXPECT_EQ(header->field(QStringLiteral("TYP_VFA")).trimmed(), "F");
        ASSERT_EQ(edit.rows.size(), 3);
        // A variable account asked for where the account does not allow it is not stored.
        edit.rows[0].varDal = true;  // 602: revenue, allowed
        edit.rows[1].varMd = true;   // 311: not an expense
        edit.rows[2].varMd = true;   // 504: expense, allowed
        // cancel then discards the header's own edit; only the rows save wrote are checked.
        edit.save(*header);
        header->cancel();
    }
    // PORADI 2, 7 and 9 become 1, 2 and 3 in the same order, and only the 602 credit and the 504
    // debit keep T.
    EXPECT_EQ(rowsOf(QStringLiteral("VFA")),
              "1|311.0000|602.0000|F|T;2|311.0000|343.0000|F|F;3|504.0000|311.0000|T|F");

    // A new template under the ID in use neither joins nor replaces it.
    auto fresh = RecordRow::append(firm(), tx, QStringLiteral("VZTAH"), QStringLiteral("ID"));
    PostingTemplateEdit edit(firm());
    edit.prepareNew(*fresh);
    fresh->setField(QStringLiteral("ID"), QStringLiteral("VFA"));
    edit.rows << edit.newRow();
    // The taken ID VFA makes save throw, and DVZTAH still holds its 3 rows, so none of the new
    // rows was written.
    EXPECT_THROW(edit.save(*fresh), db::Error);
    EXPECT_EQ(text(QStringLiteral("select count(*) from DVZTAH")), "3");
    // The same editor and row save once the ID is free, and the short numbers 504 and 311 are
    // stored as 504.0000 and 311.0000.
    fresh->setField(QStringLiteral("ID"), QStringLiteral("PFA"));
    edit.rows[0].md = QStringLiteral("504");
    edit.rows[0].dal = QStringLiteral("311");
    edit.save(*fresh);
    fresh->cancel();
    tx.commit();
    // The new header is saved with TYP_PFA and TYP_INTDAN both set to F.
    EXPECT_EQ(text(QStringLiteral("select ID, TYP_PFA, TYP_INTDAN from VZTAH where ID = 'PFA'")), "PFA|F|F");
    EXPECT_EQ(rowsOf(QStringLiteral("PFA")), "1|504.0000|311.0000|F|F");
}

TEST_F(PostingTemplateEditTest, AnIdChangeMovesEveryUseOrNothing) {
    addTemplate(QStringLiteral("A"), {{1, "311.0000", "602.0000"}});
    addTemplate(QStringLiteral("B"), {{1, "504.0000", "311.0000"}});
    TestDatabases::exec(firm(), {
        QStringLiteral("insert into DOKLADY (STRED, DOKLAD_TYP, CISLO_DOKLADU, ROK, UCTO_PREDKONTACE) "
                       "values ('001', 'VFA', '1', 2026, 'A')"),
        QStringLiteral("insert into POKLADNA (CISLO, STRED, ID_POKLADNA, RADA, CISLO_DOKLADU, UCTO_PREDKONTACE) "
                       "values (1, '001', 'P1', 'P', '1', 'A')"),
        QStringLiteral("insert into BANKA (NAS_UCET, ID, MENA, PREDKONTACE) values ('1/0100', '1', 'CZK', 'A')")});
    // Counts the uses of one ID in the header, rows, documents, cash and bank tables and joins the
    // five counts with '/'. It reads from Firebird's one-row RDB$DATABASE.
    const QString uses = QStringLiteral(
        "select (select count(*) from VZTAH where ID = '%1') || '/' || (select count(*) from DVZTAH "
        "where ID = '%1') || '/' || (select count(*) from DOKLADY where UCTO_PREDKONTACE = '%1') || "
        "'/' || (select count(*) from POKLADNA where UCTO_PREDKONTACE = '%1') || '/' || (select "
        "count(*) from BANKA where PREDKONTACE = '%1') from RDB$DATABASE");
    QString message;
    // Typed in lower case: the ID is upper case, so "b" is the existing B.
    EXPECT_FALSE(PostingTemplateEdit(firm()).changeId(QStringLiteral("A"), QStringLiteral("b"), message));
    EXPECT_EQ(message, "Toto ID již v databázi existovalo - změna nemohla být provedena !");
    // After the refusal, every use is still under A.
    EXPECT_EQ(text(uses.arg(QStringLiteral("A"))), "1/1/1/1/1");
    // ' c ' is trimmed and upper-cased to C, which is free, so all five uses move together.
    EXPECT_TRUE(PostingTemplateEdit(firm()).changeId(QStringLiteral("A"), QStringLiteral(" c "), message));
    EXPECT_EQ(message, "Úspěšně provedeno");
    EXPECT_EQ(text(uses.arg(QStringLiteral("A"))), "0/0/0/0/0");
    EXPECT_EQ(text(uses.arg(QStringLiteral("C"))), "1/1/1/1/1");
}

TEST_F(PostingTemplateEditTest, CopiesKeepTheRowsAndTheAccountCheckReportsWhatTheChartLacks) {
    addTemplate(QStringLiteral("A"), {{3, "000.0000", "602.0000"}, {5, "311.0000", "000.0000"}});
    addTemplate(QStringLiteral("B"), {{1, "321.0000", "221.0000"}, {2, "321.0000", "311.0000"}});
    {
        db::Transaction tx(firm());
        PostingTemplateEdit(firm()).copyRows(tx, QStringLiteral("A"), QStringLiteral("A2"));
        tx.commit();
    }
    // The copy keeps PORADI 3 and 5 and both accounts, and its variable-account flags come out
    // empty.
    EXPECT_EQ(rowsOf(QStringLiteral("A2")), "3|000.0000|602.0000||;5|311.0000|000.0000||");
    // Only B is reported, although A uses 000.0000. Each missing account is listed once per use,
    // in row order with debit before credit, so 321.0000 appears twice and each text ends with a
    // space.
    const auto missing = PostingTemplateEdit(firm()).missingAccounts();
    ASSERT_EQ(missing.size(), 1);
    EXPECT_EQ(missing[0].first, "B");
    EXPECT_EQ(missing[0].second, (QStringList{"Účet 321.0000 neexistuje ", "Účet 221.0000 neexistuje ",
                                              "Účet 321.0000 neexistuje "}));
}

// One workstation's edit of template T through its own attachment, as the list opens it.
struct TemplateDesk {
    // Members are initialised in declaration order, so tx (declared first) exists before
    // RecordRow::open uses it for header, and edit comes last.
    TemplateDesk(db::Database& db, TZamek* locks, const char* user)
        : tx(db),
          header(RecordRow::open(db, tx, QStringLiteral("VZTAH"), QStringLiteral("ID"),
                                 {db::Value(QStringLiteral("T"))})),
          edit(db, locks, QString::fromLatin1(user)) {}
    // header->edit() comes before open, and open returns false when another user holds T, with the
    // reason in edit.refusal().
    bool open() {
        header->edit();
        return edit.open(*header);
    }
    QString save() {  // the reason of a refusal; empty when saved
        try {
            edit.save(*header);
            return {};
        } catch (const db::Error& e) {
            return e.message();
        }
    }
    db::Transaction tx;
    std::unique_ptr<db::Dataset> header;
    PostingTemplateEdit edit;
};

// reset is separate from SetUp so that the loop below can clear ZAMEK and restore T with its two
// rows before each case without connecting second again.
class TwoTemplateDesksTest : public PostingTemplateEditTest {
protected:
    void SetUp() override {
        reset();
        // second is another connection to the same firm database, standing for a second
        // workstation.
        second.connect(dbs().firmParams());
    }
    void reset() {
        PostingTemplateEditTest::SetUp();
        TestDatabases::exec(firm(), {QStringLiteral("delete from ZAMEK")});
        addTemplate(QStringLiteral("T"), {{1, "311.0000", "602.0000"}, {2, "504.0000", "311.0000"}});
    }
    // Gives ID|NAZEV rows, then '/', then ID|PORADI|UCET_MD rows; a bare '/' means both tables are
    // empty.
    static QString stored() {
        return text(QStringLiteral("select ID, NAZEV from VZTAH order by ID")) + u'/' +
               text(QStringLiteral("select ID, PORADI, UCET_MD from DVZTAH order by ID, PORADI"));
    }
    db::Database second;
};

TEST_F(TwoTemplateDesksTest, AnOpenTemplateIsNeitherOpenedNorRenamedByAnotherUser) {
    // Each connection gets its own TZamek bound to it.
    TZamek locks, otherLocks;
    locks.SetDatabase(firm());
    otherLocks.SetDatabase(second);
    TemplateDesk anna(firm(), &locks, "ANNA");
    ASSERT_TRUE(anna.open());
    // Only this prefix of the refusal is compared, since the rest of the text follows it.
    const QString held = EditLock::lockedText(QStringLiteral("Uživatel ANNA platnost do : "));
    TemplateDesk beda(second, &otherLocks, "BEDA");
    EXPECT_FALSE(beda.open());
    EXPECT_TRUE(beda.edit.refusal().startsWith(held)) << beda.edit.refusal().toStdString();
    QString message;
    // A rename by BEDA is refused with the same lock text as opening.
    EXPECT_FALSE(PostingTemplateEdit(second, &otherLocks, QStringLiteral("BEDA"))
                     .changeId(QStringLiteral("T"), QStringLiteral("U"), message));
    EXPECT_TRUE(message.startsWith(held)) << message.toStdString();
    // ANNA still holds the lock, so her change to row 2 saves.
    anna.edit.rows[1].md = QStringLiteral("343");
    EXPECT_EQ(anna.save(), "");
    EXPECT_EQ(stored(), "T|šablona/T|1|311.0000;T|2|343.0000");
}

TEST_F(TwoTemplateDesksTest, ASaveWritesWhatChangedAndRefusesWhatAnotherUserChangedMeanwhile) {
    struct Case {
        const char* name;
        std::function<void(TemplateDesk&)> beda;  // done first
        std::function<void(TemplateDesk&)> anna;  // saved second
        QString refusal;                           // of Anna's save
        const char* stored;
    };
    // Shadows the fixture's addRow inside this test. It appends a row with only md set and, when
    // save is true, saves it at once.
    const auto addRow = [](const char* md, bool save) {
        return [md, save](TemplateDesk& d) {
            TemplateRow r = d.edit.newRow();
            r.md = QString::fromLatin1(md);
            d.edit.rows << r;
            if (save) EXPECT_EQ(d.save(), "");
        };
    };
    const auto setMd = [](int at, const char* md, bool save) {
        return [at, md, save](TemplateDesk& d) {
            d.edit.rows[at].md = QString::fromLatin1(md);
            if (save) EXPECT_EQ(d.save(), "");
        };
    };
    const auto rename = [](TemplateDesk& d) {
        d.header->setField(QStringLiteral("NAZEV"), QStringLiteral("nová"));
    };
    // The rename goes through second without locks and must succeed while both desks have T open.
    const auto renameId = [this](TemplateDesk&) {
        QString message;
        EXPECT_TRUE(PostingTemplateEdit(second).changeId(QStringLiteral("T"), QStringLiteral("U"),
                                                         message));
    };
    // Deletes every template row and header through second, not just T's.
    const auto remove = [this](TemplateDesk&) {
        TestDatabases::exec(second, {QStringLiteral("delete from DVZTAH"),
                                     QStringLiteral("delete from VZTAH")});
    };
    const QString changed = EditLock::changedMeanwhileText();
    const QString removed = EditLock::removedMeanwhileText();
    // Case 1: BEDA's saved row 3 survives ANNA's name change. Case 2: both change row 1, so ANNA
    // is refused and 343 stays. Case 3: BEDA deletes row 1 and renumbers, so the row ANNA edits at
    // index 1 has moved and she is refused. Cases 4 and 5: T is gone under its ID, so ANNA is
    // refused.
    const Case cases[] = {
        {"a row added, the name changed", addRow("343", true), rename, {},
         "T|nová/T|1|311.0000;T|2|504.0000;T|3|343.0000"},
        {"one row changed by both", setMd(0, "343", true), setMd(0, "504", false), changed,
         "T|šablona/T|1|343.0000;T|2|504.0000"},
        {"a row removed and the rest renumbered, the moved row changed",
         [](TemplateDesk& d) {
             d.edit.rows.removeFirst();
             EXPECT_EQ(d.save(), "");
         },
         setMd(1, "343", false), changed, "T|šablona/T|1|504.0000"},
        {"the template renamed", renameId, addRow("343", false), removed,
         "U|šablona/U|1|311.0000;U|2|504.0000"},
        {"the template deleted", remove, rename, removed, "/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh T and an empty ZAMEK.
        reset();
        // Without the lock (lost while the program was busy) the save alone keeps both.
        TemplateDesk anna(firm(), nullptr, "ANNA");
        TemplateDesk beda(second, nullptr, "BEDA");
        ASSERT_TRUE(anna.open());
        ASSERT_TRUE(beda.open());
        // BEDA acts first, then ANNA changes her own copy, and only then is ANNA's save attempted.
        c.beda(beda);
        c.anna(anna);
        EXPECT_EQ(anna.save(), c.refusal);
        EXPECT_EQ(stored(), QString::fromUtf8(c.stored));
    }
}

}  // namespace
