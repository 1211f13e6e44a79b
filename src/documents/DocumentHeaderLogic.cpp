/*
 * Implements the header window's behaviour on a dataset that the caller supplies through
 * setHeader(). The look-ups return false or do nothing until a header is set, while the totals
 * methods, prepareShow and save expect one. Reads of the address book, price list and lines go
 * through the shared firm transaction; NastavNasUcet instead opens its own report transaction on
 * the system database. afterLines() combines computeTotals, storedTotals and writeTotals to decide
 * whether amounts are written silently, offered for correction or left as they are.
 */
#include "documents/DocumentHeaderLogic.h"

#include <QStringList>

#include "core/dbhelpers/DB_Support.h"
#include "core/login/Tobj_dph.h"
#include "documents/DocumentKinds.h"
#include "documents/DocumentLines.h"
#include "documents/PresetTextFiles.h"
#include "documents/routines/DocumentLineRoutines.h"
#include "platform/db/Dataset.h"
#include "platform/db/Query.h"
#include "platform/db/Savepoint.h"
#include "platform/db/Transaction.h"
#include "platform/dialogs/DialogService.h"
#include "shell/list/RecordWindowLogic.h"
#include "shell/mainwindow/LookupServices.h"

namespace {

// Each ';'-separated entry names a source column and, after a colon, the header field it fills, in
// the same form billingLikeDelivery uses to copy delivery fields into billing ones.
const QString kPartnerFields = QStringLiteral(
    "ID:Firma_ID;NAZEV;NAZEV2;ULICE;PSC;MESTO;STAT;ICO;DIC;UCET;KOD_BANKY:BANKA;JMENO:PRIJEM;SS;"
    "KONTAKT_VYMAHANI;ID_FAKTURACNI_ADRESY:FAKT_FIRMA_ID;");
const QString kBillingFields = QStringLiteral(
    "ID:Fakt_Firma_ID;NAZEV:FAKT_Nazev;ULICE:FAKT_ULICE;PSC:FAKT_PSC;MESTO:FAKT_MESTO");
// The array is indexed by account number minus one. Only account 1 carries SS, so choosing account
// 2 or 3 leaves NAS_SS empty once NastavNasUcet has cleared it.
const char* const kOwnAccountFields[] = {
    "UCET_CISLO:Nas_UCET;IBAN1:Nas_IBAN;KOD_BANKY:Nas_KODBANKY;BANKA:Nase_BANKA;SS:NAS_SS;"
    "MENA1:MENA",
    "UCET_CISLO2:Nas_UCET;IBAN2:Nas_IBAN;KOD_BANKY2:Nas_KODBANKY;BANKA2:Nase_BANKA;MENA2:MENA",
    "UCET_CISLO3:Nas_UCET;IBAN3:Nas_IBAN;KOD_BANKY3:Nas_KODBANKY;BANKA3:Nase_BANKA;MENA3:MENA",
};

QString notFound(const QString& id) {
    return QStringLiteral("Edit3Exit: Nepodařilo se najít v dm1.adresar záznam s ID=") + id;
}

}  // namespace

DocumentHeaderLogic::DocumentHeaderLogic(Env env, DialogService& dialogs)
    : env_(std::move(env)), dialogs_(dialogs) {}

// Every field read goes through here and is trimmed. With no header, kind() and number() give
// empty text and closed() gives false.
QString DocumentHeaderLogic::text(const char* field) const {
    return header_ ? header_->field(QString::fromLatin1(field)).trimmed() : QString();
}

QString DocumentHeaderLogic::kind() const { return text("DOKLAD_TYP"); }
QString DocumentHeaderLogic::number() const { return text("CISLO_DOKLADU"); }
bool DocumentHeaderLogic::closed() const { return text("UZAVRENO") == QStringLiteral("T"); }

