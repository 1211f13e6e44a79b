/*
 * Brings a branch's transfer archive into an import folder, checks it, and merges its tables into
 * the current firm database. take() must succeed before merge(). It clears old transfer files,
 * copies and extracts the archive, lower-cases the extracted names, parses parametry.txt into
 * params_, and checks or upgrades the version of the carried firm database. merge() then reads
 * from that extracted firma.gdb through BatchMove, binding the centre and dates taken from
 * params_. Tables are taken one by one, and documents month by month. Summary lines collect each
 * step's outcome, and a final line is added only when every chosen step was complete.
 */
#include "shell/datatransfer/TransferArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/files/FilesUtils.h"
#include "core/startup/ProgramState.h"
#include "core/structure/DatabaseStructure.h"
#include "core/transfer/BatchMove.h"
#include "platform/db/Error.h"
#include "platform/dialogs/DialogService.h"
#include "platform/textcodec/TextCodec.h"
#include "platform/zip/TZip.h"

namespace {

// These are the names the import works with, compared case-insensitively by the two helpers below;
// prenos.zip is the folder's copy of the archive itself.
const char* const kFiles[] = {"system.gdb", "firma.gdb", "parametry.txt", "prenos.zip"};

std::optional<QDate> dateOf(const QString& text) {
    // Day and month may have one or two digits and the year four; empty or invalid text gives
    // nullopt.
    const QDate d = QDate::fromString(text.trimmed(), QStringLiteral("d.M.yyyy"));
    if (!d.isValid()) return std::nullopt;
    return d;
}

// An archive made on Windows may name its files in any case; they are kept in lower case,
// the names the transfer looks for, and a variant left by an earlier run goes first.
void removeTransferFiles(const QString& folder) {
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files))
        for (const char* wanted : kFiles)
            if (name.toLower() == QLatin1String(wanted)) QFile::remove(dir.filePath(name));
}

// Renaming, for example from FIRMA.GDB to firma.gdb, happens only when no lower-case file exists.
// Because removeTransferFiles ran before extraction, any such file comes from this archive.
void lowerCaseTransferFiles(const QString& folder) {
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files)) {
        const QString lower = name.toLower();
        if (name == lower) continue;
        for (const char* wanted : kFiles)
            if (lower == QLatin1String(wanted) && !QFileInfo::exists(dir.filePath(lower)))
                QFile::rename(dir.filePath(name), dir.filePath(lower));
    }
}

}  // namespace

TransferArchive::TransferArchive(QString importFolder, DialogService& dialogs)
    : folder_(std::move(importFolder)), dialogs_(dialogs) {}

// The path is meaningful only after take() has extracted the file.
QString TransferArchive::firmDatabase() const { return QDir(folder_).filePath(QStringLiteral("firma.gdb")); }

std::optional<TransferArchive::Parameters> TransferArchive::readParameters(const QString& text,
                                                                         QString* error) {
    Parameters p;
    // Splitting on LF and chopping a trailing CR reads both CRLF and LF files alike.
    for (QString line : text.split(u'\n')) {
        if (line.endsWith(u'\r')) line.chop(1);
        p.lines << line;
    }
    while (!p.lines.isEmpty() && p.lines.last().trimmed().isEmpty()) p.lines.removeLast();
    // The line number is 1-based. A missing line, or one with no "=", gives an empty string;
    // "STRED = 01" gives "01".
    const auto value = [&](int line) {
        const QString l = p.lines.value(line - 1);
        const int eq = l.indexOf(u'=');
        return eq < 0 ? QString() : l.mid(eq + 1).trimmed();
    };
    // Returning nullopt lets each fail(...) convert to an empty optional<Parameters>.
    const auto fail = [&](const QString& why) {
        if (error != nullptr) *error = why;
        return std::nullopt;
    };
    // Trailing blank lines were dropped first, so they never count toward the seven lines
    // required.
    if (p.lines.size() < 7)
        return fail(QStringLiteral("Soubor parametry.txt má jen %1 řádků, potřebných je 7.")
                        .arg(p.lines.size()));
    p.centre = value(5);
    const auto first = dateOf(value(6)), last = dateOf(value(7));
    if (p.centre.isEmpty()) return fail(QStringLiteral("Soubor parametry.txt neuvádí středisko (řádek 5)."));
    // Equal dates pass as a one-day period; a first date after the last is rejected.
    if (!first || !last || *first > *last)
        return fail(QStringLiteral("Soubor parametry.txt neuvádí platné období (řádky 6 a 7): %1 - %2")
                        .arg(value(6), value(7)));
    p.first = *first;
    p.last = *last;
    return p;
}

