/*
 * Builds a VAT control statement and writes it out as an XML file. Sestavit_KH takes a named lock
 * on statementId and calls build, which deletes the statement's stored detail rows and, in one
 * unit of work, inserts new ones from issued and received documents, cash entries and journal
 * entries dated within period_. akce later reads those stored rows back, checks them with the
 * firm's record, and writes the file with its VetaD, VetaP, section lines, section summaries and
 * VetaC totals. setPeriod and statementId must be set before Sestavit_KH, and akce only sees what
 * an earlier build stored. skipped_ collects the references of documents that could not be read
 * during the last build.
 */
#include "vat/Tobj_kontrolni_hlaseni.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QThread>

#include <map>
#include <pugixml.hpp>
#include <sstream>
#include <vector>

#include "core/catalogue/TZamek.h"
#include "core/dialogs/LogBuffer.h"
#include "core/files/FilesUtils.h"
#include "core/files/SafeFileName.h"
#include "core/login/Tobj_dph.h"
#include "documents/exchange/PeriodVatBases.h"
#include "documents/exchange/TObj_Doklad.h"
#include "documents/payments/ReportedCashDocument.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/dialogs/DialogService.h"
#include "vat/VatTaxpayer.h"

namespace {

// Adds a progress marker to the shared log; the passes log "1", "2" and "E" after their prefix so
// a stalled step can be found.
void log(const QString& line) { LogBuffer::global().AddLine(line); }

// The file's date format, with leading zeros: 5 March of a year becomes "05.03.<year>".
QString dateText(const QDate& d) { return d.toString(QStringLiteral("dd.MM.yyyy")); }

// True only for 1 to maxLength ASCII digits; empty text fails. With maxLength 10, "12345678"
// passes and "CZ12345678" fails.
bool digits(const QString& text, int maxLength) {
    static const QRegularExpression re(QStringLiteral("^[0-9]+$"));
    return !text.isEmpty() && text.size() <= maxLength && re.match(text).hasMatch();
}

// One statement row as read back for the file.
struct StoredRow {
    // Members are in the same order as the columns selected in akce, because akce fills this
    // struct by brace initialisation; reordering either one swaps values without a compile error.
    QString oddil, interni, evid, dic, rezim, zdph44, pomer;
    QDate dppp, duzp;
    Decimal zd0, zd1, zd2, zd3, d1, d2, d3;
    QString stat;  // the partner's country prefix
};

}  // namespace

// A row as built before insert; dic still holds the partner's full VAT number with its country
// prefix, which write splits.
struct Tobj_kontrolni_hlaseni::Row {
    QString oddil, interni, evid, dic, stat;
    QDate dppp, duzp;
    bool documentRow = false;  // ZD0 is filled for documents only
    Decimal zd0, zd1, zd2, zd3, d1, d2, d3;
};

Tobj_kontrolni_hlaseni::Tobj_kontrolni_hlaseni(db::Database& firm, DialogService& dialogs)
    : firm_(firm), dialogs_(dialogs) {}

// On text that cannot be parsed, period_ keeps its old value and the answer is false.
bool Tobj_kontrolni_hlaseni::setPeriod(const QString& item) {
    const auto p = Tobj_obdobi::parse(item);
    if (!p) return false;
    period_ = *p;
    return true;
}

// Uses d.M.yyyy without leading zeros, e.g. "Datum od 1.3.<year> do 31.3.<year>".
QString Tobj_kontrolni_hlaseni::periodMessage() const {
    return QStringLiteral("Datum od ") + period_.from.toString(QStringLiteral("d.M.yyyy")) +
           QStringLiteral(" do ") + period_.to.toString(QStringLiteral("d.M.yyyy"));
}

// An empty answer means the ID is accepted. The length check comes first. Otherwise the ID must
// equal periodText or continue with a space: for "2016-03", "2016-03 A" passes and "2016-03A" is
// refused.
QString Tobj_kontrolni_hlaseni::checkId(const QString& id, const QString& periodText) {
    if (id.size() > kMaxIdLength)
        return QStringLiteral("ID kontrolního výkazu může mít nejvýše %1 znaků.").arg(kMaxIdLength);
    if (id == periodText || id.startsWith(periodText + u' ')) return {};
    return QStringLiteral("ID kontrolního výkazu musí začínat jednoznačnou definicí KH. "
                          "Přednastavené KH neměňte. Pouze si můžete přidat svoji další "
                          "identifikaci za mezeru\nnapříklad \"%1 A\"")
        .arg(periodText);
}

