/*
 * Carries data from the firm's previous-year database into the current one. Master tables and
 * chosen document series are copied step by step through the shared BatchMove; each Step names its
 * target table, source select, key columns and, for documents, a detail delete and a line query.
 * copy() runs one step and, for document headers, installs a row filter that refuses to replace a
 * target document whose ROK differs from the source's tax-date year; finish() saves the run's
 * report. Opening stock is written into CENIK from last year's price list or stocktaking and then
 * recounted per warehouse, and compareWithLastYear() writes missing items and mismatched states to
 * a DUMP file.
 */
#include "documents/yeartransfer/PreviousYearImport.h"

#include <QFileInfo>
#include <QHash>
#include <QMap>

#include <optional>

#include "core/files/FilesUtils.h"
#include "core/login/FirmLogin.h"
#include "core/startup/ProgramPaths.h"
#include "core/startup/ProgramState.h"
#include "core/startup/SteppedStatus.h"
#include "core/transfer/BatchMove.h"
#include "documents/DocumentKinds.h"
#include "documents/lookups/DocumentLookups.h"
#include "documents/payments/DocumentPaymentState.h"
#include "documents/yeartransfer/CarriedPayment.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/decimal/Decimal.h"
#include "platform/dialogs/DialogService.h"
#include "stock/UpdateWholeStock.h"

namespace {

// Largest difference of value or quantity that compareWithLastYear still accepts; the check is a
// strict greater-than, so a difference exactly equal to it passes.
const Decimal kTolerance = Decimal::fromRaw(10000);  // 0.01
// The document steps' selection: this text and the step's condition.
const QString kHeadersSelect = QStringLiteral("Select * from DOKLADY where ");

// Passed as a document step's detail statement; its parameters use the header key column names
// STRED, DOKLAD_TYP and CISLO_DOKLADU.
QString detailDelete() {
    return QStringLiteral("Delete  from POHYB Where (DOKLAD_TYP= :DOKLAD_TYP) and (STRED = "
                          ":STRED) and (CISLO_DOKLADU = :CISLO_DOKLADU)");
}

// Reads a column as Decimal and gives a default Decimal for SQL null, so callers need no null
// checks.
Decimal number(const db::Query& q, const char* column) {
    const db::Value v = q.value(QString::fromLatin1(column));
    return v.isNull() ? Decimal() : v.toDecimal();
}

}  // namespace

// One copy unit for copy(): the target table (also shown on the status line), the source select
// and its params, semicolon-separated key columns, a detail statement, the message said on success
// (empty: nothing said), whether the header row filter applies, and an optional line table copied
// with each row.
struct PreviousYearImport::Step {
    enum class Filter { None, Headers };
    QString table;
    QString sql;
    BatchMove::Params params;
    QString keys;
    QString detail;
    QString done;
    Filter filter = Filter::None;
    BatchMove::Detail lines = {};
};

// The mover is held by reference, so the BatchMove must outlive this object; the dialog passes its
// TTestBatchMove's mover.
PreviousYearImport::PreviousYearImport(Env env, BatchMove& mover)
    : env_(std::move(env)), mover_(mover) {}

// Year N gives N-1; a non-numeric year makes toInt() return 0 and so gives "-1".
QString PreviousYearImport::previousYear() const { return QString::number(env_.year.toInt() - 1); }

QString PreviousYearImport::previousPath() const {
    return FirmLogin::firmDatabasePath(env_.firmId, previousYear());
}

// Only the path differs from year to year; the user and password come from the program-wide
// Akt_program.
db::ConnectParams PreviousYearImport::previousParams() const {
    db::ConnectParams p;
    p.path = previousPath();
    p.user = Akt_program.dbuser;
    p.password = Akt_program.dbpassword;
    return p;
}

// Informational messages are dropped when env_.dialogs is null.
void PreviousYearImport::say(const QString& text) {
    if (env_.dialogs != nullptr) env_.dialogs->showMessage(text);
}

