/*
 * Reads one firm's FIRMY row from the system database into a map of trimmed column values. It then
 * checks those values against the statement form's limits and writes them as the form's VetaP
 * element. read produces the map that faults and writeVetaP take. writeVetaP does no checks of its
 * own and appends values as they stand, so only faults catches values the form would refuse.
 */
#include "vat/VatTaxpayer.h"

#include <QRegularExpression>

#include <pugixml.hpp>

#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace {

// Passes only for 1 to maxLength characters, each an ASCII digit; an empty text fails.
bool allDigits(const QString& text, int maxLength) {
    static const QRegularExpression re(QStringLiteral("^[0-9]+$"));
    return !text.isEmpty() && text.size() <= maxLength && re.match(text).hasMatch();
}

// The value is handed to pugixml as UTF-8, so Czech letters such as those in the state name are
// kept.
void setAttribute(pugi::xml_node node, const char* name, const QString& value) {
    node.append_attribute(name).set_value(value.toUtf8().constData());
}

void setIf(pugi::xml_node node, const char* name, const QString& value) {
    if (!value.isEmpty()) setAttribute(node, name, value);
}

}  // namespace

// Keys are the result's field names. When no row has the ID the map stays empty, which faults
// reports as a firm not found.
QMap<QString, QString> VatTaxpayer::read(db::Database& system, const QString& firmId) {
    QMap<QString, QString> f;
    db::UnitOfWork work(system, db::TxKind::Report);
    db::Query q(system, work.tx());
    q.setSql(QStringLiteral("select * from FIRMY where ID = :ID"));
    q.setParam(QStringLiteral("ID"), firmId);
    q.execute();
    if (q.next())
        for (int i = 0; i < q.fieldCount(); ++i) f[q.field(i).name] = q.value(i).trimmed();
    return f;
}

// Removes every "CZ" in the text, not only a leading one, then trims. For example, "CZ 12345678"
// gives "12345678".
QString VatTaxpayer::dic(const QMap<QString, QString>& firm) {
    QString d = firm.value(QStringLiteral("DIC"));
    d.remove(QStringLiteral("CZ"));
    return d.trimmed();
}

QStringList VatTaxpayer::faults(const QMap<QString, QString>& f, const QString& firmId) {
    auto col = [&f](const char* name) { return f.value(QString::fromLatin1(name)); };
    QStringList faults;
    // Every check below still runs on an empty map, so a missing firm also lists the DIČ, the
    // office number and the subject type as faults.
    if (f.isEmpty()) faults << QStringLiteral("Firma %1 nebyla nalezena.").arg(firmId);
    if (!allDigits(dic(f), 10))
        faults << QStringLiteral("Firma: DIČ \"%1\" není 1 až 10 číslic.").arg(col("DIC"));
    if (!allDigits(col("FU_C_UFO"), 3))
        faults << QStringLiteral("Firma: číslo finančního úřadu (c_ufo) \"%1\" není 1 až 3 číslice.")
                      .arg(col("FU_C_UFO"));
    if (col("TYP_DS").isEmpty()) faults << QStringLiteral("Firma: chybí typ daňového subjektu.");
    // The house and workplace numbers are optional; only a non-empty value must be digits.
    if (!col("FU_C_POP").isEmpty() && !allDigits(col("FU_C_POP"), 6))
        faults << QStringLiteral("Firma: číslo popisné \"%1\" není 1 až 6 číslic.").arg(col("FU_C_POP"));
    if (!col("FU_C_PRACUFO").isEmpty() && !allDigits(col("FU_C_PRACUFO"), 4))
        faults << QStringLiteral("Firma: číslo pracoviště \"%1\" není 1 až 4 číslice.")
                      .arg(col("FU_C_PRACUFO"));
    const std::pair<const char*, int> limits[] = {
        {"FU_ULICE", 38},        {"FU_OBEC", 48},         {"FU_JMENO", 30},
        {"FU_PRIJMENI", 36},     {"FU_TITUL", 10},        {"FU_C_ORIENT", 4},
        {"FU_PSC", 10},          {"FU_C_TELEF", 14},      {"FU_SEST_TELEFON", 14},
        {"FU_OPR_JMENO", 20},    {"FU_OPR_PRIJMENI", 36}, {"FU_OPR_POSTAVENI", 40},
        {"FU_SEST_JMENO", 20},   {"FU_SEST_PRIJMENI", 36}};
    // Lengths are QString sizes, counted in UTF-16 code units. An absent column reads as empty and
    // passes.
    for (const auto& [name, limit] : limits)
        if (col(name).size() > limit)
            faults << QStringLiteral("Firma: %1 má %2 znaků, nejvýše %3.")
                          .arg(QString::fromLatin1(name))
                          .arg(col(name).size())
                          .arg(limit);
    return faults;
}

void VatTaxpayer::writeVetaP(pugi::xml_node form, const QMap<QString, QString>& f) {
    auto col = [&f](const char* name) { return f.value(QString::fromLatin1(name)); };
    pugi::xml_node p = form.append_child("VetaP");
    setAttribute(p, "typ_ds", col("TYP_DS"));
    // Only types "P" and "F" add name attributes: the business name for P, and first name, surname
    // and title for F. typ_ds itself is always written, even when empty.
    if (col("TYP_DS") == u"P") {
        setIf(p, "zkrobchjm", col("FU_NAZEVPO"));
    } else if (col("TYP_DS") == u"F") {
        setIf(p, "jmeno", col("FU_JMENO"));
        setIf(p, "prijmeni", col("FU_PRIJMENI"));
        setIf(p, "titul", col("FU_TITUL"));
    }
    const std::pair<const char*, const char*> texts[] = {
        {"ulice", "FU_ULICE"},                 {"c_pop", "FU_C_POP"},
        {"c_orient", "FU_C_ORIENT"},           {"c_telef", "FU_C_TELEF"},
        {"c_ufo", "FU_C_UFO"},                 {"c_pracufo", "FU_C_PRACUFO"},
        {"psc", "FU_PSC"},                     {"naz_obce", "FU_OBEC"},
        {"opr_jmeno", "FU_OPR_JMENO"},         {"opr_prijmeni", "FU_OPR_PRIJMENI"},
        {"opr_postaveni", "FU_OPR_POSTAVENI"}, {"sest_jmeno", "FU_SEST_JMENO"},
        {"sest_prijmeni", "FU_SEST_PRIJMENI"}, {"sest_telef", "FU_SEST_TELEFON"},
        {"email", "FU_EMAIL"}};
    // Empty columns add no attribute, while dic and stat are always written; dic has every "CZ"
    // removed.
    for (const auto& [attr, column] : texts) setIf(p, attr, col(column));
    setAttribute(p, "dic", dic(f));
    setAttribute(p, "stat", QStringLiteral("ČESKÁ REPUBLIKA"));
}