// The trimmed ID and the current centre select the row. When no row matches, the user is told and
// the caller gets false.
bool DocumentHeaderLogic::openPartner(db::Dataset& partner, const QString& id) {
    partner.setSelectSql(QStringLiteral("select * from ADRESAR where ID = :ID and STRED = :STRED"));
    partner.setParam(QStringLiteral("ID"), id.trimmed());
    partner.setParam(QStringLiteral("STRED"), env_.centre);
    partner.open();
    if (!partner.eof()) return true;
    dialogs_.showMessage(notFound(id.trimmed()));
    return false;
}

// The look-up refuses when the header already has a name, so a filled partner is never replaced,
// and SplatnostFaktur changes only on success. The billing look-up runs only when FAKT_FIRMA_ID is
// non-empty after the copy, and it stops in turn if a billing name already exists.
bool DocumentHeaderLogic::partnerLookup(const QString& id) {
    if (!header_ || id.trimmed().isEmpty() || !text("NAZEV").isEmpty()) return false;
    db::Dataset partner(*env_.firm, *env_.tx);
    if (!openPartner(partner, id)) return false;
    CopyFieldList(partner, *header_, kPartnerFields);
    SplatnostFaktur = int(partner.field(QStringLiteral("SPLATNOST_FAKTUR")).toInt());
    if (!text("FAKT_FIRMA_ID").isEmpty()) billingLookup(text("FAKT_FIRMA_ID"));
    const QString message = partner.field(QStringLiteral("ZPRAVA")).trimmed();
    if (!message.isEmpty())
        dialogs_.showMessage(QStringLiteral("Zpráva z ADRESAR k ID=") + id.trimmed() + u'\r' +
                             message);
    return true;
}

bool DocumentHeaderLogic::billingLookup(const QString& id) {
    if (!header_ || id.trimmed().isEmpty() || !text("FAKT_NAZEV").isEmpty()) return false;
    db::Dataset partner(*env_.firm, *env_.tx);
    if (!openPartner(partner, id)) return false;
    CopyFieldList(partner, *header_, kBillingFields);
    return true;
}

void DocumentHeaderLogic::billingLikeDelivery() {
    CopyFieldList(*header_, *header_,
                  QStringLiteral("FIRMA_ID:FAKT_FIRMA_ID;NAZEV:FAKT_NAZEV;ULICE:FAKT_ULICE;"
                                 "PSC:FAKT_PSC;MESTO:FAKT_MESTO"));
}

void DocumentHeaderLogic::partnerLineParams(ModuleOpening::LineParams& params) const {
    if (!header_) return;
    const QString partner = text("FIRMA_ID");
    const auto column = [&](const char* name, const QString& fallback) {
        return LookupServices::GetAdresarPolozka(*env_.firm, *env_.tx, env_.centre, partner,
                                                 QString::fromLatin1(name), fallback);
    };
    // The coefficient as the parameters dialog writes it: two decimals after a comma.
    QString coefficient = column("KOEFICIENT_CENOVE_HLADINY", QStringLiteral("1,00")).trimmed();
    // The coefficient is rewritten to two decimals only when it parses; otherwise the trimmed text
    // passes on unchanged.
    if (const auto k = Decimal::parse(coefficient)) coefficient = k->toString(2);
    ModuleOpening::takePartnerLevel(params, column("CENOVA_HLADINA", {}), coefficient,
                                    column("PREFIX_DODAVATELE", {}));
}

// A number outside 1 to 3, a missing header or no system database leaves the header untouched. The
// six fields are cleared first, so any field the chosen entry lacks ends up null. The same happens
// to all six when the firm row is missing.
void DocumentHeaderLogic::NastavNasUcet(int n) {
    if (!header_ || n < 1 || n > 3 || !env_.system) return;
    for (const char* f : {"NAS_UCET", "NAS_IBAN", "NAS_KODBANKY", "NASE_BANKA", "NAS_SS", "MENA"})
        header_->setField(QString::fromLatin1(f), db::Value::null());
    db::Transaction tx(*env_.system, db::TxKind::Report);
    db::Dataset firm(*env_.system, tx);
    firm.setSelectSql(QStringLiteral("select * from FIRMY where ID = :ID"));
    firm.setParam(QStringLiteral("ID"), env_.firmId);
    firm.open();
    if (!firm.eof()) CopyFieldList(firm, *header_, QString::fromLatin1(kOwnAccountFields[n - 1]));
}

