#include "stock/StockAuthorFunctions.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <stdexcept>

#include "core/dbhelpers/DB_Support.h"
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

QDate dateOf(const QString& text) { return QDate::fromString(text.trimmed(), QStringLiteral("d.M.yyyy")); }

// The earlier of two dates, either of which may be unset.
QDate earlier(const QDate& a, const QDate& b) {
    if (!a.isValid()) return b;
    if (!b.isValid()) return a;
    return std::min(a, b);
}

}  // namespace

StockAuthorFunctions::StockAuthorFunctions(Env env) : env_(std::move(env)) {}

bool StockAuthorFunctions::setFirstPurchaseBefore() {
    try {
        db::UnitOfWork work(*env_.firm);
        db::Query q(*env_.firm, work.tx());
        q.setSql(QStringLiteral("Update CENIK set FIRST_NAKUP_BEFORE = :DATUM where POCATECNI_STAV > 0"));
        q.setParam(QStringLiteral("DATUM"), QDate(env_.year.toInt(), 1, 1));
        q.execute();
        work.commit();
    } catch (const db::Error& e) {
        env_.dialogs->error(e.message());
        return false;
    }
    env_.dialogs->showMessage(QStringLiteral("hotovo"));
    return true;
}

bool StockAuthorFunctions::turnoverStatistics(const QString& centre) {
    try {
        const QStringList ids = goods(*env_.firm, centre);
        db::UnitOfWork work(*env_.firm);
        Tobj_OLDcenik reader(*env_.firm, work.tx());
        if (!reader.PripojDatabazi(env_.firm->path())) {
            env_.dialogs->error(reader.lastError());
            return false;
        }
        for (const QString& id : ids) {
            if (env_.status) env_.status(id);
            if (reader.Find(centre, id)) reader.SpocitejObratkovost();
        }
        work.commit();
    } catch (const std::exception& e) {
        env_.dialogs->error(QString::fromUtf8(e.what()));
        return false;
    }
    if (env_.status) env_.status(QString());
    env_.dialogs->showMessage(QStringLiteral("hotovo"));
    return true;
}

bool StockAuthorFunctions::carryStatistics(const QString& centre) {
    const QString last = FirmLogin::firmDatabasePath(env_.firmId, QString::number(env_.year.toInt() - 1));
    try {
        const QStringList ids = goods(*env_.firm, centre);
        db::UnitOfWork work(*env_.firm);
        Tobj_OLDcenik reader(*env_.firm, work.tx());
        if (!reader.PripojDatabazi(last)) {
            env_.dialogs->error(QStringLiteral("Databázi minulého roku %1 nelze otevřít; nic nebylo "
                                               "přeneseno.\n%2")
                                    .arg(last, reader.lastError()));
            return false;
        }
        db::Query set(*env_.firm, work.tx());
        set.setSql(QStringLiteral(
            "Update CENIK set FIRST_NAKUP_BEFORE = :FNB, LAST_PRODEJ_BEFORE = :LPB, "
            "OBRATY_CR_BEFORE = :CRB, OBRATY_DT_BEFORE = :DTB where ID = :ID and STRED = :STRED "
            "and TYP_POLOZKY = 'Z'"));
        for (const QString& id : ids) {
            if (env_.status) env_.status(id);
            if (!reader.Find(centre, id)) continue;
            const QDate firstBefore = dateOf(reader.GetCenikAsString(QStringLiteral("FIRST_NAKUP_BEFORE")));
            const QDate lastThis = dateOf(reader.GetCenikAsString(QStringLiteral("LAST_PRODEJ_THISY")));
            set.setParam(QStringLiteral("FNB"),
                         firstBefore.isValid()
                             ? firstBefore
                             : dateOf(reader.GetCenikAsString(QStringLiteral("FIRST_NAKUP_THISY"))));
            set.setParam(QStringLiteral("LPB"),
                         lastThis.isValid()
                             ? lastThis
                             : dateOf(reader.GetCenikAsString(QStringLiteral("LAST_PRODEJ_BEFORE"))));
            set.setParam(QStringLiteral("CRB"), reader.GetCenikAsFloat(QStringLiteral("OBRATY_CR_BEFORE")) +
                                                    reader.GetCenikAsFloat(QStringLiteral("OBRATY_CR_THISY")));
            set.setParam(QStringLiteral("DTB"), reader.GetCenikAsFloat(QStringLiteral("OBRATY_DT_BEFORE")) +
                                                    reader.GetCenikAsFloat(QStringLiteral("OBRATY_DT_THISY")));
            set.setParam(QStringLiteral("ID"), id);
            set.setParam(QStringLiteral("STRED"), centre);
            set.execute();
        }
        work.commit();
    } catch (const std::exception& e) {
        env_.dialogs->error(QString::fromUtf8(e.what()));
        return false;
    }
    if (env_.status) env_.status(QString());
    env_.dialogs->showMessage(QStringLiteral("hotovo"));
    return true;
}

