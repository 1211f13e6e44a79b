/*
 * Checks TextCodec::encode and decode on three code pages: a Czech sentence must round-trip one
 * byte per character, a few characters must give fixed bytes, and characters or bytes a page lacks
 * must become a substitute. For two of the pages, every character of the basic plane and every
 * byte is compared with what the system's iconv makes of it, through the iconvOf helper.
 */
#include <gtest/gtest.h>

#include <iconv.h>

#include "platform/textcodec/TextCodec.h"

namespace {

const QString kCzech = QStringLiteral(u"Příliš žluťoučký kůň úpěl ďábelské ódy ĚŠČŘŽÝÁÍÉŮÚŤĎŇ");

TEST(TextCodecTest, RoundTripsCzechInEveryCodePage) {
    for (CodePage page : {CodePage::Windows1250, CodePage::Latin2, CodePage::Kamenicky}) {
        const QByteArray bytes = TextCodec::encode(kCzech, page);
        // One byte per character: every letter of the sentence exists in each page, so none is
        // replaced or expanded.
        EXPECT_EQ(bytes.size(), kCzech.size());
        EXPECT_EQ(TextCodec::decode(bytes, page), kCzech) << int(page);
    }
}

TEST(TextCodecTest, UsesThePublishedBytes) {
    EXPECT_EQ(TextCodec::encode(u"Šš", CodePage::Windows1250), QByteArray("\x8A\x9A"));
    EXPECT_EQ(TextCodec::encode(u"Ččô", CodePage::Latin2), QByteArray("\xAC\x9F\x93"));
    EXPECT_EQ(TextCodec::encode(u"ČčŮů", CodePage::Kamenicky), QByteArray("\x80\x87\xA6\x96"));
    // Kamenický shares the box-drawing half of CP437.
    EXPECT_EQ(TextCodec::decode("\xC4\xCD", CodePage::Kamenicky), QStringLiteral(u"─═"));
}

// Encoding puts '?' in place of a missing character by default, or the character given; decoding a
// byte with no character gives U+FFFD.
TEST(TextCodecTest, ReplacesWhatTheCodePageLacks) {
    EXPECT_EQ(TextCodec::encode(u"a€b", CodePage::Latin2), QByteArray("a?b"));
    EXPECT_EQ(TextCodec::encode(u"a€b", CodePage::Kamenicky, '_'), QByteArray("a_b"));
    EXPECT_EQ(TextCodec::decode("a\x81"
                                "b",
                                CodePage::Windows1250),
              QStringLiteral(u"a\uFFFDb"));
}

// What iconv makes of the bytes, or nothing when it refuses them.
QByteArray iconvOf(const char* to, const char* from, const QByteArray& in) {
    // One iconv call converts the whole input into a 64-byte buffer; what was written is the
    // buffer minus the dstLeft bytes left unused, so two bytes written leave 62 and out.left(64 -
    // 62) keeps the two.
    iconv_t cd = iconv_open(to, from);
    QByteArray out(64, '\0');
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = size_t(in.size());
    char* dst = out.data();
    size_t dstLeft = size_t(out.size());
    const size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    iconv_close(cd);
    // size_t(-1) is iconv's failure return, which the callers read as iconv refusing the input.
    return rc == size_t(-1) ? QByteArray() : out.left(out.size() - qsizetype(dstLeft));
}

// Every character of the basic plane, and one beyond it, encodes as iconv converts it (its
// substitute where iconv refuses it); every byte decodes as iconv reads it.
TEST(TextCodecTest, AgreesWithIconvOnEveryCharacterAndByte) {
    // Windows1250 is compared with iconv's CP1250 and Latin2 with CP852.
    for (const auto& [page, name] : {std::pair{CodePage::Windows1250, "CP1250"}, std::pair{CodePage::Latin2, "CP852"}}) {
        for (char32_t c = 1; c <= 0xFFFF; ++c) {
            // A lone surrogate is no character on its own, so it has no UTF-8 form to give iconv.
            if (QChar::isSurrogate(c)) continue;
            const QString text{QChar(char16_t(c))};
            const QByteArray expected = iconvOf(name, "UTF-8", text.toUtf8());
            // ASSERT stops at the first disagreement rather than reporting thousands; an empty
            // iconv result expects encode's '_' substitute.
            ASSERT_EQ(TextCodec::encode(text, page, '_'), expected.isEmpty() ? QByteArray("_") : expected)
                << name << " U+" << std::hex << unsigned(c);
        }
        // A character beyond the basic plane, two UTF-16 units in a QString, must become a single
        // '?', not two.
        EXPECT_EQ(TextCodec::encode(QStringLiteral(u"a\U0001F600b"), page), QByteArray("a?b")) << name;
        for (int b = 1; b < 256; ++b) {
            const QByteArray byte(1, char(b));
            const QByteArray utf8 = iconvOf("UTF-8", name, byte);
            EXPECT_EQ(TextCodec::decode(byte, page),
                      utf8.isEmpty() ? QStringLiteral(u"\uFFFD") : QString::fromUtf8(utf8))
                << name << " byte " << b;
        }
    }
}

}  // namespace
