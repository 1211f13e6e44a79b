#include "platform/textcodec/TextCodec.h"

#include <QHash>

#include <array>
#include <cerrno>
#include <iconv.h>
#include <stdexcept>

namespace {

const char* iconvName(CodePage page) { return page == CodePage::Windows1250 ? "CP1250" : "CP852"; }

// One conversion descriptor for the duration of one call.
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

size_t utf8SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 1;
}

// Kamenický: Czech and Slovak letters in 0x80..0xAF, the rest of the upper half as in CP437.
const std::array<char16_t, 128>& kamenickyTable() {
    static const std::array<char16_t, 128> table = [] {
        std::array<char16_t, 128> t{};
        const QString letters = QStringLiteral(u"ČüéďäĎŤčěĚĹÍľĺÄÁÉžŽôöÓůÚýÖÜŠĽÝŘťáíóúňŇŮÔšřŕŔ¼§«»");
        for (int i = 0; i < letters.size(); ++i) t[i] = letters[i].unicode();
        QByteArray upper;
        for (int b = 0xB0; b <= 0xFF; ++b) upper.append(char(b));
        const QByteArray utf8 = Iconv("UTF-8", "CP437").run(upper, [](QByteArray&, QByteArrayView) {
            return size_t(1);
        });
        const QString graphics = QString::fromUtf8(utf8);
        for (int i = 0; i < graphics.size() && 0x30 + i < 128; ++i)
            t[0x30 + i] = graphics[i].unicode();
        return t;
    }();
    return table;
}

const QHash<char16_t, char>& kamenickyReverse() {
    static const QHash<char16_t, char> reverse = [] {
        QHash<char16_t, char> r;
        const auto& t = kamenickyTable();
        for (int i = 0; i < 128; ++i) r.insert(t[i], char(0x80 + i));
        return r;
    }();
    return reverse;
}

}  // namespace

QByteArray TextCodec::encode(QStringView text, CodePage page, char replacement) {
    if (page == CodePage::Kamenicky) {
        QByteArray out;
        out.reserve(text.size());
        for (QChar c : text) {
            if (c.unicode() < 0x80) {
                out.append(char(c.unicode()));
                continue;
            }
            out.append(kamenickyReverse().value(c.unicode(), replacement));
        }
        return out;
    }
    Iconv cv(iconvName(page), "UTF-8");
    return cv.run(text.toUtf8(), [replacement](QByteArray& out, QByteArrayView rest) {
        out.append(replacement);
        return utf8SequenceLength(static_cast<unsigned char>(rest.front()));
    });
}

QString TextCodec::decode(QByteArrayView bytes, CodePage page) {
    if (page == CodePage::Kamenicky) {
        QString out;
        out.reserve(bytes.size());
        for (char b : bytes) {
            const auto u = static_cast<unsigned char>(b);
            out.append(u < 0x80 ? QChar(u) : QChar(kamenickyTable()[u - 0x80]));
        }
        return out;
    }
    Iconv cv("UTF-8", iconvName(page));
    return QString::fromUtf8(cv.run(bytes, [](QByteArray& out, QByteArrayView) {
        out.append("\xEF\xBF\xBD");
        return size_t(1);
    }));
}
