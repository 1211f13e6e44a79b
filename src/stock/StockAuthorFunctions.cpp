/*
 * Maintenance of the price list CENIK: year-start purchase dates, statistics carried from last
 * year's database, purchase dates merged between centres, turnover and stock workbooks, and a
 * rebuild of the indexes of CENIK, POHYB and SKLAD2 from the firma.met script. The per-item
 * updates go through forEachGoods, which lists the goods of a centre, opens one unit of work with
 * a Tobj_OLDcenik reader attached to a database, lets a `begin` callback build the step for one
 * ID, runs it on each ID and commits once. The exports go through saveWorkbook, which writes
 * headings in row 1 and lets a callback fill the rows below; centreWorkbook adds a query over
 * env_.stred. Failures are shown through env_.dialogs and end with false or an empty path, and
 * env_.status, when set, receives progress text.
 */
#include "stock/StockAuthorFunctions.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

#include <ibase.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <stdexcept>

#include "core/dbhelpers/DB_Support.h"
#include "core/dialogs/LogBuffer.h"
#include "core/files/ExportFolder.h"
#include "core/login/FirmLogin.h"
#include "core/objects/Tobj_0.h"
#include "core/startup/ProgramState.h"
#include "core/structure/DatabaseStructure.h"
#include "core/structure/FirmScriptIndexes.h"
#include "core/workbooks/TXLS_rq.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/dialogs/DialogService.h"
#include "stock/Tobj_OLDcenik.h"

namespace {

// The goods items of a cost centre, by ID, each once.
QStringList goods(db::Database& firm, const QString& centre) {
    // The IDs are read in a Report transaction of their own, before any caller opens its unit of
    // work.
    db::Transaction read(firm, db::TxKind::Report);
    db::Query q(firm, read);
    q.setSql(QStringLiteral("select distinct ID from CENIK where TYP_POLOZKY = 'Z' and STRED = "
                            ":STRED order by ID"));
    q.setParam(QStringLiteral("STRED"), centre);
    q.execute();
    QStringList ids;
    while (q.next()) ids << q.value(0).trimmed();
    return ids;
}

// Dates pass as text in d.M.yyyy; an empty or unparsable text gives an invalid QDate, which the
// callers treat as unset.
QDate dateOf(const QString& text) { return QDate::fromString(text.trimmed(), QStringLiteral("d.M.yyyy")); }

// The earlier of two dates, either of which may be unset.
QDate earlier(const QDate& a, const QDate& b) {
    if (!a.isValid()) return b;
    if (!b.isValid()) return a;
    return std::min(a, b);
}

}  // namespace

StockAuthorFunctions::StockAuthorFunctions(Env env) : env_(std::move(env)) {}

// Sets FIRST_NAKUP_BEFORE to 1 January of env_.year on every row of CENIK with a positive opening
// stock, in all centres and warehouses.
bool StockAuthorFunctions::setFirstPurchaseBefore() {
    try {
        db::UnitOfWork work(*env_.firm);
        db::Query q(*env_.firm, work.tx());
        q.setSql(QStringLiteral("Update CENIK set FIRST_NAKUP_BEFORE = :DATUM where POCATECNI_STAV > 0"));
        q.setParam(QStringLiteral("DATUM"), QDate(env_.year.toInt(), 1, 1));
        q.execute();
        // The commit runs only after the update; a db::Error thrown before it skips the commit and
        // is shown.
        work.commit();
    } catch (const db::Error& e) {
        env_.dialogs->error(e.message());
        return false;
    }
    env_.dialogs->showMessage(QStringLiteral("hotovo"));
    return true;
}