bool TransferArchive::take(const QString& archive) {
    // Every failure reports through dialogs_ and returns false, and params_ changes only after
    // parametry.txt parses.
    if (!QFileInfo(archive).isFile()) {
        dialogs_.error(QStringLiteral("Soubor ") + archive + QStringLiteral(" neexistuje !!"));
        return false;
    }
    if (!ForceFolder(folder_)) {
        dialogs_.error(QStringLiteral("Složku %1 nelze vytvořit.").arg(folder_));
        return false;
    }
    // Leftovers from an earlier run are removed in any letter case. This frees the copy's target
    // for CopyFileNoOverwrite, and it keeps the existence checks after extraction from being met
    // by stale files.
    removeTransferFiles(folder_);
    const QString copy = QDir(folder_).filePath(QStringLiteral("prenos.zip"));
    if (!CopyFileNoOverwrite(archive, copy)) {
        dialogs_.error(QStringLiteral("Soubor ") + archive +
                       QStringLiteral(" NEBYL zkopírován... - narušení sdílení???"));
        return false;
    }
    int extracted = 0;
    try {
        TZip zip(dialogs_);
        zip.OpenArchive(copy);
        zip.FileSpecs = {QStringLiteral("system.gdb"), QStringLiteral("firma.gdb"),
                         QStringLiteral("parametry.txt")};
        zip.ExtractFolder = folder_;
        zip.ExtractOptions = 0;
        extracted = zip.Extract();
    } catch (const ZipException& e) {
        dialogs_.error(e.text());
        return false;
    }
    lowerCaseTransferFiles(folder_);
    const QString firm = firmDatabase();
    const QString paramsFile = QDir(folder_).filePath(QStringLiteral("parametry.txt"));
    // The archive fails if nothing was extracted, or if firma.gdb or parametry.txt is still
    // missing after the renaming.
    if (extracted == 0 || !QFileInfo::exists(firm) || !QFileInfo::exists(paramsFile)) {
        dialogs_.error(QStringLiteral("Došlo k chybě při extrakci souboru PRENOS.ZIP"));
        return false;
    }
    dialogs_.showMessage(QStringLiteral("Přenosový archiv rozbalen..."));
    QFile f(paramsFile);
    QString error;
    std::optional<Parameters> p;
    // The file is decoded as Windows-1250. If it cannot be opened, error stays empty and the
    // generic message is shown.
    if (f.open(QIODevice::ReadOnly)) p = readParameters(TextCodec::decode(f.readAll(), CodePage::Windows1250), &error);
    if (!p) {
        dialogs_.error(error.isEmpty() ? QStringLiteral("Soubor parametry.txt nelze přečíst.") : error);
        return false;
    }
    params_ = *p;

    DatabaseStructureSettings settings{Akt_program.sqldir, Akt_program.dumpdir, Akt_program.dbuser,
                                       Akt_program.dbpassword};
    int version = 0;
    try {
        version = DatabaseStructure(settings, dialogs_).FirmDatabaseVersion(firm);
    } catch (const db::Error& e) {
        dialogs_.error(QStringLiteral("Databázi FIRMA z archivu nelze otevřít:\n") + e.message());
        return false;
    }
    // The extracted copy of an older firm is brought up to date like a firm at its login.
    if (version >= DatabaseStructure::FirmVersionOldest && version < DatabaseStructure::FirmVersionRequired) {
        dialogs_.showMessage(QStringLiteral("Požadovaná verze databáze FIRMA je vyšší než verze na "
                                            "disku. Bude provedena konverze..."));
        version = DatabaseStructure(settings, dialogs_)
                      .UpgradeFirmDatabase(firm, version, DatabaseStructure::FirmVersionRequired)
                      .version;
    }
    if (version < DatabaseStructure::FirmVersionRequired) {
        dialogs_.error(QStringLiteral("Databáze FIRMA v archivu má verzi %1; převést lze jen databázi "
                                      "verze %2 (pro starší verze program nemá převodní skripty).")
                           .arg(version)
                           .arg(DatabaseStructure::FirmVersionRequired));
        return false;
    }
    if (version > DatabaseStructure::FirmVersionRequired) {
        dialogs_.error(QStringLiteral("Databáze FIRMA v archivu má verzi %1, novější než tento program "
                                      "(%2). Aktualizujte program.")
                           .arg(version)
                           .arg(DatabaseStructure::FirmVersionRequired));
        return false;
    }
    return true;
}