bool PreviousYearImport::previousAvailable() {
    const db::ConnectParams params = previousParams();
    // A remote connection has no local file to test, so only a local path is checked for existence
    // before a connection is tried.
    if (!params.isRemote() && !QFileInfo::exists(params.path)) {
        env_.dialogs->error(QStringLiteral("Databáze minulého účetního období neexistuje:\n%1")
                                .arg(params.path));
        return false;
    }
    // A trial connection: the Database goes out of scope at once, so this only proves that the
    // file opens, for instance that no other program holds it.
    try {
        db::Database old;
        old.connect(params);
    } catch (const db::Error& e) {
        env_.dialogs->error(QStringLiteral("Databázi minulého účetního období nelze otevřít "
                                           "(používá ji jiný program?):\n%1\n\n%2")
                                .arg(params.path, e.message()));
        return false;
    }
    return true;
}

bool PreviousYearImport::copy(const Step& step) {
    std::unique_ptr<db::Transaction> read;
    std::unique_ptr<db::Query> target;
    // Only document-header steps get the row filter; it reads the target through its own report
    // transaction, separate from the mover's writes.
    if (step.filter == Step::Filter::Headers) {
        // The target as it was before the step: which of its documents are of this year.
        read = std::make_unique<db::Transaction>(*env_.firm, db::TxKind::Report);
        target = std::make_unique<db::Query>(*env_.firm, *read);
        target->setSql(QStringLiteral("select ROK from DOKLADY where STRED = :STRED and "
                                      "DOKLAD_TYP = :TYP and CISLO_DOKLADU = :CISLO"));
        // An empty result lets the row through; a non-empty text refuses it with that reason. The
        // lambda captures target by reference, which holds only because the filter is cleared
        // before copy returns.
        mover_.setRowFilter([this, &target](const db::Query& row) -> QString {
            const db::Value taxDate = row.value(QStringLiteral("DATUM_DPH"));
            // The source year is the tax date's year, falling back to ROK when DATUM_DPH is null.
            const int sourceYear = taxDate.isNull() ? int(row.value(QStringLiteral("ROK")).toInt())
                                                    : taxDate.toDate().year();
            target->setParam(QStringLiteral("STRED"), row.value(QStringLiteral("STRED")));
            target->setParam(QStringLiteral("TYP"), row.value(QStringLiteral("DOKLAD_TYP")));
            target->setParam(QStringLiteral("CISLO"), row.value(QStringLiteral("CISLO_DOKLADU")));
            target->execute();
            std::optional<int> targetYear;
            if (target->next()) targetYear = int(target->value(0).toInt());
            // Closed after each row so that the same prepared query can be executed again with the
            // next row's key.
            target->close();
            // Example: a source taxed in year N replaces a target document with ROK N; a target
            // with ROK N+1 is kept and the row refused, naming N+1; a document absent from the
            // target passes.
            if (!targetYear || *targetYear == sourceYear) return {};
            return QStringLiteral("v cílové databázi je doklad roku %1 se stejným číslem")
                .arg(*targetYear);
        });
    }
    if (env_.status) env_.status(step.table);
    const BatchMove::Result r = mover_.Prenos2(previousParams(), step.sql, step.detail, step.keys,
                                               QString(), 2, step.table, step.params, step.lines);
    // Cleared whatever the result, so a later table step runs unfiltered and the filter never
    // outlives target.
    mover_.setRowFilter({});
    // A user abort ends silently; the callers' loops also stop on mover_.aborted().
    if (r.aborted) return false;
    if (!r.ok) {
        env_.dialogs->error(r.error);
        return false;
    }
    if (step.done.isEmpty()) return true;
    // Counts are appended only when rows were kept or refused, e.g. kept 3 and refused 1 gives the
    // done text followed by "(ponecháno 3, odmítnuto 1 - viz protokol)".
    say(r.refused == 0 && r.kept == 0
            ? step.done
            : step.done + QStringLiteral(" (ponecháno %1, odmítnuto %2 - viz protokol)")
                              .arg(r.kept)
                              .arg(r.refused));
    return true;
}