// Runs `begin` once and then its step on every goods ID of `centre`, with the reader attached to
// `database`; `connected` is shown after a successful attach when not empty, and `notes` after the
// run.
bool StockAuthorFunctions::forEachGoods(const QString& centre, const QString& database,
                                        const QString& connected,
                                        const std::function<QString(const QString&)>& connectError,
                                        const std::function<ItemStep(Tobj_OLDcenik&, db::Transaction&)>& begin,
                                        const QStringList& notes) {
    try {
        // The IDs are fixed before the loop, so the steps run over this list whatever rows they
        // change.
        const QStringList ids = goods(*env_.firm, centre);
        db::UnitOfWork work(*env_.firm);
        Tobj_OLDcenik reader(*env_.firm, work.tx());
        // A failed attach stops before `begin` or any step; connectError turns the reader's error
        // into the text shown.
        if (!reader.PripojDatabazi(database)) {
            env_.dialogs->error(connectError(reader.lastError()));
            return false;
        }
        if (!connected.isEmpty()) env_.dialogs->showMessage(connected);
        // `begin` receives the reader and the transaction of the unit of work, so it can prepare
        // queries or further readers; the step it returns is called once per ID.
        const ItemStep step = begin(reader, work.tx());
        for (const QString& id : ids) {
            if (env_.status) env_.status(id);
            step(id);
        }
        // One commit for all items; an exception derived from std::exception out of any step skips
        // it and shows e.what().
        work.commit();
    } catch (const std::exception& e) {
        env_.dialogs->error(QString::fromUtf8(e.what()));
        return false;
    }
    if (env_.status) env_.status(QString());
    // `notes` is a reference read only here, after the loop, so a caller can pass a list its step
    // fills, as mergePurchaseDates does.
    if (!notes.isEmpty()) env_.dialogs->information(notes.join(u'\n'));
    env_.dialogs->showMessage(QStringLiteral("hotovo"));
    return true;
}

// Attaches the reader to the firm's own database and, for each goods ID it finds in the centre,
// lets it compute the turnover.
bool StockAuthorFunctions::turnoverStatistics(const QString& centre) {
    return forEachGoods(
        centre, env_.firm->path(), QStringLiteral("assigndb OK"), [](const QString& error) { return error; },
        [&centre](Tobj_OLDcenik& reader, db::Transaction&) -> ItemStep {
            return [&reader, &centre](const QString& id) {
                if (reader.Find(centre, id)) reader.SpocitejObratkovost();
            };
        });
}

bool StockAuthorFunctions::carryStatistics(const QString& centre) {
    // Last year's database is found from the firm ID and env_.year minus one.
    const QString last = lastYearDatabase();
    const auto connectError = [&last](const QString& error) {
        return QStringLiteral("Databázi minulého roku %1 nelze otevřít; nic nebylo přeneseno.\n%2")
            .arg(last, error);
    };
    // `set` is declared out here so the query prepared inside `begin` outlives that call and
    // serves every step.
    std::unique_ptr<db::Query> set;
    return forEachGoods(centre, last, QStringLiteral("lonsky_cenik.assigndb OK"), connectError, [&](Tobj_OLDcenik& reader, db::Transaction& tx) -> ItemStep {
        set = std::make_unique<db::Query>(*env_.firm, tx);
        set->setSql(QStringLiteral(
            "Update CENIK set FIRST_NAKUP_BEFORE = :FNB, LAST_PRODEJ_BEFORE = :LPB, "
            "OBRATY_CR_BEFORE = :CRB, OBRATY_DT_BEFORE = :DTB where ID = :ID and STRED = :STRED "
            "and TYP_POLOZKY = 'Z'"));
        // The reader stands on last year's database and the update goes to the firm's current one;
        // items last year lacks are skipped.
        return [&reader, &set, &centre](const QString& id) {
            if (!reader.Find(centre, id)) return;
            const auto date = [&reader](const char* column) {
                return dateOf(reader.GetCenikAsString(QString::fromLatin1(column)));
            };
            const auto sum = [&reader](const char* before, const char* thisYear) {
                return reader.GetCenikAsFloat(QString::fromLatin1(before)) +
                       reader.GetCenikAsFloat(QString::fromLatin1(thisYear));
            };
            const QDate firstBefore = date("FIRST_NAKUP_BEFORE");
            const QDate lastThis = date("LAST_PRODEJ_THISY");
            // The earlier first purchase is kept: last year's FIRST_NAKUP_BEFORE when set, else
            // its FIRST_NAKUP_THISY.
            set->setParam(QStringLiteral("FNB"), firstBefore.isValid() ? firstBefore : date("FIRST_NAKUP_THISY"));
            // The later last sale wins: last year's LAST_PRODEJ_THISY when set, else its
            // LAST_PRODEJ_BEFORE.
            set->setParam(QStringLiteral("LPB"), lastThis.isValid() ? lastThis : date("LAST_PRODEJ_BEFORE"));
            // Turnovers add up, e.g. OBRATY_CR_BEFORE 10 and OBRATY_CR_THISY 4 give 14.
            set->setParam(QStringLiteral("CRB"), sum("OBRATY_CR_BEFORE", "OBRATY_CR_THISY"));
            set->setParam(QStringLiteral("DTB"), sum("OBRATY_DT_BEFORE", "OBRATY_DT_THISY"));
            set->setParam(QStringLiteral("ID"), id);
            set->setParam(QStringLiteral("STRED"), centre);
            set->execute();
        };
    });
}

