/*
 * Static helpers for the payment-order list, each working in the caller's transaction. They read
 * one of six own accounts from FIRMY by picking its columns from a fixed table, and compute a new
 * order's number as the highest stored number + 1, either per cost centre or across all of them.
 * insertUnderFreeNumber retries a caller's insert under following numbers while the number is
 * taken. copyItems duplicates an order's items and recomputes the copy's header total. The
 * remaining helpers build the print variables and find and run the configured exporter in the
 * export folder, reporting each failure in a dialog.
 */
#include "money/PaymentOrders.h"

#include <QFileInfo>
#include <QStandardPaths>

#include <stdexcept>

#include "core/files/FilesUtils.h"
#include "core/files/IniFile.h"
#include "core/startup/ProgramPaths.h"
#include "core/text/Strings.h"
#include "documents/DocumentNumbering.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/dialogs/DialogService.h"

PaymentOrders::OwnAccount PaymentOrders::ownAccount(db::Database& system, db::Transaction& tx,
                                                    const QString& firmId, int n) {
    OwnAccount a;
    // A number outside 1 to 6 returns the same all-empty account as a firm that is not found.
    if (n < 1 || n > 6) return a;
    // The column names come from this fixed table of six accounts, never from input.
    static const char* const columns[6][4] = {
        {"UCET_CISLO", "IBAN1", "KOD_BANKY", "MENA1"},    {"UCET_CISLO2", "IBAN2", "KOD_BANKY2", "MENA2"},
        {"UCET_CISLO3", "IBAN3", "KOD_BANKY3", "MENA3"},  {"UCET_CISLO4", "IBAN4", "KOD_BANKY4", "MENA4"},
        {"UCET_CISLO5", "IBAN5", "KOD_BANKY5", "MENA5"},  {"UCET_CISLO6", "IBAN6", "KOD_BANKY6", "MENA6"},
    };
    // Row n - 1 of the table: for n = 3 the query selects UCET_CISLO3, IBAN3, KOD_BANKY3 and
    // MENA3.
    const auto& c = columns[n - 1];
    db::Query q(system, tx);
    q.setSql(QStringLiteral("select %1, %2, %3, %4, SS from FIRMY where ID = :ID")
                 .arg(QLatin1String(c[0]), QLatin1String(c[1]), QLatin1String(c[2]), QLatin1String(c[3])));
    q.setParam(QStringLiteral("ID"), firmId);
    q.execute();
    if (!q.next()) return a;
    a.ucet = q.value(0).trimmed();
    a.iban = q.value(1).trimmed();
    a.kodBanky = q.value(2).trimmed();
    a.mena = q.value(3).trimmed();
    // SS is selected for every account but kept only for account 1.
    if (n == 1) a.ss = q.value(4).trimmed();
    return a;
}

int PaymentOrders::nextNumber(db::Database& firm, db::Transaction& tx, const QString& stred) {
    db::Query q(firm, tx);
    // coalesce turns a cost centre without orders into 0, so its first order gets 1; a highest
    // number of 41 gives 42.
    q.setSql(QStringLiteral("select coalesce(max(CISLO), 0) from PRIKAZ where STRED = :STRED"));
    q.setParam(QStringLiteral("STRED"), stred);
    q.execute();
    return q.next() ? int(q.value(0).toInt()) + 1 : 1;
}

int PaymentOrders::nextCopyNumber(db::Database& firm, db::Transaction& tx) {
    db::Query q(firm, tx);
    // No STRED condition: the copy's number is above every number of every cost centre, so it is
    // free in its own centre too.
    q.setSql(QStringLiteral("select coalesce(max(CISLO), 0) from PRIKAZ"));
    q.execute();
    return q.next() ? int(q.value(0).toInt()) + 1 : 1;
}

int PaymentOrders::insertUnderFreeNumber(int first, const std::function<void(int cislo)>& insert) {
    constexpr int kTries = 100;
    int cislo = first;
    // The attempt count and the number advance together: with first = 42 and both 42 and 43 taken,
    // the insert succeeds under 44 and 44 is returned.
    for (int attempt = 1;; ++attempt, ++cislo) {
        try {
            insert(cislo);
            return cislo;
        } catch (const db::Error& e) {
            // Only a taken number moves on to the next one; any other db::Error, or the 100th
            // taken number in a row, is rethrown unchanged.
            if (!IsNumberTaken(e) || attempt == kTries) throw;
        }
    }
}

QString PaymentOrders::savedUnderNumberText(int shown, int taken) {
    // Equal numbers give an empty text, so the caller has nothing to show.
    if (shown == taken) return {};
    // %1 is the number the order got and %2 the one its window showed.
    return QStringLiteral("Příkaz byl uložen pod číslem %1 (číslo %2 mezitím dostal jiný příkaz).")
        .arg(taken)
        .arg(shown);
}

