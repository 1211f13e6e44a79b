/*
 * Checks Czech domestic account numbers and four-digit bank codes, and formats an account with its
 * code for display. Each check builds a Verdikt (a pass flag plus the messages in the order they
 * arise) and never shows anything itself. The overloads taking a DialogService run the same check
 * and show every message as a warning. An optional field caption is handled by running the plain
 * check first and then prefixing each message. The known bank codes come from the system code list
 * and are passed into the code check by the caller.
 */
#include "money/OvereniUctu.h"

#include "platform/db/Query.h"
#include "platform/dialogs/DialogService.h"

namespace {

// Powers of 2 modulo 11, for the digit positions counted from the right end (1, 2, 4, ...).
// Weighting the digits from the left end with the same table instead multiplies the sum by a
// power of 2, which is invertible modulo 11, so the verdict is the same either way.
constexpr int kVahy[10] = {1, 2, 4, 8, 5, 10, 9, 7, 3, 6};

bool jeCislice(QChar c) { return c >= u'0' && c <= u'9'; }

// Merging verdicts keeps every message, and the result fails as soon as any part fails, so a
// default Verdikt (ok) can collect several checks.
void pridej(OvereniUctu::Verdikt& cil, const OvereniUctu::Verdikt& cast) {
    cil.ok = cil.ok && cast.ok;
    cil.zpravy += cast.zpravy;
}

bool ukaz(const OvereniUctu::Verdikt& v, DialogService& dialogs) {
    for (const QString& z : v.zpravy) dialogs.warning(z);
    return v.ok;
}

// The messages name the field they are about, when it is given.
OvereniUctu::Verdikt pojmenuj(OvereniUctu::Verdikt v, const QString& pole) {
    if (!pole.isEmpty())
        for (QString& z : v.zpravy) z = pole + QStringLiteral(": ") + z;
    return v;
}

}  // namespace

// Only the digits are weighted and summed; the caller has already rejected other characters. An
// empty part sums to 0 and passes. For example, "19" gives n = 2, so '1' has weight kVahy[1] = 2
// and '9' has weight kVahy[0] = 1, which sums to 11 and passes.
OvereniUctu::Verdikt OvereniUctu::OverModulo11(const QString& cast) {
    if (cast.size() > kMaxDelkaCasti) return {false, {QStringLiteral("Číslo je dlouhé (>10)")}};
    if (cast.contains(u'-')) return {false, {QStringLiteral("Interní chyba ověřování MODULO 11")}};
    int soucet = 0;
    const int n = int(cast.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = cast.at(i);
        if (jeCislice(c)) soucet += (c.unicode() - u'0') * kVahy[n - 1 - i];
    }
    return {soucet % 11 == 0, {}};
}

OvereniUctu::Verdikt OvereniUctu::OverCisloUctu(const QString& ucet, const QString& pole) {
    // With a caption, the check runs again without it and each resulting message is then prefixed,
    // so the caption is added only once.
    if (!pole.isEmpty()) return pojmenuj(OverCisloUctu(ucet), pole);
    for (QChar c : ucet)
        if (!jeCislice(c) && c != u'-')
            return {false, {QStringLiteral("Číslo obsahuje jiné než povolené znaky (0..9)")}};
    const qsizetype pomlcek = ucet.count(u'-');
    if (pomlcek > 1) return {false, {QStringLiteral("Číslo obsahuje více než jednu pomlčku")}};
    if (pomlcek == 0) return OverModulo11(ucet);

    const qsizetype i = ucet.indexOf(u'-');
    const QString predcisli = ucet.left(i);
    Verdikt v;
    // Both parts are checked so that the user sees every fault at once.
    if (predcisli.size() > kMaxDelkaPredcisli && predcisli.size() <= kMaxDelkaCasti)
        pridej(v, {false, {QStringLiteral("Předčíslí účtu je dlouhé (>6)")}});
    else
        pridej(v, OverModulo11(predcisli));
    pridej(v, OverModulo11(ucet.mid(i + 1)));
    return v;
}

OvereniUctu::Verdikt OvereniUctu::OverKodBanky(const QString& kod, const QSet<QString>& kody,
                                               const QString& pole) {
    if (!pole.isEmpty()) return pojmenuj(OverKodBanky(kod, kody), pole);
    if (kod.size() != 4) return {false, {QStringLiteral("Kód banky musí být 4-místný")}};
    if (!JenCislice(kod))
        return {false, {QStringLiteral("Číslo obsahuje jiné než povolené znaky (0..9)")}};
    return {kody.contains(kod), {}};
}

bool OvereniUctu::OverCisloUctu(const QString& ucet, DialogService& dialogs, const QString& pole) {
    return ukaz(OverCisloUctu(ucet, pole), dialogs);
}

bool OvereniUctu::OverKodBanky(const QString& kod, const QSet<QString>& kody,
                               DialogService& dialogs, const QString& pole) {
    return ukaz(OverKodBanky(kod, kody, pole), dialogs);
}

bool OvereniUctu::JenCislice(const QString& text) {
    for (QChar c : text)
        if (!jeCislice(c)) return false;
    return true;
}

QSet<QString> OvereniUctu::KodyBank(db::Database& system, db::Transaction& tx) {
    db::Query q(system, tx);
    q.setSql(QStringLiteral("select HODNOTA from CISELNIK where ID = :ID"));
    q.setParam(QStringLiteral("ID"), QStringLiteral("KOD_BANKY"));
    q.execute();
    QSet<QString> kody;
    while (q.next()) {
        const QString hodnota = q.value(0).toString().trimmed();
        // Only the part before the first "-" is kept. A value without a "-" is taken whole, and an
        // empty code is dropped.
        const QString kod = hodnota.section(u'-', 0, 0).trimmed();
        if (!kod.isEmpty()) kody.insert(kod);
    }
    return kody;
}

QString OvereniUctu::Format(const QString& ucet, const QString& kod) {
    const QString u = ucet.trimmed();
    const QString k = kod.trimmed();
    // For example, "19-2000145399" and " 0800 " give "19-2000145399/0800".
    return k.isEmpty() ? u : u + u'/' + k;
}