// For each goods ID of `source`, writes into the item of the same ID in `target` the earlier of
// the source and target values of both purchase-date columns; IDs missing in either centre are
// listed and shown after the run.
bool StockAuthorFunctions::mergePurchaseDates(const QString& source, const QString& target) {
    QStringList missing;
    const QStringList columns{QStringLiteral("FIRST_NAKUP_THISY"), QStringLiteral("FIRST_NAKUP_BEFORE")};
    const auto connectError = [](const QString&) { return QStringLiteral("cenikX1.assigndb Error"); };
    // One reader stands on the source item, the other on the target item it writes into.
    std::unique_ptr<Tobj_OLDcenik> into;
    return forEachGoods(
        source, env_.firm->path(), {}, connectError,
        [&](Tobj_OLDcenik& from, db::Transaction& tx) -> ItemStep {
            into = std::make_unique<Tobj_OLDcenik>(*env_.firm, tx);
            // Its failed attach throws, and forEachGoods catches it and shows the text.
            if (!into->PripojDatabazi(env_.firm->path()))
                throw std::runtime_error("cenikx2.assigndb Error");
            return [&](const QString& id) {
                const auto found = [&](Tobj_OLDcenik& reader, const QString& centre) {
                    if (reader.Find(centre, id)) return true;
                    missing << QStringLiteral("V ") + centre + QStringLiteral(" nebylo ID ") + id +
                                   QStringLiteral(" nalezeno");
                    return false;
                };
                // When the source item is missing the target is not searched, so one line is
                // listed per ID.
                if (!found(from, source) || !found(*into, target)) return;
                for (const QString& column : columns) {
                    const QDate first = earlier(dateOf(from.GetCenikAsString(column)),
                                                dateOf(into->GetCenikAsString(column)));
                    // When both dates are unset the column is left as it is; a set source date
                    // with an unset target gives the source date.
                    if (first.isValid())
                        into->SetCenikAsString(column, first.toString(QStringLiteral("d.M.yyyy")));
                }
            };
        },
        missing);
}

QString StockAuthorFunctions::lastYearDatabase() const {
    return FirmLogin::firmDatabasePath(env_.firmId, QString::number(env_.year.toInt() - 1));
}

// Creates `fileName` in the export folder, either new or from `templateFile`, writes the non-empty
// headings in row 1, runs `rows`, saves and reports `done` with the saved name, which it returns.
// Any failure returns an empty string; only a failed folder and a db::Error from `rows` are
// reported here.
QString StockAuthorFunctions::saveWorkbook(const QString& fileName, const QStringList& headings,
                                           const std::function<void(TXLS_rq&)>& rows,
                                           const QString& done, const QString& templateFile) {
    const QString folder = ExportFolder::ensure();
    if (folder.isEmpty()) {
        env_.dialogs->error(QStringLiteral("Složku %1 nelze vytvořit.").arg(ExportFolder::path()));
        return {};
    }
    const QString target = QDir(folder).filePath(fileName);
    TXLS_rq book(*env_.dialogs);
    if (templateFile.isEmpty())
        book.NewXLS(target);
    else if (!book.OpenXLS_matrice(templateFile, target))
        return {};
    // Row 1 holds the headings; each `rows` callback advances Row before writing, so data starts
    // in row 2.
    book.Row = 1;
    for (int c = 0; c < headings.size(); ++c)
        if (!headings[c].isEmpty()) book.SetCell(c + 1, headings[c]);
    try {
        rows(book);
    } catch (const db::Error& e) {
        env_.dialogs->error(e.message());
        return {};
    }
    if (!book.SaveXLS()) return {};
    env_.dialogs->showMessage(done + book.FileName());
    return book.FileName();
}