void PreviousYearImport::finish(const QString& title) {
    report_ = JoinPath(env_.dumpDir, QStringLiteral("Import z minulého účetního období.txt"));
    // A report that cannot be saved leaves reportPath() empty rather than naming a file that is
    // not there.
    if (!mover_.saveReport(report_, title)) report_.clear();
    if (env_.status) env_.status(QString());
    // An incomplete run ends with a warning carrying the mover's final message.
    if (!mover_.complete()) env_.dialogs->warning(mover_.finalMessage());
}

// The column list comes from the target's OSNOVA columns; each working column becomes a zero
// literal of numeric(18,4) under its own name, the others are quoted as they are.
QString PreviousYearImport::chartSelect() {
    // The working columns hold last year's trial balance: the new year's chart starts without.
    static const QStringList working{QStringLiteral("POC1_MD"),  QStringLiteral("POC1_DAL"),
                                     QStringLiteral("PRED_MD"),  QStringLiteral("PRED_DAL"),
                                     QStringLiteral("OBRAT_MD"), QStringLiteral("OBRAT_DAL"),
                                     QStringLiteral("KONC_ZUSTATEK")};
    QStringList columns;
    for (const QString& column : env_.firm->columns(QStringLiteral("OSNOVA")))
        columns << (working.contains(column)
                        ? QStringLiteral("cast(0 as numeric(18,4)) as ") + column
                        : db::Database::quote(column));
    return QStringLiteral("Select ") + columns.join(QStringLiteral(", ")) +
           QStringLiteral(" from OSNOVA");
}

bool PreviousYearImport::transferTables(const std::set<Table>& chosen) {
    if (!previousAvailable()) return false;
    // Starts one run of the mover; its counts are what finish() later saves as the report.
    mover_.begin();
    const auto s = [](const char* text) { return QString::fromUtf8(text); };
    // Steps run in this array's order, not the set's; Table::Vztah selects two steps, VZTAH and
    // then DVZTAH.
    const struct {
        Table table;
        Step step;
    } steps[] = {
        {Table::Strediska, {s("STRED"), s("Select * from STRED"), {}, s("ID"), {}, s("Střediska OK")}},
        {Table::Cenik, {s("CENIK"), s("Select * from CENIK"), {}, s("ID;STRED;ID_SKLAD"), {}, s("Ceník OK")}},
        {Table::Adresar, {s("ADRESAR"), s("Select * from ADRESAR"), {}, s("ID;STRED"), {}, s("Adresář OK")}},
        {Table::Texty, {s("TEXTY"), s("Select * from TEXTY"), {}, s("STRED;ID"), {}, s("Texty OK")}},
        {Table::Pokladny, {s("POKLADNY"), s("Select * from POKLADNY"), {}, s("ID_POKLADNA;STRED"), {}, s("Pokladny OK")}},
        {Table::JKonto, {s("JKONTO"), s("Select * from JKONTO"), {}, s("ID"), {}, s("JKONTO OK")}},
        {Table::JPohyby, {s("JPOHYBY"), s("Select * from JPOHYBY"), {}, s("ID"), {}, s("JPOHYBY OK")}},
        {Table::Osnova, {s("OSNOVA"), chartSelect(), {}, s("ID"), {}, s("OSNOVA OK")}},
        {Table::Vztah, {s("VZTAH"), s("Select * from VZTAH"), {}, s("ID"), {}, s("VZTAH OK")}},
        {Table::Vztah, {s("DVZTAH"), s("Select * from DVZTAH"), {}, s("ID;PORADI"), {}, s("DVZTAH OK")}},
    };
    bool all = true;
    for (const auto& st : steps) {
        if (mover_.aborted()) break;
        // copy is evaluated before && so a failed step does not skip later ones; all only
        // remembers that some step failed.
        if (chosen.count(st.table) != 0) all = copy(st.step) && all;
    }
    // Preset texts are files, not a table step, so they are copied outside the mover after the
    // table steps unless the run was aborted.
    if (chosen.count(Table::PresetTexts) != 0 && !mover_.aborted()) {
        const PresetTexts texts = copyPresetTexts();
        if (texts.faults.isEmpty()) {
            say(QStringLiteral("prenos_texty2 OK"));
        } else {
            env_.dialogs->error(
                QStringLiteral("Přednastavené texty na doklady nebyly přeneseny celé:\n") +
                texts.faults.join(u'\n'));
            all = false;
        }
    }
    finish(QStringLiteral("Import z minulého účetního období - převody dat"));
    // True only when every chosen step succeeded and the mover reports the run complete.
    return all && mover_.complete();
}