// Removes all whitespace, then takes at most two leading letters as the prefix: "CZ 123 456 78"
// gives ("CZ", "12345678"), "12345678" gives ("", "12345678") and "C123" gives ("C", "123").
std::pair<QString, QString> Tobj_kontrolni_hlaseni::splitDic(const QString& dic) {
    QString text = dic;
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    int letters = 0;
    while (letters < text.size() && letters < 2 && text.at(letters).isLetter()) ++letters;
    return {text.left(letters), text.mid(letters)};
}

// Rounds to two places with a dot and pads on the left to 10 characters without cutting longer
// text: 1234.5 becomes "   1234.50".
QString Tobj_kontrolni_hlaseni::amountText(Decimal value) {
    return value.rounded(2).toString(2, u'.').rightJustified(10, u' ');
}

// Binds one row to the insert prepared in build, whose ID parameter is already set. A db::Error
// from execute reaches build, which shows it and returns before committing.
void Tobj_kontrolni_hlaseni::write(db::Query& insert, const Row& row) {
    const auto [stat, dic] = splitDic(row.dic);
    insert.setParam(QStringLiteral("ODDIL"), row.oddil);
    insert.setParam(QStringLiteral("INTERNI"), row.interni);
    insert.setParam(QStringLiteral("EVID"), row.evid);
    // A row without its own DPPP date stores the DUZP date there.
    insert.setParam(QStringLiteral("DPPP"), row.dppp.isValid() ? row.dppp : row.duzp);
    insert.setParam(QStringLiteral("DUZP"), row.duzp);
    insert.setParam(QStringLiteral("DIC"), dic);
    insert.setParam(QStringLiteral("STAT"), stat);
    // Cash and journal rows store null in ZD0, not zero.
    insert.setParam(QStringLiteral("ZD0"), row.documentRow ? db::Value(row.zd0) : db::Value());
    insert.setParam(QStringLiteral("ZD1"), row.zd1);
    insert.setParam(QStringLiteral("ZD2"), row.zd2);
    insert.setParam(QStringLiteral("ZD3"), row.zd3);
    insert.setParam(QStringLiteral("D1"), row.d1);
    insert.setParam(QStringLiteral("D2"), row.d2);
    insert.setParam(QStringLiteral("D3"), row.d3);
    insert.execute();
}

namespace {

// The section of a document, cash or journal row: A4/B2 above the threshold with a partner's
// VAT number, else A5/B3.
QString sectionOf(bool issued, Decimal amount, const QString& dic) {
    // A partner counts as named only when digits remain after the prefix. The absolute value is
    // compared, so a negative credit note amount is sorted like a positive one. Without a partner
    // VAT number the row goes to A5/B3 whatever the amount.
    const bool named = !Tobj_kontrolni_hlaseni::splitDic(dic).second.isEmpty();
    if (amount.abs() > Decimal(Tobj_kontrolni_hlaseni::kThreshold) && named)
        return issued ? QStringLiteral("A4") : QStringLiteral("B2");
    return issued ? QStringLiteral("A5") : QStringLiteral("B3");
}

// True when the absolute taxes add up to at least 0.01. Absolute values keep opposite signs from
// cancelling: d1 10 and d2 -10 add up to 20 and count.
bool hasTax(Decimal d1, Decimal d2, Decimal d3) {
    return d1.abs() + d2.abs() + d3.abs() >= Decimal::fromRaw(Decimal::kOne / 100);
}

}  // namespace