// One line in the global log per database, centre and item, with the period and the quantity
// issued.
void StockAuthorFunctions::logIssues(const QString& database, const QString& centre,
                                     const QString& item, const QDate& from, const QDate& to,
                                     const Decimal& quantity) {
    LogBuffer::global().AddLine(QStringLiteral("%1 %2 %3 %4 - %5: výdej %6")
                                    .arg(database, centre, item, from.toString(QStringLiteral("d.M.yyyy")),
                                         to.toString(QStringLiteral("d.M.yyyy")), quantity.toString()));
}

// Quantities issued of goods in centres 000 and K01 over d1 to d2 from last year's database and d3
// to d4 from this year's, one row per goods ID of centre 000; a non-empty `item` limits everything
// to that ID.
QString StockAuthorFunctions::turnoverExport(const QString& item, const QString& lastDatabase,
                                             const QDate& d1, const QDate& d2, const QDate& d3,
                                             const QDate& d4) {
    const QStringList centres{QStringLiteral("000"), QStringLiteral("K01")};
    QHash<QString, Decimal> last, now;
    try {
        // Last year's database is opened with the program's database user and password; a failed
        // connect is reported on its own and ends with an empty path.
        db::Database old;
        db::ConnectParams p;
        p.path = lastDatabase;
        p.user = Akt_program.dbuser;
        p.password = Akt_program.dbpassword;
        try {
            old.connect(p);
        } catch (const db::Error& e) {
            env_.dialogs->error(QStringLiteral("Loňskou databázi %1 nelze otevřít; nic nebylo "
                                               "exportováno.\n%2").arg(lastDatabase, e.message()));
            return {};
        }
        env_.dialogs->showMessage(QStringLiteral("lonsky_cenik.assigndb OK"));
        env_.dialogs->showMessage(QStringLiteral("letosni_cenik.assigndb OK"));
        db::Transaction oldTx(old, db::TxKind::Report);
        // The totals are looked up below by keys of the form centre|ID.
        last = Tobj_OLDcenik::IssuesByItem(old, oldTx, centres, d1, d2, item);
        db::Transaction tx(*env_.firm, db::TxKind::Report);
        now = Tobj_OLDcenik::IssuesByItem(*env_.firm, tx, centres, d3, d4, item);
    } catch (const db::Error& e) {
        env_.dialogs->error(e.message());
        return {};
    }
    // The issues are logged only when one item was asked for.
    if (!item.isEmpty()) {
        for (const QString& c : centres) {
            logIssues(QStringLiteral("Loňská DB"), c, item, d1, d2, last.value(c + u'|' + item));
            logIssues(QStringLiteral("Letošní DB"), c, item, d3, d4, now.value(c + u'|' + item));
        }
    }
    const auto range = [](const QDate& a, const QDate& b) {
        return QStringLiteral(" od ") + a.toString(QStringLiteral("d.M.yyyy")) + QStringLiteral(" do ") +
               b.toString(QStringLiteral("d.M.yyyy"));
    };
    const QStringList headings{QStringLiteral("ID"), QStringLiteral("NAZEV"),
                               QStringLiteral("000") + range(d1, d2), QStringLiteral("K01") + range(d1, d2),
                               QStringLiteral("000") + range(d3, d4), QStringLiteral("K01") + range(d3, d4)};
    return saveWorkbook(QStringLiteral("obratkovost.xlsx"), headings, [&](TXLS_rq& book) {
        db::Transaction tx(*env_.firm, db::TxKind::Report);
        db::Query q(*env_.firm, tx);
        // The optional ID filter is added to the select as a bound parameter.
        q.setSql(QStringLiteral("select ID, max(NAZEV) from CENIK where TYP_POLOZKY = 'Z' and STRED = '000'%1 "
                                "group by ID order by ID")
                     .arg(item.isEmpty() ? QString() : QStringLiteral(" and ID = :ID")));
        if (!item.isEmpty()) q.setParam(QStringLiteral("ID"), item);
        q.execute();
        while (q.next()) {
            const QString id = q.value(0).trimmed();
            const Decimal values[] = {last.value(QStringLiteral("000|") + id), last.value(QStringLiteral("K01|") + id),
                                      now.value(QStringLiteral("000|") + id), now.value(QStringLiteral("K01|") + id)};
            // IDs with nothing issued in any of the four periods and centres get no row.
            if (std::all_of(std::begin(values), std::end(values), [](const Decimal& v) { return v.isZero(); }))
                continue;
            ++book.Row;
            // The apostrophe marks the ID as text in the sheet, so an ID of digits is not turned
            // into a number.
            book.SetCell(1, QStringLiteral("'") + id);
            book.SetCell(2, q.isNull(1) ? QString() : q.value(1).trimmed());
            // Columns 3 to 6 follow the headings: last year 000 and K01, then this year 000 and
            // K01.
            for (int c = 0; c < 4; ++c) book.SetNumber(c + 3, values[c]);
        }
    }, QStringLiteral("Soubor je uložen: "));
}