bool PreviousYearImport::transferDocuments(const Documents& chosen) {
    // The series is validated before the old database is touched, so an unknown kind ends without
    // starting a run; the later lookup dereferences FindDocumentKind's result relying on this
    // check.
    if (!chosen.series.trimmed().isEmpty() && FindDocumentKind(chosen.series.trimmed()) == nullptr) {
        env_.dialogs->error(QStringLiteral("\"%1\" není dokladová řada.").arg(chosen.series.trimmed()));
        return false;
    }
    if (!previousAvailable()) return false;
    mover_.begin();
    const QString headerKeys = QStringLiteral("STRED;DOKLAD_TYP;CISLO_DOKLADU");
    const QString lineKeys = QStringLiteral("STRED;DOKLAD_TYP;CISLO_DOKLADU;PORADI");
    // Unpaid: the total differs from what was paid, an unpaid sum (null) counting as 0.
    const QString unpaid = QStringLiteral(" and coalesce(CELKEMKC, 0) <> coalesce(UHRAZENO_KC, 0)");
    // Every document step copies DOKLADY headers by the document key, with the row filter and the
    // POHYB delete as its detail.
    const auto headers = [&](const QString& where, const QString& done, BatchMove::Params p = {}) {
        return Step{QStringLiteral("DOKLADY"), kHeadersSelect + where,
                    std::move(p), headerKeys, detailDelete(), done, Step::Filter::Headers};
    };
    // A document travels with its lines, both or neither.
    const BatchMove::Detail documentLines{
        QStringLiteral("POHYB"),
        QStringLiteral("Select * from POHYB where STRED = :STRED and DOKLAD_TYP = :DOKLAD_TYP "
                       "and CISLO_DOKLADU = :CISLO_DOKLADU order by PORADI")};
    // VFA, PFA and DVF/DPF steps carry headers only, with no line query.
    std::vector<Step> steps;
    if (chosen.vfa) steps.push_back(headers(QStringLiteral("DOKLAD_TYP = 'VFA'") + unpaid, QStringLiteral("VFA OK")));
    if (chosen.pfa) steps.push_back(headers(QStringLiteral("DOKLAD_TYP = 'PFA'") + unpaid, QStringLiteral("PFA OK")));
    if (chosen.dvfDpf)
        steps.push_back(headers(QStringLiteral("DOKLAD_TYP in ('DVF', 'DPF')") + unpaid,
                                QStringLiteral("DVF a DPF OK")));
    // whole adds the POHYB line query, so order, offer, proforma, series and new-year steps bring
    // their lines.
    const auto whole = [&](const QString& where, const QString& done, BatchMove::Params p) {
        Step st = headers(where, done, std::move(p));
        st.lines = documentLines;
        steps.push_back(st);
    };
    const auto kind = [&](const QString& code, const QString& done) {
        // The kind code is bound as :TYP rather than spliced into the SQL, and
        // carryEarlierPayments rebinds the same params.
        whole(QStringLiteral("DOKLAD_TYP = :TYP"), done, {{QStringLiteral("TYP"), code}});
    };
    if (chosen.obc) kind(QStringLiteral("OBC"), QStringLiteral("Objednávky cizí OK"));
    if (chosen.nab) kind(QStringLiteral("NAB"), QStringLiteral("Nabídky OK"));
    if (chosen.pro) kind(QStringLiteral("PRO"), QStringLiteral("Proforma faktury OK"));
    if (!chosen.series.trimmed().isEmpty()) {
        const QString code = FindDocumentKind(chosen.series.trimmed())->code;
        kind(code, QStringLiteral("Dokladová řada %1 OK").arg(code.trimmed()));
    }
    // Year N binds the first day of N, so documents taxed on or after it match; rows with a null
    // DATUM_DPH never satisfy the comparison.
    if (chosen.newYear)
        // Documents of the new year kept in the old database.
        whole(QStringLiteral("DATUM_DPH >= :OD"), QStringLiteral("Nové doklady OK"),
              {{QStringLiteral("OD"), QDate(env_.year.toInt(), 1, 1)}});
    bool all = true;
    for (const Step& st : steps) {
        if (mover_.aborted()) break;
        all = copy(st) && all;
    }
    // Earlier payments are carried only for double-entry books and only when the run was not
    // aborted.
    if (!mover_.aborted() && DocumentPaymentState::firmBooks() == DocumentPaymentState::Books::DoubleEntry)
        all = carryEarlierPayments(steps) && all;
    try {
        db::UnitOfWork work(*env_.firm);
        // Runs over the target after the steps, whether or not any failed, committing in its own
        // unit of work.
        DocumentLookups::DoplnRokDokladu(*env_.firm, work.tx(), true);
        work.commit();
    } catch (const db::Error& e) {
        env_.dialogs->error(e.message());
        all = false;
    }
    finish(QStringLiteral("Import z minulého účetního období - dokladové řady"));
    return all && mover_.complete();
}

