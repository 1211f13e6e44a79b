#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <memory>

#include "ServerSetup.h"
#include "books_double/InternalDocumentEdit.h"
#include "books_double/JournalPosting.h"
#include "core/catalogue/EditLock.h"
#include "core/catalogue/TZamek.h"
#include "core/login/Tobj_dph.h"
#include "core/dbhelpers/TSyI.h"
#include "core/structure/DatabaseStructure.h"
#include "documents/lifecycle/DocumentEdit.h"
#include "documents/lifecycle/DocumentLifeCycle.h"
#include "documents/listfunctions/DocumentRenumbering.h"
#include "documents/lines/LinesWindowRules.h"
#include "money/PaymentOrderItems.h"
#include "money/PaymentOrders.h"
#include "platform/db/Dataset.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "shell/masterdata/RecordRow.h"
#include "stock/StockAuthorFunctions.h"
#include "support/RecordingDialogService.h"
#include "support/TestDatabases.h"

// Several programs on one firm database through a Firebird server: each workstation is a
// process of its own with its own attachment.
namespace {

const QString kAnna = QStringLiteral("ANNA 1A2B - 3C4D");
const QString kBeda = QStringLiteral("BEDA 5E6F - 7A8B");

class SeveralWorkstations : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!ServerSetup::available()) return;
        path_ = ServerSetup::host() + QLatin1Char(':') + ServerSetup::folder() +
                QStringLiteral("/firm-%1.fdb").arg(QCoreApplication::applicationPid());
        const db::ConnectParams p = ServerSetup::params(path_);
        DatabaseStructure::createDatabaseFromScript(
            path_, TestDatabases::sqlDir() + QStringLiteral("/firma.met"), p.user, p.password);
        firm_ = std::make_unique<db::Database>();
        firm_->connect(p);
    }
    static void TearDownTestSuite() {
        if (firm_) firm_->drop();
        firm_.reset();
    }
    void SetUp() override {
        if (!ServerSetup::available()) GTEST_SKIP() << "VORKA_TEST_SERVER not set";
        exec(QStringLiteral("delete from ZAMEK"));
        exec(QStringLiteral("delete from SYSTEMINFO_F"));
        locks_.SetDatabase(*firm_);
        syi_.SetDatabase(*firm_);
    }

    static void exec(const QString& sql) {
        db::Transaction tx(*firm_);
        db::Query q(*firm_, tx);
        q.setSql(sql);
        q.execute();
        tx.commit();
    }
    static QString value(const QString& key) {
        db::Transaction tx(*firm_, db::TxKind::ReadList);
        db::Query q(*firm_, tx);
        q.setSql(QStringLiteral("select \"VALUE\" from SYSTEMINFO_F where ID = :ID"));
        q.setParam(QStringLiteral("ID"), key);
        q.execute();
        return q.next() ? q.value(0).toString() : QString();
    }
    // Starts the other workstation's process.
    static std::unique_ptr<QProcess> start(const QStringList& command) {
        auto p = std::make_unique<QProcess>();
        p->setProgram(QCoreApplication::applicationFilePath());
        p->setArguments(QStringList{QStringLiteral("--child"), path_} + command);
        p->start();
        return p;
    }
    static QString result(QProcess& p) {
        EXPECT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }
    static QString other(const QStringList& command) { return result(*start(command)); }
    // Invoices VFA 1..n of centre 001 (1 210,00 each) with their posting template, an empty
    // journal and no proposals.
    static void invoicesToPost(int n) {
        for (const char* table : {"DENIK", "POM_DENIK", "POHYB", "DOKLADY", "VZTAH", "DVZTAH", "OSNOVA"})
            exec(QStringLiteral("delete from %1").arg(QLatin1String(table)));
        for (const char* account : {"311.0000", "343.0000", "602.0000"})
            exec(QStringLiteral("insert into OSNOVA (ID, NAZEV) values ('%1', 'účet')").arg(QLatin1String(account)));
        exec(QStringLiteral("insert into VZTAH (ID, NAZEV) values ('VFA', 'faktury')"));
        exec(QStringLiteral("insert into DVZTAH (ID, PORADI, POLOZKA, UCET_MD, UCET_DAL, KOEF, VARUCET_MD, "
                            "VARUCET_DAL) values ('VFA', 1, 'Z2', '311.0000', '602.0000', 100, 'F', 'F')"));
        exec(QStringLiteral("insert into DVZTAH (ID, PORADI, POLOZKA, UCET_MD, UCET_DAL, KOEF, VARUCET_MD, "
                            "VARUCET_DAL) values ('VFA', 2, 'D2', '311.0000', '343.0000', 100, 'F', 'F')"));
        for (int i = 1; i <= n; ++i)
            exec(QStringLiteral("insert into DOKLADY (STRED, DOKLAD_TYP, CISLO_DOKLADU, ROK, DATUM_DPH, NAZEV, "
                                "UCTO_PREDKONTACE, ZAKL22, DPH22, CELKEMKC, ZAUCTOVANO2, UZAVRENO) values "
                                "('001', 'VFA', '%1', 2026, '2026-03-01', 'Novák', 'VFA', 1000, 210, 1210, "
                                "'F', 'F')")
                     .arg(i));
    }

    static inline QString path_;
    static inline std::unique_ptr<db::Database> firm_;
    RecordingDialogService dialogs_;
    TZamek locks_;
    TSyI syi_{dialogs_};
};

