/*
 * Checks the table of document kinds: each code's title, record window, derive targets, row-colour
 * rule and stock flags, the lookups by padded or bare code, and the helpers that build a printable
 * reference and a lock key from a document's parts. The table test also proves the table holds
 * exactly the listed kinds and that every derive target resolves to one of them.
 */
#include <gtest/gtest.h>

#include "documents/DocumentKinds.h"

namespace {

// One expected row; flags is the text SkladovePriznakyDruhu returns, empty where the kind has
// none.
struct KindCase {
    const char* code;
    const char16_t* title;
    const char* window;
    const char* flags;
    QStringList derives;
    RowColourRule colours;
};

// Every kind, as the list window and the record windows rely on it.
TEST(DocumentKinds, TableOfAllKinds) {
    using R = RowColourRule;
    // Codes are given as stored, two-letter ones padded to three characters; the last three kinds
    // have no record window and no derive targets.
    const KindCase cases[] = {
        {"VFA", u"Vydané faktury", "TZaznam_vfa", "", {"DL", "DVF", "NAB"}, R::PaymentState},
        {"PFA", u"Přijaté faktury", "Tzaznam_pfa", "", {"PS", "NAB", "DPF"}, R::PaymentState},
        {"PRO", u"Proforma faktury", "TZaznam_pro", "", {"VFA"}, R::None},
        {"DVF", u"Dobropis vydané faktury", "TZaznam_vfa", "SP", {}, R::PaymentState},
        {"DPF", u"Dobropis přijaté faktury", "TZaznam_vfa", "SV", {}, R::PaymentState},
        {"PHO", u"Prodej za hotové", "Tzaz_pho", "SV", {"DVF", "NAB"}, R::PaymentState},
        {"MAL", u"Maloobchod", "Tzaznam_MAL", "SV", {}, R::ClosedUnpaid},
        {"NAB", u"Nabídky", "Tzaz_nab", "", {"PRO", "OBC", "VFA"}, R::None},
        {"OBV", u"Objednávka vlastní (vlastní)", "Tzaz_obv", "", {"PS", "NAB", "PFA"}, R::None},
        {"OBC",
         u"Objednávka cizí (zákaznická)",
         "Tzaz_obc",
         "",
         {"NAB", "PRO", "VFA", "DL"},
         R::None},
        {"DL ", u"Dodací listy", "TZaznam_DL", "SV", {"VFA"}, R::None},
        {"PS ", u"Příjemky na sklad", "Tzaznam_PS", "SP", {"PFA"}, R::None},
        {"PRP", u"Převodka příjem", "TZaznam_PRP", "SP", {}, R::PartnerOwnCentre},
        {"PRV", u"Převodka výdej", "TZaznam_PRV", "SV", {}, R::PartnerOwnCentre},
        {"OBJ", u"Objednávky odběratelů", "", "", {}, R::None},
        {"VOB", u"Vlastní objednávky", "", "", {}, R::None},
        {"ZAK", u"Zakázky", "", "", {}, R::None},
    };
    // The size check comes first, so a kind added to the table without a row here fails the test.
    ASSERT_EQ(DocumentKinds().size(), std::size(cases));
    for (const KindCase& c : cases) {
        const QString code = QString::fromLatin1(c.code);
        SCOPED_TRACE(code.toStdString());
        const DocumentKind* kind = FindDocumentKind(code);
        ASSERT_NE(kind, nullptr);
        // The table holds the bare code, so the padded lookup code is compared trimmed.
        EXPECT_EQ(kind->code, code.trimmed());
        EXPECT_EQ(kind->title, QString::fromUtf16(c.title));
        EXPECT_EQ(kind->recordWindow, QString::fromLatin1(c.window));
        EXPECT_EQ(kind->derives, c.derives);
        EXPECT_EQ(kind->colours, c.colours);
        // The stock flags are the same for the padded and the bare code.
        EXPECT_EQ(SkladovePriznakyDruhu(code), QString::fromLatin1(c.flags));
        EXPECT_EQ(SkladovePriznakyDruhu(code.trimmed()), QString::fromLatin1(c.flags));
        // Every derive target is a kind of the table.
        for (const QString& target : kind->derives) EXPECT_NE(FindDocumentKind(target), nullptr);
    }
}

// Unknown and empty codes give no kind and no flags; SameKind ignores trailing padding and letter
// case.
TEST(DocumentKinds, UnknownCodesAndPaddedComparison) {
    EXPECT_EQ(FindDocumentKind(QStringLiteral("UZA")), nullptr);
    EXPECT_EQ(FindDocumentKind(QString()), nullptr);
    EXPECT_EQ(SkladovePriznakyDruhu(QStringLiteral("XYZ")), QString());
    EXPECT_TRUE(SameKind(QStringLiteral("DL "), QStringLiteral("DL")));
    EXPECT_TRUE(SameKind(QStringLiteral("ps"), QStringLiteral("PS ")));
    EXPECT_FALSE(SameKind(QStringLiteral("PS "), QStringLiteral("PRP")));
}

TEST(DocumentKinds, ReferencesAndLockKeys) {
    struct Case {
        const char* kind;
        const char* number;
        const char* reference;
    };
    const Case cases[] = {
        {"VFA", "00012", "VFA-00012"},
        {"PS ", "00012", "PS-00012"},
        {"DL", "0000007", "DL-0000007"},
    };
    // DocumentReference drops the kind's padding and joins it to the number with a hyphen, keeping
    // the number's leading zeros.
    for (const Case& c : cases)
        EXPECT_EQ(DocumentReference(QString::fromLatin1(c.kind), QString::fromLatin1(c.number)),
                  QString::fromLatin1(c.reference));
    // The lock key joins centre, kind and number with this separator, padding the kind to three
    // characters so 'DL' and 'DL ' lock the same document.
    const QChar sep(0xF7);
    EXPECT_EQ(DocumentLockKey(QStringLiteral("1"), QStringLiteral("DL"), QStringLiteral("00001")),
              QStringLiteral("1") + sep + QStringLiteral("DL ") + sep + QStringLiteral("00001"));
    EXPECT_EQ(DocumentLockKey(QStringLiteral("1"), QStringLiteral("DL "), QStringLiteral("00001")),
              DocumentLockKey(QStringLiteral("1"), QStringLiteral("DL"), QStringLiteral("00001")));
}

}  // namespace