void PaymentOrders::copyItems(db::Database& firm, db::Transaction& tx, const QString& stred, int from, int to) {
    db::Query q(firm, tx);
    // One INSERT … SELECT copies every item with its PORADI and fields, changing only CISLO; the
    // STRED stays, so the copy lives in the same cost centre. A source without items inserts
    // nothing.
    q.setSql(QStringLiteral(
        "insert into DPRIKAZ (CISLO, STRED, PORADI, UCET, KOD_BANKY, VS, SS, KS, CASTKA, POPIS, IBAN, SPLATNOST) "
        "select :NOVE, STRED, PORADI, UCET, KOD_BANKY, VS, SS, KS, CASTKA, POPIS, IBAN, SPLATNOST from DPRIKAZ "
        "where CISLO = :CISLO and STRED = :STRED"));
    q.setParams({{QStringLiteral("NOVE"), to}, {QStringLiteral("CISLO"), from}, {QStringLiteral("STRED"), stred}});
    q.execute();
    // The copied header carries the total it was read with; the copy's is that of its items.
    db::Query total(firm, tx);
    // coalesce makes the total of a copy without items 0 rather than null.
    total.setSql(QStringLiteral(
        "update PRIKAZ set CELKOVA_CASTKA = (select coalesce(sum(CASTKA), 0) from DPRIKAZ "
        "where CISLO = :CISLO and STRED = :STRED) where CISLO = :CISLO and STRED = :STRED"));
    total.setParams({{QStringLiteral("CISLO"), to}, {QStringLiteral("STRED"), stred}});
    total.execute();
}

QMap<int, QString> PaymentOrders::printVariables(const Decimal& celkem, const QString& mena) {
    QString words;
    try {
        // The fraction is cut off, not rounded: 1234.99 is written in words as 1234.
        words = CisloSlovy(celkem.toInt(Rounding::TowardZero));
    } catch (const std::out_of_range&) {
        // A billion and more has no words: the amount as money in their place.
        words = FormatMoney(celkem) + u' ';
    }
    // The money fallback ends in a space, so the currency appended after it stays separated, as it
    // does after the words.
    return {{25, words + mena}, {18, mena}};
}

QString PaymentOrders::exporterProgram() {
    // Trimmed, so a value of only blanks counts as no program.
    return IniFile(IniFilePath())
        .readString(QStringLiteral("Internetbanking"), QStringLiteral("Exporter"), QString())
        .trimmed();
}

bool PaymentOrders::runExporter(const QString& program, const QString& folder, DialogService& dialogs,
                                int timeoutMs) {
    // No program set is shown as information, not a warning; false tells the caller the files are
    // still waiting in the folder.
    if (program.isEmpty()) {
        dialogs.information(QStringLiteral("Soubory příkazu jsou připraveny ve složce ") + folder +
                            QStringLiteral(".\rProgram pro export do systémů přímého bankovnictví není "
                                           "nastaven (VORKA.INI [Internetbanking] Exporter)."));
        return false;
    }
    // A bare name is looked up on the PATH; the program is never handed to a shell.
    const QString path = QFileInfo(program).isAbsolute() || program.contains(u'/')
                             ? program
                             : QStandardPaths::findExecutable(program);
    if (path.isEmpty() || !QFileInfo(path).isExecutable()) {
        dialogs.warning(QStringLiteral("Program pro export do systémů přímého bankovnictví nebyl nalezen: ") +
                        program + QStringLiteral("\rSoubory příkazu jsou připraveny ve složce ") + folder + u'.');
        return false;
    }
    // The folder is both the program's only argument and its working directory.
    const RunResult r = RunAndWait(path, {folder}, folder, timeoutMs);
    // A timeout is checked before the exit code, so a program still running is reported as
    // unfinished rather than as failing.
    if (r.timedOut) {
        dialogs.warning(QStringLiteral("Program pro export do systémů přímého bankovnictví nebyl dokončen: ") +
                        r.error + QStringLiteral("\rSoubory příkazu jsou připraveny ve složce ") + folder + u'.');
        return false;
    }
    // This covers both a program that could not run and one that ended with a non-zero code. Its
    // error text is appended only when there is one.
    if (!r.ok() || r.exitCode != 0) {
        dialogs.warning(QStringLiteral("Program pro export do systémů přímého bankovnictví skončil chybou") +
                        (r.error.isEmpty() ? QString() : QStringLiteral(": ") + r.error) +
                        QStringLiteral("\rSoubory příkazu jsou připraveny ve složce ") + folder + u'.');
        return false;
    }
    return true;
}