QVector<QPair<QDate, QDate>> TransferArchive::months(const QDate& first, const QDate& last) {
    QVector<QPair<QDate, QDate>> out;
    // Whole calendar months are returned even when the first or last date falls mid-month. A first
    // date in November and a last in February of the next year give four pairs, each running from
    // the 1st to that month's last day, leap days included.
    if (!first.isValid() || !last.isValid()) return out;
    for (QDate m(first.year(), first.month(), 1); m <= last; m = m.addMonths(1))
        out.append({m, m.addMonths(1).addDays(-1)});
    return out;
}

QStringList TransferArchive::merge(BatchMove& mover, const Choice& c) {
    QStringList summary;
    bool allDone = true;  // every chosen step brought all its rows
    // The mover is begun once, before any step.
    mover.begin();
    db::ConnectParams source;
    source.path = firmDatabase();
    source.user = Akt_program.dbuser;
    source.password = Akt_program.dbpassword;
    // Tables without dates are filtered by centre only; dated tables are filtered by centre and
    // the archive's whole period.
    const BatchMove::Params centre{{QStringLiteral("STRED"), params_.centre}};
    const BatchMove::Params period{{QStringLiteral("STRED"), params_.centre},
                                   {QStringLiteral("OD"), params_.first},
                                   {QStringLiteral("DO"), params_.last}};
    const auto step = [&](const QString& sql, const QString& keys, const QString& before, int mode,
                          const QString& table, const BatchMove::Params& p, const QString& detail,
                          const QString& done, const BatchMove::Detail& lines = {}) {
        // Once the mover is aborted, every later step is skipped and counted as incomplete.
        if (mover.aborted()) {
            allDone = false;
            return false;
        }
        const BatchMove::Result r =
            mover.Prenos2(source, sql, detail, keys, before, mode, table, p, lines);
        // OK only when every row arrived.
        const bool whole = r.ok && r.refused == 0;
        allDone = allDone && whole;
        summary << (whole ? done
                          : table + QStringLiteral(" NEBYLO DOKONČENO: ") +
                                (r.aborted ? BatchMove::incompleteText()
                                 : r.ok    ? QStringLiteral("odmítnuto %1 - viz protokol").arg(r.refused)
                                           : r.error));
        return whole;
    };
    // Each chosen table runs in this fixed order, and a failure does not stop the steps after it.
    if (c.cenik)
        step(QStringLiteral("Select * from CENIK where STRED = :STRED"), QStringLiteral("STRED;ID_SKLAD;ID"),
             QStringLiteral("delete from CENIK where STRED = :STRED"), c.cenikMode, QStringLiteral("CENIK"),
             centre, {}, QStringLiteral("CENIK OK"));
    if (c.adresar)
        step(QStringLiteral("Select * from ADRESAR where STRED = :STRED"), QStringLiteral("STRED;ID"),
             QStringLiteral("delete from ADRESAR where STRED = :STRED"), c.adresarMode,
             QStringLiteral("ADRESAR"), centre, {}, QStringLiteral("ADRESAR OK"));
    if (c.malUzaver)
        step(QStringLiteral("Select * from MAL_UZAVER where STRED = :STRED and DATUM >= :OD and DATUM <= :DO"),
             QStringLiteral("STRED;ID_SKLAD;CISLO_DOKLADU"),
             QStringLiteral("delete from MAL_UZAVER where STRED = :STRED and DATUM >= :OD and DATUM <= :DO"),
             c.malUzaverMode, QStringLiteral("MAL_UZAVER"), period, {}, QStringLiteral("MAL_UZAVER OK"));
    if (c.pokladna)
        step(QStringLiteral("Select * from POKLADNA where STRED = :STRED and DATUM >= :OD and DATUM <= :DO"),
             QStringLiteral("STRED;ID_POKLADNA;CISLO"),
             QStringLiteral("delete from POKLADNA where STRED = :STRED and DATUM >= :OD and DATUM <= :DO"),
             c.pokladnaMode, QStringLiteral("POKLADNA"), period, {}, QStringLiteral("POKLADNA U2 OK"));
    // A replaced document loses its lines only when its lines come too; they come with it,
    // a document and its lines both or neither.
    const QString detail = c.pohyby ? QStringLiteral("Delete  from POHYB Where (DOKLAD_TYP= :DOKLAD_TYP) "
                                                     "and (STRED = :STRED) and (CISLO_DOKLADU = :CISLO_DOKLADU)")
                                    : QString();
    // When document lines are chosen, each document brings its POHYB rows, selected by the
    // document's keys and ordered by PORADI.
    const BatchMove::Detail lines =
        c.pohyby ? BatchMove::Detail{QStringLiteral("POHYB"),
                                     QStringLiteral("Select * from POHYB where STRED = :STRED and "
                                                    "DOKLAD_TYP = :DOKLAD_TYP and CISLO_DOKLADU = "
                                                    ":CISLO_DOKLADU order by PORADI")}
                 : BatchMove::Detail{};
    const auto monthly = months(params_.first, params_.last);
    const auto byMonth = [&](const QString& sql, const QString& keys, const QString& table, int mode,
                             const QString& detailDelete, const BatchMove::Detail& with) {
        bool ok = true;
        // The month bounds are bound in place of the archive's first and last dates. Calling step
        // before "&& ok" runs every month even after a failed one, where short-circuiting would
        // skip the rest.
        for (const auto& [from, to] : monthly)
            ok = step(sql, keys, {}, mode, table,
                      {{QStringLiteral("STRED"), params_.centre}, {QStringLiteral("OD"), from},
                       {QStringLiteral("DO"), to}},
                      detailDelete, QStringLiteral("%1 %2 OK").arg(table, from.toString(QStringLiteral("M.yyyy"))),
                      with) && ok;
        // A table-wide OK line is added only when every month was whole, after each month's own OK
        // lines.
        if (ok) summary << table + QStringLiteral(" OK");
        return ok;
    };
    if (c.doklady) {
        const bool ok = byMonth(QStringLiteral("Select * from DOKLADY where STRED = :STRED and DATUM_DPH >= :OD "
                                               "and DATUM_DPH <= :DO order by DOKLAD_TYP, CISLO_DOKLADU"),
                                QStringLiteral("STRED;DOKLAD_TYP;CISLO_DOKLADU"), QStringLiteral("DOKLADY"),
                                c.dokladyMode, detail, lines);
        // POHYB gets its OK line only when the documents, which carried the lines, all arrived.
        if (ok && c.pohyby) summary << QStringLiteral("POHYB OK");
    } else if (c.pohyby) {
        // Lines chosen without documents are taken by their own date, month by month, with no
        // detail delete or detail lines.
        byMonth(QStringLiteral("Select * from POHYB where STRED = :STRED and DATUM >= :OD and "
                               "DATUM <= :DO order by DOKLAD_TYP, CISLO_DOKLADU, PORADI"),
                QStringLiteral("STRED;DOKLAD_TYP;CISLO_DOKLADU;PORADI"), QStringLiteral("POHYB"),
                c.pohybyMode, {}, {});
    }
    // The hook runs only for documents or cash documents, only when it is set, and only when the
    // mover was not aborted. A db::Error there marks the import incomplete and adds a summary
    // line.
    if ((c.doklady || c.pokladna) && documentsArrived && !mover.aborted()) {
        try {
            documentsArrived(params_.centre);
        } catch (const db::Error& e) {
            allDone = false;
            summary << QStringLiteral("Úhrady dokladů NEBYLY PŘEPOČTENY: ") + e.message();
        }
    }
    // This line is added only when every chosen step was whole and the hook, if it ran, succeeded.
    if (allDone) summary << QStringLiteral("Importy dat z jiného PC jsou hotovy.");
    return summary;
}