// Goods of centre 000 with a SKLAD2 row (the inner join leaves out the others), one row each when
// they were issued between `from` and `to` or hold an end-of-period stock; the issued quantity
// goes under the heading in column 5, and a non-empty `item` limits all to that ID.
QString StockAuthorFunctions::turnoverAndEndStateExport(const QString& item, const QDate& from,
                                                        const QDate& to,
                                                        const QString& programFolder) {
    const QDir matrice(QDir(programFolder).filePath(QStringLiteral("Matrice")));
    const QString templateFile = QFileInfo::exists(matrice.filePath(QStringLiteral("obratkovost5.xls")))
                                     ? matrice.filePath(QStringLiteral("obratkovost4.xls"))
                                     : QString();
    const auto text = [](const QDate& d) { return d.toString(QStringLiteral("d.M.yyyy")); };
    env_.dialogs->showMessage(QStringLiteral("letosni_cenik.assigndb OK"));
    const QStringList headings{QStringLiteral("ID"), QStringLiteral("name"), {}, {},
                               QStringLiteral("number of sales \nfrom ") + text(from) + QStringLiteral(" to ") + text(to)};
    return saveWorkbook(QStringLiteral("obratkovost5.xlsx"), headings, [&](TXLS_rq& book) {
        db::Transaction tx(*env_.firm, db::TxKind::Report);
        // The issues are summed inside the callback, in the same Report transaction as the item
        // query.
        const QHash<QString, Decimal> issued =
            Tobj_OLDcenik::IssuesByItem(*env_.firm, tx, {QStringLiteral("000")}, from, to, item);
        if (!item.isEmpty())
            logIssues(QStringLiteral("Letošní DB"), QStringLiteral("000"), item, from, to,
                      issued.value(QStringLiteral("000|") + item));
        db::Query q(*env_.firm, tx);
        q.setSql(QStringLiteral(
            "select c.ID, max(c.NAZEV), max(s.CELKEM_KONEC_OBDOBI) from CENIK c join SKLAD2 s on "
            "s.STRED = c.STRED and s.CENIK_ID = c.ID where c.STRED = '000' and c.TYP_POLOZKY = 'Z'%1 "
            "group by c.ID order by c.ID")
                     .arg(item.isEmpty() ? QString() : QStringLiteral(" and c.ID = :ID")));
        if (!item.isEmpty()) q.setParam(QStringLiteral("ID"), item);
        q.execute();
        while (q.next()) {
            const QString id = q.value(0).trimmed();
            const Decimal quantity = issued.value(QStringLiteral("000|") + id);
            // A null end-of-period stock counts as a default Decimal in the test below.
            const Decimal end = q.isNull(2) ? Decimal() : q.value(2).toDecimal();
            if (quantity.isZero() && end.isZero()) continue;
            ++book.Row;
            book.SetCell(1, QStringLiteral("'") + id);
            book.SetCell(2, q.isNull(1) ? QString() : q.value(1).trimmed());
            book.SetNumber(5, quantity);
        }
    }, QStringLiteral("Soubor je uložen: "), templateFile);
}