bool PreviousYearImport::carryEarlierPayments(const std::vector<Step>& steps) {
    // With no steps there is nothing to carry and no connection is opened.
    if (steps.empty()) return true;
    try {
        db::Database old;
        // A connection of its own, not the mover's: reads go through a report transaction while
        // all writes share one UnitOfWork, so an error before commit leaves no payment written.
        old.connect(previousParams());
        db::Transaction read(old, db::TxKind::Report);
        db::UnitOfWork work(*env_.firm);
        CarriedPayment carry(*env_.firm, work.tx(),
                             QStringLiteral("Převod %1").arg(previousYear()));
        // The documents each step brought, by its own selection; a cash or retail sale is
        // paid at the till and keeps that.
        for (const Step& step : steps) {
            db::Query source(old, read);
            // The step's condition is cut out of its sql and wrapped in parentheses so an "or" in
            // it cannot escape the added PHO/MAL exclusion, e.g. "DOKLAD_TYP = :TYP" becomes "...
            // not in ('PHO', 'MAL') and (DOKLAD_TYP = :TYP)". The year column is the tax date's
            // year or ROK, as in the row filter.
            source.setSql(QStringLiteral(
                              "select STRED, DOKLAD_TYP, CISLO_DOKLADU, coalesce(extract(year "
                              "from DATUM_DPH), ROK), UHRAZENO_KC, UHRADA_DATUM from DOKLADY "
                              "where DOKLAD_TYP not in ('PHO', 'MAL') and (") +
                          step.sql.mid(kHeadersSelect.size()) + u')');
            // Rebinds the step's own parameters, such as :TYP or :OD, for the reused condition.
            for (const auto& [name, value] : step.params) source.setParam(name, value);
            source.execute();
            // A null UHRAZENO_KC is passed as a default Decimal; values 0 and 2 are trimmed before
            // building the document key.
            while (source.next())
                carry.write({source.value(0).trimmed(), KindCode(source.value(1).toString()),
                             source.value(2).trimmed()},
                            int(source.value(3).toInt()),
                            source.isNull(4) ? Decimal() : source.value(4).toDecimal(),
                            source.value(5).toDate());
        }
        // Commits the payments of all steps together.
        work.commit();
    } catch (const db::Error& e) {
        env_.dialogs->error(e.message());
        return false;
    }
    return true;
}

