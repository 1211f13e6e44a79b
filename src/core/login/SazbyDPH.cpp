/*
 * Keeps the current VAT rates in globals and fills them from the shared Tobj_dph: NactiDnesniSazby
 * at login sets the numbers, their texts and the list, while NastavSpravneSazbyDPH and
 * NastavSazbyDPHDokladu later switch the list and report variables 16 and 17 to a date or to a
 * document.
 */
#include "core/login/SazbyDPH.h"

#include <QStringList>

#include <stdexcept>

#include "core/login/PromenneSestav.h"
#include "platform/text/DateText.h"

Decimal Akt_sazba1 = Decimal(15);
Decimal Akt_sazba2 = Decimal(21);
Decimal Akt_sazba3 = Decimal(10);
QString Akt_sazba1_s = QStringLiteral("15");
QString Akt_sazba2_s = QStringLiteral("21");
QString Akt_sazba3_s = QStringLiteral("10");
QString Akt_sazby_s = QStringLiteral("0;15;21;10");
bool Akt_sazby_urceny = false;

namespace {

// Rate 3 goes into variable 16 in brackets: s1 "15" with s3 "10" gives "15(10)%", with s3 "0" it
// gives "15%"; variable 17 is s2 plus "%".
void setReportRates(const QString& s1, const QString& s2, const QString& s3) {
    const bool third = s3 != QStringLiteral("0");
    NastavPromennouSestavy(PromenneIndex::Sazba1,
                           third ? s1 + u'(' + s3 + QStringLiteral(")%") : s1 + u'%');
    NastavPromennouSestavy(PromenneIndex::Sazba2, s2 + u'%');
}

}  // namespace

// Index 0 holds the leading "0" of a list, so the rates sit at 1 to 3; in "0;5;19" field 3 is
// missing and yields 0.
Decimal SazbaZeSeznamu(const QStringList& fields, int index) {
    if (index >= fields.size() || fields.at(index).trimmed().isEmpty()) return Decimal(0);
    const auto value = Decimal::parse(fields.at(index).trimmed());
    if (!value)
        throw std::invalid_argument(
            QStringLiteral("Sazba DPH dokladu není číslo: %1").arg(fields.at(index)).toStdString());
    return *value;
}

Tobj_dph& Obj_dph() {
    static Tobj_dph instance;
    return instance;
}

Decimal GetSazbaDPH(int k, const QDate& date) {
    return Obj_dph().GetVatRate(k, Tobj_dph::Domestic, date);
}

QString SazbaText(Decimal rate) { return rate.rounded(0).toString(0); }

QString SazbaTextPresne(Decimal rate) { return rate.toString(-1); }

QString SeznamSazeb(const QString& s1, const QString& s2, const QString& s3) {
    QString list = QStringLiteral("0;") + s1 + u';' + s2;
    if (s3 != QStringLiteral("0")) list += u';' + s3;
    return list;
}

namespace {

// The message for the rate the last login lacked, kept until the next NactiDnesniSazby.
QString& missingToday() {
    static QString text;
    return text;
}

}  // namespace

QString ChybejiciDnesniSazby() { return Akt_sazby_urceny ? QString() : missingToday(); }

void NactiDnesniSazby(const QDate& today) {
    // Nothing of the previous firm (or the built-in rates) survives a firm without a rate.
    Akt_sazby_urceny = false;
    missingToday() = QString::fromStdString(
        Tobj_dph::MissingRate(QString(Tobj_dph::Domestic), today).what());
    Akt_sazba1 = Akt_sazba2 = Akt_sazba3 = Decimal();
    Akt_sazba1_s.clear();
    Akt_sazba2_s.clear();
    Akt_sazba3_s.clear();
    Akt_sazby_s.clear();
    // Everything above is cleared before this look-up, so a throw from ratesOn leaves zero rates,
    // empty texts, the flag false and the message naming the missing rate; the flag turns true
    // only once every value is copied.
    const Tobj_dph::Rates& r = Obj_dph().ratesOn(Tobj_dph::Domestic, today);
    Akt_sazba1 = r.sazba1;
    Akt_sazba2 = r.sazba2;
    Akt_sazba3 = r.sazba3;
    Akt_sazba1_s = SazbaText(r.sazba1);
    Akt_sazba2_s = SazbaText(r.sazba2);
    Akt_sazba3_s = SazbaText(r.sazba3);
    Akt_sazby_s = SeznamSazeb(Akt_sazba1_s, Akt_sazba2_s, Akt_sazba3_s);
    Akt_sazby_urceny = true;
}

void NastavSpravneSazbyDPH(const QString& dateText) {
    if (dateText.trimmed().isEmpty()) return;
    // An unparsable text becomes a null date, so it throws the same way as an invalid one.
    const QDate date = DateText::parse(dateText).value_or(QDate());
    if (!date.isValid())
        throw std::invalid_argument(
            QStringLiteral("Neplatné datum: %1").arg(dateText).toStdString());
    const Tobj_dph::Rates& r = Obj_dph().ratesOn(Tobj_dph::Domestic, date);
    const QString s1 = SazbaTextPresne(r.sazba1);
    const QString s2 = SazbaTextPresne(r.sazba2);
    const QString s3 = SazbaTextPresne(r.sazba3);
    // Only the list and report variables change; Akt_sazba1..3 and their whole-percent texts keep
    // the values they had.
    Akt_sazby_s = SeznamSazeb(s1, s2, s3);
    setReportRates(s1, s2, s3);
}

void NastavSazbyDPHDokladu(const QString& rateList, const QDate& date) {
    Decimal r1, r2, r3;
    const QString list = rateList.trimmed();
    if (!list.isEmpty() && list != QStringLiteral("-")) {
        const QStringList fields = list.split(u';');
        r1 = SazbaZeSeznamu(fields, 1);
        r2 = SazbaZeSeznamu(fields, 2);
        r3 = SazbaZeSeznamu(fields, 3);
    } else {
        const Tobj_dph::Rates& r = Obj_dph().ratesOn(Tobj_dph::Domestic, date);
        r1 = r.sazba1;
        r2 = r.sazba2;
        r3 = r.sazba3;
    }
    // Both sources are cut to whole percent here, unlike the unrounded texts of
    // NastavSpravneSazbyDPH, and the Decimal Akt_sazba1..3 stay untouched; list "0;5;19" gives
    // texts "5", "19" and "0", Akt_sazby_s "0;5;19" and variable 16 "5%".
    Akt_sazba1_s = SazbaText(r1);
    Akt_sazba2_s = SazbaText(r2);
    Akt_sazba3_s = SazbaText(r3);
    Akt_sazby_s = SeznamSazeb(Akt_sazba1_s, Akt_sazba2_s, Akt_sazba3_s);
    setReportRates(Akt_sazba1_s, Akt_sazba2_s, Akt_sazba3_s);
}

Decimal ZaokrouhliNa(Decimal step, Decimal value) {
    // Example: step 0.5 and value 1.25, halfway between 1.0 and 1.5, give 1.0, the even multiple
    // (2 × 0.5).
    if (step.isZero()) return value;
    return value.roundedToStep(step, Rounding::HalfToEven);
}