TEST_F(SeveralWorkstations, LockIsRefusedToTheOtherWithTheHoldersName) {
    const QString id = QStringLiteral("001") + QChar(0xF7) + QStringLiteral("VFA") + QChar(0xF7) +
                       QStringLiteral("26001");
    ASSERT_TRUE(locks_.TakeLock(id, kAnna, 30));
    const QString message = other({QStringLiteral("test"), id});
    EXPECT_TRUE(
        message.startsWith(QStringLiteral("Uživatel ") + kAnna + QStringLiteral(" platnost do : ")))
        << message.toStdString();
    EXPECT_EQ(other({QStringLiteral("take"), id, kBeda, QStringLiteral("30")}),
              QStringLiteral("refused"));
    EXPECT_TRUE(locks_.ReleaseLock(id));
    EXPECT_EQ(other({QStringLiteral("take"), id, kBeda, QStringLiteral("30")}),
              QStringLiteral("taken"));
}

TEST_F(SeveralWorkstations, ExpiredLockIsTakenOver) {
    const QString id = QStringLiteral("expired");
    ASSERT_TRUE(locks_.TakeLock(id, kAnna, -1));  // ran out a second ago
    EXPECT_EQ(other({QStringLiteral("test"), id}), QStringLiteral("free"));
    EXPECT_EQ(other({QStringLiteral("take"), id, kBeda, QStringLiteral("30")}),
              QStringLiteral("taken"));
    // The first holder's late renewal and release leave the new holder's lock alone.
    EXPECT_FALSE(locks_.RenewLock(id, 30));
    EXPECT_FALSE(locks_.ReleaseLock(id));
    QString message;
    EXPECT_FALSE(locks_.TestLock(id, message));
    EXPECT_TRUE(message.contains(kBeda));
}

TEST_F(SeveralWorkstations, SimultaneousTakersExactlyOneWinsEachLock) {
    constexpr int kLocks = 30;
    auto a =
        start({QStringLiteral("takemany"), QStringLiteral("DOC"), QString::number(kLocks), kAnna});
    auto b =
        start({QStringLiteral("takemany"), QStringLiteral("DOC"), QString::number(kLocks), kBeda});
    EXPECT_EQ(result(*a).toInt() + result(*b).toInt(), kLocks);
}

TEST_F(SeveralWorkstations, ChangeCounterMovedByOneIsSeenByTheOther) {
    EXPECT_EQ(syi_.GetValue(QStringLiteral("ADR"), QStringLiteral("-1")), QStringLiteral("-1"));
    syi_.SetValue(QStringLiteral("ADR"), QStringLiteral("0"));
    EXPECT_EQ(other({QStringLiteral("inc"), QStringLiteral("ADR"), QStringLiteral("1")}),
              QStringLiteral("done"));
    EXPECT_EQ(syi_.GetValue(QStringLiteral("ADR"), QStringLiteral("0")), QStringLiteral("1"));
}

TEST_F(SeveralWorkstations, SimultaneousIncrementsAllCount) {
    constexpr int kEach = 40;
    auto a = start({QStringLiteral("inc"), QStringLiteral("VFA"), QString::number(kEach)});
    auto b = start({QStringLiteral("inc"), QStringLiteral("VFA"), QString::number(kEach)});
    for (int i = 0; i < kEach; ++i) syi_.IncKey(QStringLiteral("VFA"));
    EXPECT_EQ(result(*a), QStringLiteral("done"));
    EXPECT_EQ(result(*b), QStringLiteral("done"));
    EXPECT_EQ(value(QStringLiteral("vfa")), QString::number(3 * kEach));
    EXPECT_TRUE(dialogs_.texts().isEmpty());
}

TEST_F(SeveralWorkstations, NoWaitUpdateConflictReachesTheCallerWithItsCode) {
    exec(QStringLiteral("insert into SYSTEMINFO_F (ID, \"VALUE\") values ('shared', 'a')"));
    db::Transaction tx(*firm_, db::TxKind::Edit);
    db::Query q(*firm_, tx);
    q.setSql(QStringLiteral("update SYSTEMINFO_F set \"VALUE\" = 'mine' where ID = 'shared'"));
    q.execute();  // the row stays locked until this transaction ends

    const QStringList answer =
        other({QStringLiteral("update"), QStringLiteral("shared"), QStringLiteral("theirs")})
            .split(QLatin1Char(' '));
    ASSERT_EQ(answer.size(), 3) << answer.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(answer.at(0), QStringLiteral("conflict"));
    EXPECT_EQ(answer.at(1), QStringLiteral("1"));
    EXPECT_NE(answer.at(2).toLong(), 0);

    // The same through a second attachment in this process.
    db::Database second;
    second.connect(firm_->params());
    db::Transaction tx2(second, db::TxKind::Edit);
    db::Query q2(second, tx2);
    q2.setSql(QStringLiteral("update SYSTEMINFO_F set \"VALUE\" = 'theirs' where ID = 'shared'"));
    try {
        q2.execute();
        ADD_FAILURE() << "no conflict";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.isUpdateConflict());
        EXPECT_NE(e.gdsCode(), 0);
    }
    tx2.rollback();
    tx.commit();
    EXPECT_EQ(value(QStringLiteral("shared")), QStringLiteral("mine"));
}

}  // namespace

