/*
 * Holds the fixed table of document kinds and the helpers that compare, find and key documents by
 * kind. Codes pass through KindCode(), which trims and upper-cases them, so "dl " and "DL" name
 * the same kind. Lookups search the one table, which is built on first use.
 */
#include "documents/DocumentKinds.h"

namespace {

DocumentKind kind(const char* code, const char16_t* title, const char* window, const char* flags,
                  QStringList derives, RowColourRule colours) {
    return {QString::fromLatin1(code),  QString::fromUtf16(title), QString::fromLatin1(window),
            QString::fromLatin1(flags), std::move(derives),        colours};
}

// Each entry gives the code, title, window class, stock flags, derived kinds and row colour rule.
// Stock kinds carry "SV" or "SP"; the last three kinds have no window class.
std::vector<DocumentKind> makeKinds() {
    using R = RowColourRule;
    return {
        kind("VFA", u"Vydané faktury", "TZaznam_vfa", "", {"DL", "DVF", "NAB"}, R::PaymentState),
        kind("PFA", u"Přijaté faktury", "Tzaznam_pfa", "", {"PS", "NAB", "DPF"}, R::PaymentState),
        kind("PRO", u"Proforma faktury", "TZaznam_pro", "", {"VFA"}, R::None),
        kind("DVF", u"Dobropis vydané faktury", "TZaznam_vfa", "SP", {}, R::PaymentState),
        kind("DPF", u"Dobropis přijaté faktury", "TZaznam_vfa", "SV", {}, R::PaymentState),
        kind("PHO", u"Prodej za hotové", "Tzaz_pho", "SV", {"DVF", "NAB"}, R::PaymentState),
        kind("MAL", u"Maloobchod", "Tzaznam_MAL", "SV", {}, R::ClosedUnpaid),
        kind("NAB", u"Nabídky", "Tzaz_nab", "", {"PRO", "OBC", "VFA"}, R::None),
        kind("OBV", u"Objednávka vlastní (vlastní)", "Tzaz_obv", "", {"PS", "NAB", "PFA"}, R::None),
        kind("OBC", u"Objednávka cizí (zákaznická)", "Tzaz_obc", "", {"NAB", "PRO", "VFA", "DL"},
             R::None),
        kind("DL", u"Dodací listy", "TZaznam_DL", "SV", {"VFA"}, R::None),
        kind("PS", u"Příjemky na sklad", "Tzaznam_PS", "SP", {"PFA"}, R::None),
        kind("PRP", u"Převodka příjem", "TZaznam_PRP", "SP", {}, R::PartnerOwnCentre),
        kind("PRV", u"Převodka výdej", "TZaznam_PRV", "SV", {}, R::PartnerOwnCentre),
        kind("OBJ", u"Objednávky odběratelů", "", "", {}, R::None),
        kind("VOB", u"Vlastní objednávky", "", "", {}, R::None),
        kind("ZAK", u"Zakázky", "", "", {}, R::None),
    };
}

}  // namespace

const std::vector<DocumentKind>& DocumentKinds() {
    static const std::vector<DocumentKind> kinds = makeKinds();
    return kinds;
}

QString KindCode(const QString& code) { return code.trimmed().toUpper(); }

bool SameKind(const QString& a, const QString& b) { return KindCode(a) == KindCode(b); }

// The search is linear and returns nullptr for an unknown code, which SkladovePriznakyDruhu turns
// into empty flags.
const DocumentKind* FindDocumentKind(const QString& code) {
    const QString wanted = KindCode(code);
    for (const DocumentKind& k : DocumentKinds())
        if (k.code == wanted) return &k;
    return nullptr;
}

QString SkladovePriznakyDruhu(const QString& kind) {
    const DocumentKind* k = FindDocumentKind(kind);
    return k ? k->stockFlags : QString();
}

// The string begins with a space so it can be appended to an SQL statement, and it needs KIND,
// CISLO and STRED bound.
const QString kWhereDocument =
    QStringLiteral(" where DOKLAD_TYP = :KIND and CISLO_DOKLADU = :CISLO and STRED = :STRED");

// For example, " vfa" and " 12 " give "VFA-12".
QString DocumentReference(const QString& kind, const QString& number) {
    return KindCode(kind) + u'-' + number.trimmed();
}

// The parts are joined by the character 0xF7. leftJustified only pads and never cuts, so a code
// longer than three characters stays whole.
QString DocumentLockKey(const QString& centre, const QString& kind, const QString& number) {
    const QChar separator(0xF7);
    // The kind as stored, blank-padded to three characters, so "DL" and "DL " lock alike.
    return centre + separator + KindCode(kind).leftJustified(3) + separator + number;
}
