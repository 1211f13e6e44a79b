#include "platform/textcodec/TextCodec.h"

#include <QHash>

#include <array>
#include <cerrno>
#include <iconv.h>
#include <stdexcept>

namespace {

const char* iconvName(CodePage page) { return page == CodePage::Windows1250 ? "CP1250" : "CP852"; }

// One conversion descriptor for the duration of one use.
class Iconv {
public:
    Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
    }
    ~Iconv() { iconv_close(cd_); }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;

    // Converts `input`; on an input sequence the target cannot hold, `onFailure` appends
    // its substitute to the output and returns how many input bytes to skip.
    template <typename OnFailure>
    QByteArray run(QByteArrayView input, OnFailure onFailure) {
        QByteArray out;
        out.reserve(input.size() * 4 + 16);
        char* in = const_cast<char*>(input.data());
        size_t inLeft = size_t(input.size());
        char buffer[4096];
        while (inLeft > 0) {
            char* dst = buffer;
            size_t dstLeft = sizeof buffer;
            const size_t rc = iconv(cd_, &in, &inLeft, &dst, &dstLeft);
            out.append(buffer, dst - buffer);
            if (rc != size_t(-1)) continue;
            if (errno == E2BIG) continue;
            const size_t skip = std::min(inLeft, onFailure(out, QByteArrayView(in, inLeft)));
            in += skip;
            inLeft -= skip;
            iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        }
        return out;
    }

private:
    iconv_t cd_;
};

// The upper half of a single-byte code page: the character of each byte 0x80..0xFF (U+FFFD
// where the page leaves the byte undefined) and the byte of each character. The lower half is
// ASCII in every page the program uses.
struct UpperHalf {
    std::array<char16_t, 128> chars{};
    QHash<char16_t, char> bytes;

    explicit UpperHalf(const std::array<char16_t, 128>& table) : chars(table) {
        for (int i = 0; i < 128; ++i)
            if (chars[i] != 0xFFFD) bytes.insert(chars[i], char(0x80 + i));
    }
};

// A page iconv knows, read from it byte by byte once.
std::array<char16_t, 128> iconvTable(const char* name) {
    std::array<char16_t, 128> t{};
    Iconv cv("UTF-8", name);
    for (int i = 0; i < 128; ++i) {
        const char byte = char(0x80 + i);
        const QString c = QString::fromUtf8(cv.run(QByteArrayView(&byte, 1), [](QByteArray&, QByteArrayView) {
            return size_t(1);
        }));
        t[i] = c.size() == 1 ? c[0].unicode() : char16_t(0xFFFD);
    }
    return t;
}

// Kamenický: Czech and Slovak letters in 0x80..0xAF, the rest of the upper half as in CP437.
std::array<char16_t, 128> kamenickyTable() {
    std::array<char16_t, 128> t{};
    const QString letters = QStringLiteral(u"ČüéďäĎŤčěĚĹÍľĺÄÁÉžŽôöÓůÚýÖÜŠĽÝŘťáíóúňŇŮÔšřŕŔ¼§«»");
    for (int i = 0; i < letters.size(); ++i) t[i] = letters[i].unicode();
    const std::array<char16_t, 128> cp437 = iconvTable("CP437");
    for (int i = 0x30; i < 128; ++i) t[i] = cp437[i];
    return t;
}

const UpperHalf& upperHalf(CodePage page) {
    static const UpperHalf windows1250(iconvTable(iconvName(CodePage::Windows1250)));
    static const UpperHalf latin2(iconvTable(iconvName(CodePage::Latin2)));
    static const UpperHalf kamenicky(kamenickyTable());
    switch (page) {
        case CodePage::Windows1250:
            return windows1250;
        case CodePage::Latin2:
            return latin2;
        case CodePage::Kamenicky:
            break;
    }
    return kamenicky;
}

}  // namespace

QByteArray TextCodec::encode(QStringView text, CodePage page, char replacement) {
    const QHash<char16_t, char>& bytes = upperHalf(page).bytes;
    QByteArray out(text.size(), Qt::Uninitialized);
    char* to = out.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80) {
            *to++ = char(c);
            continue;
        }
        // A character beyond the basic plane is one character the page lacks.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
        *to++ = bytes.value(c, replacement);
    }
    out.truncate(to - out.data());
    return out;
}

QString TextCodec::decode(QByteArrayView bytes, CodePage page) {
    const std::array<char16_t, 128>& chars = upperHalf(page).chars;
    QString out(bytes.size(), Qt::Uninitialized);
    QChar* to = out.data();
    for (char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        *to++ = u < 0x80 ? QChar(u) : QChar(chars[u - 0x80]);
    }
    return out;
}