namespace {

QString stockCard(db::Database& firm) {
    db::Transaction tx(firm, db::TxKind::ReadList);
    db::Query q(firm, tx);
    q.setSql(
        QStringLiteral("select SKLADEM, (select count(*) from POHYB where ID_CENIK = 'A') "
                       "from CENIK where ID = 'A' and STRED = 'S1'"));
    q.execute();
    return q.next() ? q.value(0).toDecimal().toString() + u'|' + q.value(1).toString() : QString();
}

}  // namespace

// Two workstations saving receipts of one item at once: each save locks the item's card, so
// the later one waits its turn (retrying its save) and no update is lost.
TEST_F(SeveralWorkstations, SimultaneousStockSavesOfOneItemLoseNothing) {
    exec(QStringLiteral("delete from POHYB"));
    exec(QStringLiteral("delete from CENIK"));
    exec(
        QStringLiteral("insert into CENIK (ID, STRED, ID_SKLAD, TYP_POLOZKY, POCATECNI_STAV, "
                       "POCATECNI_CENA) values ('A', 'S1', '1', 'Z', 0, 0)"));
    constexpr int kEach = 25;
    auto a = start({QStringLiteral("stocksave"), QStringLiteral("A"), QString::number(kEach)});
    auto b = start({QStringLiteral("stocksave"), QStringLiteral("B"), QString::number(kEach)});
    EXPECT_EQ(result(*a), QStringLiteral("done 0"));
    EXPECT_EQ(result(*b), QStringLiteral("done 0"));
    EXPECT_EQ(stockCard(*firm_), QStringLiteral("%1|%1").arg(2 * kEach));
}

// Anna has delivery note 00001 of item A open and changes its line's quantity in the lines
// window without saving: the change is held, not written, so Beda's receipt of A (whose stock
// update writes every line of A) saves at once. Anna's save then stores her change.
TEST_F(SeveralWorkstations, ALineChangedInAnOpenDocumentHoldsNoRowOfAnotherSave) {
    exec(QStringLiteral("delete from POHYB"));
    exec(QStringLiteral("delete from DOKLADY"));
    exec(QStringLiteral("delete from CENIK"));
    exec(QStringLiteral("insert into CENIK (ID, STRED, ID_SKLAD, TYP_POLOZKY, POCATECNI_STAV, "
                        "POCATECNI_CENA) values ('A', 'S1', '1', 'Z', 10, 100)"));
    exec(QStringLiteral("insert into DOKLADY (STRED, ID_SKLAD, DOKLAD_TYP, CISLO_DOKLADU, ROK, "
                        "UZAVRENO, DATUM_DPH, DATUM_SKLAD, SAZBY_DPH) values ('S1', '1', 'DL', "
                        "'00001', 2026, 'F', '2026-03-05', '2026-03-05', '-')"));
    exec(QStringLiteral("insert into POHYB (STRED, DOKLAD_TYP, CISLO_DOKLADU, PORADI, DATUM, "
                        "ID_CENIK, ID_SKLAD, SKLAD, ODPIS, KS, JEDN_CENA) values ('S1', 'DL', "
                        "'00001', 1, '2026-03-05', 'A', '1', 'T', 'T', 2, 150)"));
    db::Transaction ratesTx(*firm_);
    Tobj_dph rates;
    rates.SetDatabase(*firm_, ratesTx);
    DocumentEdit::Env e;
    e.firm = firm_.get();
    e.locks = &locks_;
    e.dialogs = &dialogs_;
    e.rates = &rates;
    e.stred = QStringLiteral("S1");
    e.sklad = QStringLiteral("1");
    e.userId = kAnna;
    e.year = 2026;
    {
        DocumentEdit anna(e);
        ASSERT_TRUE(anna.openExisting({QStringLiteral("S1"), QStringLiteral("DL"),
                                       QStringLiteral("00001")}));
        {
            LinesWindowRules lines(*firm_, anna.tx(), anna.key(), QStringLiteral("1"), dialogs_);
            auto line = lines.editLine(1);
            ASSERT_TRUE(line);
            line->setField(QStringLiteral("KS"), Decimal(3));
            lines.post(*line);
        }
        EXPECT_EQ(other({QStringLiteral("stocksave"), QStringLiteral("B"), QStringLiteral("1")}),
                  QStringLiteral("done 0"));
        EXPECT_NO_THROW(anna.save());
    }
    rates.forget();
    db::Transaction tx(*firm_, db::TxKind::ReadList);
    db::Query q(*firm_, tx);
    q.setSql(QStringLiteral("select KS from POHYB where DOKLAD_TYP = 'DL'"));
    q.execute();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toDecimal(), Decimal(3));
}

// Anna has invoice 00003 open (its edit lock); Beda deletes 00002 and 00003 from the list:
// 00003 stays, named with its holder, 00002 is deleted.
TEST_F(SeveralWorkstations, ADocumentAnotherUserHasOpenIsNotDeletedFromTheList) {
    exec(QStringLiteral("delete from POHYB"));
    exec(QStringLiteral("delete from DOKLADY"));
    for (const char* number : {"00002", "00003"})
        exec(QStringLiteral("insert into DOKLADY (STRED, DOKLAD_TYP, CISLO_DOKLADU, ROK, UZAVRENO) "
                            "values ('001', 'VFA', '%1', 2026, 'F')")
                 .arg(QLatin1String(number)));
    const QString id = QStringLiteral("001") + QChar(0xF7) + QStringLiteral("VFA") + QChar(0xF7) +
                       QStringLiteral("00003");
    ASSERT_TRUE(locks_.TakeLock(id, kAnna, 60));
    const QString answer = other({QStringLiteral("listdelete"), kBeda,
                                  QStringLiteral("001-VFA-00002"), QStringLiteral("001-VFA-00003")});
    EXPECT_TRUE(answer.startsWith(QStringLiteral("1|"))) << answer.toStdString();
    EXPECT_TRUE(answer.contains(QStringLiteral("VFA-00003 - Uživatel ") + kAnna)) << answer.toStdString();
    db::Transaction tx(*firm_, db::TxKind::ReadList);
    db::Query q(*firm_, tx);
    q.setSql(QStringLiteral("select list(CISLO_DOKLADU) from DOKLADY"));
    q.execute();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).trimmed(), QStringLiteral("00003"));
    EXPECT_TRUE(locks_.ReleaseLock(id));
}