PreviousYearImport::PresetTexts PreviousYearImport::copyPresetTexts() {
    const QString last = previousYear();
    const QString now = env_.year;
    const struct {
        QString from;
        QString to;
    } passes[] = {
        {PresetTextFolder(env_.firmId, last), PresetTextFolder(env_.firmId, now)},
        {OldPresetTextFolder(env_.firmId, last), OldPresetTextFolder(env_.firmId, now)},
        {OldPresetTextFolder(env_.firmId, last), PresetTextFolder(env_.firmId, now)},
    };
    PresetTexts result;
    for (const auto& p : passes) {
        if (!ForceFolder(p.to)) {
            const QString fault = QStringLiteral("Složku %1 nelze vytvořit.").arg(p.to);
            // The new folder is the target of two passes, so the same folder fault could arise
            // twice; duplicates are dropped.
            if (!result.faults.contains(fault)) result.faults << fault;
            // A folder that cannot be made skips only its pass; later passes still run.
            continue;
        }
        QStringList failed;
        result.copied += CopyFilesByMask(p.from, p.to, QStringLiteral("*.txt"), &failed);
        for (const QString& file : failed)
            result.faults << QStringLiteral("Soubor %1 nelze zkopírovat do %2.").arg(file, p.to);
    }
    return result;
}

bool PreviousYearImport::recountStock() {
    // Every warehouse of the cost centre whose opening changed.
    QStringList warehouses;
    try {
        db::Transaction read(*env_.firm, db::TxKind::Report);
        db::Query q(*env_.firm, read);
        // The centre's warehouses as listed in CENIK, each once and sorted.
        q.setSql(QStringLiteral("select distinct ID_SKLAD from CENIK where STRED = :STRED order by 1"));
        q.setParam(QStringLiteral("STRED"), env_.stred);
        q.execute();
        while (q.next()) warehouses << q.value(0).trimmed();
    } catch (const db::Error& e) {
        env_.dialogs->error(e.message());
        return false;
    }
    // Stops at the first warehouse whose recount fails; warehouses recounted before it stay
    // recounted, later ones are not touched.
    for (const QString& sklad : warehouses) {
        const WholeStockLog log = UpdateWholeStock(*env_.firm, env_.stred, sklad, std::nullopt,
                                                   env_.firmName, env_.year, env_.dumpDir);
        if (!log.result.ok) {
            env_.dialogs->error(log.result.error);
            return false;
        }
    }
    return true;
}

bool PreviousYearImport::openingFromThisYear() {
    try {
        db::UnitOfWork work(*env_.firm);
        db::Query q(*env_.firm, work.tx());
        // The update has no where clause, so every CENIK row of every centre and warehouse gets
        // its current stock as its opening.
        q.setSql(QStringLiteral("Update CENIK set POCATECNI_STAV = SKLADEM, POCATECNI_CENA = SKLADOVA_CENA"));
        q.execute();
        work.commit();
    } catch (const db::Error& e) {
        env_.dialogs->error(e.message());
        return false;
    }
    // Said after the commit and before the recount, which may still report its own error.
    say(QStringLiteral("Hotovo. Počáteční stavy byly převedeny."));
    return recountStock();
}

