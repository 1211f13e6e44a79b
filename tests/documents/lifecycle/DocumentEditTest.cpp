#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/catalogue/TZamek.h"
#include "core/login/Tobj_dph.h"
#include "core/startup/ProgramState.h"
#include "documents/DocumentHeaderLogic.h"
#include "documents/DocumentKinds.h"
#include "documents/DocumentLines.h"
#include "documents/FirstNumberPrompt.h"
#include "documents/lifecycle/DocumentEdit.h"
#include "documents/lifecycle/DocumentLifeCycle.h"
#include "documents/lifecycle/ListDocumentLocks.h"
#include "documents/lines/LinesWindowRules.h"
#include "documents/payments/DocumentJournalRows.h"
#include "documents/payments/DocumentPaymentState.h"
#include "documents/payments/ManualSettlement.h"
#include "platform/db/Dataset.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Savepoint.h"
#include "platform/db/Transaction.h"
#include "platform/textcodec/TextCodec.h"
#include "support/DecimalText.h"
#include "support/OtherWorkstation.h"
#include "support/RecordingDialogService.h"
#include "support/SharedDatabasesTest.h"
#include "support/TableDump.h"

namespace {

const QString kCentre = QStringLiteral("000");

class DocumentEditTest : public SharedDatabasesTest {
protected:
    // A new invoice header, saved and closed.
    DocumentKey savedInvoice() {
        DocumentEdit created(env());
        EXPECT_TRUE(created.ZalozHlavickuDokladu(QStringLiteral("VFA")));
        created.save();
        return created.key();
    }
    void SetUp() override {
        TestDatabases::exec(
            firm(), {QStringLiteral("delete from POHYB"), QStringLiteral("delete from DOKLADY"),
                     QStringLiteral("delete from ZAMEK"), QStringLiteral("delete from ARCHIV_UHRAD")});
        locks.SetDatabase(firm());
        other.SetDatabase(firm());
        rates.SetDatabase(firm(), ratesTx);
    }
    // `firstNumber`: the answer to the first-number prompt; "12ab|00100" answers twice, and
    // nothing is typed once the answers are used up.
    DocumentEdit::Env env(std::optional<QString> firstNumber = std::nullopt) {
        DocumentEdit::Env e;
        e.firm = &firm();
        e.locks = &locks;
        e.dialogs = &dialogs;
        e.rates = &rates;
        e.stred = kCentre;
        e.sklad = QStringLiteral("0");
        e.userId = QStringLiteral("7");
        e.userName = QStringLiteral("Novák");
        e.year = 2026;
        e.today = [] { return QDate(2026, 3, 5); };
        auto answers =
            std::make_shared<QStringList>(firstNumber ? firstNumber->split(u'|') : QStringList());
        e.askText = [this, answers](const QString& caption, const QString& prompt,
                                    const QString&) -> std::optional<QString> {
            asked << caption + u'|' + prompt;
            if (answers->isEmpty()) return std::nullopt;
            return answers->takeFirst();
        };
        return e;
    }
    int count(const QString& sql) {
        db::Transaction tx(firm());
        db::Query q(firm(), tx);
        q.setSql(sql);
        q.execute();
        return q.next() ? int(q.value(0).toInt()) : -1;
    }
    void addLine(DocumentEdit& edit, const QString& text, int ks, int price, int rate) {
        LinesWindowRules lines(firm(), edit.tx(), edit.key(), QStringLiteral("0"), dialogs);
        auto line = lines.newLine(lines.nextPoradi());
        line->setField(QStringLiteral("TEXT"), text);
        line->setField(QStringLiteral("ID_CENIK"), text);
        line->setField(QStringLiteral("TYP_POLOZKY"), QStringLiteral("Z"));
        line->setField(QStringLiteral("KS"), Decimal(ks));
        line->setField(QStringLiteral("ZAKL_CENA"), Decimal(price));
        line->setField(QStringLiteral("JEDN_CENA"), Decimal(price));
        line->setField(QStringLiteral("CENA_CELKEM"), Decimal(ks * price));
        line->setField(QStringLiteral("SAZBA_DPH"), Decimal(rate));
        lines.post(*line);
    }
    // The header of the edit posted with another partner and pushed into its lines.
    void pushHeader(DocumentEdit& edit, const QString& partner) {
        edit.header().setField(QStringLiteral("FIRMA_ID"), partner);
        edit.header().post();
        DocumentLines(firm(), edit.tx(), dialogs, kCentre)
            .pushHeader(edit.key().kind, edit.key().number, rates);
    }
    RecordingDialogService dialogs;
    TZamek locks;
    TZamek other;
    db::Transaction ratesTx{firm()};
    Tobj_dph rates;
    QStringList asked;
};

TEST_F(DocumentEditTest, NewHeaderTakesItsDefaultsAndTheFirstNumberOfTheSeries) {
    {
        // Three digits are not enough, nor letters: each is refused aloud and asked again.
        DocumentEdit edit(env(QStringLiteral("123|12ab")));
        ASSERT_TRUE(edit.ZalozHlavickuDokladu(QStringLiteral("DVF")));
        EXPECT_EQ(asked, QStringList(3, "První číslo dokladové řady DVF|Číslo - 5 a více číslic"));
        EXPECT_EQ(dialogs.texts(),
                  (QStringList{FirstNumberPrompt::refusal(QStringLiteral("123"), 5, 10),
                               FirstNumberPrompt::refusal(QStringLiteral("12ab"), 5, 10)}));
        EXPECT_EQ(edit.key().number, QStringLiteral("00001"));
        auto& h = edit.header();
        EXPECT_EQ(h.field(QStringLiteral("OZNACENI_DOKLADU")).toString(),
                  QStringLiteral("Opravný daňový doklad"));
        EXPECT_EQ(h.field(QStringLiteral("SPLATNOST")).toDate(), QDate(2026, 3, 19));
        EXPECT_EQ(h.field(QStringLiteral("DATUM_PRIJEM")).toDate(), QDate(2026, 3, 5));
        EXPECT_EQ(h.field(QStringLiteral("VYSTAVIL")).toString(), QStringLiteral("Novák"));
        EXPECT_EQ(h.field(QStringLiteral("ROK")).toInt(), 2026);
        EXPECT_EQ(h.field(QStringLiteral("UHRAZENO_KC")).toDecimal(), Decimal(0));
        edit.save();
    }
    asked.clear();
    DocumentEdit next(env(QStringLiteral("0000100")));
    ASSERT_TRUE(next.ZalozHlavickuDokladu(QStringLiteral("DVF")));
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(next.key().number, QStringLiteral("00002"));
    next.cancel();
    DocumentEdit pho(env(QStringLiteral("0000100")));
    ASSERT_TRUE(pho.ZalozHlavickuDokladu(QStringLiteral("PHO")));
    EXPECT_EQ(pho.key().number, QStringLiteral("0000100"));
    EXPECT_EQ(pho.header().field(QStringLiteral("ZPUSOB_PLATBY")).toString(),
              QStringLiteral("Hotově"));
    EXPECT_EQ(pho.header().field(QStringLiteral("DOPRAVA")).toString(),
              QStringLiteral("Osobní převzetí"));
}

TEST_F(DocumentEditTest, DiscardedNewDocumentLeavesNeitherHeaderNorLines) {
    {
        DocumentEdit edit(env());
        ASSERT_TRUE(edit.ZalozHlavickuDokladu(QStringLiteral("VFA")));
        addLine(edit, QStringLiteral("A"), 1, 100, 21);
        edit.cancel();
    }
    EXPECT_EQ(count(QStringLiteral("select count(*) from DOKLADY")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from POHYB")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from ZAMEK")), 0);
    // Left without a word (an error broke the edit off): the same.
    {
        DocumentEdit edit(env());
        ASSERT_TRUE(edit.ZalozHlavickuDokladu(QStringLiteral("VFA")));
        addLine(edit, QStringLiteral("A"), 1, 100, 21);
    }
    EXPECT_EQ(count(QStringLiteral("select count(*) from POHYB")), 0);
    // The header pushed into the lines on the way (as a save does) commits nothing either.
    {
        DocumentEdit edit(env());
        ASSERT_TRUE(edit.ZalozHlavickuDokladu(QStringLiteral("VFA")));
        addLine(edit, QStringLiteral("A"), 1, 100, 21);
        pushHeader(edit, QStringLiteral("P1"));
        edit.cancel();
    }
    EXPECT_EQ(count(QStringLiteral("select count(*) from DOKLADY")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from POHYB")), 0);
}

TEST_F(DocumentEditTest, SavedDocumentKeepsItsLinesAndACancelledEditChangesNothing) {
    DocumentKey key;
    {
        DocumentEdit edit(env());
        ASSERT_TRUE(edit.ZalozHlavickuDokladu(QStringLiteral("VFA")));
        edit.header().setField(QStringLiteral("FIRMA_ID"), QStringLiteral("P1"));
        edit.header().setField(QStringLiteral("ZPUSOB_PLATBY"), QStringLiteral("Hotově"));
        edit.header().setField(QStringLiteral("CELKEMKC"), Decimal(1210));
        addLine(edit, QStringLiteral("A"), 1, 100, 21);
        addLine(edit, QStringLiteral("B"), 2, 50, 12);
        const auto saved = edit.save();
        EXPECT_TRUE(saved.cashCalculator);
        EXPECT_EQ(saved.amount, Decimal(1210));
        key = edit.key();
    }
    EXPECT_EQ(count(QStringLiteral(
                  "select count(*) from POHYB where ID_FIRMA = 'P1' and DATUM = '2026-03-05'")),
              2);
    {
        DocumentEdit edit(env());
        ASSERT_TRUE(edit.openExisting(key));
        addLine(edit, QStringLiteral("C"), 1, 1, 21);
        pushHeader(edit, QStringLiteral("P2"));
        edit.cancel();
    }
    EXPECT_EQ(count(QStringLiteral("select count(*) from POHYB where ID_FIRMA = 'P1'")), 2);
    EXPECT_EQ(count(QStringLiteral("select count(*) from POHYB")), 2);
    EXPECT_EQ(count(QStringLiteral("select count(*) from DOKLADY where FIRMA_ID = 'P1'")), 1);
}

TEST_F(DocumentEditTest, DocumentHeldByAnotherUserIsNotOpened) {
    DocumentEdit edit(env());
    ASSERT_TRUE(edit.ZalozHlavickuDokladu(QStringLiteral("VFA")));
    const DocumentKey key = edit.key();
    edit.save();
    ASSERT_TRUE(other.TakeLock(edit.lockKey(), QStringLiteral("Petr"), 30));
    DocumentEdit second(env());
    EXPECT_FALSE(second.openExisting(key));
    EXPECT_TRUE(dialogs.texts().last().startsWith(
        QStringLiteral("Záznam je již otevřen - zkuste to prosím za chvíli\rUživatel Petr")));
    other.ReleaseLock(edit.lockKey());
    EXPECT_TRUE(second.openExisting(key));
}

// The edit lock expired while the program was busy and another user took it: the save takes
// it again only when it is free and nobody changed the document; otherwise the edit stays
// open with the reason and nothing of it is written.
TEST_F(DocumentEditTest, ALostLockIsTakenAgainOnlyForAnUnchangedDocument) {
    struct Case {
        const char* name;
        bool otherKeepsTheLock;
        bool otherChangesTheDocument;
        bool saves;
    };
    const Case cases[] = {{"released unchanged", false, false, true},
                          {"still held by the other", true, false, false},
                          {"changed meanwhile", false, true, false}};
    const QDateTime start(QDate(2026, 3, 5), QTime(10, 0));
    locks.setClock([&] { return start; });
    other.setClock([&] { return start.addSecs(60); });
    const auto textOf = [&](const DocumentKey& key) {
        db::Transaction tx(firm());
        db::Query q(firm(), tx);
        q.setSql(QStringLiteral("select TEXT_PRED from DOKLADY where CISLO_DOKLADU = :N"));
        q.setParam(QStringLiteral("N"), key.number);
        q.execute();
        return q.next() ? q.value(0).trimmed() : QStringLiteral("-");
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestDatabases::exec(firm(), {QStringLiteral("delete from DOKLADY"),
                                     QStringLiteral("delete from ZAMEK")});
        const DocumentKey key = savedInvoice();
        DocumentEdit edit(env());
        ASSERT_TRUE(edit.openExisting(key));
        edit.header().setField(QStringLiteral("TEXT_PRED"), QStringLiteral("první"));
        ASSERT_TRUE(other.TakeLock(edit.lockKey(), QStringLiteral("Petr"), 30));
        if (c.otherChangesTheDocument)
            TestDatabases::exec(firm(), {QStringLiteral("update DOKLADY set TEXT_PRED = 'druhý'")});
        if (!c.otherKeepsTheLock) other.ReleaseLock(edit.lockKey());
        if (c.saves) {
            EXPECT_NO_THROW(edit.save());
            EXPECT_EQ(textOf(key), u"první");
            continue;
        }
        EXPECT_THROW(edit.save(), db::Error);
        EXPECT_FALSE(edit.isFinished());
        EXPECT_EQ(edit.header().state(), db::DatasetState::Edit);
        EXPECT_NE(textOf(key), u"první");
        edit.cancel();
        other.ReleaseLock(edit.lockKey());
    }
}

// The record window posts the header before the save runs (OK, F9). A save refused before its
// unit (the lock held by another user, the document changed by one, or posted meanwhile and
// the user answers No) leaves the header in edit with what was typed, so the next OK works:
// once the cause is gone, or the user answers Yes, it saves.
TEST_F(DocumentEditTest, ASaveRefusedBeforeItsUnitKeepsThePostedHeaderInEdit) {
    enum class Cause { LockHeld, ChangedElsewhere, PostedMeanwhile };
    struct Case {
        const char* name;
        Cause cause;
        bool savesOnSecondTry;
    };
    const Case cases[] = {{"lock held by another user", Cause::LockHeld, true},
                          {"changed by another user", Cause::ChangedElsewhere, false},
                          {"posted meanwhile, answered No", Cause::PostedMeanwhile, true}};
    const QDateTime start(QDate(2026, 3, 5), QTime(10, 0));
    locks.setClock([&] { return start; });
    other.setClock([&] { return start.addSecs(60); });
    const auto windowOk = [](DocumentEdit& edit) {
        edit.header().post();  // what the record window does before the save
        edit.save();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestDatabases::exec(firm(), {QStringLiteral("delete from DOKLADY"), QStringLiteral("delete from ZAMEK"),
                                     QStringLiteral("delete from DENIK")});
        const DocumentKey key = savedInvoice();
        DocumentEdit edit(env());
        ASSERT_TRUE(edit.openExisting(key));
        edit.header().setField(QStringLiteral("TEXT_PRED"), QStringLiteral("typed"));
        switch (c.cause) {
            case Cause::LockHeld:
                ASSERT_TRUE(other.TakeLock(edit.lockKey(), QStringLiteral("Petr"), 30));
                break;
            case Cause::ChangedElsewhere:
                ASSERT_TRUE(other.TakeLock(edit.lockKey(), QStringLiteral("Petr"), 30));
                OtherWorkstation(dbs().firmParams()).write(QStringLiteral("update DOKLADY set TEXT_PRED = 'other'"));
                other.ReleaseLock(edit.lockKey());
                break;
            case Cause::PostedMeanwhile:
                OtherWorkstation(dbs().firmParams())
                    .write(QStringLiteral("insert into DENIK (DATUM, CISLO_DOKLADU, CASTKA, UCET_MD, UCET_DAL, "
                                          "SYMBOL, STRED, DSTRED) values ('2026-03-05', 'VFA-%1', 0, "
                                          "'311.0000', '602.0000', 'VFA-%1', '000', '000')")
                               .arg(key.number));
                dialogs.answer(DialogButton::No);
                break;
        }
        EXPECT_THROW(windowOk(edit), db::Error);
        EXPECT_FALSE(edit.isFinished());
        EXPECT_EQ(edit.header().state(), db::DatasetState::Edit);
        EXPECT_EQ(edit.header().field(QStringLiteral("TEXT_PRED")).trimmed(), u"typed");
        if (!c.savesOnSecondTry) {
            edit.cancel();
            continue;
        }
        if (c.cause == Cause::LockHeld) other.ReleaseLock(edit.lockKey());
        if (c.cause == Cause::PostedMeanwhile) dialogs.answer(DialogButton::Yes);
        EXPECT_NO_THROW(windowOk(edit));
        EXPECT_TRUE(edit.isFinished());
        EXPECT_EQ(count(QStringLiteral("select count(*) from DOKLADY where TEXT_PRED = 'typed'")), 1);
    }
    TestDatabases::exec(firm(), {QStringLiteral("delete from DENIK")});
}

// Another workstation posts a document into the journal while it is open here: the save
// tells the user and writes only when the user agrees; refused, the edit stays open with
// nothing written. A document posted before the edit began saves without the question.
TEST_F(DocumentEditTest, ADocumentPostedMeanwhileIsSavedOnlyAfterTheUserIsTold) {
    TestDatabases::exec(firm(), {QStringLiteral("delete from DENIK")});
    const auto textOf = [&](const DocumentKey& key) {
        db::Transaction tx(firm());
        db::Query q(firm(), tx);
        q.setSql(QStringLiteral("select coalesce(TEXT_PRED, '-') from DOKLADY where CISLO_DOKLADU = :N"));
        q.setParam(QStringLiteral("N"), key.number);
        q.execute();
        return q.next() ? q.value(0).trimmed() : QString();
    };
    db::Database second;
    second.connect(dbs().firmParams());
    const auto postElsewhere = [&](const DocumentKey& key) {
        db::Transaction tx(second);
        tx.start();
        db::Query q(second, tx);
        q.setSql(QStringLiteral("insert into DENIK (DATUM, CISLO_DOKLADU, CASTKA, UCET_MD, UCET_DAL, SYMBOL, STRED, "
                                "DSTRED) values ('2026-03-05', :C, 0, '311.0000', '602.0000', :C, :S, :S)"));
        q.setParams({{QStringLiteral("C"), DocumentReference(key.kind, key.number)},
                     {QStringLiteral("S"), key.stred}});
        q.execute();
        q.setSql(QStringLiteral("update DOKLADY set ZAUCTOVANO2 = 'T' where CISLO_DOKLADU = :N"));
        q.setParam(QStringLiteral("N"), key.number);
        q.execute();
        tx.commit();
    };
    const QString question = QStringLiteral("byl mezitím zaúčtován do deníku");

    const DocumentKey refused = savedInvoice();
    {
        DocumentEdit edit(env());
        ASSERT_TRUE(edit.openExisting(refused));
        edit.header().setField(QStringLiteral("TEXT_PRED"), QStringLiteral("změna"));
        postElsewhere(refused);
        dialogs.answer(DialogButton::No);
        EXPECT_THROW(edit.save(), db::Error);
        EXPECT_TRUE(dialogs.texts().last().contains(question)) << dialogs.texts().join(u'|').toStdString();
        EXPECT_FALSE(edit.isFinished());
        EXPECT_EQ(edit.header().state(), db::DatasetState::Edit);
        EXPECT_EQ(textOf(refused), u"-");
        // Told again, the user saves it all the same.
        dialogs.answer(DialogButton::Yes);
        EXPECT_NO_THROW(edit.save());
        EXPECT_EQ(textOf(refused), u"změna");
    }
    // Posted before the edit began: no question.
    dialogs.clear();
    DocumentEdit again(env());
    ASSERT_TRUE(again.openExisting(refused));
    again.header().setField(QStringLiteral("TEXT_PRED"), QStringLiteral("další"));
    EXPECT_NO_THROW(again.save());
    EXPECT_EQ(textOf(refused), u"další");
    EXPECT_TRUE(dialogs.texts().filter(question).isEmpty());
    TestDatabases::exec(firm(), {QStringLiteral("delete from DENIK")});
}

// The save asks only when the document's own rows were booked meanwhile (either journal, a
// row of its centre without a document centre); a payment naming it, which the delete and
// the renumbering still count, asks nothing and the edit is saved.
TEST_F(DocumentEditTest, TheSaveAsksOnlyWhenTheDocumentsOwnRowsWereBooked) {
    struct Case {
        const char* row;
        bool asks;
    };
    const Case cases[] = {
        {"insert into JDENIK (CISLO_DOKLADU, SYMBOL, STRED, PRIJEM, DATUM) values ('VFA-00001', "
         "'VFA-00001', '000', 500, '2026-03-05')",
         true},
        {"insert into JDENIK (CISLO_DOKLADU, SYMBOL, STRED, PRIJEM, DATUM) values ('P-7', "
         "'VFA-00001', null, 500, '2026-03-05')",
         false},
        {"insert into DENIK (DATUM, CISLO_DOKLADU, CASTKA, UCET_MD, UCET_DAL, SYMBOL, STRED) "
         "values ('2026-03-05', 'B-7', 500, '221.0000', '311.0000', 'VFA-00001', '000')",
         false},
        {"insert into DENIK (DATUM, CISLO_DOKLADU, CASTKA, UCET_MD, UCET_DAL, SYMBOL, STRED, DSTRED) "
         "values ('2026-03-05', 'P-KC-PD0001', 500, '211.0000', '311.0000', 'VFA-00001', '000', '000')",
         false},
        {"insert into DENIK (DATUM, CISLO_DOKLADU, CASTKA, UCET_MD, UCET_DAL, SYMBOL, STRED) "
         "values ('2026-03-05', 'VFA-00001', 500, '311.0000', '602.0000', 'VFA-00001', '000')",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        TestDatabases::exec(firm(), {QStringLiteral("delete from POHYB"),
                                     QStringLiteral("delete from DOKLADY"),
                                     QStringLiteral("delete from DENIK"),
                                     QStringLiteral("delete from JDENIK")});
        const DocumentKey key = savedInvoice();
        DocumentEdit edit(env());
        ASSERT_TRUE(edit.openExisting(key));
        edit.header().setField(QStringLiteral("TEXT_PRED"), QStringLiteral("změna"));
        OtherWorkstation(dbs().firmParams()).write(QString::fromLatin1(c.row));
        {
            // The delete and the renumbering count every one of them.
            db::Transaction read(firm());
            ASSERT_TRUE(DocumentJournalRows(firm(), read).booked(kCentre, "VFA-00001"));
        }
        dialogs.clear();
        dialogs.answer(DialogButton::No);
        if (c.asks) {
            EXPECT_THROW(edit.save(), db::Error);
            EXPECT_TRUE(dialogs.texts().value(0).contains("byl mezitím zaúčtován do deníku"))
                << dialogs.texts().join(u'|').toStdString();
            edit.cancel();
        } else {
            EXPECT_NO_THROW(edit.save());
            EXPECT_TRUE(dialogs.texts().filter("byl mezitím zaúčtován").isEmpty())
                << dialogs.texts().join(u'|').toStdString();
            EXPECT_TRUE(edit.isFinished());
        }
    }
    TestDatabases::exec(
        firm(), {QStringLiteral("delete from DENIK"), QStringLiteral("delete from JDENIK")});
}

TEST_F(DocumentEditTest, CashSaleIsPaidWhenSaved) {
    DocumentEdit edit(env());
    ASSERT_TRUE(edit.ZalozHlavickuDokladu(QStringLiteral("PHO")));
    edit.header().setField(QStringLiteral("CELKEMKC"), Decimal(1210));
    edit.save();
    db::Transaction tx(firm());
    db::Query q(firm(), tx);
    q.setSql(QStringLiteral("select KOMPLETNE_UHRAZENO, UHRAZENO_KC, UHRADA_DATUM from DOKLADY"));
    q.execute();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).trimmed(), QStringLiteral("T"));
    EXPECT_EQ(q.value(1).toDecimal(), Decimal(1210));
    EXPECT_EQ(q.value(2).toDate(), QDate(2026, 3, 5));
}

TEST_F(DocumentEditTest, DocumentForAnotherYearTakesANumberFreeInThisDatabase) {
    TestDatabases::exec(firm(),
                        {
                            QStringLiteral("insert into DOKLADY (STRED, DOKLAD_TYP, CISLO_DOKLADU, "
                                           "ROK) values ('000', 'VFA', '00041', 2025)"),
                            QStringLiteral("insert into DOKLADY (STRED, DOKLAD_TYP, CISLO_DOKLADU, "
                                           "ROK) values ('000', 'VFA', '00042', 2026)"),
                            QStringLiteral("insert into DOKLADY (STRED, DOKLAD_TYP, CISLO_DOKLADU, "
                                           "ROK) values ('000', 'VFA', '00043', 2026)"),
                        });
    DocumentEdit edit(env());
    ASSERT_TRUE(edit.ZalozHlavickuDokladu(QStringLiteral("VFA"), 2025));
    EXPECT_EQ(edit.key().number, QStringLiteral("00044"));
    EXPECT_EQ(edit.header().field(QStringLiteral("ROK")).toInt(), 2025);
    EXPECT_EQ(edit.header().field(QStringLiteral("DATUM_DPH")).toDate(), QDate(2026, 3, 5));
}

// A deleted invoice VFA-00001 left a cash receipt of 242: a new invoice of 242 under that
// number is saved paid in full. Edited to 363 (a line of one more piece) it is no longer paid
// in full as soon as it is saved, and edited back it is again. Every save leaves what the
// payment update itself would write.
TEST_F(DocumentEditTest, ASavedDocumentIsPaidAsThePaymentsNamingItGive) {
    Akt_program.jucto = false;
    TestDatabases::exec(
        firm(), {QStringLiteral("delete from POKLADNA"), QStringLiteral("delete from BANKA"),
                 QStringLiteral("delete from DENIK"), QStringLiteral("delete from ARCHIV_UHRAD"),
                 QStringLiteral("insert into POKLADNA (AIC, CISLO, ID_POKLADNA, STRED, RADA, "
                                "CISLO_DOKLADU, DATUM, CASTKA, SYMBOL) values (1, 1, 'KC', "
                                "'000', 'PD', '0001', '2026-03-06', 242, 'VFA-00001')")});
    const auto state = [&](const DocumentKey& key) {
        db::Transaction tx(firm());
        db::Query q(firm(), tx);
        q.setSql(QStringLiteral("select UHRAZENO_KC, UHRADA_DATUM, KOMPLETNE_UHRAZENO from "
                                "DOKLADY where CISLO_DOKLADU = :N"));
        q.setParam(QStringLiteral("N"), key.number);
        q.execute();
        if (!q.next()) return QStringLiteral("missing");
        return q.value(0).toDecimal().toString() + u'|' +
               q.value(1).toDate().toString(QStringLiteral("d.M.")) + u'|' + q.value(2).trimmed();
    };
    // The payment update run and committed, as a saved cash or bank payment runs it.
    const auto paymentUpdateChanges = [&] {
        db::Transaction tx(firm());
        tx.start();
        const int changed = DocumentPaymentState(firm(), tx, DocumentPaymentState::Books::DoubleEntry)
                                .update(kCentre, QStringLiteral("VFA"))
                                .changed;
        tx.commit();
        return changed;
    };
    DocumentKey key;
    {
        DocumentEdit edit(env());
        ASSERT_TRUE(edit.ZalozHlavickuDokladu(QStringLiteral("VFA")));
        addLine(edit, QStringLiteral("A"), 2, 100, 21);
        edit.header().setField(QStringLiteral("CELKEMKC"), Decimal(242));
        edit.save();
        key = edit.key();
    }
    ASSERT_EQ(key.number, u"00001");
    EXPECT_EQ(state(key), u"242|6.3.|T");
    EXPECT_EQ(paymentUpdateChanges(), 0);
    ASSERT_EQ(state(key), u"242|6.3.|T");
    const auto edited = [&](int ks, int total) {
        DocumentEdit edit(env());
        ASSERT_TRUE(edit.openExisting(key));
        addLine(edit, QStringLiteral("A"), ks, 100, 21);
        edit.header().setField(QStringLiteral("CELKEMKC"), Decimal(total));
        edit.save();
    };
    edited(1, 363);
    EXPECT_EQ(state(key), u"242|6.3.|F");
    EXPECT_EQ(paymentUpdateChanges(), 0);
    edited(-1, 242);
    EXPECT_EQ(state(key), u"242|6.3.|T");
    EXPECT_EQ(paymentUpdateChanges(), 0);
}

class DocumentLifeCycleTest : public DocumentEditTest {
protected:
    DocumentKey saved(const QString& kind, bool closed = false, const QString& doklad = {}) {
        DocumentEdit edit(env());
        EXPECT_TRUE(edit.ZalozHlavickuDokladu(kind));
        edit.header().setField(QStringLiteral("NAZEV"), QStringLiteral("Dvořák & <syn>"));
        edit.header().setField(QStringLiteral("CELKEMKC"), Decimal(500));
        if (closed) edit.header().setField(QStringLiteral("UZAVRENO"), QStringLiteral("T"));
        if (!doklad.isEmpty()) edit.header().setField(QStringLiteral("DOKLAD"), doklad);
        addLine(edit, QStringLiteral("Šroub"), 2, 10, 21);
        edit.save();
        return edit.key();
    }
    DocumentLifeCycle cycle(bool supervisor = false) {
        return DocumentLifeCycle({&firm(), &dialogs, QStringLiteral("0"),
                                  folder.filePath(QStringLiteral("smazane_doklady")), supervisor,
                                  &locks, QStringLiteral("7")});
    }
    int copies() {
        return int(QDir(folder.filePath(QStringLiteral("smazane_doklady")))
                       .entryList(QDir::Files)
                       .size());
    }
    QTemporaryDir folder;
};

// Another workstation: its own attachment, its own edit locks.
struct SecondWorkstation {
    explicit SecondWorkstation(const db::ConnectParams& params) {
        db.connect(params);
        locks.SetDatabase(db);
    }
    db::Database db;
    TZamek locks;
};

// Delete, close, open and "paid" from the list leave out a document another user has open,
// name it, and change the others.
TEST_F(DocumentLifeCycleTest, ListFunctionsLeaveOutADocumentAnotherUserHasOpen) {
    struct Case {
        const char* name;
        std::function<int(DocumentLifeCycle&, const QList<DocumentKey>&)> run;
        const char* untouched;  // the held document as it was
    };
    const Case cases[] = {
        {"delete", [](DocumentLifeCycle& c, const QList<DocumentKey>& k) { return c.remove(k); },
         "select count(*) from DOKLADY where CISLO_DOKLADU = '00002'"},
        {"close",
         [](DocumentLifeCycle& c, const QList<DocumentKey>& k) { return c.setClosed(k, true); },
         "select count(*) from DOKLADY where CISLO_DOKLADU = '00002' and UZAVRENO = 'F'"},
        {"paid", [](DocumentLifeCycle& c, const QList<DocumentKey>& k) { return c.markPaid(k); },
         "select count(*) from DOKLADY where CISLO_DOKLADU = '00002' and "
         "coalesce(UHRAZENO_KC, 0) = 0"},
    };
    SecondWorkstation petr(dbs().firmParams());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestDatabases::exec(firm(), {QStringLiteral("delete from POHYB"),
                                     QStringLiteral("delete from DOKLADY"),
                                     QStringLiteral("delete from ZAMEK")});
        const QList<DocumentKey> keys{saved(QStringLiteral("VFA")), saved(QStringLiteral("VFA"))};
        const QString held = DocumentLockKey(kCentre, QStringLiteral("VFA"), keys[1].number);
        ASSERT_TRUE(petr.locks.TakeLock(held, QStringLiteral("Petr"), 30));
        dialogs.clear();
        auto lifeCycle = cycle();
        EXPECT_EQ(c.run(lifeCycle, keys), 1);
        EXPECT_EQ(count(QString::fromLatin1(c.untouched)), 1);
        ASSERT_FALSE(dialogs.texts().isEmpty());
        EXPECT_TRUE(dialogs.texts().first().startsWith(ListDocumentLocks::heldText()));
        EXPECT_TRUE(dialogs.texts().first().contains(QStringLiteral("VFA-00002 - Uživatel Petr")));
        // The function let its own locks go: the first document opens again.
        QString holder;
        EXPECT_TRUE(locks.TestLock(DocumentLockKey(kCentre, QStringLiteral("VFA"), keys[0].number),
                                   holder));
        petr.locks.ReleaseLock(held);
    }
}