// Writes one row for each readable document of one kind in the period. issued selects the A or B
// sections and the evidence number, and sign -1 negates every amount of a credit-note kind.
void Tobj_kontrolni_hlaseni::documents(db::Query& insert, const QString& pass, const QString& kind,
                                       bool issued, int sign) {
    const QString prefix = QStringLiteral("tobj_kontrolni_hlaseni.") + pass + u' ' + kind;
    log(prefix + QStringLiteral(" 1"));
    // The rates are read in a report transaction of their own, separate from the insert
    // transaction that the document query uses.
    db::Transaction rateTx(firm_, db::TxKind::Report);
    Tobj_dph rates;
    rates.SetDatabase(firm_, rateTx);
    // One grouped query over the period's documents and lines; pro-forma invoices count when
    // they are tax documents.
    const std::vector<PeriodDocument> documents = PeriodVatBases::read(
        firm_, insert.transaction(), kind, period_.from, period_.to, kind == u"PRO", rates);
    rates.forget();
    log(prefix + QStringLiteral(" 2"));
    for (const PeriodDocument& h : documents) {
        // The internal reference, e.g. kind "VFA", number "123", stred "01", rok "2016" gives
        // "VFA-123 (01;2016)".
        const QString reference =
            h.kind + u'-' + h.number + QStringLiteral(" (") + h.stred + u';' + h.rok + u')';
        if (!h.readable) {
            // A document that cannot be read (no rates for its date) is left out and named;
            // it never takes another document's amounts.
            skipped_ << reference;
            continue;
        }
        const VatBases& b = h.bases;
        TObj_Doklad::TellUnclassified(dialogs_, reference, b);
        if (!issued) TObj_Doklad::LogBases(h.kind, h.number, b);
        // Reverse-charge documents are kept even without tax; any other document below 0.01 of
        // total tax is left out.
        const bool reverse = h.typDph == u"92e";
        if (!reverse && !hasTax(b.basicTax, b.reduced1Tax, b.reduced2Tax)) continue;
        Row row;
        // A reverse-charge document goes to A1 or B1 whatever its amount.
        row.oddil = reverse ? (issued ? QStringLiteral("A1") : QStringLiteral("B1"))
                            : sectionOf(issued, h.total, h.dic);
        row.interni = reference;
        // Issued documents use their own kind and number; received ones use the VS.
        row.evid = issued ? h.kind + u'-' + h.number : h.vs;
        row.duzp = h.dph;
        // DPPP takes the statement date when it is set, else the VAT date.
        row.dppp = h.dphKh.isValid() ? h.dphKh : h.dph;
        row.dic = h.dic;
        row.documentRow = true;
        const Decimal s(sign);
        row.zd0 = b.zero * s;
        row.zd1 = b.basic * s;
        row.zd2 = b.reduced1 * s;
        row.zd3 = b.reduced2 * s;
        row.d1 = b.basicTax * s;
        row.d2 = b.reduced1Tax * s;
        row.d3 = b.reduced2Tax * s;
        write(insert, row);
    }
    log(prefix + QStringLiteral(" E"));
}