// The centre's items of the select, one workbook row each by `row`, the item's ID in the
// status bar meanwhile.
QString StockAuthorFunctions::centreWorkbook(const QString& fileName, const QStringList& headings,
                                             const QString& select,
                                             const std::function<void(TXLS_rq&, const db::Query&)>& row,
                                             const QString& done) {
    return saveWorkbook(fileName, headings, [&](TXLS_rq& book) {
        db::Transaction tx(*env_.firm, db::TxKind::Report);
        db::Query q(*env_.firm, tx);
        q.setSql(select);
        // The select must use :STRED and return an ID column, which is read for the status text.
        q.setParam(QStringLiteral("STRED"), env_.stred);
        q.execute();
        while (q.next()) {
            if (env_.status) env_.status(q.value(QStringLiteral("ID")).trimmed());
            // Row is advanced before `row` runs, so the callback writes into the new row.
            ++book.Row;
            row(book, q);
        }
        if (env_.status) env_.status(QString());
    }, done);
}

// Items of the centre in stock (SKLADEM above 0), the three columns written as texts through
// Tobj_0::FieldText.
QString StockAuthorFunctions::currentStockWorkbook() {
    return centreWorkbook(
        QStringLiteral("seznam_cenik.xlsx"),
        {QStringLiteral("ID"), QStringLiteral("Název"), QStringLiteral("Počet ks")},
        QStringLiteral("Select ID, NAZEV, SKLADEM from CENIK where STRED = :STRED and SKLADEM > 0 order by ID"),
        [](TXLS_rq& book, const db::Query& q) {
            for (int c = 0; c < 3; ++c) book.SetCell(c + 1, q.isNull(c) ? QString() : Tobj_0::FieldText(q.value(c)));
        },
        QStringLiteral("Hotovo "));
}

// Items of the centre with any nonzero stock, negative ones included: five text columns, then
// stock and stock price as numbers.
QString StockAuthorFunctions::activeStockWorkbook() {
    return centreWorkbook(
        QStringLiteral("akt_sklady.xlsx"),
        {QStringLiteral("Středisko"), QStringLiteral("ID"), QStringLiteral("UKOD1"), QStringLiteral("Název"),
         QStringLiteral("Popis"), QStringLiteral("Skladem ks"), QStringLiteral("Skladová cena")},
        QStringLiteral("Select STRED, ID, UZIV_KOD1, NAZEV, POPIS, SKLADEM, SKLADOVA_CENA "
                       "from CENIK where STRED = :STRED and SKLADEM <> 0 order by ID"),
        [](TXLS_rq& book, const db::Query& q) {
            for (int c = 0; c < 5; ++c) {
                book.SetCell(c + 1, q.isNull(c) ? QString() : q.value(c).trimmed());
                book.SetNumberFormat(QStringLiteral("@"));
            }
            // SKLADEM needs no null check here, since the where clause SKLADEM <> 0 leaves out
            // nulls.
            book.SetNumber(6, q.value(5).toDecimal());
            book.SetNumber(7, q.isNull(6) ? Decimal() : q.value(6).toDecimal());
        },
        QStringLiteral("Cílový soubor byl uložen do "));
}

