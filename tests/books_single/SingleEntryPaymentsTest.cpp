/*
 * Checks SingleEntryPayments, which sets each document's paid amount, last payment date and
 * complete flag from the payment archive and the journal rows carrying its symbol. SetUp adds
 * invoices with varied payments and overwrites their flags with wrong values. A local reference
 * recomputes the expected values part by part, so the series and single-symbol updates can be
 * compared document by document. Further tests cover the whole run as one unit of work reporting
 * orphan symbols, the partial-payment file for next year's archive, settlement through an archive
 * row, and two centres sharing a number keeping their own payments.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <QScopedValueRollback>

#include "books_single/PartialPaymentsFile.h"
#include "books_single/PaymentArchive.h"
#include "core/startup/ProgramState.h"
#include "books_single/SingleEntryPayments.h"
#include "books_single/SymbolBalance.h"
#include "books_single/SingleEntryFixture.h"
#include "core/dbhelpers/DB_Support.h"
#include "documents/payments/ManualSettlement.h"
#include "platform/textcodec/TextCodec.h"
#include "support/RecordingMainWindowLink.h"

namespace {

class SingleEntryPaymentsTest : public SingleEntryFixture {
protected:
    // Issued invoices 1-5 and received invoice 1 of centre 001, invoice 1 of centre 002,
    // with payments: archive only (1), two on one day (2), paid in full by two (3), a row of
    // another centre and one without a centre (4), none (5), an expense row (PFA 1).
    void SetUp() override {
        SingleEntryFixture::SetUp();
        for (const char* n : {"1", "2", "3", "4", "5"})
            addInvoice(QStringLiteral("VFA"), QString::fromLatin1(n), QStringLiteral("0"),
                       QStringLiteral("1000"), QStringLiteral("210"));
        addInvoice(QStringLiteral("VFA"), QStringLiteral("1"), QStringLiteral("0"),
                   QStringLiteral("100"), QStringLiteral("21"), QStringLiteral("002"));
        addInvoice(QStringLiteral("PFA"), QStringLiteral("1"), QStringLiteral("0"),
                   QStringLiteral("500"), QStringLiteral("105"));
        run(QStringLiteral("insert into ARCHIV_UHRAD (AIC, DATUM, SYMBOL, ZAKL22, DPH22, KC, STRED) "
                           "values (1, '2025-11-30', 'VFA-1', 300, 63, 363, '001')"));
        // Two incomes on one day must add up: 100 + 50 = 150.
        addRow(QStringLiteral("2026-02-01"), QStringLiteral("VFA-2"), QStringLiteral("100"), QStringLiteral("0"));
        addRow(QStringLiteral("2026-02-01"), QStringLiteral("VFA-2"), QStringLiteral("50"), QStringLiteral("0"));
        // 600 + 610 = 1210 equals the total 1000 + 210, so VFA-3 is complete.
        addRow(QStringLiteral("2026-02-01"), QStringLiteral("VFA-3"), QStringLiteral("600"), QStringLiteral("0"));
        addRow(QStringLiteral("2026-03-01"), QStringLiteral("VFA-3"), QStringLiteral("610"), QStringLiteral("0"));
        // For centre 001 only the row with an empty centre counts (30). For 002 the row has no
        // VFA-4 document of that centre, so the series update returns the symbol.
        addRow(QStringLiteral("2026-02-01"), QStringLiteral("VFA-4"), QStringLiteral("70"), QStringLiteral("0"),
               {}, {}, QStringLiteral("002"));
        addRow(QStringLiteral("2026-02-02"), QStringLiteral("VFA-4"), QStringLiteral("30"), QStringLiteral("0"),
               {}, {}, QString());
        // A journal row whose symbol has no document, so the VFA update for 001 returns VFA-9.
        addRow(QStringLiteral("2026-02-03"), QStringLiteral("VFA-9"), QStringLiteral("30"), QStringLiteral("0"));
        // An expense row. PFA balances are negated, so 0 − 500 becomes 500 paid.
        addRow(QStringLiteral("2026-02-01"), QStringLiteral("PFA-1"), QStringLiteral("0"), QStringLiteral("500"));
        // Stale states the update must replace.
        run(QStringLiteral("update DOKLADY set UHRAZENO_KC = 5, KOMPLETNE_UHRAZENO = 'T'"));
    }

    // The rule by symbol, each part read by itself: the archive through Saldo_symbolu, the
    // journal row by row.
    Payment reference(const QString& kind, const QString& number, const QString& stred) {
        const QString symbol = kind + u'-' + number;
        // The archive part comes from Saldo_symbolu limited to archive rows of the given centre.
        // Its total, lastDate and anyRow seed the journal walk below.
        SymbolBalanceQuery q;
        q.symbol = symbol;
        q.archiveOnly = true;
        q.stred = stred;
        const SymbolBalance archive = Saldo_symbolu(firm(), *tx, q);
        Decimal amount = archive.total();
        QDate date = archive.lastDate;
        bool any = archive.anyRow;
        db::Query rows(firm(), *tx);
        rows.setSql(QStringLiteral("select PRIJEM, VYDEJ, DATUM, STRED from JDENIK where SYMBOL = "
                                   ":S order by DATUM, AIC"));
        rows.setParam(QStringLiteral("S"), symbol);
        rows.execute();
        // Rows are read in date then AIC order, so date ends as the last row's date. Rows of
        // another centre are skipped, while rows with an empty centre count for every centre.
        while (rows.next()) {
            const QString c = rows.value(3).trimmed();
            if (!c.isEmpty() && c != stred) continue;
            amount += rows.value(0).toDecimal() - rows.value(1).toDecimal();
            date = rows.value(2).toDate();
            any = true;
        }
        // For PFA and DVF the balance is negated, as their payments are expense rows; PFA-1's −500
        // becomes 500.
        if (kind == QLatin1String("PFA") || kind == QLatin1String("DVF")) amount = -amount;
        const Decimal total =
            scalar(QStringLiteral("select CELKEMKC from DOKLADY where STRED = '%1' and DOKLAD_TYP = "
                                  "'%2' and CISLO_DOKLADU = '%3'")
                       .arg(stred, kind, number))
                .toDecimal();
        // With no archive or journal row at all, the expected result is an empty amount, a null
        // date and F.
        if (!any) return {Decimal(), QDate(), QStringLiteral("F")};
        // The flag is T when the amount lies within the raw tolerance of CELKEMKC. VFA-3's 1210
        // against 1210 gives T, and VFA-2's 150 against 1210 gives F.
        return {amount, date,
                (amount - total).abs() < Decimal::fromRaw(10'000) ? QStringLiteral("T")
                                                                   : QStringLiteral("F")};
    }
};

TEST_F(SingleEntryPaymentsTest, TheSeriesStatementAgreesWithTheRuleBySymbol) {
    SingleEntryPayments payments(firm(), *tx);
    {
        // The status line names the paid documents of each series (the first of each hundred).
        RecordingMainWindowLink link;
        EXPECT_EQ(payments.updateSeries(QStringLiteral("VFA"), centre()), QStringList{u"VFA-9"_qs});
        EXPECT_TRUE(payments.updateSeries(QStringLiteral("PFA"), centre()).isEmpty());
        // Each series' walk clears its text when it ends.
        EXPECT_EQ(link.statuses, (QStringList{u"Aktualizace úhrady dokladu VFA-1"_qs, QString(),
                                              u"Aktualizace úhrady dokladu PFA-1"_qs, QString()}));
    }
    // Centre 002 has a VFA-4 journal row but no VFA-4 document, so that symbol is returned.
    EXPECT_EQ(payments.updateSeries(QStringLiteral("VFA"), QStringLiteral("002")),
              QStringList{u"VFA-4"_qs});
    const std::tuple<const char*, const char*, const char*> docs[] = {
        {"VFA", "1", "001"}, {"VFA", "2", "001"}, {"VFA", "3", "001"}, {"VFA", "4", "001"},
        {"VFA", "5", "001"}, {"PFA", "1", "001"}, {"VFA", "1", "002"}};
    for (const auto& [k, n, c] : docs) {
        const auto kind = QString::fromLatin1(k), number = QString::fromLatin1(n),
                   stred = QString::fromLatin1(c);
        const Payment got = payment(kind, number, stred);
        const Payment want = reference(kind, number, stred);
        EXPECT_EQ(got.uhrazeno, want.uhrazeno) << k << n << c;
        EXPECT_EQ(got.datum, want.datum) << k << n << c;
        EXPECT_EQ(got.kompletne, want.kompletne) << k << n << c;
        // One document by itself gives the same.
        payments.updateSymbol(kind + u'-' + number, stred);
        EXPECT_EQ(payment(kind, number, stred).uhrazeno, want.uhrazeno) << k << n << c;
    }
    // Spot values: archive only, same day, paid in full, centre rule, sign turned.
    EXPECT_EQ(payment(QStringLiteral("VFA"), QStringLiteral("1")).uhrazeno, dec("363"));
    EXPECT_EQ(payment(QStringLiteral("VFA"), QStringLiteral("1")).datum, QDate(2025, 11, 30));
    EXPECT_EQ(payment(QStringLiteral("VFA"), QStringLiteral("2")).uhrazeno, dec("150"));
    EXPECT_EQ(payment(QStringLiteral("VFA"), QStringLiteral("3")).kompletne, u"T");
    // 30, not 100: the row of centre 002 is left out, while the row with no centre counts.
    EXPECT_EQ(payment(QStringLiteral("VFA"), QStringLiteral("4")).uhrazeno, dec("30"));
    EXPECT_EQ(payment(QStringLiteral("VFA"), QStringLiteral("5")).uhrazeno, dec("0"));
    EXPECT_TRUE(payment(QStringLiteral("VFA"), QStringLiteral("5")).datum.isNull());
    EXPECT_EQ(payment(QStringLiteral("PFA"), QStringLiteral("1")).uhrazeno, dec("500"));
}

TEST_F(SingleEntryPaymentsTest, TheRunIsOneUnitOfWorkAndListsOrphansOnce) {
    // With true, the fixed series VFA, PFA, DVF, DPF and PHO come first and the given ones are
    // appended, even when they repeat VFA.
    EXPECT_EQ(SingleEntryPayments::seriesToRun(true, {u"VFA"_qs, u"MAL"_qs}),
              (QStringList{u"VFA"_qs, u"PFA"_qs, u"DVF"_qs, u"DPF"_qs, u"PHO"_qs, u"VFA"_qs,
                           u"MAL"_qs}));
    SingleEntryPayments payments(firm(), *tx);
    ASSERT_TRUE(payments.Aktualizace_uhrad_jdenik(
        SingleEntryPayments::seriesToRun(true, {u"VFA"_qs, u"MAL"_qs}), centre(), dialogs));
    // MAL is refused as unavailable, and VFA-9 is reported once even though VFA runs twice.
    EXPECT_EQ(dialogs.texts(),
              (QStringList{u"Tato funkce není zatím pro dokladovou řadu MAL dostupná..."_qs,
                           u"Tento doklad nebyl v DOKLADY nalezen VFA-9  středisko 001"_qs}));
    EXPECT_EQ(payment(QStringLiteral("VFA"), QStringLiteral("3")).uhrazeno, dec("1210"));

    // A failing statement keeps nothing of the run.
    run(QStringLiteral("update DOKLADY set UHRAZENO_KC = 7 where DOKLAD_TYP = 'PFA'"));
    // Committed so the exception and trigger can be created through TestDatabases::exec, then the
    // transaction is started again.
    tx->commit();
    // The trigger raises E_PFA on any update of a PFA document, so the run fails in its PFA series
    // after VFA has been processed.
    TestDatabases::exec(firm(), {QStringLiteral("create exception E_PFA 'PFA'"),
                                 QStringLiteral("create trigger T_PFA for DOKLADY before update as "
                                                "begin if (new.DOKLAD_TYP = 'PFA') then exception "
                                                "E_PFA; end")});
    tx->start();
    // Had the VFA part been kept, this change would alter VFA-3's amount. Still reading 1210
    // afterwards shows the failed run kept none of it.
    run(QStringLiteral("update JDENIK set PRIJEM = 1 where SYMBOL = 'VFA-3'"));
    EXPECT_FALSE(payments.Aktualizace_uhrad_jdenik({u"VFA"_qs, u"PFA"_qs}, centre(), dialogs));
    EXPECT_EQ(payment(QStringLiteral("VFA"), QStringLiteral("3")).uhrazeno, dec("1210"));
    // Rolled back before the trigger and exception are dropped, returning to the committed state.
    tx->rollback();
    TestDatabases::exec(firm(), {QStringLiteral("drop trigger T_PFA"),
                                 QStringLiteral("drop exception E_PFA")});
    tx->start();
}

TEST_F(SingleEntryPaymentsTest, PartialPaymentsLoadIntoNextYearsArchiveAndCountThere) {
    // Clears the wrong amounts set in SetUp before the two series updates recompute them.
    run(QStringLiteral("update DOKLADY set UHRAZENO_KC = 0"));
    SingleEntryPayments payments(firm(), *tx);
    payments.updateSeries(QStringLiteral("VFA"), centre());
    payments.updateSeries(QStringLiteral("PFA"), centre());
    // A received invoice paid in part by an expense row with an empty reduced base.
    run(QStringLiteral("update DOKLADY set CELKEMKC = 1000 where DOKLAD_TYP = 'PFA'"));
    run(QStringLiteral("update JDENIK set VZ22 = 400, VDPH22 = 100, VZ0 = null where SYMBOL = 'PFA-1'"));
    // A SYMBOL2 holding the file's separator ';' is expected to make the builder refuse VFA-2,
    // listed with a trailing space.
    run(QStringLiteral("update JDENIK set SYMBOL2 = 'a;b' where SYMBOL = 'VFA-2' and PRIJEM = 50"));
    PartialPaymentsFile file(firm(), *tx);
    const auto built = file.build();
    EXPECT_EQ(built.lines.value(0), PartialPaymentsFile::header());
    EXPECT_EQ(built.refused, QStringList{u"VFA-2 "_qs});
    // The expense row appears with negative amounts: −500 total, −400 base and −100 VAT.
    EXPECT_TRUE(built.lines.contains(u"1;01.02.2026;;-500;;;-400;;-100;PFA-1;001;"_qs))
        << built.lines.join(u'|').toStdString();
    // The archive row of VFA-1 is carried over as well, with its 300 base, 63 VAT and date.
    EXPECT_TRUE(built.lines.contains(u"2;30.11.2025;;363;;;300;;63;VFA-1;001;"_qs))
        << built.lines.join(u'|').toStdString();

    QTemporaryDir dir;
    const QString path = dir.filePath(PartialPaymentsFile::fileName());
    ASSERT_TRUE(PartialPaymentsFile::write(path, built.lines));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The file is Windows-1250 with CRLF endings. One CRLF per line means the last line is
    // terminated too.
    EXPECT_TRUE(bytes.startsWith(TextCodec::encode(PartialPaymentsFile::header(),
                                                   CodePage::Windows1250) + "\r\n"));
    EXPECT_EQ(bytes.count("\r\n"), built.lines.size());

    // Next year: an empty archive takes the file, and the payments count.
    run(QStringLiteral("delete from ARCHIV_UHRAD"));
    run(QStringLiteral("delete from JDENIK"));
    // The import result is not checked; the balances below show whether the rows arrived.
    const auto imported = ImportCSV(path, u';', firm(), *tx, QStringLiteral("ARCHIV_UHRAD"), {}, dialogs);
    Q_UNUSED(imported);
    SymbolBalanceQuery q;
    q.symbol = QStringLiteral("PFA-1");
    // signTurn turns PFA-1's −500 from the file back into 500, the same amount counted as paid
    // this year.
    q.signTurn = true;
    EXPECT_EQ(Saldo_symbolu(firm(), *tx, q).total(), dec("500"));
    q.symbol = QStringLiteral("VFA-1");
    q.signTurn = false;
    EXPECT_EQ(Saldo_symbolu(firm(), *tx, q).total(), dec("363"));
}

// "Nastavit doklad jako uhrazený #" in single-entry books: the settlement is an archive row
// that the series' payment update counts with the journal, and the user takes it back by
// deleting that row in the archive's list.
TEST_F(SingleEntryPaymentsTest, AMarkAsPaidLastsUntilItsArchiveRowIsDeleted) {
    // Akt_program.jucto is true for this test and restored when books goes out of scope.
    const QScopedValueRollback<bool> books(Akt_program.jucto, true);
    // The settlement writes an archive row dated 2026-03-20 for VFA-2. With the journal's 150, the
    // next series update reaches the full 1210.
    ASSERT_TRUE(ManualSettlement(firm(), *tx).settle({centre(), QStringLiteral("VFA"), QStringLiteral("2")},
                                                     QDate(2026, 3, 20)));
    SingleEntryPayments(firm(), *tx).updateSeries(QStringLiteral("VFA"), centre());
    Payment paid = payment(QStringLiteral("VFA"), QStringLiteral("2"));
    EXPECT_EQ(paid.uhrazeno, dec("1210"));
    EXPECT_EQ(paid.datum, QDate(2026, 3, 20));
    EXPECT_EQ(paid.kompletne, u"T");
    const qint64 aic = scalar(QStringLiteral("select AIC from ARCHIV_UHRAD where SYMBOL = 'VFA-2'")).toInt();
    // remove returns the number of deleted rows. With no further series update called, VFA-2 falls
    // back to the journal's 150 and F, so remove brings the document up to date itself.
    EXPECT_EQ(PaymentArchive(firm(), *tx).remove({aic}), 1);
    paid = payment(QStringLiteral("VFA"), QStringLiteral("2"));
    EXPECT_EQ(paid.uhrazeno, dec("150"));
    EXPECT_EQ(paid.kompletne, u"F");
}

// Documents of two centres sharing a number: each keeps its own payments, in the file for
// next year's archive and when archive rows are saved or deleted.
TEST_F(SingleEntryPaymentsTest, ArchiveRowsAndThePartialPaymentFileKeepEachCentresPayments) {
    const QScopedValueRollback<bool> books(Akt_program.jucto, true);
    // Each centre gets its own VFA-7 with 600 paid, updated with its own centre.
    for (const char* c : {"001", "002"}) {
        addInvoice(QStringLiteral("VFA"), QStringLiteral("7"), QStringLiteral("0"), QStringLiteral("1000"),
                   QStringLiteral("210"), QString::fromLatin1(c));
        addRow(QStringLiteral("2026-02-01"), QStringLiteral("VFA-7"), QStringLiteral("600"), QStringLiteral("0"),
               {}, {}, QString::fromLatin1(c));
        SingleEntryPayments(firm(), *tx).updateSeries(QStringLiteral("VFA"), QString::fromLatin1(c));
    }
    // Lines end with symbol and centre, so the ';VFA-7;' filter keeps both centres' rows, 001
    // before 002.
    QStringList lines = PartialPaymentsFile(firm(), *tx).build().lines.filter(u";VFA-7;"_qs);
    ASSERT_EQ(lines.size(), 2) << lines.join(u'|').toStdString();
    EXPECT_TRUE(lines[0].endsWith(u";VFA-7;001;"_qs) && lines[1].endsWith(u";VFA-7;002;"_qs))
        << lines.join(u'|').toStdString();

    // An archive row saved for centre 002, moved to 001, then deleted: both documents follow.
    auto archive = std::make_unique<db::Dataset>(firm(), *tx);
    // A select that matches no row gives an empty dataset to append to. AIC is the key the update
    // SQL uses.
    archive->setSelectSql(QStringLiteral("select * from ARCHIV_UHRAD where AIC is null"));
    archive->setUpdateSql(db::UpdateSql::forTable(firm(), QStringLiteral("ARCHIV_UHRAD"), {QStringLiteral("AIC")}));
    archive->open();
    archive->append();
    archive->setField(QStringLiteral("DATUM"), QDate(2025, 12, 1));
    archive->setField(QStringLiteral("SYMBOL"), QStringLiteral("VFA-7"));
    archive->setField(QStringLiteral("STRED"), QStringLiteral("002"));
    archive->setField(QStringLiteral("ZAKL0"), dec("610"));
    // Saved with no previous key. The 610 added to 600 makes the 002 document complete while 001
    // stays at 600.
    ASSERT_TRUE(PaymentArchive(firm(), *tx).save(*archive, {}));
    EXPECT_EQ(payment(QStringLiteral("VFA"), QStringLiteral("7"), QStringLiteral("002")).kompletne, u"T");
    EXPECT_EQ(payment(QStringLiteral("VFA"), QStringLiteral("7")).uhrazeno, dec("600"));
    archive->edit();
    archive->setField(QStringLiteral("STRED"), QStringLiteral("001"));
    // The second argument names the row's previous centre and symbol. The 002 document drops back
    // to 600 while 001 becomes complete.
    ASSERT_TRUE(PaymentArchive(firm(), *tx).save(*archive, {u"002"_qs, u"VFA-7"_qs}));
    EXPECT_EQ(payment(QStringLiteral("VFA"), QStringLiteral("7"), QStringLiteral("002")).uhrazeno, dec("600"));
    EXPECT_EQ(payment(QStringLiteral("VFA"), QStringLiteral("7")).kompletne, u"T");
    const qint64 aic = archive->field(QStringLiteral("AIC")).toInt();
    // aic + 100 matches no row, so one deletion is counted, and 001 returns to 600 and F.
    EXPECT_EQ(PaymentArchive(firm(), *tx).remove({aic, aic + 100}), 1);
    EXPECT_EQ(payment(QStringLiteral("VFA"), QStringLiteral("7")).uhrazeno, dec("600"));
    EXPECT_EQ(payment(QStringLiteral("VFA"), QStringLiteral("7")).kompletne, u"F");
}

}  // namespace
