/*
 * Test support for ledger tests: gtest printers for QString and Decimal, a helper that connects a
 * child process to a firm database, and a fixture that empties the firm's journal-related tables
 * before each test. Tests seed accounts and journal rows through exec, which runs one statement in
 * its own committed transaction, then read results back and check the ledger with
 * expectLedgerSound. runKilledChild drops the fixture's connection and reruns this test program
 * filtered to one test, which must end by crashing.
 */
#pragma once

#include <QCoreApplication>
#include <QDate>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <ostream>

#include "books_double/CommittedText.h"
#include "books_double/LedgerInvariants.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "support/RecordingDialogService.h"
#include "support/SharedDatabasesTest.h"

// gtest calls these overloads to print values in failed assertions: QString in quotes, Decimal as
// its plain text.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const Decimal& value, std::ostream* os) {
    *os << value.toString().toStdString();
}

// A killed run's child (LedgerFixture::runKilledChild): its connection to the firm at `path`.
inline void connectChild(db::Database& conn, const QString& path) {
    db::ConnectParams p;
    p.path = path;
    conn.connect(p);
}

// A firm with an empty chart of accounts, journal and posting templates; accounts and
// journal rows written directly. Every test that changed the journal checks the ledger's
// invariants (LedgerInvariants) at its end.
class LedgerFixture : public SharedDatabasesTest {
protected:
    void SetUp() override {
        // Clears the firm's tables at the start of each test so that rows written by an earlier
        // test on the same firm cannot affect the next one.
        TestDatabases::exec(firm(), {QStringLiteral("delete from DENIK"),
                                     QStringLiteral("delete from OSNOVA"),
                                     QStringLiteral("delete from VZTAH"),
                                     QStringLiteral("delete from DVZTAH"),
                                     QStringLiteral("delete from POM_DENIK"),
                                     QStringLiteral("delete from INTERNI_DOKLADY_DETAIL"),
                                     QStringLiteral("delete from DOKLADY"),
                                     QStringLiteral("delete from POHYB"),
                                     QStringLiteral("delete from DOKLADY_K_UCTOVANI"),
                                     QStringLiteral("delete from POKLADNA")});
    }
    void expectLedgerSound() {
        // An empty list means every invariant held; otherwise each fault is printed on its own
        // line in the failure message.
        const QStringList faults = LedgerInvariants::check(firm());
        EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    }

    // Commits after the single statement, so each inserted row is already committed when the test
    // reads it back or checks the ledger.
    static void exec(const QString& sql, std::initializer_list<std::pair<QString, db::Value>> p = {}) {
        db::Transaction tx(firm());
        db::Query q(firm(), tx);
        q.setSql(sql);
        q.setParams(p);
        q.execute();
        q.close();
        tx.commit();
    }
    // Turns a literal such as "150.50" into a Decimal; the text must be parseable, because the
    // result is dereferenced without a check.
    static Decimal dec(const char* text) { return *Decimal::parse(QString::fromLatin1(text)); }

    static void addAccount(const QString& id, const QString& name, const QString& typ = {},
                           const char* pocMd = "0", const char* pocDal = "0") {
        // Opening balances default to "0", which dec turns into zero Decimals.
        exec(QStringLiteral("insert into OSNOVA (ID, NAZEV, TYP, POC_MD, POC_DAL) values (:ID, "
                            ":N, :T, :PM, :PD)"),
             {{QStringLiteral("ID"), id},
              {QStringLiteral("N"), name},
              {QStringLiteral("T"), typ},
              {QStringLiteral("PM"), dec(pocMd)},
              {QStringLiteral("PD"), dec(pocDal)}});
    }
    struct Row {
        QDate datum;
        QString cislo, md, dal;
        const char* castka;
        // addRow binds this one value to both STRED and DSTRED.
        QString stred = QStringLiteral("001");
        QString zakazka = {};
        QString symbol = {};
    };
    static void addRow(const Row& r) {
        exec(QStringLiteral("insert into DENIK (DATUM, CISLO_DOKLADU, CASTKA, UCET_MD, UCET_DAL, "
                            "STRED, DSTRED, ZAKAZKA, SYMBOL) values (:D, :C, :A, :MD, :DAL, :S, "
                            ":S, :Z, :SY)"),
             {{QStringLiteral("D"), r.datum},
              {QStringLiteral("C"), r.cislo},
              {QStringLiteral("A"), dec(r.castka)},
              {QStringLiteral("MD"), r.md},
              {QStringLiteral("DAL"), r.dal},
              {QStringLiteral("S"), r.stred},
              {QStringLiteral("Z"), r.zakazka.isEmpty() ? db::Value() : db::Value(r.zakazka)},
              {QStringLiteral("SY"), r.symbol.isEmpty() ? db::Value() : db::Value(r.symbol)}});
    }
    static QString text(const QString& sql) { return committedText(firm(), sql); }

    // A run killed half-way: the firm disconnected here, then the test `childTest` of this
    // program run in a child process that finds the firm's path in `pathVariable` and kills
    // itself. Call under ASSERT_NO_FATAL_FAILURE.
    static void runKilledChild(const QString& pathVariable, const QString& childTest) {
        // The fixture's connection is dropped before the child starts, so the child opens the firm
        // by itself.
        dbs().disconnect();
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The child reads the firm's path from this variable, typically passing it to
        // connectChild.
        env.insert(pathVariable, dbs().firmPath());
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=") + childTest});
        // Waits up to 60 seconds. A timeout is a fatal failure, which is why callers wrap this
        // call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(child.waitForFinished(60000));
        // The child kills itself, so a normal exit means it ran to completion instead of dying
        // half-way.
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
    }

    RecordingDialogService dialogs;
};