// Reads the period's POKLADNA rows with DD = 'T', positive amounts for income and negative ones
// for expenses. s is -1 for expenses, so their negative stored bases and taxes become positive
// rows.
void Tobj_kontrolni_hlaseni::cash(db::Query& insert, bool income) {
    db::Query q(firm_, insert.transaction());
    q.setSql(QStringLiteral("select DATUM, CASTKA, DIC, ZAKL22, ZAKL5, ZAKL_SS2, DPH22, DPH5, "
                            "DAN_SS2, KH_IDENTIF_DOKLADU, RADA, CISLO_DOKLADU, STRED, ID_POKLADNA, "
                            "DATUM_DPH_KH from POKLADNA where DATUM >= :D1 and DATUM <= :D2 and "
                            "DD = 'T' and CASTKA ") +
             (income ? QStringLiteral("> 0") : QStringLiteral("< 0")) +
             QStringLiteral(" order by DATUM, AIC"));
    q.setParams({{QStringLiteral("D1"), period_.from}, {QStringLiteral("D2"), period_.to}});
    q.execute();
    const Decimal s(income ? 1 : -1);
    // Rows are gathered first and inserted only after q is closed, so no insert runs while the
    // select is still open on the same transaction.
    std::vector<Row> rows;
    while (q.next()) {
        const Decimal d1 = q.value(6).toDecimal(), d2 = q.value(7).toDecimal(),
                      d3 = q.value(8).toDecimal();
        if (!hasTax(d1, d2, d3)) continue;
        Row row;
        row.dic = q.value(2).trimmed();
        row.oddil = sectionOf(income, q.value(1).toDecimal(), row.dic);
        const QString rada = q.value(10).trimmed(), number = q.value(11).trimmed();
        const QString own = q.value(9).trimmed();
        // The row's own document identification wins; otherwise the series and number are joined,
        // e.g. "PP" and "15" give "PP-15".
        row.evid = own.isEmpty() ? rada + u'-' + number : own;
        row.interni =
            ReportedCashDocument::id(q.value(12).trimmed(), q.value(13).trimmed(), rada, number);
        row.duzp = q.value(0).toDate();
        row.dppp = q.isNull(14) ? row.duzp : q.value(14).toDate();
        // ZAKL22, ZAKL5 and ZAKL_SS2 fill the bases at the first, second and third rate, in that
        // order.
        row.zd1 = q.value(3).toDecimal() * s;
        row.zd2 = q.value(4).toDecimal() * s;
        row.zd3 = q.value(5).toDecimal() * s;
        row.d1 = d1 * s;
        row.d2 = d2 * s;
        row.d3 = d3 * s;
        rows.push_back(row);
    }
    q.close();
    for (const Row& row : rows) write(insert, row);
}

// Like cash, but the journal has only two rates, so zd3 and d3 stay zero. No sign is applied: the
// P or V values are written as stored.
void Tobj_kontrolni_hlaseni::journal(db::Query& insert, bool income) {
    // Each pass takes its own side of a row: income the P columns, expenses the V columns.
    db::Query q(firm_, insert.transaction());
    q.setSql(income ? QStringLiteral("select DATUM, PRIJEM, DIC, PZ22, PZ5, PDPH22, PDPH5, "
                                     "KH_IDENTIF_DOKLADU, CISLO_DOKLADU, DATUM_DPH_KH from JDENIK "
                                     "where DATUM >= :D1 and DATUM <= :D2 and DD = 'T' and "
                                     "PRIJEM <> 0 order by DATUM, AIC")
                    : QStringLiteral("select DATUM, VYDEJ, DIC, VZ22, VZ5, VDPH22, VDPH5, "
                                     "KH_IDENTIF_DOKLADU, CISLO_DOKLADU, DATUM_DPH_KH from JDENIK "
                                     "where DATUM >= :D1 and DATUM <= :D2 and DD = 'T' and "
                                     "VYDEJ <> 0 order by DATUM, AIC"));
    q.setParams({{QStringLiteral("D1"), period_.from}, {QStringLiteral("D2"), period_.to}});
    q.execute();
    std::vector<Row> rows;
    while (q.next()) {
        const Decimal d1 = q.value(5).toDecimal(), d2 = q.value(6).toDecimal();
        if (!hasTax(d1, d2, Decimal())) continue;
        Row row;
        row.dic = q.value(2).trimmed();
        row.oddil = sectionOf(income, q.value(1).toDecimal(), row.dic);
        const QString own = q.value(7).trimmed(), number = q.value(8).trimmed();
        row.evid = own.isEmpty() ? number : own;
        // The internal reference is "P-" plus the document number, e.g. "P-77".
        row.interni = QStringLiteral("P-") + number;
        row.duzp = q.value(0).toDate();
        row.dppp = q.isNull(9) ? row.duzp : q.value(9).toDate();
        row.zd1 = q.value(3).toDecimal();
        row.zd2 = q.value(4).toDecimal();
        row.d1 = d1;
        row.d2 = d2;
        rows.push_back(row);
    }
    q.close();
    for (const Row& row : rows) write(insert, row);
}