// Rebuilds the indexes of CENIK, POHYB and SKLAD2 from the definitions in firma.met, all in one
// unit of work. Before anything is dropped it stops when another station is attached or when any
// key index would find duplicate rows; every failure is shown with the note that the indexes were
// not changed.
bool StockAuthorFunctions::maintainIndexes() {
    const QStringList tables{QStringLiteral("CENIK"), QStringLiteral("POHYB"), QStringLiteral("SKLAD2")};
    const QString unchanged = QStringLiteral("Indexy nebyly změněny.");
    QVector<TableIndexDefinition> indexes;
    try {
        const QString script = DatabaseStructure::findScript(env_.sqlDir, QStringLiteral("firma.met"));
        if (script.isEmpty())
            throw std::runtime_error(QStringLiteral("Soubor %1 nebyl nalezen.")
                                         .arg(QDir(env_.sqlDir).filePath(QStringLiteral("firma.met")))
                                         .toStdString());
        // Each of the three tables must get a primary key from the script, else nothing in the
        // database is touched.
        indexes = FirmScriptIndexes::read(script, tables);
        for (const QString& table : tables) {
            const bool keyed = std::any_of(indexes.begin(), indexes.end(), [&](const TableIndexDefinition& i) {
                return i.table == table && i.kind == TableIndexDefinition::Kind::PrimaryKey;
            });
            if (!keyed)
                throw std::runtime_error(
                    QStringLiteral("Skript firma.met nedává tabulce %1 primární klíč.").arg(table).toStdString());
        }
    } catch (const std::runtime_error& e) {
        env_.dialogs->error(QString::fromUtf8(e.what()) + u'\n' + unchanged);
        return false;
    }
    try {
        // Another attachment stops the run with a warning before the unit of work opens.
        if (DatabaseStructure::otherAttachments(*env_.firm)) {
            env_.dialogs->warning(QStringLiteral("Databázi firmy právě používá jiná stanice - indexy nyní "
                                                 "nelze obnovit. Zkuste to prosím později."));
            return false;
        }
        db::UnitOfWork work(*env_.firm);
        for (const TableIndexDefinition& index : indexes) {
            // Plain indexes cannot fail on duplicates and are not checked; definitions without
            // columns are skipped too.
            if (index.kind == TableIndexDefinition::Kind::Plain || index.columns.isEmpty()) continue;
            // The first duplicate key is shown by its column values, e.g. columns "ID,STRED" with
            // key "A", "000" give ID = 'A', STRED = '000'.
            const QStringList key = FirstDuplicateKey(*env_.firm, work.tx(), index.table, index.columns);
            if (key.isEmpty()) continue;
            const QStringList columns = index.columns.split(u',');
            QStringList pairs;
            for (int i = 0; i < columns.size(); ++i) pairs << columns[i] + QStringLiteral(" = '") + key.value(i) + u'\'';
            env_.dialogs->error(QStringLiteral("Tabulka %1 má více řádků se stejným klíčem %2.\n%3")
                                    .arg(index.table, pairs.join(QStringLiteral(", ")), unchanged));
            return false;
        }
        // Every drop comes before any create, all in the one transaction committed after the
        // creates.
        for (const QString& table : tables) {
            if (env_.status) env_.status(table);
            DropTableIndexes(*env_.firm, work.tx(), *env_.dialogs, table);
        }
        for (const TableIndexDefinition& index : indexes) {
            if (env_.status) env_.status(index.table + u' ' + index.name);
            CreateTableIndex(*env_.firm, work.tx(), *env_.dialogs, index);
        }
        work.commit();
    } catch (const std::exception& e) {
        // A db::Error gives its own message and code; the code isc_obj_in_use adds the hint about
        // an open window holding the tables.
        const auto* error = dynamic_cast<const db::Error*>(&e);
        QString text = error ? error->message() : QString::fromUtf8(e.what());
        if (error && error->hasCode(isc_obj_in_use))
            text += QStringLiteral("\nTabulky ceníku a pohybů právě používá otevřené okno; zavřete je a "
                                   "zkuste to znovu.");
        env_.dialogs->error(text + u'\n' + unchanged);
        if (env_.status) env_.status(QString());
        return false;
    }
    if (env_.status) env_.status(QString());
    env_.dialogs->showMessage(QStringLiteral("Hotovo - indexy obnoveny"));
    return true;
}