bool StockAuthorFunctions::mergePurchaseDates(const QString& source, const QString& target) {
    QStringList missing;
    try {
        const QStringList ids = goods(*env_.firm, source);
        db::UnitOfWork work(*env_.firm);
        Tobj_OLDcenik reader(*env_.firm, work.tx());
        if (!reader.PripojDatabazi(env_.firm->path())) {
            env_.dialogs->error(QStringLiteral("cenikX1.assigndb Error"));
            return false;
        }
        const QStringList columns{QStringLiteral("FIRST_NAKUP_THISY"), QStringLiteral("FIRST_NAKUP_BEFORE")};
        for (const QString& id : ids) {
            if (env_.status) env_.status(id);
            if (!reader.Find(source, id)) {
                missing << QStringLiteral("V ") + source + QStringLiteral(" nebylo ID ") + id + QStringLiteral(" nalezeno");
                continue;
            }
            QList<QDate> from;
            for (const QString& c : columns) from << dateOf(reader.GetCenikAsString(c));
            if (!reader.Find(target, id)) {
                missing << QStringLiteral("V ") + target + QStringLiteral(" nebylo ID ") + id + QStringLiteral(" nalezeno");
                continue;
            }
            for (int i = 0; i < columns.size(); ++i) {
                const QDate first = earlier(from[i], dateOf(reader.GetCenikAsString(columns[i])));
                if (first.isValid())
                    reader.SetCenikAsString(columns[i], first.toString(QStringLiteral("d.M.yyyy")));
            }
        }
        work.commit();
    } catch (const std::exception& e) {
        env_.dialogs->error(QString::fromUtf8(e.what()));
        return false;
    }
    if (env_.status) env_.status(QString());
    if (!missing.isEmpty()) env_.dialogs->information(missing.join(u'\n'));
    env_.dialogs->showMessage(QStringLiteral("hotovo"));
    return true;
}

QString StockAuthorFunctions::lastYearDatabase() const {
    return FirmLogin::firmDatabasePath(env_.firmId, QString::number(env_.year.toInt() - 1));
}

QString StockAuthorFunctions::turnoverExport(const QString& item, const QString& lastDatabase,
                                             const QDate& d1, const QDate& d2, const QDate& d3,
                                             const QDate& d4) {
    const QStringList centres{QStringLiteral("000"), QStringLiteral("K01")};
    QHash<QString, Decimal> last, now;
    QStringList ids;
    try {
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
        db::Transaction oldTx(old, db::TxKind::Report);
        last = Tobj_OLDcenik::IssuesByItem(old, oldTx, centres, d1, d2, item);
        db::Transaction tx(*env_.firm, db::TxKind::Report);
        now = Tobj_OLDcenik::IssuesByItem(*env_.firm, tx, centres, d3, d4, item);
        for (const QString& id : goods(*env_.firm, QStringLiteral("000")))
            if (item.isEmpty() || id == item) ids << id;
    } catch (const db::Error& e) {
        env_.dialogs->error(e.message());
        return {};
    }
    const QString folder = ExportFolder::ensure();
    if (folder.isEmpty()) {
        env_.dialogs->error(QStringLiteral("Složku %1 nelze vytvořit.").arg(ExportFolder::path()));
        return {};
    }
    TXLS_rq book(*env_.dialogs);
    book.NewXLS(QDir(folder).filePath(QStringLiteral("obratkovost.xlsx")));
    const auto range = [](const QDate& a, const QDate& b) {
        return QStringLiteral(" od ") + a.toString(QStringLiteral("d.M.yyyy")) + QStringLiteral(" do ") +
               b.toString(QStringLiteral("d.M.yyyy"));
    };
    book.Row = 1;
    book.SetCell(1, QStringLiteral("ID"));
    book.SetCell(2, QStringLiteral("NAZEV"));
    book.SetCell(3, QStringLiteral("000") + range(d1, d2));
    book.SetCell(4, QStringLiteral("K01") + range(d1, d2));
    book.SetCell(5, QStringLiteral("000") + range(d3, d4));
    book.SetCell(6, QStringLiteral("K01") + range(d3, d4));
    QHash<QString, QString> names;
    {
        db::Transaction tx(*env_.firm, db::TxKind::Report);
        db::Query q(*env_.firm, tx);
        q.setSql(QStringLiteral("select ID, NAZEV from CENIK where TYP_POLOZKY = 'Z' and STRED = '000'"));
        q.execute();
        while (q.next()) names.insert(q.value(0).trimmed(), q.isNull(1) ? QString() : q.value(1).trimmed());
    }
    for (const QString& id : ids) {
        const Decimal values[] = {last.value(QStringLiteral("000|") + id), last.value(QStringLiteral("K01|") + id),
                                  now.value(QStringLiteral("000|") + id), now.value(QStringLiteral("K01|") + id)};
        bool any = false;
        for (const Decimal& v : values) any = any || !v.isZero();
        if (!any) continue;
        ++book.Row;
        book.SetCell(1, QStringLiteral("'") + id);
        book.SetCell(2, names.value(id));
        for (int c = 0; c < 4; ++c) book.SetNumber(c + 3, values[c]);
    }
    if (!book.SaveXLS()) return {};
    return book.FileName();
}

