/*
 * Runs a list window's functions through the ListWindowLogic it is given. It reads saved filters,
 * report definitions and sort presets from the system database. It puts a filter or an order in
 * force and reopens the list on the row that was current. It fills a report run's variables from
 * the current row. Database errors are shown through the logic's dialogs and turned into empty
 * results or no value. The document discount and note are hooks held in function-local statics;
 * prepare calls them only when set and ignores their exceptions.
 */
#include "shell/list/ListFunctions.h"

#include "core/login/PromenneSestav.h"
#include "core/reports/ReportByCode.h"
#include "core/text/Strings.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/dialogs/DialogService.h"
#include "shell/list/ListRules.h"
#include "shell/list/ListWindowLogic.h"
#include "shell/list/SortPreset.h"

namespace {

QStringList lines(const QString& text) { return ReportByCode::lines(text); }

}  // namespace

ListFunctions::ListFunctions(ListWindowLogic& logic, Expander expand)
    : logic_(logic), expand_(std::move(expand)) {}

QVector<FilterDefinition> ListFunctions::filters() {
    QVector<FilterDefinition> out;
    // Without a system database the result is an empty list, with no error shown.
    if (!logic_.env().system) return out;
    try {
        db::Transaction tx(*logic_.env().system, db::TxKind::ReadList);
        db::Query q(*logic_.env().system, tx);
        q.setSql(
            QStringLiteral("select NAZEV, SQL_DOTAZ from FILTRY where ID_DATABAZE = :KOD "
                           "and AKTIVNI = 'T' order by PORADI"));
        q.setParam(QStringLiteral("KOD"), logic_.code());
        q.execute();
        while (q.next()) out.push_back({q.value(0).trimmed(), q.value(1).toString()});
        // On an error the commit is skipped and the rows read so far are still returned.
        tx.commit();
    } catch (const db::Error& e) {
        logic_.dialogs().error(e.message());
    }
    return out;
}

QVector<ReportDefinition> ListFunctions::definitions(bool reports) {
    if (!logic_.env().system) return {};
    try {
        return ReportByCode::definitions(*logic_.env().system, logic_.code(), reports);
    } catch (const db::Error& e) {
        logic_.dialogs().error(e.message());
    }
    return {};
}

QString ListFunctions::sortGroup() const { return SortPreset::groupOf(logic_.code()); }

bool ListFunctions::sortPresets() {
    db::Database* system = logic_.env().system;
    if (!system) return false;
    try {
        const QString seed = logic_.view().Trideni_default;
        // A blank default seeds nothing; the count below then tells whether presets already exist
        // for the group.
        if (!seed.trimmed().isEmpty()) SortPreset::seed(*system, sortGroup(), seed);
        db::Transaction tx(*system, db::TxKind::ReadList);
        db::Query q(*system, tx);
        q.setSql(QStringLiteral("select count(*) from CISELNIK where ID = :ID"));
        q.setParam(QStringLiteral("ID"), sortGroup());
        q.execute();
        // True when at least one CISELNIK row carries the group as its ID.
        const bool any = q.next() && q.value(0).toInt() > 0;
        q.close();
        tx.commit();
        return any;
    } catch (const db::Error& e) {
        logic_.dialogs().error(e.message());
        return false;
    }
}

std::optional<int> ListFunctions::reopen(int currentRow, const std::function<void()>& undo) {
    const QStringList fields = logic_.positionFields();
    QVector<db::Value> position;
    // The position values are taken before open replaces the model's rows; an out-of-range row
    // leaves position empty.
    if (currentRow >= 0 && currentRow < logic_.model().rowCount())
        position = logic_.model().values(currentRow, fields);
    if (!logic_.open()) {
        undo();  // the list as it was, never left closed
        // undo restores the old filter, and the second open's result is not checked: the caller
        // gets no value either way.
        logic_.open();
        return std::nullopt;
    }
    try {
        // locate reloads the rows around the found row and makes it current.
        if (!position.isEmpty() && logic_.model().locate(fields, position))
            return logic_.model().currentRow();
        // Only when there was no row to keep does the view's Na_konec open the list at its end.
        if (position.isEmpty() && logic_.view().Na_konec) {
            logic_.model().openAtEnd();
            return logic_.model().currentRow();
        }
    } catch (const db::Error& e) {
        logic_.dialogs().error(e.message());
    }
    // When the row is gone or locating failed: the first row, or -1 for an empty list.
    return logic_.model().rowCount() > 0 ? 0 : -1;
}

