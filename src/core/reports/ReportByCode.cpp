/*
 * Reads a view code's report and print-form definitions from SESTAVY and turns one of them into a
 * PreparedReport. definitions() loads the active rows in order, and find() picks one of them by
 * template or title. prepare() runs the caller's Expander over SQL1 and, for a detail definition,
 * over SQL2, then builds the run's variables. lines() splits a stored statement for the Expander.
 */
#include "core/reports/ReportByCode.h"

#include <QFileInfo>

#include "core/login/PromenneSestav.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

QStringList ReportByCode::lines(const QString& text) {
    QString t = text;
    // CR LF must become LF before a lone CR is replaced; otherwise each CR LF would become two
    // breaks with an empty line between them.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t.split(QLatin1Char('\n'));
}

QVector<ReportDefinition> ReportByCode::definitions(db::Database& system, const QString& code,
                                                    bool reports) {
    QVector<ReportDefinition> out;
    db::Transaction tx(system, db::TxKind::ReadList);
    db::Query q(system, tx);
    q.setSql(QStringLiteral("select NAZEV, NAZEV_PTS, SQL1, SQL2, DETAIL from SESTAVY "
                            "where ID_DATABAZE = :KOD and SESTAVA = :SESTAVA "
                            "and AKTIVNI = 'T' order by PORADI"));
    q.setParam(QStringLiteral("KOD"), code);
    q.setParam(QStringLiteral("SESTAVA"), reports ? QStringLiteral("T") : QStringLiteral("F"));
    q.execute();
    while (q.next()) {
        ReportDefinition d;
        d.title = q.value(0).trimmed();
        d.templateName = q.value(1).trimmed();
        d.sql1 = q.value(2).toString();
        d.sql2 = q.value(3).toString();
        // The text fields are trimmed, but the SQL is kept as stored; DETAIL counts only when it
        // is 'T'.
        d.detail = q.value(4).trimmed() == QLatin1String("T");
        d.report = reports;
        out.push_back(d);
    }
    q.close();
    tx.commit();
    return out;
}

std::optional<ReportDefinition> ReportByCode::find(db::Database& system, const QString& code,
                                                   const QString& name, bool reports) {
    const QVector<ReportDefinition> all = definitions(system, code, reports);
    for (const ReportDefinition& d : all) {
        // With no name given, the first row in PORADI order wins.
        if (name.isEmpty()) return d;
        // Names are compared without the extension and ignoring case: the template "Faktura.PTS"
        // matches "faktura" or "FAKTURA.pts".
        const QString base = QFileInfo(d.templateName).completeBaseName();
        if (base.compare(QFileInfo(name).completeBaseName(), Qt::CaseInsensitive) == 0 ||
            d.title == name)
            return d;
    }
    return std::nullopt;
}

std::optional<PreparedReport> ReportByCode::prepare(const ReportDefinition& definition,
                                                    const ReportSource& source,
                                                    const QStringList& variables,
                                                    const Expander& expand) {
    PreparedReport p;
    p.definition = definition;
    const std::optional<ExpandedSql> master = expand(lines(definition.sql1));
    // An empty result from the Expander means the parameters were cancelled; the detail is
    // expanded only after the master has succeeded.
    if (!master) return std::nullopt;
    p.master = *master;
    if (definition.detail) {
        p.detail = expand(lines(definition.sql2));
        if (!p.detail) return std::nullopt;
    }
    p.source = source;
    // The variables of this run alone: what one document sets never reaches the next report.
    p.variables = variables;
    while (p.variables.size() < PocetPromennychSestav) p.variables << QString();
    p.description = QStringLiteral("V-ORKA SQL ") + definition.title;
    // The master's summary is applied first, so a detail with its own summary overrides it in the
    // Filtry variable.
    for (const std::optional<ExpandedSql>& s : {std::optional<ExpandedSql>(p.master), p.detail})
        if (s && !s->summary.isEmpty()) p.variables[PromenneIndex::Filtry] = s->summary;
    // Slots 98 to 100 start empty in every prepared run, whatever the caller passed.
    p.variables[98].clear();
    p.variables[99].clear();
    p.variables[100].clear();
    return p;
}