QList<DocumentHeaderLogic::PresetText> DocumentHeaderLogic::presetTexts(bool beforeLines) {
    // The series is the kind code without blanks plus "1;" for texts before the lines, or ";" for
    // texts after them. For example, VFA gives "VFA1;" or "VFA;".
    const QString series =
        KindCode(kind()).remove(u' ') + (beforeLines ? QStringLiteral("1;") : QStringLiteral(";"));
    db::Query q(*env_.firm, *env_.tx);
    q.setSql(QStringLiteral("select STRED, POPIS, POZNAMKA, RADY from TEXTY"));
    q.execute();
    QList<PresetText> texts;
    while (q.next()) {
        const QString centre = q.value(0).trimmed();
        const QString rady = q.value(3).trimmed();
        if (centre != QStringLiteral("*") && centre != env_.centre) continue;
        // Empty RADY fits every kind; otherwise RADY plus a closing ';' must contain the series.
        // For example, "VFA1;PFA" becomes "VFA1;PFA;", which holds "VFA1;" but not "VFA;", so that
        // text is offered only before the lines.
        if (!rady.isEmpty() && !(rady + u';').contains(series)) continue;
        texts << PresetText{q.value(1).trimmed(), q.value(2).toString()};
    }
    q.close();
    return texts;
}

void DocumentHeaderLogic::fillPresetFiles(const QString& folder) {
    // Each memo is filled only while it is empty and only when its file loads.
    if (!header_ || !new_ || !text("FIRMA_ID").isEmpty()) return;
    const PresetTextFiles files(folder, kind(), env_.centre);
    const std::pair<const char*, PresetTextFiles::Position> memos[] = {
        {"POZNAMKA", PresetTextFiles::After}, {"TEXT_PRED", PresetTextFiles::Before}};
    for (const auto& [field, position] : memos) {
        if (!text(field).isEmpty()) continue;
        if (auto preset = files.load(position))
            header_->setField(QString::fromLatin1(field), *preset);
    }
}

// "a" and "b" give "a\nb", and "a\n" and "b" also give "a\nb", so no blank line appears. An empty
// memo yields the text alone.
QString DocumentHeaderLogic::appendLines(const QString& memo, const QString& text) {
    if (memo.isEmpty()) return text;
    return memo.endsWith(u'\n') ? memo + text : memo + u'\n' + text;
}

