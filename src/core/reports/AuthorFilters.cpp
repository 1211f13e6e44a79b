/*
 * Builds the filters the program ships and moves filter rows between CSV files and the FILTRY
 * table. shipped() composes each filter's SQL from a per-kind base and a period, payment or
 * closing condition, and numbers each view's filters in the order they are added. toCsv() and
 * readCsv() write and parse the fields() columns through CsvOfView and AuthorCsv. import() parses
 * the whole file first and then replaces the current author's rows in one unit of work.
 */
#include "core/reports/AuthorFilters.h"


#include "core/catalogue/DataViewCatalogue.h"
#include "core/dbhelpers/CsvOfView.h"
#include "core/reports/AuthorCsv.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/dialogs/DialogService.h"

QStringList AuthorFilters::fields() {
    // This is the CSV's column order; read() requires each of these names in the header.
    return QStringLiteral("ID_DATABAZE;NAZEV;SQL_DOTAZ;PORADI;INTERNI;AKTIVNI")
        .split(QLatin1Char(';'));
}

namespace {

const QString kMacro = QString(QChar(0xDF));

// The period asked through the parameter dialog, as a condition on a date column.
QString period(const QString& column) {
    // Both bounds are the period placeholders with kMacro before them, e.g. period("DATUM") gives
    // (DATUM between 'VOBD1' and 'VOBD2') with kMacro leading each placeholder.
    return QStringLiteral("(%1 between '%2VOBD1' and '%2VOBD2')").arg(column, kMacro);
}

}  // namespace

QVector<AuthorFilters::Row> AuthorFilters::shipped() {
    QVector<Row> rows;
    auto add = [&rows](const QString& view, const QString& name, const QString& sql) {
        Row r;
        r.idDatabaze = view;
        r.nazev = name;
        r.sqlDotaz = sql;
        r.poradi = 1;
        // PORADI is one more than the number of rows already added for the view, so each view's
        // filters run 1, 2, 3 in the order of the add() calls.
        for (const Row& o : rows)
            if (o.idDatabaze == view) ++r.poradi;
        rows << r;
    };
    // A NULL KOMPLETNE_UHRAZENO counts as unpaid.
    const QString unpaid =
        QStringLiteral("(coalesce(KOMPLETNE_UHRAZENO, 'F') <> 'T')");
    // documentKinds() decides which kinds get filters, the same list forCatalogue() uses for
    // document forms.
    for (const QString& kind : DataViewCatalogue::documentKinds()) {
        // Each kind's filters are limited to that kind and to :STRED; base ends with "and ", so a
        // condition must follow it.
        const QString base =
            QStringLiteral("Select * from DOKLADY where (doklad_typ='%1') and (stred=:STRED) and ")
                .arg(kind);
        add(kind, QStringLiteral("Doklady za období"),
            base + period(QStringLiteral("DATUM_DPH")) +
                QStringLiteral(" order by rok,CISLO_DOKLADU"));
        add(kind, QStringLiteral("Neuhrazené doklady"),
            base + unpaid + QStringLiteral(" order by rok,CISLO_DOKLADU"));
        add(kind, QStringLiteral("Neuzavřené doklady"),
            base + QStringLiteral("(coalesce(UZAVRENO, 'F') <> 'T') order by rok,CISLO_DOKLADU"));
    }
    // The all-documents filters have no :STRED condition and sort by kind first.
    add(QStringLiteral("DOKLADY"), QStringLiteral("Doklady za období"),
        QStringLiteral("Select * from doklady where ") + period(QStringLiteral("DATUM_DPH")) +
            QStringLiteral(" order by doklad_typ,rok,cislo_dokladu"));
    add(QStringLiteral("DOKLADY"), QStringLiteral("Neuhrazené doklady"),
        QStringLiteral("Select * from doklady where ") + unpaid +
            QStringLiteral(" order by doklad_typ,rok,cislo_dokladu"));
    add(QStringLiteral("ADR"), QStringLiteral("Firmy s IČO"),
        QStringLiteral("Select * from ADRESAR where (stred=:STRED) and (coalesce(ICO, '') <> '') "
                       "order by ID"));
    add(QStringLiteral("ADR"), QStringLiteral("Firmy bez IČO"),
        QStringLiteral("Select * from ADRESAR where (stred=:STRED) and (coalesce(ICO, '') = '') "
                       "order by ID"));
    add(QStringLiteral("CEN"), QStringLiteral("Položky skladem"),
        QStringLiteral("Select * from cenik where (stred=:STRED) and (id_sklad=:ID_SKLAD) and "
                       "(SKLADEM > 0) order by ID"));
    add(QStringLiteral("CEN"), QStringLiteral("Položky se záporným stavem"),
        QStringLiteral("Select * from cenik where (stred=:STRED) and (id_sklad=:ID_SKLAD) and "
                       "(SKLADEM < 0) order by ID"));
    add(QStringLiteral("POHYB"), QStringLiteral("Pohyby za období"),
        QStringLiteral("Select * from pohyb where ") + period(QStringLiteral("DATUM")) +
            QStringLiteral(" order by doklad_typ,cislo_dokladu,poradi"));
    add(QStringLiteral("POHYB"), QStringLiteral("Pohyby střediska"),
        QStringLiteral("Select * from pohyb where (stred=:STRED) "
                       "order by doklad_typ,cislo_dokladu,poradi"));
    return rows;
}

