#include <gtest/gtest.h>

#include <functional>

#include "books_single/JournalFunctions.h"
#include "books_single/SingleEntryCodes.h"
#include "books_single/SingleEntryFixture.h"
#include "platform/db/Error.h"
#include "support/OtherWorkstation.h"
#include "support/RecordingMainWindowLink.h"
#include "support/TableDump.h"

namespace {

class JournalFunctionsTest : public SingleEntryFixture {
protected:
    QList<qint64> keys(const QString& where = QStringLiteral("1 = 1")) {
        QList<qint64> k;
        db::Query q(firm(), *tx);
        q.setSql(QStringLiteral("select AIC from JDENIK where ") + where + QStringLiteral(" order by AIC"));
        q.execute();
        while (q.next()) k << q.value(0).toInt();
        return k;
    }
};

TEST_F(JournalFunctionsTest, LineNumbersFollowDateWithExpensesFirstAndKeepEveryKey) {
    addRow(QStringLiteral("2026-02-01"), QStringLiteral("A"), QStringLiteral("100"), QStringLiteral("0"));
    addRow(QStringLiteral("2026-01-15"), QStringLiteral("B"), QStringLiteral("50"), QStringLiteral("0"));
    addRow(QStringLiteral("2026-02-01"), QStringLiteral("C"), QStringLiteral("0"), QStringLiteral("20"));
    addRow(QStringLiteral("2025-12-31"), QStringLiteral("D"), QStringLiteral("5"), QStringLiteral("0"));
    const QStringList before = column(QStringLiteral("select AIC || SYMBOL from JDENIK order by AIC"));
    JournalFunctions f(firm(), *tx);
    EXPECT_EQ(f.renumberLines(2026), 3);
    EXPECT_EQ(column(QStringLiteral("select SYMBOL from JDENIK where CISLO is not null order by CISLO")),
              (QStringList{u"B"_qs, u"C"_qs, u"A"_qs}));
    EXPECT_EQ(column(QStringLiteral("select AIC || SYMBOL from JDENIK order by AIC")), before);
}

TEST_F(JournalFunctionsTest, TheRowCheckStopsAtTheFirstFailingRow) {
    addRow(QStringLiteral("2026-02-01"), QStringLiteral("A"), QStringLiteral("100"), QStringLiteral("0"),
           QStringLiteral(", PZ0, PSLUZBY"), QStringLiteral(", 100, 100"));
    addRow(QStringLiteral("2026-02-02"), QStringLiteral("B"), QStringLiteral("100"), QStringLiteral("0"),
           QStringLiteral(", PZ0, PSLUZBY"), QStringLiteral(", 100, 90"));
    addRow(QStringLiteral("2026-02-03"), QStringLiteral("C"), QStringLiteral("10"), QStringLiteral("0"));
    JournalRowRules r = rules();
    JournalFunctions f(firm(), *tx);
    const QList<qint64> rows = keys();
    EXPECT_EQ(f.firstFailingRow(r, rows), rows.value(1));
    EXPECT_EQ(dialogs.texts().size(), 1);
    run(QStringLiteral("update JDENIK set POHYB = 'NIC', KONTO = 'NIC' where SYMBOL = 'A'"));
    dialogs.clear();
    EXPECT_EQ(f.firstFailingRow(r, rows), rows.value(0));
    EXPECT_EQ(dialogs.texts(), (QStringList{u"TYP pohybu neexistuje..."_qs, u"KONTO neexistuje..."_qs}));
    EXPECT_EQ(f.firstFailingRow(r, {rows.value(0) + 1000}), std::nullopt);
}

TEST_F(JournalFunctionsTest, TheDocumentCheckReportsByTolerance) {
    addInvoice(QStringLiteral("VFA"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("1000"),
               QStringLiteral("210"));
    addInvoice(QStringLiteral("VFA"), QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("1000"),
               QStringLiteral("210"));
    // VFA-1 settled right; VFA-2 with 3 of VAT put into the base; VFA-3 has no document.
    addRow(QStringLiteral("2026-02-01"), QStringLiteral("VFA-1"), QStringLiteral("600"), QStringLiteral("0"),
           QStringLiteral(", PZ22, PDPH22"), QStringLiteral(", 390, 210"));
    addRow(QStringLiteral("2026-02-01"), QStringLiteral("VFA-2"), QStringLiteral("600"), QStringLiteral("0"),
           QStringLiteral(", PZ22, PDPH22"), QStringLiteral(", 391.5, 208.5"));
    addRow(QStringLiteral("2026-02-01"), QStringLiteral("VFA-3"), QStringLiteral("10"), QStringLiteral("0"));
    EXPECT_EQ(JournalFunctions::parseTolerance(QStringLiteral("0.5")), dec("0.5"));
    EXPECT_EQ(JournalFunctions::parseTolerance(QStringLiteral("x")), std::nullopt);
    JournalFunctions f(firm(), *tx);
    const QDateTime now(QDate(2026, 3, 1), QTime(10, 0));
    RecordingMainWindowLink window;
    const QStringList strict = f.documentCheck(Decimal(), now);
    EXPECT_EQ(window.statuses, (QStringList{u"Kontrola správnosti zaúčtování dokladu - START"_qs,
                                            u"Prověřuju zaúčtování dokladu VFA-1"_qs,
                                            u"Prověřuju zaúčtování dokladu VFA-2"_qs,
                                            QString()}));
    EXPECT_TRUE(strict.contains(u"Tento doklad nebyl v DOKLADY nalezen VFA-3"_qs));
    EXPECT_FALSE(strict.contains(u"Nesprávně zaúčtovaný doklad VFA-1"_qs));
    const int at = strict.indexOf(u"Nesprávně zaúčtovaný doklad VFA-2"_qs);
    ASSERT_GE(at, 0);
    EXPECT_EQ(strict.value(at + 2), u"CHYBA Zákl0+Zakl5+Zakl22+zaokr  : 390 -> 391,5");
    EXPECT_EQ(strict.value(at + 4), u"CHYBA DPH19  : 210 -> 208,5");
    EXPECT_EQ(strict.value(at + 5), u"Diference    : 3,00");
    EXPECT_FALSE(f.documentCheck(Decimal(5), now).contains(u"Nesprávně zaúčtovaný doklad VFA-2"_qs));
    EXPECT_EQ(strict.value(strict.size() - 3), u"Datum a čas : 1.3.2026 10:00:00");
}

// Two centres keep an invoice of the same number: each is checked against the payments of its
// own centre (and rows without one), so neither is reported for the other's; rows of a centre
// without such a document are named with their centre.
TEST_F(JournalFunctionsTest, TheDocumentCheckCountsPaymentsWithinTheDocumentsCentre) {
    const QString c2 = QStringLiteral("002");
    // VFA-1 in two centres, each paid and split right in its own centre.
    addInvoice(QStringLiteral("VFA"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("1000"), QStringLiteral("210"));
    addInvoice(QStringLiteral("VFA"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("500"), QStringLiteral("105"), c2);
    addRow(QStringLiteral("2026-02-01"), QStringLiteral("VFA-1"), QStringLiteral("1210"), QStringLiteral("0"),
           QStringLiteral(", PZ22, PDPH22"), QStringLiteral(", 1000, 210"));
    addRow(QStringLiteral("2026-02-02"), QStringLiteral("VFA-1"), QStringLiteral("605"), QStringLiteral("0"),
           QStringLiteral(", PZ22, PDPH22"), QStringLiteral(", 500, 105"), c2);
    // VFA-2 in two centres, paid in 002 with its VAT put into the base.
    addInvoice(QStringLiteral("VFA"), QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("100"), QStringLiteral("21"));
    addInvoice(QStringLiteral("VFA"), QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("100"), QStringLiteral("21"), c2);
    addRow(QStringLiteral("2026-02-03"), QStringLiteral("VFA-2"), QStringLiteral("121"), QStringLiteral("0"),
           QStringLiteral(", PZ22"), QStringLiteral(", 121"), c2);
    // VFA-3 of centre 001 paid by a row without a centre; VFA-1 paid in centre 003, which has none.
    addInvoice(QStringLiteral("VFA"), QStringLiteral("3"), QStringLiteral("0"), QStringLiteral("100"), QStringLiteral("21"));
    addRow(QStringLiteral("2026-02-04"), QStringLiteral("VFA-3"), QStringLiteral("121"), QStringLiteral("0"),
           QStringLiteral(", PZ22, PDPH22"), QStringLiteral(", 100, 21"), QString());
    run(QStringLiteral("update JDENIK set STRED = null where STRED = ''"));
    addRow(QStringLiteral("2026-02-05"), QStringLiteral("VFA-1"), QStringLiteral("10"), QStringLiteral("0"),
           QStringLiteral(", PZ0"), QStringLiteral(", 10"), QStringLiteral("003"));
    const QStringList lines = JournalFunctions(firm(), *tx).documentCheck(Decimal(), QDateTime::currentDateTime());
    const QString all = lines.join(u'\n');
    const QStringList wrong = lines.filter(u"Nesprávně zaúčtovaný doklad"_qs);
    EXPECT_EQ(wrong, QStringList{u"Nesprávně zaúčtovaný doklad VFA-2 (středisko 002)"_qs}) << all.toStdString();
    const int at = lines.indexOf(wrong.value(0));
    EXPECT_EQ(lines.value(at + 2), u"CHYBA Zákl0+Zakl5+Zakl22+zaokr  : 100 -> 121") << all.toStdString();
    EXPECT_EQ(lines.filter(u"nebyl v DOKLADY nalezen"_qs),
              QStringList{u"Tento doklad nebyl v DOKLADY nalezen VFA-1 (středisko 003)"_qs})
        << all.toStdString();
}

TEST_F(JournalFunctionsTest, TransitTextsAndEntryTypesFromTheJournal) {
    run(QStringLiteral("insert into JKONTO (ID, PP) values ('PRUB', 'T')"));
    addRow(QStringLiteral("2026-02-01"), QStringLiteral("VFA-1"), QStringLiteral("100"), QStringLiteral("0"));
    run(QStringLiteral("update JDENIK set KONTO = 'PRUB', POHYB = 'P'"));
    addRow(QStringLiteral("2026-02-02"), QStringLiteral("X"), QStringLiteral("5"), QStringLiteral("0"));
    run(QStringLiteral("update JDENIK set KONTO = 'NOVE' where SYMBOL = 'X'"));
    addRow(QStringLiteral("2026-02-03"), QStringLiteral("Y"), QStringLiteral("5"), QStringLiteral("0"));
    run(QStringLiteral("update JDENIK set KONTO = null where SYMBOL = 'Y'"));
    addInvoice(QStringLiteral("VFA"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("100"),
               QStringLiteral("21"));
    JournalFunctions f(firm(), *tx);
    f.transitCheck(2026);
    EXPECT_EQ(column(QStringLiteral("select PP || '/' || PP_VYDEJ from JDENIK where SYMBOL = 'VFA-1'")),
              QStringList{u"T/100.0000"_qs});
    // Only the rows of the list are corrected: a list without the row leaves it as it is.
    EXPECT_TRUE(f.textsFromDocuments(keys(QStringLiteral("SYMBOL <> 'VFA-1'"))).isEmpty());
    EXPECT_EQ(column(QStringLiteral("select coalesce(POPIS, '-') from JDENIK where SYMBOL = 'VFA-1'")),
              QStringList{u"-"_qs});
    EXPECT_EQ(f.textsFromDocuments(keys()),
              QStringList{u"nesouhlasí předkontace 1.2.2026 VFA-1  u dokladu: TRZBY  v jdenik PRUB"_qs});
    EXPECT_EQ(column(QStringLiteral("select POPIS from JDENIK where SYMBOL = 'VFA-1'")),
              QStringList{u"Odběratel"_qs});
    EXPECT_EQ(f.entryTypesFromJournal(keys()), (QStringList{QString(), u"NOVE"_qs}));
    EXPECT_TRUE(f.entryTypesFromJournal(keys()).isEmpty());
}

// Texts, numbers and the DD flag are written as they are: the user's split, the channel
// columns and a row that would fail its check all stay.
TEST_F(JournalFunctionsTest, BulkChangesOfTextsKeepTheRowsSplit) {
    addRow(QStringLiteral("2026-02-01"), QStringLiteral("A"), QStringLiteral("100"), QStringLiteral("0"),
           QStringLiteral(", PZ0, PSLUZBY, B_PRIJEM"), QStringLiteral(", 100, 100, 100"));
    addRow(QStringLiteral("2026-02-02"), QStringLiteral("B"), QStringLiteral("0"), QStringLiteral("40"),
           QStringLiteral(", VZ0, VMAT"), QStringLiteral(", 40, 40"));
    addRow(QStringLiteral("2026-02-03"), QStringLiteral("C"), QStringLiteral("7"), QStringLiteral("0"));
    JournalFunctions f(firm(), *tx);
    auto r = rules();
    JournalFunctions::BulkChange c;
    c.popis = QStringLiteral("Nový text");
    c.cisloDokladu = QStringLiteral("D-1");
    c.dd = true;
    ASSERT_TRUE(f.bulkChange(r, keys(QStringLiteral("SYMBOL <> 'C'")), c));
    const QString row = QStringLiteral(
        "select SYMBOL || ' ' || POHYB || ' ' || KONTO || ' ' || POPIS || ' ' || CISLO_DOKLADU || ' ' || DD || "
        "' ' || coalesce(PSLUZBY, VMAT) || ' ' || coalesce(B_PRIJEM, 0) || ' ' || coalesce(B_VYDEJ, 0) "
        "from JDENIK where SYMBOL <> 'C' order by SYMBOL");
    EXPECT_EQ(column(row), (QStringList{u"A BANKA TRZBY Nový text D-1 T 100.0000 100.0000 0.0000"_qs,
                                        u"B BANKA TRZBY Nový text D-1 T 40.0000 0.0000 0.0000"_qs}))
        << column(row).join(u'\n').toStdString();
    EXPECT_EQ(column(QStringLiteral("select coalesce(POPIS, '-') || coalesce(DD, '-') from JDENIK where SYMBOL = 'C'")),
              QStringList{u"--"_qs});
    // Only the chosen columns change; DD can be taken back.
    JournalFunctions::BulkChange dd;
    dd.dd = false;
    ASSERT_TRUE(f.bulkChange(r, keys(QStringLiteral("SYMBOL = 'A'")), dd));
    EXPECT_EQ(column(QStringLiteral("select POPIS || DD from JDENIK where SYMBOL = 'A'")),
              QStringList{u"Nový textF"_qs});
    EXPECT_TRUE(dialogs.texts().isEmpty());
}

// A changed movement type or entry type brings what it determines: a bank row moved to the
// cash desk counts as cash in the channel columns, a new entry type splits the row into its
// own categories and sets the transit flag, which crosses the transit columns.
TEST_F(JournalFunctionsTest, BulkChangedCodesDeriveTheirColumnsAgain) {
    run(QStringLiteral("insert into JKONTO (ID, PP, KOEF_PZBOZI, KOEF_VZBOZI) values ('ZBOZI', 'F', 100, 100)"));
    run(QStringLiteral("insert into JKONTO (ID, PP) values ('PRUB', 'T')"));
    addRow(QStringLiteral("2026-02-01"), QStringLiteral("A"), QStringLiteral("121"), QStringLiteral("0"),
           QStringLiteral(", PZ22, PDPH22, PSLUZBY, B_PRIJEM, PP"), QStringLiteral(", 100, 21, 100, 121, 'F'"));
    addRow(QStringLiteral("2026-02-02"), QStringLiteral("B"), QStringLiteral("0"), QStringLiteral("40"),
           QStringLiteral(", VZ0, VMAT, B_VYDEJ, PP"), QStringLiteral(", 40, 40, 40, 'F'"));
    JournalFunctions f(firm(), *tx);
    auto r = rules();
    const QString row = QStringLiteral(
        "select SYMBOL || ' ' || POHYB || ' ' || KONTO || ' ' || PP || ' ' || coalesce(B_PRIJEM, 0) || ' ' || "
        "coalesce(B_VYDEJ, 0) || ' ' || coalesce(H_PRIJEM, 0) || ' ' || coalesce(H_VYDEJ, 0) || ' ' || "
        "coalesce(PP_PRIJEM, 0) || ' ' || coalesce(PP_VYDEJ, 0) || ' | ' || coalesce(PSLUZBY, 0) || ' ' || "
        "coalesce(PZBOZI, 0) || ' ' || coalesce(POSOBNI, 0) || ' ' || coalesce(VMAT, 0) || ' ' || "
        "coalesce(VZBOZI, 0) || ' ' || coalesce(VOSOBNI, 0) from JDENIK order by SYMBOL");
    const auto rowsAfter = [&](const char* pohyb, const char* konto) {
        JournalFunctions::BulkChange c;
        if (pohyb) c.pohyb = QString::fromLatin1(pohyb);
        if (konto) c.konto = QString::fromLatin1(konto);
        EXPECT_TRUE(f.bulkChange(r, keys(), c)) << dialogs.texts().join(u'\n').toStdString();
        return column(row);
    };
    // To the cash desk: the bank columns are emptied, the split stays.
    EXPECT_EQ(rowsAfter("POKL", nullptr),
              (QStringList{u"A POKL TRZBY F 0.0000 0.0000 121.0000 0.0000 0.0000 0.0000 | 100.0000 0.0000 0.0000 0.0000 0.0000 0.0000"_qs,
                           u"B POKL TRZBY F 0.0000 0.0000 0.0000 40.0000 0.0000 0.0000 | 0.0000 0.0000 0.0000 40.0000 0.0000 0.0000"_qs}));
    // Another entry type: its split of each row's bases.
    EXPECT_EQ(rowsAfter(nullptr, "ZBOZI"),
              (QStringList{u"A POKL ZBOZI F 0.0000 0.0000 121.0000 0.0000 0.0000 0.0000 | 0.0000 100.0000 0.0000 0.0000 0.0000 0.0000"_qs,
                           u"B POKL ZBOZI F 0.0000 0.0000 0.0000 40.0000 0.0000 0.0000 | 0.0000 0.0000 0.0000 0.0000 40.0000 0.0000"_qs}));
    // A row given the codes it has keeps its own split.
    run(QStringLiteral("update JDENIK set PZBOZI = 60, PSLUZBY = 40 where SYMBOL = 'A'"));
    EXPECT_EQ(rowsAfter("POKL", "ZBOZI").value(0),
              u"A POKL ZBOZI F 0.0000 0.0000 121.0000 0.0000 0.0000 0.0000 | 40.0000 60.0000 0.0000 0.0000 0.0000 0.0000"_qs);
    // A transit entry type back in the bank: the whole amount outside the base, crossed, with
    // no category (nor base or VAT) left beside it, so it counts once.
    EXPECT_EQ(rowsAfter("BANKA", "PRUB"),
              (QStringList{u"A BANKA PRUB T 121.0000 0.0000 0.0000 0.0000 0.0000 121.0000 | 0.0000 0.0000 121.0000 0.0000 0.0000 0.0000"_qs,
                           u"B BANKA PRUB T 0.0000 40.0000 0.0000 0.0000 40.0000 0.0000 | 0.0000 0.0000 0.0000 0.0000 0.0000 40.0000"_qs}));
    EXPECT_EQ(column(QStringLiteral("select SYMBOL || ' ' || (coalesce(PZ0, 0) + coalesce(PZ5, 0) + coalesce(PZ22, 0) + "
                                    "coalesce(PDPH5, 0) + coalesce(PDPH22, 0) + coalesce(VZ0, 0) + coalesce(VZ5, 0) + "
                                    "coalesce(VZ22, 0) + coalesce(VDPH5, 0) + coalesce(VDPH22, 0)) from JDENIK order by SYMBOL")),
              (QStringList{u"A 0.0000"_qs, u"B 0.0000"_qs}));
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
    // Every changed row passes its own check.
    auto check = rules();
    check.Bez_hlaseni = true;
    EXPECT_EQ(f.firstFailingRow(check, keys()), std::nullopt) << check.messages().join(u'\n').toStdString();
}

// A bulk change that would leave a row failing the check of its save writes nothing and says
// which row and why.
TEST_F(JournalFunctionsTest, ABulkChangeThatBreaksARowsCheckWritesNothing) {
    run(QStringLiteral("insert into JKONTO (ID, PP, KOEF_PSLUZBY) values ('POLOVINA', 'F', 50)"));
    addRow(QStringLiteral("2026-02-01"), QStringLiteral("A"), QStringLiteral("121"), QStringLiteral("0"),
           QStringLiteral(", PZ22, PDPH22, PSLUZBY, B_PRIJEM, CISLO_DOKLADU"),
           QStringLiteral(", 100, 21, 100, 121, 'B-7'"));
    tx->commitRetaining();
    const QStringList before = dumpTables(firm());
    JournalFunctions::BulkChange c;
    c.konto = QStringLiteral("POLOVINA");
    c.popis = QStringLiteral("Nový");
    auto r = rules();
    EXPECT_FALSE(JournalFunctions(firm(), *tx).bulkChange(r, keys(), c));
    ASSERT_EQ(dialogs.texts().size(), 1) << dialogs.texts().join(u'\n').toStdString();
    const QString said = dialogs.texts().value(0);
    EXPECT_TRUE(said.contains(u"nic nebylo změněno"_qs)) << said.toStdString();
    EXPECT_TRUE(said.contains(u"1.2.2026, doklad B-7, symbol A"_qs)) << said.toStdString();
    EXPECT_TRUE(said.contains(u"Rozúčtování dle KONTO (PSLUZBY+PZBOZI+POSTATNI)!"_qs)) << said.toStdString();
    tx->commitRetaining();
    EXPECT_EQ(dumpDifference(before, dumpTables(firm())), "");
}

// An old row that fails its check (an income of 7 split nowhere) still takes a change that
// does not touch its split: a text, a number, the DD flag, the movement type. Only a new entry
// type, which splits the row anew, is refused by the check.
TEST_F(JournalFunctionsTest, ABulkChangeIsRefusedByTheRowsCheckOnlyWhenItSplitsTheRow) {
    run(QStringLiteral("insert into JKONTO (ID, PP, KOEF_PSLUZBY) values ('POLOVINA', 'F', 50)"));
    addRow(QStringLiteral("2026-02-01"), QStringLiteral("A"), QStringLiteral("7"), QStringLiteral("0"),
           QStringLiteral(", CISLO_DOKLADU"), QStringLiteral(", 'B-7'"));
    tx->commitRetaining();
    const struct {
        const char* name;
        std::function<void(JournalFunctions::BulkChange&)> set;
        const char* row;  // POHYB KONTO POPIS CISLO_DOKLADU DD after the change, or nullptr when refused
    } cases[] = {
        {"text", [](auto& c) { c.popis = QStringLiteral("Nový"); }, "BANKA TRZBY Nový B-7 F"},
        {"number", [](auto& c) { c.cisloDokladu = QStringLiteral("D-1"); }, "BANKA TRZBY - D-1 F"},
        {"DD flag", [](auto& c) { c.dd = true; }, "BANKA TRZBY - B-7 T"},
        {"movement type", [](auto& c) { c.pohyb = QStringLiteral("POKL"); }, "POKL TRZBY - B-7 F"},
        {"entry type", [](auto& c) { c.konto = QStringLiteral("POLOVINA"); }, nullptr},
    };
    const QString row = QStringLiteral(
        "select POHYB || ' ' || KONTO || ' ' || coalesce(POPIS, '-') || ' ' || CISLO_DOKLADU || ' ' || "
        "coalesce(DD, 'F') from JDENIK");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.clear();
        const QStringList before = dumpTables(firm());
        JournalFunctions::BulkChange change;
        c.set(change);
        auto r = rules();
        EXPECT_EQ(JournalFunctions(firm(), *tx).bulkChange(r, keys(), change), c.row != nullptr)
            << dialogs.texts().join(u'\n').toStdString();
        tx->commitRetaining();
        if (c.row) {
            EXPECT_EQ(column(row), QStringList{QString::fromUtf8(c.row)});
            EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
            // Back to the row as it was for the next case.
            run(QStringLiteral("update JDENIK set POHYB = 'BANKA', POPIS = null, CISLO_DOKLADU = 'B-7', DD = null"));
            tx->commitRetaining();
        } else {
            EXPECT_EQ(dialogs.texts().size(), 1);
            EXPECT_EQ(dumpDifference(before, dumpTables(firm())), "");
        }
    }
}

// A code missing from its table is refused before anything is written, with its reason.
TEST_F(JournalFunctionsTest, ABulkChangeToAnUnknownCodeWritesNothing) {
    run(QStringLiteral("insert into JPOHYBY (ID, NAZEV, TYP) values ('JINE', 'Jiné', 'X')"));
    addRow(QStringLiteral("2026-02-01"), QStringLiteral("A"), QStringLiteral("100"), QStringLiteral("0"),
           QStringLiteral(", PZ0, PSLUZBY, B_PRIJEM"), QStringLiteral(", 100, 100, 100"));
    tx->commitRetaining();
    const struct {
        const char* pohyb;
        const char* konto;
        QString message;
    } cases[] = {
        {"NENI", nullptr, QStringLiteral("Daný typ POHYBU nebyl v databázi nalezen !!!")},
        {"JINE", nullptr, QStringLiteral("Pro daný typ POHYBU nelze určit TYP")},
        {"POKL", "NENI", QStringLiteral("KONTO neexistuje...")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        dialogs.clear();
        const QStringList before = dumpTables(firm());
        JournalFunctions::BulkChange change;
        change.pohyb = QString::fromLatin1(c.pohyb);
        if (c.konto) change.konto = QString::fromLatin1(c.konto);
        change.popis = QStringLiteral("Nový");
        auto r = rules();
        EXPECT_FALSE(JournalFunctions(firm(), *tx).bulkChange(r, keys(), change));
        EXPECT_EQ(dialogs.texts(), QStringList{c.message});
        tx->commitRetaining();
        EXPECT_EQ(dumpDifference(before, dumpTables(firm())), "");
    }
}

// A row that takes the number of a bank line's "B-" row makes the line stop counting as a
// payment beside it, and the payment state follows.
TEST_F(JournalFunctionsTest, ABulkChangedNumberBringsThePaymentStateUpToDate) {
    addInvoice(QStringLiteral("VFA"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("100"),
               QStringLiteral("21"));
    run(QStringLiteral("insert into BANKA (NAS_UCET, ID, MENA, DATUM, CASTKA, SYMBOL, STRED, ZPRACOVANI) "
                       "values ('U1', 'S1', 'CZK', '2026-02-01', 121, 'VFA-1', '001', 'OK')"));
    addRow(QStringLiteral("2026-02-01"), QStringLiteral("VFA-1"), QStringLiteral("121"), QStringLiteral("0"),
           QStringLiteral(", PZ22, PDPH22, PSLUZBY"), QStringLiteral(", 100, 21, 100"));
    JournalFunctions f(firm(), *tx);
    auto r = rules();
    JournalFunctions::BulkChange c;
    c.cisloDokladu = QStringLiteral("B-S1");
    ASSERT_TRUE(f.bulkChange(r, keys(), c)) << dialogs.texts().join(u'\n').toStdString();
    EXPECT_EQ(payment(QStringLiteral("VFA"), QStringLiteral("1")).uhrazeno, dec("121"));
    c.cisloDokladu = QStringLiteral("X-1");
    ASSERT_TRUE(f.bulkChange(r, keys(), c));
    EXPECT_EQ(payment(QStringLiteral("VFA"), QStringLiteral("1")).uhrazeno, dec("242"));
}

TEST_F(JournalFunctionsTest, ChangingACodeIdRewritesItsUsesAsOneUnitOfWork) {
    addRow(QStringLiteral("2026-02-01"), QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("0"));
    addInvoice(QStringLiteral("VFA"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("1"),
               QStringLiteral("0"));
    run(QStringLiteral("insert into BANKA (NAS_UCET, ID, MENA, PREDKONTACE) values ('1', '1', 'CZK', 'TRZBY')"));
    SingleEntryCodes codes(firm(), *tx);
    EXPECT_FALSE(codes.changeEntryTypeId(QStringLiteral("TRZBY"), QStringLiteral("NAKUP"), true, dialogs));
    EXPECT_EQ(dialogs.texts().value(0), SingleEntryCodes::takenMessage());
    ASSERT_TRUE(codes.changeEntryTypeId(QStringLiteral("TRZBY"), QStringLiteral("SLUZBY"), true, dialogs));
    EXPECT_EQ(column(QStringLiteral("select KONTO from JDENIK")), QStringList{u"SLUZBY"_qs});
    EXPECT_EQ(column(QStringLiteral("select UCTO_PREDKONTACE from DOKLADY")), QStringList{u"SLUZBY"_qs});
    EXPECT_EQ(column(QStringLiteral("select PREDKONTACE from BANKA")), QStringList{u"SLUZBY"_qs});
    ASSERT_TRUE(codes.changeMovementTypeId(QStringLiteral("BANKA"), QStringLiteral("BANKA2"), dialogs));
    EXPECT_EQ(column(QStringLiteral("select POHYB from JDENIK")), QStringList{u"BANKA2"_qs});
    // A double-entry firm's bank templates are not entry types.
    ASSERT_TRUE(codes.changeEntryTypeId(QStringLiteral("SLUZBY"), QStringLiteral("S2"), false, dialogs));
    EXPECT_EQ(column(QStringLiteral("select PREDKONTACE from BANKA")), QStringList{u"SLUZBY"_qs});
    EXPECT_FALSE(codes.changeMovementTypeId(QStringLiteral("BANKA2"), QStringLiteral("NINECHARS"), dialogs));
}

}  // namespace

// Each function on the journal's rows is one unit of work: when another workstation holds a
// row it writes after its first writes, it fails whole, so the next commit of the list's
// transaction stores nothing of it.
TEST_F(JournalFunctionsTest, AFunctionStoppedByAHeldRowLeavesTheJournalAsItWas) {
    run(QStringLiteral("insert into JKONTO (ID, PP) values ('PRUB', 'T')"));
    addInvoice(QStringLiteral("VFA"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("100"),
               QStringLiteral("21"));
    addInvoice(QStringLiteral("VFA"), QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("100"),
               QStringLiteral("21"));
    // Rows that pass their checks, so the bulk change meets the held row.
    addRow(QStringLiteral("2026-02-01"), QStringLiteral("VFA-1"), QStringLiteral("100"), QStringLiteral("0"),
           QStringLiteral(", PZ0, PSLUZBY"), QStringLiteral(", 100, 100"));
    addRow(QStringLiteral("2026-02-02"), QStringLiteral("VFA-2"), QStringLiteral("50"), QStringLiteral("0"),
           QStringLiteral(", PZ0, PSLUZBY"), QStringLiteral(", 50, 50"));
    addRow(QStringLiteral("2026-02-03"), QStringLiteral("C"), QStringLiteral("5"), QStringLiteral("0"),
           QStringLiteral(", PZ0, PSLUZBY"), QStringLiteral(", 5, 5"));
    // VFA-1 is of a transit entry type not yet marked, VFA-2 is marked already; the entry
    // types AAA and ZZZ are missing from JKONTO.
    run(QStringLiteral("update JDENIK set POHYB = 'P', KONTO = 'PRUB' where SYMBOL = 'VFA-1'"));
    run(QStringLiteral("update JDENIK set POHYB = 'P', PP = 'T', KONTO = 'ZZZ' where SYMBOL = 'VFA-2'"));
    run(QStringLiteral("update JDENIK set KONTO = 'AAA' where SYMBOL = 'C'"));
    tx->commitRetaining();
    const QList<qint64> rows = keys();
    const QString vfa2 = QStringLiteral("update JDENIK set POPIS = POPIS where SYMBOL = 'VFA-2'");
    struct Case {
        const char* name;
        QString held;
        std::function<bool()> action;  // false: refused with its message
    } cases[] = {
        {"Kontrola PP", vfa2,
         [&] {
             JournalFunctions(firm(), *tx).transitCheck(2026);
             return true;
         }},
        {"texts from documents", vfa2,
         [&] {
             JournalFunctions(firm(), *tx).textsFromDocuments(rows);
             return true;
         }},
        {"entry types from the journal", u"insert into JKONTO (ID) values ('ZZZ')"_qs,
         [&] {
             JournalFunctions(firm(), *tx).entryTypesFromJournal(rows);
             return true;
         }},
        {"bulk change", vfa2,
         [&] {
             JournalFunctions::BulkChange c;
             c.popis = QStringLiteral("Nový");
             auto r = rules();
             return JournalFunctions(firm(), *tx).bulkChange(r, rows, c);
         }},
        {"delete of marked rows", vfa2, [&] { return rules().deleteRows(rows); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList before = dumpTables(firm());
        OtherWorkstation other(dbs().firmParams());
        other.hold(c.held);
        bool failed = false;
        try {
            failed = !c.action();
        } catch (const db::Error&) {
            failed = true;
        }
        EXPECT_TRUE(failed);
        tx->commitRetaining();
        other.letGo();
        EXPECT_EQ(dumpDifference(before, dumpTables(firm())), "");
    }
}