std::optional<int> ListFunctions::applyFilter(const FilterDefinition* filter, int currentRow) {
    const QString oldSql = logic_.filterSelect();
    const QHash<QString, db::Value> oldParams = logic_.filterParams();
    const QString oldName = logic_.filterName();
    if (!filter) {
        // Cancelling the choice runs the view's own select again, as its record holds it.
        logic_.setFilter(logic_.viewSelect(), {}, {});
    } else {
        const std::optional<ExpandedSql> sql = expand_(lines(filter->sql));
        // No value from the expansion returns before anything changes, so the filter in force
        // stays.
        if (!sql) return std::nullopt;
        logic_.setFilter(sql->sql, sql->params, filter->name);
    }
    // The lambda captures the old filter by reference; reopen calls it only inside this call,
    // while those locals still exist.
    return reopen(currentRow, [&] { logic_.setFilter(oldSql, oldParams, oldName); });
}

std::optional<int> ListFunctions::applySort(const QString& fields, int currentRow) {
    QString orderBy;
    if (!fields.trimmed().isEmpty()) {
        std::optional<QString> checked;
        try {
            // A database error while checking counts as a refusal and is reported as a mismatch
            // with the table's fields.
            checked = SortPreset::orderBy(logic_.database(), logic_.view().Tabulka, fields);
        } catch (const db::Error&) {
        }
        if (!checked) {
            logic_.dialogs().error(QStringLiteral("Třídění \"%1\" neodpovídá polím tabulky %2.")
                                       .arg(fields, logic_.view().Tabulka));
            return std::nullopt;
        }
        orderBy = *checked;
    }
    const QString old = logic_.view().OrderBy;
    // The current row's key is read before the order changes, so reopenAt can find the same row
    // again.
    const QVector<db::Value> key = logic_.keyOf(currentRow);
    logic_.view().OrderBy = orderBy;
    if (!logic_.open()) {
        logic_.view().OrderBy = old;
        logic_.open();
        return std::nullopt;
    }
    return logic_.reopenAt(key);
}

void ListFunctions::documentVariables(const ReportRow& row, QStringList& variables,
                                      QString& description) {
    auto has = [&](const char* f) { return row.names.contains(QString::fromLatin1(f)); };
    auto text = [&](const char* f) { return row.value(QString::fromLatin1(f)).trimmed(); };
    while (variables.size() < PocetPromennychSestav) variables << QString();
    // Each step needs the fields before it: without DOKLAD_TYP nothing changes, and without number
    // or firm only the report name is set.
    if (!has("DOKLAD_TYP")) return;
    variables[PromenneIndex::NazevSestavy] = text("DOKLAD_TYP");
    if (!has("CISLO_DOKLADU") || !has("FIRMA_ID")) return;
    // Type FA, number 123 and firm 45 give "V-ORKA SQL FA-123 [45]".
    description = QStringLiteral("V-ORKA SQL ") + text("DOKLAD_TYP") + u'-' +
                  text("CISLO_DOKLADU") + QStringLiteral(" [") + text("FIRMA_ID") + u']';
    if (!has("NAS_UCET") || text("NAS_UCET").isEmpty()) return;
    if (!has("NAS_KODBANKY") || !has("NAS_SS")) return;
    QString account = text("NAS_UCET") + QStringLiteral(" / ") + text("NAS_KODBANKY");
    // Account 123456, bank 0100 and SS 7 give "123456 / 0100  SS: 7"; an empty SS leaves the SS
    // part out.
    if (!text("NAS_SS").isEmpty()) account += QStringLiteral("  SS: ") + text("NAS_SS");
    variables[PromenneIndex::Ucet] = account;
    if (!has("NASE_BANKA")) return;
    variables[7] = text("NASE_BANKA");
    if (!has("MENA")) return;
    const QString mena = text("MENA");
    variables[PromenneIndex::Mena] =
        mena.isEmpty() || mena == QLatin1String("CZK") ? QStringLiteral("Kč") : mena;
}