// Two users selecting documents to post at the same time: each run replaces only its user's
// list, so both keep theirs whatever the order of the runs.
TEST_F(SeveralWorkstations, TwoUsersSelectingDocumentsToPostKeepTheirLists) {
    exec(QStringLiteral("delete from DOKLADY_K_UCTOVANI"));
    exec(QStringLiteral("delete from DOKLADY"));
    exec(QStringLiteral("delete from DENIK"));
    for (int i = 1; i <= 30; ++i)
        for (const char* kind : {"VFA", "PFA"})
            exec(QStringLiteral("insert into DOKLADY (STRED, DOKLAD_TYP, CISLO_DOKLADU, ROK, "
                                "DATUM_DPH) values ('001', '%1', '%2', 2026, '2026-03-01')")
                     .arg(QLatin1String(kind))
                     .arg(i));
    auto a = start({QStringLiteral("select"), QStringLiteral("ANNA"), QStringLiteral("VFA"),
                    QStringLiteral("15"), QStringLiteral("30")});
    auto b = start({QStringLiteral("select"), QStringLiteral("BEDA"), QStringLiteral("PFA"),
                    QStringLiteral("15"), QStringLiteral("30")});
    EXPECT_EQ(result(*a), QStringLiteral("done"));
    EXPECT_EQ(result(*b), QStringLiteral("done"));
    db::Transaction tx(*firm_, db::TxKind::ReadList);
    db::Query q(*firm_, tx);
    q.setSql(QStringLiteral("select ID_UZIVATEL, min(DOKLAD_TYP), max(DOKLAD_TYP), count(*) "
                            "from DOKLADY_K_UCTOVANI group by ID_UZIVATEL order by 1"));
    q.execute();
    QStringList lists;
    while (q.next())
        lists << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                             q.value(3).toString()}
                     .join(u'|');
    EXPECT_EQ(lists, (QStringList{QStringLiteral("ANNA|VFA|VFA|30"), QStringLiteral("BEDA|PFA|PFA|30")}));
}

// Two workstations post the same internal documents at once: each is posted once, whole.
TEST_F(SeveralWorkstations, AnInternalDocumentIsPostedOnce) {
    exec(QStringLiteral("delete from DENIK"));
    exec(QStringLiteral("delete from INTERNI_DOKLADY"));
    exec(QStringLiteral("delete from INTERNI_DOKLADY_DETAIL"));
    constexpr int kDocs = 20;
    for (int i = 0; i < kDocs; ++i) {
        exec(QStringLiteral("insert into INTERNI_DOKLADY (STRED, DOKLAD_TYP, CISLO_DOKLADU, DATUM) "
                            "values ('001', 'INT', 'D%1', '2026-03-31')").arg(i));
        for (int line = 1; line <= 3; ++line)
            exec(QStringLiteral("insert into INTERNI_DOKLADY_DETAIL (STRED, DOKLAD_TYP, CISLO_DOKLADU, "
                                "PORADI, UCET_MD, UCET_DAL, CASTKA) values ('001', 'INT', 'D%1', %2, "
                                "'211.0000', '221.0000', 100)").arg(i).arg(line));
    }
    auto a = start({QStringLiteral("intpost"), QStringLiteral("D"), QString::number(kDocs)});
    auto b = start({QStringLiteral("intpost"), QStringLiteral("D"), QString::number(kDocs)});
    const int posted = result(*a).toInt() + result(*b).toInt();
    EXPECT_EQ(posted, kDocs);
    db::Transaction tx(*firm_, db::TxKind::ReadList);
    db::Query q(*firm_, tx);
    q.setSql(QStringLiteral("select count(*), count(distinct CISLO_DOKLADU) from DENIK"));
    q.execute();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), kDocs * 3);
    EXPECT_EQ(q.value(1).toInt(), kDocs);
}