QString StockAuthorFunctions::turnoverAndEndStateExport(const QString& item, const QDate& from,
                                                        const QDate& to,
                                                        const QString& programFolder) {
    const QString folder = ExportFolder::ensure();
    if (folder.isEmpty()) {
        env_.dialogs->error(QStringLiteral("Složku %1 nelze vytvořit.").arg(ExportFolder::path()));
        return {};
    }
    const QString target = QDir(folder).filePath(QStringLiteral("obratkovost5.xlsx"));
    TXLS_rq book(*env_.dialogs);
    const QDir matrice(QDir(programFolder).filePath(QStringLiteral("Matrice")));
    if (QFileInfo::exists(matrice.filePath(QStringLiteral("obratkovost5.xls")))) {
        if (!book.OpenXLS_matrice(matrice.filePath(QStringLiteral("obratkovost4.xls")), target)) return {};
    } else {
        book.NewXLS(target);
    }
    const auto text = [](const QDate& d) { return d.toString(QStringLiteral("d.M.yyyy")); };
    book.Row = 1;
    book.SetCell(1, QStringLiteral("ID"));
    book.SetCell(2, QStringLiteral("name"));
    book.SetCell(5, QStringLiteral("number of sales \nfrom ") + text(from) + QStringLiteral(" to ") + text(to));
    try {
        db::Transaction tx(*env_.firm, db::TxKind::Report);
        const QHash<QString, Decimal> issued =
            Tobj_OLDcenik::IssuesByItem(*env_.firm, tx, {QStringLiteral("000")}, from, to, item);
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
            const Decimal end = q.isNull(2) ? Decimal() : q.value(2).toDecimal();
            if (quantity.isZero() && end.isZero()) continue;
            ++book.Row;
            book.SetCell(1, QStringLiteral("'") + id);
            book.SetCell(2, q.isNull(1) ? QString() : q.value(1).trimmed());
            book.SetNumber(5, quantity);
        }
    } catch (const db::Error& e) {
        env_.dialogs->error(e.message());
        return {};
    }
    if (!book.SaveXLS()) return {};
    env_.dialogs->showMessage(QStringLiteral("Soubor je uložen: ") + book.FileName());
    return book.FileName();
}

