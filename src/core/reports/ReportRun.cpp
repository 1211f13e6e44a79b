/*
 * Runs a prepared report against the list's database and hands each rendered band, in print order,
 * to a sink. run opens one transaction, prepares the optional detail statement once, then walks
 * the master rows, or only the list's current row for a print form without its own statement. Each
 * row is added to the sums, emitted as a record band, then followed by its detail bands and its
 * record footer. bind resolves every statement parameter from macro values, list parameters and a
 * row, and rowOf and summedFields both upper-case field names so the two agree.
 */
#include "core/reports/ReportRun.h"

#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

void ReportRun::bind(db::Query& query, const QHash<QString, db::Value>& macros,
                     const QHash<QString, db::Value>& listParams, const ReportRow& row) {
    // The order is a precedence: a macro parameter such as MAKRO_1 is taken from the macros even
    // when the row has a field of that name, and only names found in neither map fall back to the
    // row.
    for (const QString& name : query.paramNames()) {
        if (macros.contains(name))
            query.setParam(name, macros.value(name));
        else if (listParams.contains(name))
            query.setParam(name, listParams.value(name));
        else
            query.setParam(name, row.value(name));
    }
}

void ReportRun::requireSelect(db::Query& query) {
    query.prepare();
    if (!query.isSelect())
        throw db::Error(QStringLiteral("Dotaz tiskové sestavy smí být pouze příkaz SELECT."));
}

QStringList ReportRun::summedFields(const db::Query& query) {
    QStringList names;
    // Only the prepared statement's field descriptions are read, so this works before execute;
    // exact numbers count only with a negative scale, so a field with scale -2 is summed while an
    // integer id with scale 0 is not.
    for (int i = 0; i < query.fieldCount(); ++i) {
        const db::FieldInfo& f = query.field(i);
        // The values a row's sums add: scaled numbers (money) and floating-point ones.
        if (f.isNumber() && (!f.isExactNumeric() || f.scale < 0)) names << f.name.toUpper();
    }
    return names;
}

ReportRow ReportRun::rowOf(const db::Query& query) {
    ReportRow row;
    for (int i = 0; i < query.fieldCount(); ++i) {
        row.names << query.field(i).name.toUpper();
        row.values << query.value(i);
    }
    return row;
}

void ReportRun::run(const PreparedReport& report, ReportRenderer& renderer, const Sink& sink) {
    const ReportSource& source = report.source;
    const ReportDefinition& definition = report.definition;
    const ExpandedSql& master = report.master;
    const std::optional<ExpandedSql>& detail = report.detail;
    db::Transaction tx(*source.database, db::TxKind::Report);
    tx.start();
    std::unique_ptr<db::Query> details;
    // The detail is prepared once, before any band is emitted, and only when the definition asks
    // for detail and the expanded detail SQL is not blank; a non-select fails here before any
    // output.
    if (definition.detail && detail && !detail->isEmpty()) {
        details = std::make_unique<db::Query>(*source.database, tx);
        details->setSql(detail->sql);
        requireSelect(*details);
    }
    sink({ReportBand::Kind::ReportHeader, renderer.reportBand(QStringLiteral("zahlavi_sestavy"))});
    auto emitRow = [&](const ReportRow& row) {
        // The row enters the sums before its record band is rendered.
        renderer.addToSums(row);
        sink({ReportBand::Kind::Record, renderer.recordBand(QStringLiteral("zaznam"), row)});
        if (details) {
            // Each master row rebinds the same prepared detail: the detail's macro values first,
            // then the list's parameters, then this master row's fields, so :ID takes the master
            // field ID.
            bind(*details, detail->params, source.listParams, row);
            details->execute();
            while (details->next())
                sink({ReportBand::Kind::Detail, renderer.detailBand(rowOf(*details), row)});
        }
        sink({ReportBand::Kind::RecordFooter,
              renderer.recordBand(QStringLiteral("pata_zaznamu"), row)});
    };
    // A print form without its own statement prints the list's current row.
    if (master.isEmpty() && !definition.report) {
        emitRow(source.currentRow);
    } else {
        db::Query q(*source.database, tx);
        // An empty master statement falls back to the list's own select, so a report without its
        // own SQL prints the list's rows.
        q.setSql(master.isEmpty() ? source.listSelect : master.sql);
        requireSelect(q);
        // Sums are declared from the prepared field descriptions before the first row is read.
        renderer.declareSums(summedFields(q));
        bind(q, master.params, source.listParams, source.currentRow);
        q.execute();
        while (q.next()) {
            emitRow(rowOf(q));
            // A print form stops after the first row the statement returns.
            if (!definition.report) break;
        }
    }
    sink({ReportBand::Kind::ReportFooter, renderer.reportBand(QStringLiteral("pata_sestavy"))});
    // Commit comes only after the footer band; an exception from any earlier step leaves before
    // it.
    tx.commit();
}