// An internal document one workstation has open is refused to the other with the holder
// named; with the lock lost meanwhile, the other's line stays when the first saves its text.
TEST_F(SeveralWorkstations, AnInternalDocumentOpenOnOneWorkstationLosesNoLineOfTheOther) {
    exec(QStringLiteral("delete from DENIK"));
    exec(QStringLiteral("delete from INTERNI_DOKLADY"));
    exec(QStringLiteral("delete from INTERNI_DOKLADY_DETAIL"));
    exec(QStringLiteral("insert into INTERNI_DOKLADY (STRED, DOKLAD_TYP, CISLO_DOKLADU, DATUM) "
                        "values ('001', 'INT', '000001', '2026-03-31')"));
    exec(QStringLiteral("insert into INTERNI_DOKLADY_DETAIL (STRED, DOKLAD_TYP, CISLO_DOKLADU, "
                        "PORADI, UCET_MD, UCET_DAL, CASTKA) values ('001', 'INT', '000001', 1, "
                        "'211.0000', '221.0000', 100)"));
    const auto open = [](db::Transaction& tx, InternalDocumentEdit& edit) {
        auto header = RecordRow::open(*firm_, tx, QStringLiteral("INTERNI_DOKLADY"),
                                      QStringLiteral("STRED;DOKLAD_TYP;CISLO_DOKLADU"),
                                      {QStringLiteral("001"), QStringLiteral("INT"),
                                       QStringLiteral("000001")});
        header->edit();
        EXPECT_TRUE(edit.open(*header));
        header->setField(QStringLiteral("POPIS"), QStringLiteral("oprava"));
        return header;
    };
    const QStringList bedaAddsLine{QStringLiteral("intedit"), QStringLiteral("000001"), kBeda,
                                   QStringLiteral("7")};
    {
        db::Transaction tx(*firm_);
        InternalDocumentEdit anna(*firm_, &locks_, kAnna);
        auto header = open(tx, anna);
        const QString refusal = other(bedaAddsLine);
        EXPECT_TRUE(refusal.startsWith(EditLock::lockedText(QStringLiteral("Uživatel ") + kAnna)))
            << refusal.toStdString();
        anna.save(*header);
    }
    {
        db::Transaction tx(*firm_);
        InternalDocumentEdit anna(*firm_, nullptr, kAnna);  // the lock lost
        auto header = open(tx, anna);
        EXPECT_EQ(other(bedaAddsLine), QStringLiteral("saved"));
        header->setField(QStringLiteral("POPIS"), QStringLiteral("oprava 2"));
        anna.save(*header);
    }
    db::Transaction tx(*firm_, db::TxKind::ReadList);
    db::Query q(*firm_, tx);
    q.setSql(QStringLiteral("select POPIS, SUMA_MD, (select count(*) from INTERNI_DOKLADY_DETAIL) "
                            "from INTERNI_DOKLADY"));
    q.execute();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("oprava 2"));
    EXPECT_EQ(q.value(1).toDecimal(), *Decimal::parse(u"107"));
    EXPECT_EQ(q.value(2).toInt(), 2);
}

// Two users propose the same invoices and post them at the same moment: each sees only his
// own proposals, and every invoice is in the journal once, posted by one of them; a proposal
// of what the other posted first is named and dropped, one the other held at that moment stays.
TEST_F(SeveralWorkstations, TwoUsersPostingTheSameDocumentsPutEachInTheJournalOnce) {
    constexpr int kDocuments = 40;
    invoicesToPost(kDocuments);
    auto a = start({QStringLiteral("post"), QStringLiteral("ANNA"), QString::number(kDocuments)});
    auto b = start({QStringLiteral("post"), QStringLiteral("BEDA"), QString::number(kDocuments)});
    // "done <proposed> <posted> <dropped> <held>" of each: a proposal the other posted first
    // is dropped, one the other held at that moment stays proposed.
    const QStringList ra = result(*a).split(u' '), rb = result(*b).split(u' ');
    ASSERT_EQ(ra.size(), 5) << ra.join(u' ').toStdString();
    ASSERT_EQ(rb.size(), 5) << rb.join(u' ').toStdString();
    EXPECT_EQ(ra.at(2).toInt() + rb.at(2).toInt(), kDocuments);
    db::Transaction tx(*firm_, db::TxKind::ReadList);
    db::Query q(*firm_, tx);
    // Every invoice twice in the journal (its two rows), once posted; marked posted.
    q.setSql(QStringLiteral("select count(*), min(n), max(n) from (select CISLO_DOKLADU, count(*) n "
                            "from DENIK group by CISLO_DOKLADU)"));
    q.execute();
    q.next();
    EXPECT_EQ(q.value(0).toInt(), kDocuments);
    EXPECT_EQ(q.value(1).toInt(), 2);
    EXPECT_EQ(q.value(2).toInt(), 2);
    q.close();
    q.setSql(QStringLiteral("select count(*) from DOKLADY where ZAUCTOVANO2 = 'T'"));
    q.execute();
    q.next();
    EXPECT_EQ(q.value(0).toInt(), kDocuments);
    q.close();
    // What each left in his proposals is exactly what the other held while he posted.
    q.setSql(QStringLiteral("select ID_UZIVATEL, count(distinct CISLO_DOKLADU) from POM_DENIK "
                            "group by ID_UZIVATEL order by 1"));
    q.execute();
    QStringList left;
    while (q.next()) left << q.value(0).toString() + u'|' + q.value(1).toString();
    QStringList expected;
    if (ra.at(4).toInt() > 0) expected << QStringLiteral("ANNA|%1").arg(ra.at(4));
    if (rb.at(4).toInt() > 0) expected << QStringLiteral("BEDA|%1").arg(rb.at(4));
    EXPECT_EQ(left, expected);
    for (const QStringList& r : {ra, rb})
        EXPECT_EQ(r.at(1).toInt(), r.at(2).toInt() + r.at(3).toInt() + r.at(4).toInt()) << r.join(u' ').toStdString();
}