QString StockAuthorFunctions::currentStockWorkbook() {
    const QString folder = ExportFolder::ensure();
    if (folder.isEmpty()) {
        env_.dialogs->error(QStringLiteral("Složku %1 nelze vytvořit.").arg(ExportFolder::path()));
        return {};
    }
    TXLS_rq book(*env_.dialogs);
    book.NewXLS(QDir(folder).filePath(QStringLiteral("seznam_cenik.xlsx")));
    book.Row = 1;
    book.SetCell(1, QStringLiteral("ID"));
    book.SetCell(2, QStringLiteral("Název"));
    book.SetCell(3, QStringLiteral("Počet ks"));
    try {
        db::Transaction tx(*env_.firm, db::TxKind::Report);
        db::Query q(*env_.firm, tx);
        q.setSql(QStringLiteral("Select ID, NAZEV, SKLADEM from CENIK where STRED = :STRED and "
                                "SKLADEM > 0 order by ID"));
        q.setParam(QStringLiteral("STRED"), env_.stred);
        q.execute();
        while (q.next()) {
            ++book.Row;
            for (int c = 0; c < 3; ++c) book.SetCell(c + 1, q.isNull(c) ? QString() : Tobj_0::FieldText(q.value(c)));
        }
    } catch (const db::Error& e) {
        env_.dialogs->error(e.message());
        return {};
    }
    if (!book.SaveXLS()) return {};
    env_.dialogs->showMessage(QStringLiteral("Hotovo ") + book.FileName());
    return book.FileName();
}

QString StockAuthorFunctions::activeStockWorkbook() {
    const QString folder = ExportFolder::ensure();
    if (folder.isEmpty()) {
        env_.dialogs->error(QStringLiteral("Složku %1 nelze vytvořit.").arg(ExportFolder::path()));
        return {};
    }
    TXLS_rq book(*env_.dialogs);
    book.NewXLS(QDir(folder).filePath(QStringLiteral("akt_sklady.xlsx")));
    const QStringList headings{QStringLiteral("Středisko"), QStringLiteral("ID"), QStringLiteral("UKOD1"),
                               QStringLiteral("Název"), QStringLiteral("Popis"), QStringLiteral("Skladem ks"),
                               QStringLiteral("Skladová cena")};
    book.Row = 1;
    for (int c = 0; c < headings.size(); ++c) book.SetCell(c + 1, headings[c]);
    try {
        db::Transaction read(*env_.firm, db::TxKind::Report);
        db::Query q(*env_.firm, read);
        q.setSql(QStringLiteral("Select STRED, ID, UZIV_KOD1, NAZEV, POPIS, SKLADEM, SKLADOVA_CENA "
                                "from CENIK where STRED = :STRED and SKLADEM <> 0 order by ID"));
        q.setParam(QStringLiteral("STRED"), env_.stred);
        q.execute();
        while (q.next()) {
            ++book.Row;
            for (int c = 0; c < 5; ++c) {
                book.SetCell(c + 1, q.isNull(c) ? QString() : q.value(c).trimmed());
                book.SetNumberFormat(QStringLiteral("@"));
            }
            book.SetNumber(6, q.value(5).toDecimal());
            book.SetNumber(7, q.isNull(6) ? Decimal() : q.value(6).toDecimal());
        }
    } catch (const db::Error& e) {
        env_.dialogs->error(e.message());
        return {};
    }
    if (!book.SaveXLS()) return {};
    env_.dialogs->showMessage(QStringLiteral("Cílový soubor byl uložen do ") + book.FileName());
    return book.FileName();
}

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
        if (DatabaseStructure::otherAttachments(*env_.firm)) {
            env_.dialogs->warning(QStringLiteral("Databázi firmy právě používá jiná stanice - indexy nyní "
                                                 "nelze obnovit. Zkuste to prosím později."));
            return false;
        }
        db::UnitOfWork work(*env_.firm);
        for (const TableIndexDefinition& index : indexes) {
            if (index.kind == TableIndexDefinition::Kind::Plain || index.columns.isEmpty()) continue;
            const QStringList key = FirstDuplicateKey(*env_.firm, work.tx(), index.table, index.columns);
            if (key.isEmpty()) continue;
            const QStringList columns = index.columns.split(u',');
            QStringList pairs;
            for (int i = 0; i < columns.size(); ++i) pairs << columns[i] + QStringLiteral(" = '") + key.value(i) + u'\'';
            env_.dialogs->error(QStringLiteral("Tabulka %1 má více řádků se stejným klíčem %2.\n%3")
                                    .arg(index.table, pairs.join(QStringLiteral(", ")), unchanged));
            return false;
        }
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
        const auto* error = dynamic_cast<const db::Error*>(&e);
        env_.dialogs->error((error ? error->message() : QString::fromUtf8(e.what())) + u'\n' + unchanged);
        if (env_.status) env_.status(QString());
        return false;
    }
    if (env_.status) env_.status(QString());
    env_.dialogs->showMessage(QStringLiteral("Hotovo - indexy obnoveny"));
    return true;
}