QString DocumentHeaderLogic::priceListNotes() {
    // The items in the order of the lines, each once.
    QStringList items;
    db::Savepoint::readThroughHeld(*env_.firm, *env_.tx, [&] {
        DocumentLineRoutines(*env_.firm, *env_.tx, env_.centre, QStringLiteral("0"))
            .SeznamPolozekDokladu(kind(), number(), items);
    });
    QStringList ids;
    // Blank IDs are dropped and each trimmed ID is kept once, in the order it first appears.
    for (const QString& item : items)
        if (!item.trimmed().isEmpty() && !ids.contains(item.trimmed())) ids << item.trimmed();

    QStringList lines{QStringLiteral(
        "------ speciální produktové poznámky a podmínky --- dle ID ve specifikaci ------")};
    db::Query note(*env_.firm, *env_.tx);
    note.setSql(
        QStringLiteral("select DOKLADOVA_POZNAMKA from CENIK where ID = :ID and "
                       "STRED = :STRED and ID_SKLAD = '0'"));
    for (const QString& id : ids) {
        note.setParams({{QStringLiteral("ID"), id}, {QStringLiteral("STRED"), env_.centre}});
        note.execute();
        if (!note.next()) {
            // The line names an item the price list no longer has.
            note.close();
            // The remaining IDs are still processed after a missing one.
            dialogs_.showMessage(LookupServices::notFoundText(id));
            continue;
        }
        const QString text = note.value(0).toString();
        note.close();
        QStringList noteLines = text.split(u'\n');
        while (!noteLines.isEmpty() && noteLines.last().trimmed().isEmpty()) noteLines.removeLast();
        for (int i = 0; i < noteLines.size(); ++i) {
            const QString line = noteLines.at(i).chopped(noteLines.at(i).endsWith(u'\r') ? 1 : 0);
            lines << (i == 0 ? QStringLiteral("AD \"") + id + QStringLiteral("\" : ") + line
                             : QStringLiteral("      ") + line);
        }
    }
    // If only the heading line is present, no note was found, so the result is empty rather than a
    // bare heading.
    return lines.size() > 1 ? lines.join(u'\n') : QString();
}

DocumentTotals DocumentHeaderLogic::computeTotals() {
    QDate date = header_->field(QStringLiteral("DATUM_DPH")).toDate();
    if (!date.isValid()) date = QDate::currentDate();
    const DocumentRates rates = DocumentRates::ofDocument(text("SAZBY_DPH"), date, *env_.rates);
    // The lines as the edit's held changes leave them.
    VatSums sums;
    db::Savepoint::readThroughHeld(*env_.firm, *env_.tx, [&] {
        sums = DocumentLines(*env_.firm, *env_.tx, dialogs_, env_.centre)
                   .KontrolaSazebDPH_A(kind(), number(), rates);
    });
    return RoundDocumentTotals(sums, env_.roundingStep, SameKind(kind(), QStringLiteral("MAL")));
}

DocumentTotals DocumentHeaderLogic::storedTotals() const {
    QList<Decimal> values;
    for (const QString& column : TotalsColumns()) values << header_->field(column).toDecimal();
    return TotalsFromValues(values);
}

bool DocumentHeaderLogic::neverSummed() const {
    return header_->field(QStringLiteral("CELKEM_BEZ_DPH")).isNull();
}

void DocumentHeaderLogic::writeTotals(const DocumentTotals& totals) {
    const QStringList columns = TotalsColumns();
    const QList<Decimal> values = TotalsValues(totals);
    // Column i takes value i, which relies on TotalsColumns and TotalsValues listing the nine
    // amounts in the same order.
    for (int i = 0; i < columns.size(); ++i) header_->setField(columns.at(i), values.at(i));
}

std::optional<DocumentTotals> DocumentHeaderLogic::afterLines() {
    // A closed document's lines are summed too, so a rate nobody knows is said; its amounts
    // stay as they are.
    const DocumentTotals computed = computeTotals();
    if (closed()) return std::nullopt;
    // A header that was never summed takes the computed amounts without asking. One that was
    // summed before is offered the new amounts only when they differ from what it stores.
    if (neverSummed()) {
        writeTotals(computed);
        return std::nullopt;
    }
    if (!TotalsDiffer(storedTotals(), computed)) return std::nullopt;
    return computed;
}

void DocumentHeaderLogic::prepareShow() {
    if (text("VYSTAVIL").isEmpty()) header_->setField(QStringLiteral("VYSTAVIL"), env_.userName);
    if (text("NAS_UCET").isEmpty()) NastavNasUcet(1);
}

bool DocumentHeaderLogic::save() {
    // Only a null rate becomes 1; a rate that is already present, even 0, is saved as it stands.
    if (header_->field(QStringLiteral("EURO_KURS")).isNull())
        header_->setField(QStringLiteral("EURO_KURS"), Decimal(1));
    return RecordWindowLogic::save(*header_, dialogs_);
}