// Anna proposes two invoices; on another workstation Beda deletes the first from the list.
// Anna's next F10 books no invoice that is gone: the journal holds exactly the invoices still
// in DOKLADY, and a deleted one's proposal is named and dropped.
TEST_F(SeveralWorkstations, AnInvoiceDeletedElsewhereAfterItWasProposedIsNotBooked) {
    invoicesToPost(2);
    JournalPosting anna(*firm_, dialogs_, QStringLiteral("ANNA"));
    ASSERT_EQ(anna.propose({{QStringLiteral("001"), QStringLiteral("VFA"), QStringLiteral("1")},
                            {QStringLiteral("001"), QStringLiteral("VFA"), QStringLiteral("2")}}),
              2);
    const QString answer = other({QStringLiteral("listdelete"), kBeda, QStringLiteral("001-VFA-1")});
    const QStringList protocol = anna.post();
    db::Transaction tx(*firm_, db::TxKind::ReadList);
    db::Query q(*firm_, tx);
    q.setSql(QStringLiteral("select (select list(CISLO_DOKLADU) from (select CISLO_DOKLADU from DOKLADY "
                            "order by 1)), (select list(distinct substring(CISLO_DOKLADU from 5)) from "
                            "DENIK), (select count(*) from POM_DENIK) from RDB$DATABASE"));
    q.execute();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(1).trimmed(), q.value(0).trimmed()) << answer.toStdString();
    EXPECT_EQ(q.value(2).toInt(), 0);
    if (answer.startsWith(QStringLiteral("1|"))) {
        EXPECT_EQ(q.value(0).trimmed(), QStringLiteral("2"));
        EXPECT_TRUE(protocol.contains(QStringLiteral("Doklad nebyl zaúčtován 001 VFA-1 - jeho návrh byl odstraněn\r")))
            << protocol.join(u'\n').toStdString();
    }
}

// Two programs start the single-entry posting of the same bank lines at the same moment:
// each line is in the single-entry journal once, posted by one of them.
TEST_F(SeveralWorkstations, TwoProgramsPostingTheSameBankLinesPostEachOnce) {
    constexpr int kLines = 60;
    for (const char* table : {"BANKA", "JDENIK", "JKONTO", "JPOHYBY"})
        exec(QStringLiteral("delete from %1").arg(QLatin1String(table)));
    exec(QStringLiteral("insert into JPOHYBY (ID, NAZEV, TYP) values ('BANKA', 'Banka', 'B')"));
    exec(QStringLiteral("insert into JKONTO (ID, NAZEV, PP, KOEF_PSLUZBY) values ('TRZBY', 'Tržby', 'F', 100)"));
    for (int i = 1; i <= kLines; ++i)
        exec(QStringLiteral("insert into BANKA (NAS_UCET, ID, MENA, DATUM, CASTKA, PREDKONTACE, ZPRACOVANI, "
                            "ZAUCTOVANO, ZAUCTOVANO2, STRED) values ('2000145399', 'L%1', 'CZK', '2026-03-10', "
                            "100, 'TRZBY', 'OK', 'F', 'F', '001')")
                 .arg(i));
    auto a = start({QStringLiteral("bankpost")});
    auto b = start({QStringLiteral("bankpost")});
    const QStringList ra = result(*a).split(u' '), rb = result(*b).split(u' ');
    ASSERT_EQ(ra.size(), 2) << ra.join(u' ').toStdString();
    ASSERT_EQ(rb.size(), 2) << rb.join(u' ').toStdString();
    EXPECT_EQ(ra.at(1).toInt() + rb.at(1).toInt(), kLines);
    db::Transaction tx(*firm_, db::TxKind::ReadList);
    db::Query q(*firm_, tx);
    q.setSql(QStringLiteral("select count(*), count(distinct CISLO_DOKLADU) from JDENIK"));
    q.execute();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), kLines);
    EXPECT_EQ(q.value(1).toInt(), kLines);
    q.close();
    q.setSql(QStringLiteral("select count(*) from BANKA where ZAUCTOVANO = 'T'"));
    q.execute();
    q.next();
    EXPECT_EQ(q.value(0).toInt(), kLines);
}

// Two workstations adding cash receipts of one series at once: each takes the series' next
// number, and one whose number the other took meanwhile moves on, so no number is shared.
TEST_F(SeveralWorkstations, SimultaneousCashReceiptsNeverShareANumber) {
    exec(QStringLiteral("delete from POKLADNA"));
    constexpr int kEach = 25;
    auto a = start({QStringLiteral("cashsave"), QString::number(kEach)});
    auto b = start({QStringLiteral("cashsave"), QString::number(kEach)});
    EXPECT_EQ(result(*a), QStringLiteral("done 0"));
    EXPECT_EQ(result(*b), QStringLiteral("done 0"));
    db::Transaction tx(*firm_, db::TxKind::ReadList);
    db::Query q(*firm_, tx);
    q.setSql(QStringLiteral("select count(*), count(distinct CISLO_DOKLADU), max(CISLO_DOKLADU) from POKLADNA"));
    q.execute();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 2 * kEach);
    EXPECT_EQ(q.value(1).toInt(), 2 * kEach);
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("%1").arg(2 * kEach, 4, 10, QLatin1Char('0')));
}