// Clears skipped_, then refuses without a statement ID or a valid period start. The lock is tried
// up to 20 times with 100 ms sleeps, about two seconds in all; when it stays taken, the holder
// read by TestLock is shown.
bool Tobj_kontrolni_hlaseni::Sestavit_KH() {
    skipped_.clear();
    if (statementId.isEmpty() || !period_.from.isValid()) return false;
    TZamek locks;
    locks.SetDatabase(firm_);
    const QString lockId = QStringLiteral("KONTROLNI_HLASENI-") + statementId;
    bool locked = false;
    // The assignment inside the condition records the result of each try. Once attempt reaches 20
    // the condition stops before TakeLock, so there are exactly 20 tries.
    for (int attempt = 0; attempt < 20 && !(locked = locks.TakeLock(lockId, user, 600)); ++attempt)
        QThread::msleep(100);
    if (!locked) {
        QString holder;
        locks.TestLock(lockId, holder);
        dialogs_.showMessage(
            QStringLiteral("Kontrolní hlášení právě sestavuje jiný uživatel - zkuste to později.\r") +
            holder);
        return false;
    }
    const bool built = build();
    // The lock is released whether build succeeded or not.
    locks.ReleaseLock(lockId);
    return built;
}

// Replaces all detail rows of statementId in a single unit of work. The delete runs before the
// inserts, and commit is reached only after every pass. On a db::Error the message is shown and
// false is returned without committing.
bool Tobj_kontrolni_hlaseni::build() {
    db::UnitOfWork work(firm_);
    try {
        db::Query del(firm_, work.tx());
        del.setSql(QStringLiteral(
            "delete from KONTROLNI_HLASENI_DET where ID_KONTROLNIHLASENI = :ID"));
        del.setParam(QStringLiteral("ID"), statementId);
        del.execute();

        db::Query insert(firm_, work.tx());
        // KOD_REZIM_PL '0', ZDPH_44 'N' and POMER 'N' are fixed for every row, and akce writes
        // them back out as stored.
        insert.setSql(QStringLiteral(
            "insert into KONTROLNI_HLASENI_DET (ID_KONTROLNIHLASENI, ODDIL, ID_DOKLADU_INTERNI, "
            "C_EVID_DD, DATUM_DPPP, DATUM_DUZP, DIC, STAT, ZD0, ZD1, ZD2, ZD3, D1, D2, D3, "
            "KOD_REZIM_PL, ZDPH_44, POMER) values (:ID, :ODDIL, :INTERNI, :EVID, :DPPP, :DUZP, "
            ":DIC, :STAT, :ZD0, :ZD1, :ZD2, :ZD3, :D1, :D2, :D3, '0', 'N', 'N')"));
        // The ID is bound once and stays bound for every execute in the passes below.
        insert.setParam(QStringLiteral("ID"), statementId);

        // Issued passes come first: the four invoice kinds with sign 1 and PRO counted as tax
        // documents, then DVF negated, then cash and journal income. The received passes follow in
        // the same pattern.
        for (const char* kind : {"VFA", "PHO", "MAL", "PRO"})
            documents(insert, QStringLiteral("processrada_uskutecnene"), QString::fromLatin1(kind),
                      true, 1);
        documents(insert, QStringLiteral("processrada_dvf"), QStringLiteral("DVF"), true, -1);
        cash(insert, true);
        journal(insert, true);
        documents(insert, QStringLiteral("processrada_prijata"), QStringLiteral("PFA"), false, 1);
        documents(insert, QStringLiteral("processrada_dpf"), QStringLiteral("DPF"), false, -1);
        cash(insert, false);
        journal(insert, false);
        work.commit();
    } catch (const db::Error& e) {
        dialogs_.showMessage(e.message());
        return false;
    }
    return true;
}