void ListFunctions::addColumns(ReportSource& source, const ListModel& model,
                               const QVector<int>& gridWidths) {
    for (int c = 0; c < model.columnCount(); ++c) {
        // With widths given, a column of width 0 or less, or past the end of the widths (value
        // gives 0), is left out; with no widths every column goes in.
        if (!gridWidths.isEmpty() && gridWidths.value(c) <= 0) continue;
        source.columns << model.columnField(c);
        source.columnTitles << model.headerData(c, Qt::Horizontal).toString();
        // Widths are appended only when given, so columnWidths is either empty or runs parallel to
        // columns.
        if (!gridWidths.isEmpty()) source.columnWidths << gridWidths.value(c);
    }
}

std::optional<PreparedReport> ListFunctions::prepare(const ReportDefinition& definition,
                                                     int currentRow, const QStringList& variables,
                                                     const QVector<int>& gridWidths) {
    ReportSource source;
    ListModel& m = logic_.model();
    source.database = &logic_.database();
    source.listSelect = logic_.sql();
    source.listParams = logic_.params();
    // The current row is passed with every field of the model, not just the shown columns; an
    // out-of-range row leaves it empty.
    if (currentRow >= 0 && currentRow < m.rowCount()) {
        source.currentRow.names = m.fieldNames();
        for (int i = 0; i < m.fieldNames().size(); ++i)
            source.currentRow.values << m.value(currentRow, i);
    }
    addColumns(source, m, gridWidths);
    std::optional<PreparedReport> p = ReportByCode::prepare(definition, source, variables, expand_);
    // A cancelled expansion is passed back as the empty optional.
    if (!p) return p;
    // The document variables come from p->source.currentRow, the row of the prepared run.
    documentVariables(p->source.currentRow, p->variables, p->description);
    const ReportRow& row = p->source.currentRow;
    if (!row.names.contains(QStringLiteral("DOKLAD_TYP")) ||
        !row.names.contains(QStringLiteral("CISLO_DOKLADU")))
        return p;
    // The row's own STRED wins; otherwise the environment's cost centre is used.
    const QString centre = row.names.contains(QStringLiteral("STRED"))
                               ? row.value(QStringLiteral("STRED")).trimmed()
                               : logic_.env().costCentre;
    const QString kind = row.value(QStringLiteral("DOKLAD_TYP")).trimmed();
    const QString number = row.value(QStringLiteral("CISLO_DOKLADU")).trimmed();
    // The discount and the note are extras of the print: without them the report still runs.
    try {
        // Each hook is tested for a target before it is called; a std::exception from it drops
        // only that extra.
        if (documentDiscount())
            discountVariables(documentDiscount()(logic_.database(), centre, kind, number),
                              p->variables);
    } catch (const std::exception&) {
    }
    try {
        if (documentNote())
            p->variables[kNoteVariable] = documentNote()(logic_.database(), centre, kind, number);
    } catch (const std::exception&) {
    }
    return p;
}

ListFunctions::DocumentDiscount& ListFunctions::documentDiscount() {
    static DocumentDiscount discount;
    return discount;
}

ListFunctions::DocumentNote& ListFunctions::documentNote() {
    static DocumentNote note;
    return note;
}

void ListFunctions::discountVariables(Decimal discount, QStringList& variables) {
    while (variables.size() <= 100) variables << QString();
    // Both the text and the test above 1 use the rounded value, so they agree.
    const Decimal rounded = RoundToStep(discount, Decimal::fromRaw(100'000));
    // The replace turns a decimal comma from the formatter into a point.
    const QString text = FloatToStrWD(rounded, 5, 2).replace(u',', u'.');
    variables[99] = text + QStringLiteral(" Kč");
    // Variable 100 is set only above 1: a discount of exactly 1 leaves it as it was, which is
    // empty when it was just padded.
    if (rounded > Decimal(1))
        variables[100] =
            QStringLiteral("Na tomto dokladu byla poskytnuta celková sleva ") + text +
            QStringLiteral(" Kč");
}