// Two workstations writing trips of two cars on the same days, none of which has a sum row
// yet: each rebuild holds the day's key until its transaction ends, so the later writer waits
// and each day ends with one sum row totalling both trips.
TEST_F(SeveralWorkstations, TripsOfTwoWorkstationsOnOneDayLeaveOneCorrectSum) {
    exec(QStringLiteral("delete from JIZDY"));
    constexpr int kDays = 15;
    const QString first = QStringLiteral("2026-03-02");
    auto a = start({QStringLiteral("tripsave"), QStringLiteral("1AB2345"), QStringLiteral("410"),
                    first, QString::number(kDays)});
    auto b = start({QStringLiteral("tripsave"), QStringLiteral("2CD0001"), QStringLiteral("25"),
                    first, QString::number(kDays)});
    EXPECT_EQ(result(*a), QStringLiteral("done 0"));
    EXPECT_EQ(result(*b), QStringLiteral("done 0"));
    db::Transaction tx(*firm_, db::TxKind::ReadList);
    db::Query q(*firm_, tx);
    q.setSql(QStringLiteral(
        "select count(*), min(KM), max(KM), count(distinct DATUM), min(POPIS) from JIZDY "
        "where SOUCTOVY_RADEK = 'T'"));
    q.execute();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), kDays);
    EXPECT_EQ(q.value(1).toInt(), 435);
    EXPECT_EQ(q.value(2).toInt(), 435);
    EXPECT_EQ(q.value(3).toInt(), kDays);
    EXPECT_EQ(q.value(4).trimmed(), QStringLiteral("Součet za den 435 km"));
    q.close();
    q.setSql(QStringLiteral("select count(*) from ZAMEK"));
    q.execute();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 0);
}

// The keys of the stock tables are not made again while another workstation is attached to
// the firm: refused with nothing changed, done once it has gone.
TEST_F(SeveralWorkstations, IndexMaintenanceWaitsUntilNoOtherWorkstationIsAttached) {
    const auto indexes = [] {
        db::Transaction tx(*firm_, db::TxKind::ReadList);
        db::Query q(*firm_, tx);
        q.setSql(QStringLiteral("select list(trim(RDB$INDEX_NAME)) from (select RDB$INDEX_NAME from "
                                "RDB$INDICES where RDB$RELATION_NAME in ('CENIK', 'POHYB', 'SKLAD2') "
                                "order by 1)"));
        q.execute();
        return q.next() ? q.value(0).toString() : QString();
    };
    const QString fresh = indexes();
    exec(QStringLiteral("drop index IDX_POHYB_4"));
    const QString damaged = indexes();
    ASSERT_NE(damaged, fresh);
    StockAuthorFunctions::Env env;
    env.firm = firm_.get();
    env.dialogs = &dialogs_;
    env.sqlDir = TestDatabases::sqlDir();

    auto holder = start({QStringLiteral("hold")});
    ASSERT_TRUE(holder->waitForReadyRead(60000));
    ASSERT_EQ(QString::fromUtf8(holder->readLine()).trimmed(), QStringLiteral("attached"));
    EXPECT_FALSE(StockAuthorFunctions(env).maintainIndexes());
    EXPECT_EQ(dialogs_.texts(), QStringList{QStringLiteral(
                                    "Databázi firmy právě používá jiná stanice - indexy nyní nelze "
                                    "obnovit. Zkuste to prosím později.")});
    EXPECT_EQ(indexes(), damaged);
    holder->closeWriteChannel();
    EXPECT_EQ(result(*holder), QStringLiteral("released"));

    dialogs_.clear();
    EXPECT_TRUE(StockAuthorFunctions(env).maintainIndexes());
    EXPECT_EQ(dialogs_.texts(), QStringList{QStringLiteral("Hotovo - indexy obnoveny")});
    EXPECT_EQ(indexes(), fresh);
}

// Anna starts a new payment order (proposed: the highest number + 1) and types her items;
// meanwhile Beda saves an order under that number on his workstation, committed before Anna
// saves or still being written as she does. Anna's order takes the next free number with
// exactly her items, Beda's keeps his, and each total is that of its own items.
TEST_F(SeveralWorkstations, ANewPaymentOrderPassesOverTheNumberAnotherWorkstationSavedMeanwhile) {
    exec(QStringLiteral("delete from DPRIKAZ"));
    exec(QStringLiteral("delete from PRIKAZ"));
    exec(QStringLiteral("insert into PRIKAZ (CISLO, STRED, CELKOVA_CASTKA) values (1, '001', 5)"));
    exec(QStringLiteral("insert into DPRIKAZ (CISLO, STRED, PORADI, UCET, KOD_BANKY, CASTKA) "
                        "values (1, '001', 1, '2000145399', '0800', 5)"));
    for (const bool bedaCommitsFirst : {true, false}) {
        SCOPED_TRACE(bedaCommitsFirst);
        db::Transaction tx(*firm_);
        tx.start();
        const int proposed = PaymentOrders::nextNumber(*firm_, tx, QStringLiteral("001"));
        PaymentOrderItems anna;
        for (const char* amount : {"100", "200"}) {
            PaymentOrderItems::Item item;
            item.ucet = QStringLiteral("19-123457");
            item.kodBanky = QStringLiteral("0800");
            item.vs = QString::fromLatin1(amount);
            item.castka = *Decimal::parse(item.vs);
            anna.append(item);
        }
        auto beda = start({QStringLiteral("ordersave"), QStringLiteral("30"), QStringLiteral("20")});
        while (!beda->canReadLine()) ASSERT_TRUE(beda->waitForReadyRead(60000));
        EXPECT_EQ(QString::fromUtf8(beda->readLine()).trimmed(), QStringLiteral("written %1").arg(proposed));
        if (bedaCommitsFirst) {
            beda->closeWriteChannel();
            EXPECT_EQ(result(*beda), QStringLiteral("saved"));
        }
        EXPECT_EQ(saveNewPaymentOrder(*firm_, tx, anna), proposed + 1);
        tx.commit();
        if (!bedaCommitsFirst) {
            beda->closeWriteChannel();
            EXPECT_EQ(result(*beda), QStringLiteral("saved"));
        }
    }
    const auto rows = [](const QString& sql) {
        db::Transaction tx(*firm_, db::TxKind::ReadList);
        db::Query q(*firm_, tx);
        q.setSql(sql);
        q.execute();
        QStringList r;
        while (q.next()) r << q.value(0).toString();
        return r;
    };
    EXPECT_EQ(rows(QStringLiteral("select CISLO || ':' || cast(CELKOVA_CASTKA as numeric(18,2)) from PRIKAZ "
                                  "where STRED = '001' order by CISLO")),
              (QStringList{u"1:5.00"_qs, u"2:50.00"_qs, u"3:300.00"_qs, u"4:50.00"_qs, u"5:300.00"_qs}));
    EXPECT_EQ(rows(QStringLiteral("select CISLO || ':' || PORADI || ':' || cast(CASTKA as numeric(18,2)) "
                                  "from DPRIKAZ where STRED = '001' order by CISLO, PORADI")),
              (QStringList{u"1:1:5.00"_qs, u"2:1:30.00"_qs, u"2:2:20.00"_qs, u"3:1:100.00"_qs,
                           u"3:2:200.00"_qs, u"4:1:30.00"_qs, u"4:2:20.00"_qs, u"5:1:100.00"_qs,
                           u"5:2:200.00"_qs}));
}