namespace {

// "2026-1" or "2026-Q1" from the VetaD element of a statement.
QString periodOf(const pugi::xml_node& vetaD) {
    const QString year = QString::fromUtf8(vetaD.attribute("rok").value());
    const QString quarter = QString::fromUtf8(vetaD.attribute("ctvrt").value());
    return year + u'-' +
           (quarter.isEmpty() ? QString::fromUtf8(vetaD.attribute("mesic").value())
                              : u'Q' + quarter);
}

// The period of the statement a file holds; empty when the file is none of ours.
QString periodOfFile(const QString& path) {
    constexpr qint64 kLargest = 16 * 1024 * 1024;
    QFile f(path);
    if (f.size() > kLargest || !f.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = f.readAll();
    pugi::xml_document doc;
    if (!doc.load_buffer(bytes.constData(), size_t(bytes.size()))) return {};
    const pugi::xml_node d = doc.child("Pisemnost").child("DPHKH1").child("VetaD");
    return d ? periodOf(d) : QString();
}

}  // namespace

// Tries the day's name, then the day's name with the statement ID, then that name with " (2)", "
// (3)" and so on, since n has already passed 0 and 1. It answers the first path that is free or
// holds the same period. For example, if both named files hold other periods, "<day> DPH měsíční
// hlášení <ID> (2).xml" is the next candidate.
QString Tobj_kontrolni_hlaseni::fileFor(const QString& folder, const QString& period) const {
    // The day's name serves the first statement of the day; a statement of another period
    // takes the name with its own ID, so neither file is lost. A file of the same period is
    // replaced, as making the statement again means.
    const QString day = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) +
                        QStringLiteral(" DPH měsíční hlášení");
    const QString own = SafeFileName::replaced(statementId.trimmed());
    const QStringList names = {day, day + u' ' + own};
    for (int n = 0;; ++n) {
        const QString name = n < names.size() ? names.at(n)
                                              : names.last() + QStringLiteral(" (%1)").arg(n);
        const QString path = QDir(folder).filePath(name + QStringLiteral(".xml"));
        if (!QFileInfo::exists(path) || periodOfFile(path) == period) return path;
    }
}