bool PreviousYearImport::writeOpening(const QString& sourceSql, bool fromStockLevels) {
    if (!previousAvailable()) return false;
    try {
        db::Database old;
        old.connect(previousParams());
        // Reads the old database in a report transaction while the zeroing, every opening write
        // and ID_1_1 go through one UnitOfWork on the target, committed together.
        db::Transaction read(old, db::TxKind::Report);
        db::Query rows(old, read);
        rows.setSql(sourceSql);
        rows.setParam(QStringLiteral("STRED"), env_.stred);
        rows.execute();

        db::UnitOfWork work(*env_.firm);
        db::Query zero(*env_.firm, work.tx());
        // Only the current warehouse opens anew as a whole; in the others only the cards
        // found last year are written (below), so a warehouse not counted keeps its opening.
        zero.setSql(QStringLiteral("Update CENIK set POCATECNI_CENA = 0, POCATECNI_STAV = 0 "
                                   "where STRED = :STRED and ID_SKLAD = :SKLAD"));
        zero.setParam(QStringLiteral("STRED"), env_.stred);
        zero.setParam(QStringLiteral("SKLAD"), env_.sklad);
        zero.execute();
        db::Query set(*env_.firm, work.tx());
        set.setSql(QStringLiteral("Update CENIK set POCATECNI_CENA = :CENA, POCATECNI_STAV = :STAV "
                                  "where ID = :ID and STRED = :STRED and ID_SKLAD = :SKLAD"));
        SteppedStatus status(env_.status);
        while (rows.next()) {
            Decimal quantity, price;
            if (fromStockLevels) {
                quantity = number(rows, "CELKEM_KONEC_OBDOBI");
                // The price is the period-end value per unit, rounded half away from zero, e.g.
                // quantity 4 and value 10 give 2.5; a zero quantity gives a default Decimal
                // instead of a division.
                price = quantity.isZero()
                            ? Decimal()
                            : number(rows, "CELKEM_KONEC_OBDOBI_KC").divided(quantity, Rounding::HalfAwayFromZero);
            } else {
                // The price-list path rounds both values to three decimals; the stocktaking path
                // keeps the quantity as read.
                quantity = number(rows, "SKLADEM").rounded(3);
                price = number(rows, "SKLADOVA_CENA").rounded(3);
            }
            // The trimmed ID only feeds the status text; the update binds the column's raw value.
            const QString id = rows.value(0).trimmed();
            // SteppedStatus decides when the status line is refreshed.
            if (status.due()) status.show(QStringLiteral("UPDATE ") + id);
            set.setParam(QStringLiteral("CENA"), price);
            set.setParam(QStringLiteral("STAV"), quantity);
            set.setParam(QStringLiteral("ID"), rows.value(0));
            set.setParam(QStringLiteral("STRED"), env_.stred);
            // The warehouse comes from the source row, not env_.sklad, so items of other
            // warehouses are written too; a target row without a matching ID, centre and warehouse
            // is simply not updated.
            set.setParam(QStringLiteral("SKLAD"), rows.value(1));
            set.execute();
        }
        rows.close();
        db::Query same(*env_.firm, work.tx());
        // Sets ID_1_1 from ID on every CENIK row of all centres within the same unit of work.
        same.setSql(QStringLiteral("Update CENIK set ID_1_1 = ID"));
        same.execute();
        work.commit();
    } catch (const db::Error& e) {
        env_.dialogs->error(e.message());
        return false;
    }
    // The status line is cleared before the recount, which runs only after the commit.
    if (env_.status) env_.status(QString());
    if (!recountStock()) return false;
    say(QStringLiteral("HOTOVO"));
    return true;
}

bool PreviousYearImport::openingFromLastPriceList() {
    // writeOpening reads the ID and the warehouse by position, so they must stay the first two
    // columns.
    return writeOpening(QStringLiteral("Select ID, ID_SKLAD, SKLADOVA_CENA, SKLADEM from CENIK "
                                       "where STRED = :STRED order by ID, ID_SKLAD"),
                        false);
}

bool PreviousYearImport::openingFromLastStockLevels() {
    // Same column positions as the price-list select: item ID, then warehouse, then quantity and
    // value by name.
    return writeOpening(QStringLiteral("Select CENIK_ID, ID_SKLAD, CELKEM_KONEC_OBDOBI, "
                                       "CELKEM_KONEC_OBDOBI_KC from SKLAD2 where STRED = :STRED "
                                       "order by CENIK_ID, ID_SKLAD"),
                        true);
}

namespace {

struct Side {
    QStringList ids;                       // in key order, once each
    QHash<QString, QPair<Decimal, Decimal>> values;  // ID -> the first row's two values
};

// Only the first row of each trimmed ID counts and later rows are skipped, so which row wins for
// an ID found in several warehouses depends on the select's order; ids keep that order.
Side readSide(db::Database& database, const QString& sql, const QString& centre, const char* a,
              const char* b) {
    Side side;
    db::Transaction read(database, db::TxKind::Report);
    db::Query q(database, read);
    q.setSql(sql);
    q.setParam(QStringLiteral("STRED"), centre);
    q.execute();
    while (q.next()) {
        const QString id = q.value(0).trimmed();
        if (side.values.contains(id)) continue;
        side.ids << id;
        side.values.insert(id, {number(q, a), number(q, b)});
    }
    return side;
}

}  // namespace