// Beda saves a cash receipt paying Anna's invoice on his workstation while her delete question
// is open: her delete is refused naming the receipt, as is her next one before the question,
// and the invoice stays.
TEST_F(SeveralWorkstations, AnInvoiceAnotherWorkstationPaidIsNotDeleted) {
    invoicesToPost(1);
    for (const char* table : {"POKLADNA", "BANKA", "JDENIK"})
        exec(QStringLiteral("delete from %1").arg(QLatin1String(table)));
    QTemporaryDir copies;
    DocumentLifeCycle anna({firm_.get(), &dialogs_, QStringLiteral("1"), copies.path(), false, &locks_, kAnna});
    const QList<DocumentKey> invoice{{QStringLiteral("001"), QStringLiteral("VFA"), QStringLiteral("1")}};
    ASSERT_EQ(anna.deleteRefusal(invoice), QString());
    EXPECT_EQ(other({QStringLiteral("cashsave"), QStringLiteral("1"), QStringLiteral("VFA"), QStringLiteral("1")}),
              QStringLiteral("done 0"));
    const QString refusal = DocumentLifeCycle::paidRefusal({QStringLiteral("VFA-1: pokladní doklad KC-PD0001")});
    EXPECT_EQ(anna.remove(invoice), 0);
    EXPECT_EQ(dialogs_.texts(), QStringList{refusal});
    EXPECT_EQ(anna.deleteRefusal(invoice), refusal);
    db::Transaction tx(*firm_, db::TxKind::ReadList);
    db::Query q(*firm_, tx);
    q.setSql(QStringLiteral("select count(*), min(UHRAZENO_KC) from DOKLADY"));
    q.execute();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
    EXPECT_EQ(q.value(1).toDecimal(), Decimal::fromInt(1210));
}

// One workstation saves cash receipts for invoices 1..30 while the other deletes them, or
// renumbers them, one after another. Whatever the timing, no receipt ends naming a number no
// invoice has: the receipt holds its invoice until it commits, or is refused when the invoice
// is gone; the delete refuses an invoice a receipt names, the renumbering takes the receipts
// it finds along or meets the held invoice.
TEST_F(SeveralWorkstations, ACashReceiptAndTheDeleteOrRenumberingOfItsInvoiceNeverPassEachOther) {
    for (const bool renumber : {false, true}) {
        SCOPED_TRACE(renumber ? "renumbering" : "delete");
        const int n = 30;
        invoicesToPost(n);
        exec(QStringLiteral("delete from POKLADNA"));
        exec(QStringLiteral("delete from ZAMEK"));
        auto receipts = start({QStringLiteral("cashpay"), QStringLiteral("1"), QString::number(n)});
        QTemporaryDir copies;
        DocumentLifeCycle anna({firm_.get(), &dialogs_, QStringLiteral("1"), copies.path(), false, &locks_, kAnna});
        for (int i = 1; i <= n; ++i) {
            const DocumentKey key{QStringLiteral("001"), QStringLiteral("VFA"), QString::number(i)};
            if (!renumber) {
                anna.remove({key});
                continue;
            }
            try {
                db::UnitOfWork work(*firm_);
                DocumentRenumbering(*firm_, work.tx()).renumber(key, QString::number(1000 + i));
                work.commit();
            } catch (const db::Error&) {
                // Met a receipt's unit: the invoice keeps its number.
            }
        }
        EXPECT_TRUE(result(*receipts).startsWith(QStringLiteral("done")));
        db::Transaction tx(*firm_, db::TxKind::ReadList);
        db::Query q(*firm_, tx);
        q.setSql(QStringLiteral("select count(*) from POKLADNA p where not exists (select 1 from DOKLADY d where "
                                "d.STRED = p.STRED and 'VFA-' || d.CISLO_DOKLADU = p.SYMBOL)"));
        q.execute();
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), 0);
    }
}