QByteArray AuthorFilters::toCsv(const QVector<Row>& rows) {
    QStringList lines{CsvOfView::formatLine(fields(), u';')};
    for (const Row& r : rows)
        lines << CsvOfView::formatLine({r.idDatabaze, r.nazev, r.sqlDotaz,
                                        QString::number(r.poradi), r.interni, r.aktivni},
                                       u';');
    return CsvOfView::encodeLines(lines);
}

std::optional<QVector<AuthorFilters::Row>> AuthorFilters::readCsv(const QString& fileName,
                                                                  QString& error) {
    QVector<Row> rows;
    const bool read = AuthorCsv::read(
        fileName, fields(), error, [&rows](const AuthorCsv::Line& get, QString& why) {
            Row r;
            r.idDatabaze = get.value("ID_DATABAZE");
            r.nazev = get.value("NAZEV");
            r.sqlDotaz = get.value("SQL_DOTAZ");
            // An empty PORADI is not taken as 0 here: it refuses the file.
            const std::optional<double> poradi = get.number("PORADI", false, why);
            if (!poradi) return false;
            r.poradi = *poradi;
            r.interni = get.value("INTERNI");
            r.aktivni = get.value("AKTIVNI");
            rows << r;
            return true;
        });
    // The first refused row discards everything read.
    if (!read) return std::nullopt;
    return rows;
}

bool AuthorFilters::import(const QString& fileName, db::Database& system,
                           DialogService& dialogs) {
    QString error;
    const std::optional<QVector<Row>> rows = readCsv(fileName, error);
    if (!rows) {
        dialogs.error(error);
        return false;
    }
    // The result is writeInOneUnit()'s; no message follows a success.
    return AuthorCsv::writeInOneUnit(
        system, dialogs, QStringLiteral("Import filtrů se nezdařil, nic nebylo změněno:\n"),
        [&](db::Transaction& tx) {
            db::Query del(system, tx);
            // Only the current author()'s filters are replaced; rows of other authors stay.
            del.setSql(QStringLiteral("delete from FILTRY where AUTOR = :AUTOR"));
            del.setParam(QStringLiteral("AUTOR"), author());
            del.execute();
            db::Query ins(system, tx);
            ins.setSql(QStringLiteral(
                "insert into FILTRY (PORADI, ID_DATABAZE, NAZEV, SQL_DOTAZ, INTERNI, AKTIVNI, "
                "AUTOR) values (:PORADI, :ID_DATABAZE, :NAZEV, :SQL_DOTAZ, :INTERNI, :AKTIVNI, "
                ":AUTOR)"));
            for (const Row& r : *rows) {
                // PORADI comes from the file as read and is not renumbered.
                ins.setParams({{QStringLiteral("PORADI"), r.poradi},
                               {QStringLiteral("ID_DATABAZE"), r.idDatabaze},
                               {QStringLiteral("NAZEV"), r.nazev},
                               {QStringLiteral("SQL_DOTAZ"), r.sqlDotaz},
                               {QStringLiteral("INTERNI"), r.interni},
                               {QStringLiteral("AKTIVNI"), r.aktivni},
                               {QStringLiteral("AUTOR"), author()}});
                ins.execute();
            }
        });
}