// Another workstation holds the second of three marked documents: delete and close change
// none of them, and no safety copy stays of a document that was not deleted. The delete,
// having waited for it, says so.
TEST_F(DocumentLifeCycleTest, DeleteAndCloseOfSeveralDocumentsAreAllOrNothing) {
    struct Case {
        const char* name;
        std::function<void(DocumentLifeCycle&, const QList<DocumentKey>&)> run;
    };
    const Case cases[] = {
        {"delete",
         [this](DocumentLifeCycle& c, const QList<DocumentKey>& k) {
             dialogs.clear();
             EXPECT_EQ(c.remove(k), 0);
             EXPECT_EQ(dialogs.texts(), QStringList{DocumentLifeCycle::busyMessage()});
         }},
        {"close",
         [](DocumentLifeCycle& c, const QList<DocumentKey>& k) {
             EXPECT_THROW(c.setClosed(k, true), db::Error);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestDatabases::exec(firm(), {QStringLiteral("delete from POHYB"),
                                     QStringLiteral("delete from DOKLADY")});
        const QList<DocumentKey> keys{saved(QStringLiteral("VFA")), saved(QStringLiteral("VFA")),
                                      saved(QStringLiteral("VFA"))};
        const QStringList before = dumpTables(firm());
        {
            OtherWorkstation other(dbs().firmParams());
            other.hold(QStringLiteral("update DOKLADY set NAZEV = NAZEV where CISLO_DOKLADU = '") +
                       keys[1].number + u'\'');
            auto lifeCycle = cycle();
            c.run(lifeCycle, keys);
            other.letGo();
        }
        EXPECT_EQ(dumpDifference(before, dumpTables(firm())), "");
        EXPECT_EQ(copies(), 0);
    }
}

TEST_F(DocumentLifeCycleTest, DeleteSkipsClosedDocumentsAndWritesASafetyCopyOfTheOthers) {
    const QList<DocumentKey> keys{saved(QStringLiteral("VFA")), saved(QStringLiteral("VFA"), true),
                                  saved(QStringLiteral("VFA"))};
    EXPECT_EQ(cycle().remove(keys, QDateTime(QDate(2026, 3, 5), QTime(10, 4, 5))), 2);
    EXPECT_EQ(dialogs.texts(), QStringList({DocumentLifeCycle::closedMessage()}));
    EXPECT_EQ(count(QStringLiteral("select count(*) from DOKLADY")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from POHYB")), 1);
    const QDir copies(folder.filePath(QStringLiteral("smazane_doklady")));
    ASSERT_EQ(copies.entryList(QDir::Files).size(), 2);
    QFile file(copies.filePath(
        QStringLiteral("2026-03-05 10-04-05 záloha smazaného dokladu VFA-00001.xml")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = TextCodec::decode(file.readAll(), CodePage::Windows1250);
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines[0], QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1250\"?>"));
    EXPECT_EQ(lines[1],
              QStringLiteral("<DATA_DOKLADY nazevSW=\"V-ORKA SQL\" verzeData=\"Doklady.v1\">"));
    EXPECT_EQ(lines[2], QStringLiteral(
                            "  <RECORD STRED=\"000\" DOKLAD_TYP=\"VFA\" CISLO_DOKLADU=\"00001\">"));
    EXPECT_TRUE(text.contains(QStringLiteral("        <NAZEV>Dvořák &amp; &lt;syn&gt;</NAZEV>")));
    EXPECT_TRUE(text.contains(QStringLiteral("          <TEXT>Šroub</TEXT>")));
    EXPECT_FALSE(text.contains(QStringLiteral("          <DOKLAD_TYP>")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("</DATA_DOKLADY>\r\n")));
}

// A document the journals book or name is refused before the delete question, naming its
// journal number; rows of another centre's document of that number do not hold it.
TEST_F(DocumentLifeCycleTest, APostedDocumentIsRefusedBeforeTheQuestion) {
    const struct {
        const char* journalRow;
        bool refused;
    } cases[] = {
        {"insert into DENIK (CISLO_DOKLADU, CASTKA, UCET_MD, UCET_DAL, SYMBOL, STRED, DSTRED) "
         "values "
         "('VFA-00001', 500, '311.0000', '602.0000', 'VFA-00001', '000', '000')",
         true},
        {"insert into DENIK (CISLO_DOKLADU, CASTKA, UCET_MD, UCET_DAL, SYMBOL, STRED, DSTRED) "
         "values "
         "('B-7', 500, '221.0000', '311.0000', 'VFA-00001', '000', '000')",
         true},
        {"insert into JDENIK (CISLO_DOKLADU, SYMBOL, STRED, PRIJEM) values ('P-1', 'VFA-00001', "
         "null, 500)",
         true},
        {"insert into DENIK (CISLO_DOKLADU, CASTKA, UCET_MD, UCET_DAL, SYMBOL, STRED, DSTRED) "
         "values "
         "('VFA-00001', 500, '311.0000', '602.0000', 'VFA-00001', '002', '002')",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.journalRow);
        TestDatabases::exec(
            firm(), {QStringLiteral("delete from POHYB"), QStringLiteral("delete from DOKLADY"),
                     QStringLiteral("delete from DENIK"), QStringLiteral("delete from JDENIK"),
                     QString::fromLatin1(c.journalRow)});
        const QList<DocumentKey> keys{saved(QStringLiteral("VFA")), saved(QStringLiteral("VFA"))};
        EXPECT_EQ(cycle().deleteRefusal(keys),
                  c.refused ? DocumentJournalRows::deleteRefusal({QStringLiteral("VFA-00001")})
                            : QString());
    }
    TestDatabases::exec(
        firm(), {QStringLiteral("delete from DENIK"), QStringLiteral("delete from JDENIK")});
}

// Another workstation posts the document while the delete question is open: the delete,
// taking the document and asking again, refuses it whole and names it; no copy stays.
TEST_F(DocumentLifeCycleTest, ADocumentPostedWhileTheQuestionIsOpenIsNotDeleted) {
    TestDatabases::exec(firm(), {QStringLiteral("delete from DENIK")});
    const QList<DocumentKey> keys{saved(QStringLiteral("VFA")), saved(QStringLiteral("VFA"))};
    ASSERT_EQ(cycle().deleteRefusal(keys), QString());
    OtherWorkstation other(dbs().firmParams());
    other.write(QStringLiteral(
        "insert into DENIK (CISLO_DOKLADU, CASTKA, UCET_MD, UCET_DAL, SYMBOL, STRED, DSTRED) "
        "values ('VFA-00002', 500, '311.0000', '602.0000', 'VFA-00002', '000', '000')"));
    dialogs.clear();
    EXPECT_EQ(cycle().remove(keys), 0);
    EXPECT_EQ(dialogs.texts(),
              QStringList{DocumentJournalRows::deleteRefusal({QStringLiteral("VFA-00002")})});
    EXPECT_EQ(count(QStringLiteral("select count(*) from DOKLADY")), 2);
    EXPECT_EQ(count(QStringLiteral("select count(*) from POHYB")), 2);
    EXPECT_EQ(copies(), 0);
    TestDatabases::exec(firm(), {QStringLiteral("delete from DENIK")});
}

// A document that payments name (the rows the payment update counts) is refused before the
// delete question, naming them: deleted, it would leave them to pay the next document of its
// number. Payments of another centre's document, or of another document, do not hold it.
TEST_F(DocumentLifeCycleTest, ADocumentPaymentsNameIsRefusedBeforeTheQuestion) {
    Akt_program.jucto = false;
    const struct {
        const char* payment;
        const char* named;  // nothing: not refused
    } cases[] = {
        {"insert into POKLADNA (AIC, CISLO, ID_POKLADNA, STRED, RADA, CISLO_DOKLADU, DATUM, "
         "CASTKA, SYMBOL) values (1, 1, 'KC', '000', 'PD', '0001', '2026-03-06', 500, "
         "'VFA-00001')",
         "pokladní doklad KC-PD0001"},
        {"insert into BANKA (NAS_UCET, ID, MENA, DATUM, CASTKA, SYMBOL, STRED) values ('1', "
         "'17', 'CZK', '2026-03-06', 500, 'VFA-00001', '000')",
         "bankovní položka 17"},
        {"insert into ARCHIV_UHRAD (AIC, CISLO_DOKLADU, DATUM, ZAKL0, SYMBOL, STRED) values "
         "(1, 'PPD-12', '2025-12-06', 500, 'VFA-00001', null)",
         "archiv úhrad, doklad PPD-12"},
        {"insert into POKLADNA (AIC, CISLO, ID_POKLADNA, STRED, RADA, CISLO_DOKLADU, DATUM, "
         "CASTKA, SYMBOL) values (1, 1, 'KC', '002', 'PD', '0001', '2026-03-06', 500, "
         "'VFA-00001')",
         nullptr},
        {"insert into BANKA (NAS_UCET, ID, MENA, DATUM, CASTKA, SYMBOL, STRED) values ('1', "
         "'17', 'CZK', '2026-03-06', 500, 'VFA-00003', '000')",
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.payment);
        TestDatabases::exec(
            firm(), {QStringLiteral("delete from POHYB"), QStringLiteral("delete from DOKLADY"),
                     QStringLiteral("delete from DENIK"), QStringLiteral("delete from POKLADNA"),
                     QStringLiteral("delete from BANKA"), QStringLiteral("delete from ARCHIV_UHRAD"),
                     QString::fromLatin1(c.payment)});
        const QList<DocumentKey> keys{saved(QStringLiteral("VFA")), saved(QStringLiteral("VFA"))};
        EXPECT_EQ(cycle().deleteRefusal(keys),
                  c.named ? DocumentLifeCycle::paidRefusal(
                                {QStringLiteral("VFA-00001: ") + QString::fromUtf8(c.named)})
                          : QString());
    }
    TestDatabases::exec(firm(), {QStringLiteral("delete from POKLADNA"),
                                 QStringLiteral("delete from BANKA"),
                                 QStringLiteral("delete from ARCHIV_UHRAD")});
}

// A cash receipt names the second of two marked invoices while the delete question is open:
// the delete, asking again in its unit, deletes neither and names the receipt, so the next
// invoice given that number is never paid by it.
TEST_F(DocumentLifeCycleTest, ADocumentPaidWhileTheQuestionIsOpenIsNotDeleted) {
    Akt_program.jucto = false;
    TestDatabases::exec(firm(), {QStringLiteral("delete from DENIK"),
                                 QStringLiteral("delete from POKLADNA")});
    const QList<DocumentKey> keys{saved(QStringLiteral("VFA")), saved(QStringLiteral("VFA"))};
    ASSERT_EQ(cycle().deleteRefusal(keys), QString());
    OtherWorkstation other(dbs().firmParams());
    other.write(QStringLiteral(
        "insert into POKLADNA (AIC, CISLO, ID_POKLADNA, STRED, RADA, CISLO_DOKLADU, DATUM, "
        "CASTKA, SYMBOL) values (1, 1, 'KC', '000', 'PD', '0001', '2026-03-06', 500, "
        "'VFA-00002')"));
    dialogs.clear();
    EXPECT_EQ(cycle().remove(keys), 0);
    EXPECT_EQ(dialogs.texts(), QStringList{DocumentLifeCycle::paidRefusal(
                                   {QStringLiteral("VFA-00002: pokladní doklad KC-PD0001")})});
    EXPECT_EQ(count(QStringLiteral("select count(*) from DOKLADY")), 2);
    EXPECT_EQ(count(QStringLiteral("select count(*) from POHYB")), 2);
    EXPECT_EQ(copies(), 0);
    TestDatabases::exec(firm(), {QStringLiteral("delete from POKLADNA")});
}

// Rows of a document waiting in any user's posting proposals (proposed, or taken back from
// the journal by "Vyeditovat doklad") hold it: deleted, they would be booked under the next
// document given its number. Both ways to the delete refuse the whole delete and name the
// document and the users: the refusal before the question, and the delete itself when the
// rows came while the question was open. Another centre's rows do not hold it.
TEST_F(DocumentLifeCycleTest, ADocumentWhoseProposalRowsWaitIsNotDeleted) {
    const char* const proposal =
        "insert into POM_DENIK (ID_UZIVATEL, AIC, CISLO_DOKLADU, CASTKA, UCET_MD, UCET_DAL, "
        "SYMBOL, STRED, DSTRED) values ('%1', %2, 'VFA-00002', 500, '311.0000', '602.0000', "
        "'VFA-00002', '%3', %4)";
    const struct {
        const char* name;
        QStringList rows;
        bool refused;
        bool beforeQuestion;
    } cases[] = {
        {"two users, before the question",
         {QString::fromLatin1(proposal).arg("3", "1", "000", "'000'"),
          QString::fromLatin1(proposal).arg("5", "2", "000", "null")},
         true, true},
        {"one user, while the question is open",
         {QString::fromLatin1(proposal).arg("3", "1", "000", "''")}, true, false},
        {"another centre's rows", {QString::fromLatin1(proposal).arg("3", "1", "002", "'002'")},
         false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestDatabases::exec(firm(), {QStringLiteral("delete from POHYB"),
                                     QStringLiteral("delete from DOKLADY"),
                                     QStringLiteral("delete from DENIK"),
                                     QStringLiteral("delete from POM_DENIK")});
        const QList<DocumentKey> keys{saved(QStringLiteral("VFA")), saved(QStringLiteral("VFA"))};
        if (c.beforeQuestion)
            for (const QString& row : c.rows) TestDatabases::exec(firm(), {row});
        const QString refusal = DocumentJournalRows::proposedDeleteRefusal(
            {c.beforeQuestion ? QStringLiteral("VFA-00002 (uživatel 3, 5)")
                              : QStringLiteral("VFA-00002 (uživatel 3)")});
        if (c.beforeQuestion) {
            EXPECT_EQ(cycle().deleteRefusal(keys), c.refused ? refusal : QString());
            if (c.refused) continue;
        } else {
            ASSERT_EQ(cycle().deleteRefusal(keys), QString());
            for (const QString& row : c.rows) OtherWorkstation(dbs().firmParams()).write(row);
        }
        dialogs.clear();
        EXPECT_EQ(cycle().remove(keys), c.refused ? 0 : 2);
        EXPECT_EQ(count(QStringLiteral("select count(*) from DOKLADY")), c.refused ? 2 : 0);
        EXPECT_EQ(dialogs.texts(), c.refused ? QStringList{refusal} : QStringList());
        EXPECT_EQ(copies(), c.refused ? 0 : 2);
    }
    TestDatabases::exec(firm(), {QStringLiteral("delete from POM_DENIK")});
}

// A document another workstation has just deleted is named as gone, not as one whose safety
// copy cannot be written; the others are deleted.
TEST_F(DocumentLifeCycleTest, ADocumentDeletedMeanwhileIsNamedAsGone) {
    const QList<DocumentKey> keys{saved(QStringLiteral("VFA")), saved(QStringLiteral("VFA"))};
    OtherWorkstation other(dbs().firmParams());
    other.write(QStringLiteral("delete from DOKLADY where CISLO_DOKLADU = '00001'"));
    dialogs.clear();
    EXPECT_EQ(cycle().remove(keys), 1);
    EXPECT_EQ(dialogs.texts(),
              QStringList{DocumentLifeCycle::goneMessage(QStringLiteral("VFA-00001"))});
    EXPECT_EQ(count(QStringLiteral("select count(*) from DOKLADY")), 0);
    EXPECT_EQ(copies(), 1);
}

TEST_F(DocumentLifeCycleTest, CloseOpenAndPaidAreCommitted) {
    const DocumentKey sale = saved(QStringLiteral("MAL"), true, QStringLiteral("UZA-00003"));
    const DocumentKey invoice = saved(QStringLiteral("VFA"));
    EXPECT_EQ(cycle().setClosed({invoice}, true), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from DOKLADY where UZAVRENO = 'T'")), 2);
    EXPECT_EQ(cycle().setClosed({sale, invoice}, false), 1);
    EXPECT_TRUE(dialogs.texts().last().contains(QStringLiteral("jen supervisor")));
    EXPECT_EQ(cycle(true).setClosed({sale}, false), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from DOKLADY where UZAVRENO = 'F'")), 2);
    EXPECT_EQ(cycle().markPaid({invoice}, QDate(2026, 3, 20)), 1);
    EXPECT_EQ(count(QStringLiteral(
                  "select count(*) from DOKLADY where UHRAZENO_KC = 500 and DOKLAD_TYP = 'VFA' "
                  "and UHRADA_DATUM = '2026-03-20' and KOMPLETNE_UHRAZENO = 'T'")),
              1);
    // The mark is a payment: the delete refuses the document as one that payments name.
    EXPECT_EQ(cycle().deleteRefusal({invoice}),
              DocumentLifeCycle::paidRefusal(
                  {DocumentReference(invoice.kind, invoice.number) +
                   QStringLiteral(": archiv úhrad, doklad ") + ManualSettlement::voucher()}));
}

}  // namespace

namespace {

class DocumentStockTest : public DocumentLifeCycleTest {
protected:
    void SetUp() override {
        DocumentLifeCycleTest::SetUp();
        TestDatabases::exec(
            firm(), {QStringLiteral("delete from CENIK"),
                     QStringLiteral("insert into CENIK (ID, STRED, ID_SKLAD, NAZEV, TYP_POLOZKY, "
                                    "POCATECNI_STAV, POCATECNI_CENA) values "
                                    "('A', '000', '0', 'Zboží A', 'Z', 10, 100)")});
    }
    Decimal stock() {
        db::Transaction tx(firm());
        db::Query q(firm(), tx);
        q.setSql(QStringLiteral("select SKLADEM from CENIK where ID = 'A'"));
        q.execute();
        return q.next() ? q.value(0).toDecimal() : Decimal(-999);
    }
};

TEST_F(DocumentStockTest, DeliveryNoteMovesStockWhenSavedAndBackWhenDeleted) {
    DocumentKey key;
    {
        DocumentEdit edit(env());
        ASSERT_TRUE(edit.ZalozHlavickuDokladu(QStringLiteral("DL")));
        addLine(edit, QStringLiteral("A"), 3, 200, 21);
        edit.save();
        key = edit.key();
    }
    EXPECT_EQ(stock(), Decimal(7));
    {
        DocumentEdit edit(env());
        ASSERT_TRUE(edit.openExisting(key));
        addLine(edit, QStringLiteral("A"), 2, 200, 21);
        edit.cancel();
    }
    EXPECT_EQ(stock(), Decimal(7));
    // A save that fails in the stock recount (another workstation holds the item) after the
    // header went into the lines leaves header, lines and stock as they were.
    {
        DocumentEdit edit(env());
        ASSERT_TRUE(edit.openExisting(key));
        addLine(edit, QStringLiteral("A"), 1, 200, 21);
        edit.header().setField(QStringLiteral("FIRMA_ID"), QStringLiteral("P2"));
        db::Transaction holder(firm());
        db::Query hold(firm(), holder);
        hold.setSql(QStringLiteral("update CENIK set NAZEV = NAZEV where ID = 'A'"));
        hold.execute();
        EXPECT_THROW(edit.save(), db::Error);
        edit.cancel();
    }
    EXPECT_EQ(stock(), Decimal(7));
    EXPECT_EQ(count(QStringLiteral("select count(*) from POHYB")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from DOKLADY where FIRMA_ID = 'P2'")), 0);
    EXPECT_EQ(cycle().remove({key}), 1);
    EXPECT_EQ(stock(), Decimal(10));
}

// Another workstation holds the stock card of the delivery note's goods: the delete, having
// waited and tried again, says the card is busy and that nothing was deleted.
TEST_F(DocumentStockTest, DeleteWhileAnotherWorkstationHoldsTheStockCardDeletesNothingAndSaysWhy) {
    DocumentKey key;
    {
        DocumentEdit edit(env());
        ASSERT_TRUE(edit.ZalozHlavickuDokladu(QStringLiteral("DL")));
        addLine(edit, QStringLiteral("A"), 3, 200, 21);
        edit.save();
        key = edit.key();
    }
    {
        OtherWorkstation other(dbs().firmParams());
        other.hold(QStringLiteral("update CENIK set NAZEV = NAZEV where ID = 'A'"));
        dialogs.clear();
        EXPECT_EQ(cycle().remove({key}), 0);
        EXPECT_EQ(dialogs.texts(), QStringList{DocumentLifeCycle::busyMessage()});
        other.letGo();
    }
    EXPECT_EQ(count(QStringLiteral("select count(*) from DOKLADY")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from POHYB")), 1);
    EXPECT_EQ(stock(), Decimal(7));
    EXPECT_EQ(copies(), 0);
    EXPECT_EQ(cycle().remove({key}), 1);
    EXPECT_EQ(stock(), Decimal(10));
}

// A save that fails (a stock card held by another workstation, a tax date without a VAT rate)
// keeps the edit as it was: the header with what was typed, every line, and it saves whole
// once the cause is gone.
TEST_F(DocumentStockTest, FailedSaveKeepsTheEditToBeSavedAgain) {
    DocumentEdit edit(env());
    ASSERT_TRUE(edit.ZalozHlavickuDokladu(QStringLiteral("DL")));
    addLine(edit, QStringLiteral("A"), 3, 200, 21);
    addLine(edit, QStringLiteral("A"), 1, 200, 21);
    edit.header().setField(QStringLiteral("FIRMA_ID"), QStringLiteral("P2"));
    auto linesOfEdit = [&] {
        int lines = -1;
        db::Savepoint::readThroughHeld(firm(), edit.tx(), [&] {
            db::Query q(firm(), edit.tx());
            q.setSql(QStringLiteral("select count(*) from POHYB where CISLO_DOKLADU = :N"));
            q.setParam(QStringLiteral("N"), edit.key().number);
            q.execute();
            lines = q.next() ? int(q.value(0).toInt()) : -1;
        });
        return lines;
    };
    {
        db::Transaction holder(firm());
        db::Query hold(firm(), holder);
        hold.setSql(QStringLiteral("update CENIK set NAZEV = NAZEV where ID = 'A'"));
        hold.execute();
        EXPECT_THROW(edit.save(), db::Error);
        EXPECT_FALSE(edit.isFinished());
        EXPECT_EQ(edit.header().state(), db::DatasetState::Edit);
        EXPECT_EQ(edit.header().field(QStringLiteral("FIRMA_ID")).trimmed(), u"P2");
        EXPECT_EQ(linesOfEdit(), 2);
    }
    edit.header().setField(QStringLiteral("DATUM_DPH"), QDate(1980, 1, 1));
    EXPECT_THROW(edit.save(), Tobj_dph::MissingRate);
    EXPECT_EQ(edit.header().state(), db::DatasetState::Edit);
    EXPECT_EQ(linesOfEdit(), 2);
    edit.header().setField(QStringLiteral("DATUM_DPH"), QDate(2026, 3, 5));
    edit.save();
    EXPECT_TRUE(edit.isFinished());
    EXPECT_EQ(stock(), Decimal(6));
    EXPECT_EQ(count(QStringLiteral("select count(*) from POHYB where ID_FIRMA = 'P2'")), 2);
    EXPECT_EQ(count(QStringLiteral("select count(*) from ZAMEK")), 0);
}

}  // namespace

#include "documents/lifecycle/ChangeCalculator.h"

namespace {

TEST(ChangeCalculatorTest, ChangeOrWhatIsMissingFromNumbers) {
    const Decimal cash = ChangeCalculator::cashToPay(Decimal(1210), Decimal(0));
    auto r = ChangeCalculator::evaluate(cash, QStringLiteral("1500"));
    EXPECT_EQ(r.label, QStringLiteral("Vrátit zákazníkovi"));
    EXPECT_EQ(r.value, QStringLiteral("290,00"));
    EXPECT_FALSE(r.red);
    r = ChangeCalculator::evaluate(cash, QStringLiteral("1000"));
    EXPECT_EQ(r.label, QStringLiteral("Zbývá doplatit"));
    EXPECT_EQ(r.value, QStringLiteral("210,00"));
    EXPECT_TRUE(r.red);
    EXPECT_EQ(ChangeCalculator::evaluate(cash, QStringLiteral("1,2,3")).value,
              QStringLiteral("CHYBA"));
    EXPECT_EQ(ChangeCalculator::evaluate(cash, {}).value, QString());
    EXPECT_EQ(ChangeCalculator::cashToPay(Decimal(1210), Decimal(210)), Decimal(1000));
    // A negative card part (a refund by card) is a number, not "--210".
    EXPECT_EQ(ChangeCalculator::cashToPay(Decimal(1000), Decimal(-210)), Decimal(1210));
}

}  // namespace

#include "core/login/SazbyDPH.h"
#include "documents/DocumentCopy.h"
#include "documents/derive/DerivedDocument.h"
#include "documents/lines/CenikLookup.h"
#include "documents/lines/LineEditorLogic.h"
#include "stock/TObj_sklad_aktualizace.h"

namespace {

const QString kWarehouse = QStringLiteral("0");

// What the stock card of the item shows.
struct Card {
    Decimal skladem;
    Decimal cena;    // SKLADOVA_CENA
    Decimal pohyby;  // LETOSNI_POHYBY
    bool operator==(const Card&) const = default;
};

void PrintTo(const Card& c, std::ostream* os) {
    *os << c.skladem.toString().toStdString() << " at " << c.cena.toString().toStdString()
        << " (moved " << c.pohyby.toString().toStdString() << ")";
}

// The item A of the stock test (opening 10 at 100) moved by documents made as a user makes
// them: a new document, its lines filled from the item by the line editor's rules, the save;
// deleted through the life cycle; then the whole-stock recount.
class DocumentStockScenarioTest : public DocumentStockTest {
protected:
    void SetUp() override {
        DocumentStockTest::SetUp();
        TestDatabases::exec(
            firm(), {QStringLiteral("update CENIK set MJ = 'ks', SAZBA_DPH = 21, PC_A = 150, "
                                    "SKLADEM = 10, SKLADOVA_CENA = 100, LETOSNI_POHYBY = 0")});
        Akt_sazba1_s = QStringLiteral("12");
        Akt_sazba2_s = QStringLiteral("21");
        Akt_sazba3_s = QStringLiteral("0");
    }
    // A line of item A entered in the line editor: the item number, the quantity and the
    // price without VAT, then "Uložit".
    void enterLine(DocumentEdit& edit, int ks, int price, db::Database& db = firm()) {
        LinesWindowRules lines(db, edit.tx(), edit.key(), kWarehouse, dialogs);
        auto line = lines.newLine(lines.nextPoradi());
        CenikLookup lookup(db, edit.tx(), kCentre, kWarehouse);
        ModuleOpening::LineParams params;
        LineEditorLogic::Settings settings;
        settings.kind = edit.key().kind;
        settings.rateList = QStringLiteral("0;12;21");
        LineEditorLogic editor(*line, params, lookup, dialogs, settings);
        line->setField(QStringLiteral("ID_CENIK"), QStringLiteral("A"));
        editor.show();
        ASSERT_TRUE(editor.lookupById());
        line->setField(QStringLiteral("KS"), Decimal(ks));
        line->setField(QStringLiteral("ZAKL_CENA"), Decimal(price));
        ASSERT_TRUE(editor.save({}));
        lines.post(*line);
    }
    DocumentKey saveNew(const QString& kind, int ks, int price) {
        DocumentEdit edit(env(QStringLiteral("00001")));
        EXPECT_TRUE(edit.ZalozHlavickuDokladu(kind));
        enterLine(edit, ks, price);
        edit.save();
        return edit.key();
    }
    Card card() {
        db::Transaction tx(firm());
        db::Query q(firm(), tx);
        q.setSql(QStringLiteral(
            "select SKLADEM, SKLADOVA_CENA, LETOSNI_POHYBY from CENIK where ID = 'A'"));
        q.execute();
        if (!q.next()) return {};
        return {q.value(0).toDecimal(), q.value(1).toDecimal(), q.value(2).toDecimal()};
    }
    void remove(const DocumentKey& key) { EXPECT_EQ(cycle().remove({key}), 1); }
    // "Aktualizace skladu": the recount over the whole centre and warehouse must find the
    // cards and lines as the document saves left them.
    void expectRecountChangesNothing() {
        const Card before = card();
        const auto result = TObj_sklad_aktualizace::AktualizujVse(firm(), kCentre, kWarehouse, {});
        EXPECT_TRUE(result.ok) << result.error.toStdString();
        EXPECT_EQ(result.cardsWritten, 0);
        EXPECT_EQ(card(), before);
    }
    // Workstation 2 saves a receipt of 5 pieces of A dated before the others: the stock update
    // writes every line of A.
    void receiptOnSecondWorkstation() {
        db::Database second;
        second.connect(dbs().firmParams());
        TZamek secondLocks;
        secondLocks.SetDatabase(second);
        db::Transaction secondRatesTx(second);
        Tobj_dph secondRates;
        secondRates.SetDatabase(second, secondRatesTx);
        {
            DocumentEdit::Env e = env(QStringLiteral("00001"));
            e.firm = &second;
            e.locks = &secondLocks;
            e.rates = &secondRates;
            e.userId = QStringLiteral("8");
            DocumentEdit receipt(e);
            ASSERT_TRUE(receipt.ZalozHlavickuDokladu(QStringLiteral("PS")));
            receipt.header().setField(QStringLiteral("DATUM_DPH"), QDate(2026, 3, 1));
            receipt.header().setField(QStringLiteral("DATUM_SKLAD"), QDate(2026, 3, 1));
            enterLine(receipt, 5, 120, second);
            EXPECT_NO_THROW(receipt.save());
        }
        secondRates.forget();
    }
    // The lines of the delivery notes as other workstations see them.
    QString deliveryLines() {
        db::Transaction tx(firm());
        db::Query q(firm(), tx);
        q.setSql(QStringLiteral("select PORADI, ID_CENIK, KS, CENA_CELKEM from POHYB where "
                                "DOKLAD_TYP = 'DL' order by PORADI"));
        q.execute();
        QStringList rows;
        while (q.next())
            rows << QStringLiteral("%1 %2 %3 %4").arg(q.value(0).toString(), q.value(1).trimmed(),
                                                     q.value(2).toDecimal().toString(),
                                                     q.value(3).toDecimal().toString());
        return rows.join(u'|');
    }
    DerivedDocument::Env deriveEnv() {
        return {&firm(),
                &dialogs,
                kCentre,
                kWarehouse,
                2026,
                QDate(2026, 3, 5),
                14,
                QStringLiteral("Novák"),
                QDateTime(QDate(2026, 3, 5), QTime(10, 0)),
                {}};
    }
};

TEST_F(DocumentStockScenarioTest, ReceiptAndDeliveryMoveTheCardAndDeletingTheReceiptTakesItBack) {
    const DocumentKey ps = saveNew(QStringLiteral("PS"), 10, 120);
    EXPECT_EQ(card(), (Card{dec("20"), dec("110"), dec("10")}));
    saveNew(QStringLiteral("DL"), 5, 150);
    EXPECT_EQ(card(), (Card{dec("15"), dec("110"), dec("5")}));
    // Opening and saving the delivery note again moves nothing more.
    {
        DocumentEdit edit(env());
        ASSERT_TRUE(edit.openExisting({kCentre, QStringLiteral("DL"), QStringLiteral("00001")}));
        edit.save();
    }
    EXPECT_EQ(card(), (Card{dec("15"), dec("110"), dec("5")}));
    remove(ps);
    EXPECT_EQ(card(), (Card{dec("5"), dec("100"), dec("-5")}));
    expectRecountChangesNothing();
    EXPECT_EQ(card(), (Card{dec("5"), dec("100"), dec("-5")}));
}

// A cash sale (an issued invoice paid in cash) moves stock as a delivery note does; an
// issued invoice on account does not.
TEST_F(DocumentStockScenarioTest, CashSaleIssuesStockAndAnInvoiceOnAccountDoesNot) {
    saveNew(QStringLiteral("PS"), 10, 120);
    saveNew(QStringLiteral("VFA"), 3, 150);
    EXPECT_EQ(card(), (Card{dec("20"), dec("110"), dec("10")}));
    saveNew(QStringLiteral("PHO"), 5, 150);
    EXPECT_EQ(card(), (Card{dec("15"), dec("110"), dec("5")}));
    expectRecountChangesNothing();
}

// The copy of a delivery note ("Kopie") and a delivery note derived from an order each
// issue their quantity once.
TEST_F(DocumentStockScenarioTest, CopiedAndDerivedDeliveryNotesIssueOnce) {
    saveNew(QStringLiteral("PS"), 10, 120);
    const DocumentKey dl = saveNew(QStringLiteral("DL"), 5, 150);
    EXPECT_EQ(card().skladem, dec("15"));
    {
        db::Transaction tx(firm());
        db::Query header(firm(), tx);
        // The list's base copy: the header row under the next number.
        header.setSql(QStringLiteral(
            "insert into DOKLADY (STRED, DOKLAD_TYP, CISLO_DOKLADU, ROK, DATUM_DPH) select "
            "STRED, DOKLAD_TYP, '00002', ROK, DATUM_DPH from DOKLADY where DOKLAD_TYP = 'DL' "
            "and CISLO_DOKLADU = :CISLO"));
        header.setParam(QStringLiteral("CISLO"), dl.number);
        header.execute();
        header.close();
        DocumentCopy copy(firm(), tx, dialogs, rates, kCentre);
        copy.copyDocument(QStringLiteral("DL"), dl.number, QStringLiteral("00002"));
        copy.afterCopy(QStringLiteral("DL"), QStringLiteral("00002"),
                       {QDate(2026, 3, 5), 14, QStringLiteral("Novák"),
                        QDateTime(QDate(2026, 3, 5), QTime(10, 0)), 2026, kWarehouse});
        tx.commit();
    }
    EXPECT_EQ(card(), (Card{dec("10"), dec("110"), dec("0")}));

    const DocumentKey order = saveNew(QStringLiteral("OBC"), 4, 150);
    EXPECT_EQ(card().skladem, dec("10"));
    QString derived;
    {
        db::Transaction tx(firm());
        derived = DerivedDocument(deriveEnv(), tx)
                      .VytvorNavaznyDoklad(QStringLiteral("DL"), QStringLiteral("OBC"),
                                           order.number, QStringLiteral("SV"));
        tx.commit();
    }
    EXPECT_EQ(card(), (Card{dec("6"), dec("110"), dec("-4")}));
    // The derived note opened and saved again issues nothing more.
    {
        DocumentEdit edit(env());
        ASSERT_TRUE(edit.openExisting({kCentre, QStringLiteral("DL"), derived}));
        edit.save();
    }
    EXPECT_EQ(card(), (Card{dec("6"), dec("110"), dec("-4")}));
    EXPECT_EQ(count(QStringLiteral("select count(*) from POHYB where SKLAD = 'T'")), 4);
    expectRecountChangesNothing();
}

// Workstation 1 has a delivery note of item A open (its lines looked up at the stock price,
// a short EAN completed, a supplier code added) while workstation 2 saves an earlier receipt
// of A: the open document holds no row, so the receipt saves at once; workstation 1 then saves
// its note, with the price-list writes, and both leave the card as the recount finds it.
TEST_F(DocumentStockScenarioTest, AnOpenDocumentBlocksNoOtherWorkstation) {
    saveNew(QStringLiteral("PS"), 10, 120);
    const DocumentKey dl = saveNew(QStringLiteral("DL"), 5, 150);
    TestDatabases::exec(firm(), {QStringLiteral("update CENIK set EAN = '4321' where ID = 'A'")});

    DocumentEdit first(env());
    ASSERT_TRUE(first.openExisting(dl));
    CenikLookup lookup(firm(), first.tx(), kCentre, kWarehouse);
    const auto item = lookup.byId(QStringLiteral("A"));
    ASSERT_TRUE(item);
    EXPECT_EQ(lookup.withCurrentStock(*item)->skladem, dec("15"));
    EXPECT_TRUE(lookup.completeEan(*item, QStringLiteral("8590000004321")));
    EXPECT_EQ(lookup.addSupplierCode(QStringLiteral("A"), QStringLiteral("K.77")),
              CenikLookup::CodeAdding::Added);

    receiptOnSecondWorkstation();
    EXPECT_EQ(card().skladem, dec("20"));

    EXPECT_NO_THROW(first.save());
    EXPECT_EQ(card().skladem, dec("20"));
    db::Transaction tx(firm());
    db::Query q(firm(), tx);
    q.setSql(QStringLiteral("select EAN, DODAVATELSKE_KODY from CENIK where ID = 'A'"));
    q.execute();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).trimmed(), u"8590000004321");
    EXPECT_EQ(q.value(1).trimmed(), u"K.77");
    q.close();
    tx.commit();
    expectRecountChangesNothing();
}

// Workstation 1 changes the quantity of its delivery note's line in the lines window and adds
// a line, without saving: the changes are held, not written, so workstation 2's write of that
// line and its receipt of A (whose stock update writes every line of A) go through at once.
// The lines window, the totals and the item's current stock show the held changes; a cancel
// leaves the lines as they were, a save stores the changes.
TEST_F(DocumentStockScenarioTest, LineEditsOfAnOpenDocumentHoldNoRow) {
    saveNew(QStringLiteral("PS"), 10, 120);
    const DocumentKey dl = saveNew(QStringLiteral("DL"), 5, 150);
    const QString stored = deliveryLines();
    for (const bool save : {false, true}) {
        SCOPED_TRACE(save ? "saved" : "cancelled");
        DocumentEdit first(env());
        ASSERT_TRUE(first.openExisting(dl));
        {
            LinesWindowRules lines(firm(), first.tx(), first.key(), kWarehouse, dialogs);
            auto line = lines.editLine(1);
            ASSERT_TRUE(line);
            line->setField(QStringLiteral("KS"), Decimal(7));
            line->setField(QStringLiteral("CENA_CELKEM"), Decimal(1050));
            lines.post(*line);
            EXPECT_EQ(lines.value(0, QStringLiteral("KS")).toDecimal(), dec("7"));
        }
        enterLine(first, 2, 150);
        LinesWindowRules reopened(firm(), first.tx(), first.key(), kWarehouse, dialogs);
        EXPECT_EQ(reopened.count(), 2);

        DocumentHeaderLogic header({&firm(), nullptr, &first.tx(), &rates, kCentre, {}, {}},
                                   dialogs);
        header.setHeader(&first.header());
        EXPECT_EQ(header.computeTotals().celkemBezDph, dec("1350"));
        // The current stock a line priced at the stock price is offered counts the held
        // quantity of the stored line (7 issued, not 5); the new line moves stock once saved.
        CenikLookup lookup(firm(), first.tx(), kCentre, kWarehouse);
        EXPECT_EQ(lookup.withCurrentStock(*lookup.byId(QStringLiteral("A")))->skladem,
                  card().skladem - dec("2"));

        EXPECT_EQ(deliveryLines(), stored);
        {
            OtherWorkstation other(dbs().firmParams());
            EXPECT_NO_THROW(other.hold(
                QStringLiteral("update POHYB set KS = KS where DOKLAD_TYP = 'DL'")));
            other.letGo();
        }
        receiptOnSecondWorkstation();

        if (save) {
            EXPECT_NO_THROW(first.save());
            EXPECT_EQ(deliveryLines(), QStringLiteral("1 A 7 1050|2 A 2 300"));
        } else {
            first.cancel();
            EXPECT_EQ(deliveryLines(), stored);
        }
    }
    expectRecountChangesNothing();
}

}  // namespace