// Answers the written path, or an empty string after showing a message when reading, checking or
// writing fails. It reads only rows stored by an earlier build of statementId.
QString Tobj_kontrolni_hlaseni::akce(db::Database& system, const QString& firmId,
                                     const QString& folder) {
    log(QStringLiteral("tobj_kontrolni_hlaseni.akce 1"));
    QMap<QString, QString> f;  // the firm's columns
    std::vector<StoredRow> rows;
    try {
        f = VatTaxpayer::read(system, firmId);
        log(QStringLiteral("tobj_kontrolni_hlaseni.akce 2"));

        // A report unit of work used only for reading; it is never committed.
        db::UnitOfWork work(firm_, db::TxKind::Report);
        db::Query r(firm_, work.tx());
        r.setSql(QStringLiteral(
            "select ODDIL, ID_DOKLADU_INTERNI, C_EVID_DD, DIC, KOD_REZIM_PL, ZDPH_44, POMER, "
            "DATUM_DPPP, DATUM_DUZP, ZD0, ZD1, ZD2, ZD3, D1, D2, D3, STAT from "
            "KONTROLNI_HLASENI_DET where ID_KONTROLNIHLASENI = :ID order by AIC"));
        r.setParam(QStringLiteral("ID"), statementId);
        r.execute();
        while (r.next())
            rows.push_back({r.value(0).trimmed(), r.value(1).trimmed(), r.value(2).trimmed(),
                            r.value(3).trimmed(), r.value(4).trimmed(), r.value(5).trimmed(),
                            r.value(6).trimmed(), r.value(7).toDate(), r.value(8).toDate(),
                            r.value(9).toDecimal(), r.value(10).toDecimal(),
                            r.value(11).toDecimal(), r.value(12).toDecimal(),
                            r.value(13).toDecimal(), r.value(14).toDecimal(),
                            r.value(15).toDecimal(), r.value(16).trimmed()});
    } catch (const db::Error& e) {
        dialogs_.showMessage(e.message());
        return {};
    }
    // What the office would refuse, checked before anything is written.
    QStringList faults = VatTaxpayer::faults(f, firmId);
    for (const StoredRow& row : rows) {
        // A5 and B3 are written only as summaries without partner data, so their rows are not
        // checked.
        if (row.oddil == u"A5" || row.oddil == u"B3") continue;
        // The statement names Czech partners only: another country's VAT number would be
        // read as a Czech one.
        if (!row.stat.isEmpty() && row.stat.toUpper() != u"CZ")
            faults << QStringLiteral("%1 (%2): DIČ partnera \"%3%4\" není české - opravte "
                                     "partnera nebo doklad.")
                          .arg(row.interni, row.oddil, row.stat, row.dic);
        else if (!digits(row.dic, 10))
            faults << QStringLiteral("%1 (%2): DIČ partnera \"%3\" není 1 až 10 číslic.")
                          .arg(row.interni, row.oddil, row.dic);
        // Every checked row needs an evidence number, whatever its VAT number.
        if (row.evid.isEmpty())
            faults << QStringLiteral("%1 (%2): chybí evidenční číslo dokladu.")
                          .arg(row.interni, row.oddil);
    }
    if (!faults.isEmpty()) {
        dialogs_.showMessage(QStringLiteral("Soubor kontrolního hlášení nebyl zapsán, finanční "
                                            "úřad by ho odmítl:\n") +
                             faults.join(u'\n'));
        return {};
    }

    pugi::xml_document doc;
    log(QStringLiteral("tobj_kontrolni_hlaseni.akce 3"));
    auto set = [](pugi::xml_node node, const char* name, const QString& value) {
        node.append_attribute(name).set_value(value.toUtf8().constData());
    };
    pugi::xml_node root = doc.append_child("Pisemnost");
    set(root, "verzeSW", QStringLiteral("2016-02-10"));
    set(root, "nazevSW", QStringLiteral("V-ORKA"));
    pugi::xml_node form = root.append_child("DPHKH1");

    pugi::xml_node d = form.append_child("VetaD");
    set(d, "dokument", QStringLiteral("KH1"));
    set(d, "k_uladis", QStringLiteral("DPH"));
    set(d, "c_jed_vyzvy", QString());
    // Splits at spaces, dots, hyphens and capital letters A to L, dropping empty parts. "2016-03
    // A" gives ["2016", "03"] and "2016-Q2" gives ["2016", "Q2"], since Q is not a separator.
    const QStringList fields =
        statementId.split(QRegularExpression(QStringLiteral("[ .\\-A-L]")), Qt::SkipEmptyParts);
    set(d, "rok", fields.value(0));
    const QString second = fields.value(1);
    // "Q2" becomes ctvrt "2"; "03" becomes mesic "3", which matches the form periodOf reads back.
    // Only one leading zero is stripped.
    if (second.startsWith(u'Q'))
        set(d, "ctvrt", second.mid(1));
    else
        set(d, "mesic", second.startsWith(u'0') ? second.mid(1) : second);
    set(d, "khdph_forma", QStringLiteral("B"));
    log(QStringLiteral("tobj_kontrolni_hlaseni.akce 5"));

    VatTaxpayer::writeVetaP(form, f);
    log(QStringLiteral("tobj_kontrolni_hlaseni.akce 4"));

    auto amounts = [&set](pugi::xml_node node, Decimal zd1, Decimal zd2, Decimal zd3, Decimal d1,
                          Decimal d2, Decimal d3) {
        set(node, "zakl_dane1", amountText(zd1));
        set(node, "zakl_dane2", amountText(zd2));
        set(node, "zakl_dane3", amountText(zd3));
        set(node, "dan1", amountText(d1));
        set(node, "dan2", amountText(d2));
        set(node, "dan3", amountText(d3));
    };
    // Calls fn for each stored row of one section, in the order the rows were read.
    auto each = [&rows](const char* section, const auto& fn) {
        for (const StoredRow& row : rows)
            if (row.oddil == QLatin1String(section)) fn(row);
    };
    // Adds all rows of a section into one element, which is written only when its tax total
    // reaches 0.01; a section whose rows carry no tax writes nothing.
    auto summary = [&](const char* section, const char* element) {
        Decimal zd1, zd2, zd3, d1, d2, d3;
        each(section, [&](const StoredRow& r) {
            zd1 += r.zd1, zd2 += r.zd2, zd3 += r.zd3, d1 += r.d1, d2 += r.d2, d3 += r.d3;
        });
        if (hasTax(d1, d2, d3)) amounts(form.append_child(element), zd1, zd2, zd3, d1, d2, d3);
    };
    // A line of its own with its bases and taxes at the three rates.
    auto line = [&](const char* element, const StoredRow& r) {
        pugi::xml_node n = form.append_child(element);
        amounts(n, r.zd1, r.zd2, r.zd3, r.d1, r.d2, r.d3);
        return n;
    };
    // A1 lines carry only the ZD0 base, as zakl_dane1, with no taxes.
    each("A1", [&](const StoredRow& r) {
        pugi::xml_node n = form.append_child("VetaA1");
        set(n, "zakl_dane1", amountText(r.zd0));
        set(n, "duzp", dateText(r.duzp));
        set(n, "c_evid_dd", r.evid);
        set(n, "kod_pred_pl", QStringLiteral("4"));
        set(n, "dic_odb", r.dic);
    });
    // A4 lines put the DUZP date in dppd, while B2 below uses the DPPP date.
    each("A4", [&](const StoredRow& r) {
        pugi::xml_node n = line("VetaA4", r);
        set(n, "dppd", dateText(r.duzp));
        set(n, "c_evid_dd", r.evid);
        set(n, "kod_rezim_pl", r.rezim);
        set(n, "zdph_44", r.zdph44);
        set(n, "dic_odb", r.dic);
    });
    summary("A5", "VetaA5");
    each("B1", [&](const StoredRow& r) {
        pugi::xml_node n = line("VetaB1", r);
        set(n, "duzp", dateText(r.duzp));
        set(n, "c_evid_dd", r.evid);
        set(n, "dic_dod", r.dic);
        set(n, "kod_pred_pl", QStringLiteral("4"));
    });
    each("B2", [&](const StoredRow& r) {
        pugi::xml_node n = line("VetaB2", r);
        set(n, "dppd", dateText(r.dppp));
        set(n, "c_evid_dd", r.evid);
        set(n, "zdph_44", r.zdph44);
        set(n, "dic_dod", r.dic);
        set(n, "pomer", r.pomer);
    });
    summary("B3", "VetaB3");

    // VetaC totals: the first rate's base goes to the 23 total and the second and third rates
    // together go to the 5 total. An A4 row with zd1 1000, zd2 200 and zd3 50 adds 1000 to obrat23
    // and 250 to obrat5.
    Decimal obrat23, obrat5, pln23, pln5, plnRez, rez23, rez5;
    for (const StoredRow& r : rows) {
        if (r.oddil == u"A4" || r.oddil == u"A5") obrat23 += r.zd1, obrat5 += r.zd2 + r.zd3;
        if (r.oddil == u"B2" || r.oddil == u"B3") pln23 += r.zd1, pln5 += r.zd2 + r.zd3;
        if (r.oddil == u"A1") plnRez += r.zd0;
        if (r.oddil == u"B1") rez23 += r.zd1, rez5 += r.zd2 + r.zd3;
    }
    pugi::xml_node c = form.append_child("VetaC");
    const std::pair<const char*, Decimal> totals[] = {
        {"obrat23", obrat23}, {"obrat5", obrat5},       {"pln23", pln23},
        {"pln5", pln5},       {"pln_rez_pren", plnRez}, {"rez_pren23", rez23},
        {"rez_pren5", rez5},  {"celk_zd_a2", Decimal()}};
    for (const auto& [name, total] : totals) set(c, name, amountText(total));

    std::ostringstream out;
    // Two-space indentation, UTF-8, and no XML declaration.
    doc.save(out, "  ", pugi::format_default | pugi::format_no_declaration, pugi::encoding_utf8);
    // The period comes from the VetaD just built, so it has the same form that periodOfFile reads
    // from existing files.
    const QString file = fileFor(folder, periodOf(d));
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any existing file unchanged.
    QSaveFile save(file);
    const std::string bytes = out.str();
    // The folder is created first, and a short write counts as a failure just like a failed open
    // or commit.
    if (!QDir().mkpath(folder) || !save.open(QIODevice::WriteOnly | QIODevice::Unbuffered) ||
        save.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()) || !save.commit()) {
        dialogs_.showMessage(QStringLiteral("Soubor %1 nelze zapsat: %2").arg(file, save.errorString()));
        return {};
    }
    // The closing message names the file and, on lines of their own, its name and folder.
    dialogs_.showMessage(QStringLiteral("Soubor kontrolního hlášení je umístěn zde ") + file +
                         u'\n' + FileAndFolderLines(file));
    return file;
}