QString PreviousYearImport::checkPriceList() {
    // Last year's SKLADOVA_CENA is compared directly with this year's POCATECNI_CENA, not with
    // price times quantity.
    return compareWithLastYear({QStringLiteral("Select ID, SKLADOVA_CENA, SKLADEM from CENIK "
                                               "where STRED = :STRED order by ID"),
                                "SKLADOVA_CENA", "SKLADEM", QString(), false,
                                QStringLiteral("nesrovnalosti prechod cenik.txt")});
}

QString PreviousYearImport::checkStockLevels() {
    // With openingValueByPrice set, last year's CELKEM_TOTAL_KC is compared with this year's
    // opening price times opening quantity.
    return compareWithLastYear(
        {QStringLiteral("Select CENIK_ID, CELKEM_TOTAL_KC, CELKEM_TOTAL from SKLAD2 where STRED = "
                        ":STRED order by CENIK_ID"),
         "CELKEM_TOTAL_KC", "CELKEM_TOTAL", QStringLiteral(" nenalezeno v novém roce"), true,
         QStringLiteral("nesrovnalosti prechod INV_old x cenik_new.txt")});
}

QString PreviousYearImport::compareWithLastYear(const ClosingCheck& check) {
    // Returns an empty path when the old database is unavailable; previousAvailable has already
    // said why.
    if (!previousAvailable()) return {};
    QStringList missing, states;
    try {
        db::Database old;
        old.connect(previousParams());
        const Side last =
            readSide(old, check.closingSql, env_.stred, check.value, check.quantity);
        const Side now = readSide(*env_.firm,
                                  QStringLiteral("Select ID, POCATECNI_CENA, POCATECNI_STAV "
                                                 "from CENIK where STRED = :STRED order by ID"),
                                  env_.stred, "POCATECNI_CENA", "POCATECNI_STAV");
        missing << QStringLiteral("Kontrola položek ze starého roku v novém roce - vypisovány pouze chybějící položky");
        SteppedStatus oldToNew(env_.status);
        // First pass: IDs of last year with no opening row this year.
        for (const QString& id : last.ids) {
            if (oldToNew.due()) oldToNew.show(QStringLiteral("pritomnostpolozekzeSvN ") + id);
            if (!now.values.contains(id)) missing << id + check.missingInNewYear;
        }
        missing << QStringLiteral("Konec kontroly Kontrola2014_pritomnostpolozekzeSvN") << QString();
        missing << QStringLiteral("Kontrola položek z nového roku ve starém roce - vypisovány pouze chybějící položky");
        states << QStringLiteral("Kontrola návaznosti koncových a počátečních stavů");
        SteppedStatus newToOld(env_.status);
        for (const QString& id : now.ids) {
            if (newToOld.due()) newToOld.show(QStringLiteral("pritomnostpolozekzNveS ") + id);
            const auto it = last.values.constFind(id);
            if (it == last.values.constEnd()) {
                missing << id;
                continue;
            }
            // Example with openingValueByPrice: last year value 100 and quantity 5 against price
            // 20 and quantity 5 gives 100 and matches; a difference of 0.02 in either one is
            // reported.
            const auto& [price, quantity] = now.values[id];
            const Decimal value = check.openingValueByPrice ? quantity * price : price;
            if ((it->first - value).abs() > kTolerance || (it->second - quantity).abs() > kTolerance)
                states << id + QStringLiteral(" nesouhlasí STAVY!");
        }
        missing << QStringLiteral("Konec kontroly Kontrola2014_pritomnostpolozekzNveS") << QString();
        states << QStringLiteral("Kontrola návaznosti koncových a počátečních stavů - konec") << QString();
    } catch (const db::Error& e) {
        // The status line is cleared on the error path too.
        if (env_.status) env_.status(QString());
        env_.dialogs->error(e.message());
        return {};
    }
    if (env_.status) env_.status(QString());
    const QString path = JoinPath(env_.dumpDir, check.fileName);
    // Both lists of missing IDs come first in the file, followed by the state comparison.
    if (!WriteStockReport(path, missing + states)) {
        env_.dialogs->error(QStringLiteral("Soubor %1 nelze zapsat.").arg(path));
        return {};
    }
    say(QStringLiteral("Soubor s výsledky byl uložen \r") + path);
    return path;
}
