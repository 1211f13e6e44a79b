#include "core/files/IniFile.h"

#include <QFile>
#include <QSet>
#include <QStringDecoder>

#include <utility>

#include "core/files/FilesUtils.h"
#include "platform/textcodec/TextCodec.h"

namespace {

bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

QString unquoted(const QString& value) {
    if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
        return value.mid(1, value.size() - 2);
    return value;
}

QString quotedWhenNeeded(const QString& value) {
    if (value.isEmpty()) return value;
    const bool outerBlank = value.front().isSpace() || value.back().isSpace();
    const bool looksQuoted = value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"');
    return outerBlank || looksQuoted ? u'"' + value + u'"' : value;
}

// A text the file can hold on one line and give back unchanged: no line break, and only
// characters that Windows-1250 has.
bool storable(const QString& text) {
    if (text.contains(u'\r') || text.contains(u'\n')) return false;
    return TextCodec::decode(TextCodec::encode(text, CodePage::Windows1250),
                             CodePage::Windows1250) == text;
}

bool storableKey(const QString& key) {
    const QString k = key.trimmed();
    return !k.isEmpty() && k == key && !k.contains(u'=') && !k.startsWith(u';') &&
           !k.startsWith(u'[') && storable(k);
}

bool storableSection(const QString& name) {
    return name.trimmed() == name && !name.contains(u']') && storable(name);
}

// A file without the byte-order mark written in UTF-8: non-ASCII bytes, all of them valid
// UTF-8, that read as characters the settings can hold (those of Windows-1250). A few
// Windows-1250 letter pairs ("ČŠ") happen to be valid UTF-8 too, but they read as characters
// no Czech setting holds, so such a file stays Windows-1250.
bool isUtf8Settings(const QByteArray& bytes) {
    bool nonAscii = false;
    for (const char c : bytes) nonAscii = nonAscii || static_cast<unsigned char>(c) >= 0x80;
    if (!nonAscii) return false;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    return !utf8.hasError() &&
           TextCodec::decode(TextCodec::encode(text, CodePage::Windows1250), CodePage::Windows1250) == text;
}

}  // namespace

IniFile::IniFile(QString path) : path_(std::move(path)) { load(); }

// A line "[name]...": the section name, or nothing for any other line.
std::optional<QString> IniFile::sectionOf(const QString& line) {
    const QString t = line.trimmed();
    if (!t.startsWith(u'[')) return std::nullopt;
    const int end = int(t.indexOf(u']'));
    if (end < 0) return std::nullopt;
    return t.mid(1, end - 1).trimmed();
}

// A line "key=value" (not a comment): its key and value, or nothing.
std::optional<QPair<QString, QString>> IniFile::entryOf(const QString& line) {
    const QString t = line.trimmed();
    if (t.isEmpty() || t.startsWith(u';') || t.startsWith(u'[')) return std::nullopt;
    const int eq = int(t.indexOf(u'='));
    if (eq <= 0) return std::nullopt;
    return QPair<QString, QString>{t.left(eq).trimmed(), unquoted(t.mid(eq + 1).trimmed())};
}

void IniFile::load() {
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly)) return;
    QByteArray bytes = file.readAll();
    // Some editors begin a UTF-8 file with a byte-order mark; a Linux editor writes UTF-8
    // without it. Such a file is read (and saved) as UTF-8, the mark kept as it was. Anything
    // else is Windows-1250, as the program writes it.
    bom_ = bytes.startsWith("\xEF\xBB\xBF");
    utf8_ = bom_ || isUtf8Settings(bytes);
    const QString text = utf8_ ? QString::fromUtf8(bom_ ? bytes.mid(3) : bytes)
                               : TextCodec::decode(bytes, CodePage::Windows1250);
    lines_ = text.split(u'\n');
    if (lines_.back().isEmpty()) lines_.removeLast();
    for (QString& line : lines_)
        if (line.endsWith(u'\r')) line.chop(1);
    Section* current = nullptr;
    for (const QString& line : std::as_const(lines_)) {
        if (const auto name = sectionOf(line)) {
            current = &sectionFor(*name);
            continue;
        }
        const auto entry = entryOf(line);
        if (current == nullptr || !entry) continue;
        bool known = false;
        for (Entry& e : current->entries) {
            if (sameName(e.key, entry->first)) {
                known = true;  // the first occurrence wins, as the Windows reader does
                break;
            }
        }
        if (!known) current->entries.append({entry->first, entry->second});
    }
}

const IniFile::Section* IniFile::findSection(const QString& name) const {
    for (const Section& s : sections_)
        if (sameName(s.name, name)) return &s;
    return nullptr;
}

IniFile::Section& IniFile::sectionFor(const QString& name) {
    for (Section& s : sections_)
        if (sameName(s.name, name)) return s;
    sections_.append({name, {}});
    return sections_.back();
}

const IniFile::Entry* IniFile::findEntry(const QString& section, const QString& key) const {
    const Section* s = findSection(section);
    if (s == nullptr) return nullptr;
    for (const Entry& e : s->entries)
        if (sameName(e.key, key)) return &e;
    return nullptr;
}

bool IniFile::hasKey(const QString& section, const QString& key) const {
    return findEntry(section, key) != nullptr;
}

QString IniFile::readString(const QString& section, const QString& key, const QString& def) const {
    const Entry* e = findEntry(section, key);
    return e != nullptr ? e->value : def;
}

int IniFile::readInteger(const QString& section, const QString& key, int def) const {
    bool ok = false;
    const int value = readString(section, key, QString()).toInt(&ok);
    return ok ? value : def;
}

bool IniFile::readBool(const QString& section, const QString& key, bool def) const {
    return readInteger(section, key, def ? 1 : 0) != 0;
}

Decimal IniFile::readDecimal(const QString& section, const QString& key, Decimal def) const {
    const auto value = Decimal::parse(readString(section, key, QString()));
    return value ? *value : def;
}

bool IniFile::canStore(const QString& section, const QString& key, const QString& value) {
    return storableSection(section) && storableKey(key) && storable(value);
}

bool IniFile::writeString(const QString& section, const QString& key, const QString& value) {
    if (!canStore(section, key, value)) return false;
    Section& s = sectionFor(section);
    for (Entry& e : s.entries) {
        if (sameName(e.key, key)) {
            e.key = key;  // the file takes the spelling written last
            e.value = value;
            return true;
        }
    }
    s.entries.append({key, value});
    return true;
}

void IniFile::writeInteger(const QString& section, const QString& key, int value) {
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString& section, const QString& key, bool value) {
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::writeDecimal(const QString& section, const QString& key, Decimal value) {
    writeString(section, key, value.toString(-1, u','));
}

// The file's own lines stay as they are: comments, blank lines, repeated keys and the order.
// A changed value replaces its key's first line, a new key ends its section, a new section
// ends the file, and the lines of an erased section or key go.
bool IniFile::save() const {
    QStringList out;
    QSet<QString> written;
    const Section* current = nullptr;
    bool skipping = false;
    QSet<QString> seen;
    const auto entryLine = [](const Entry& e) { return e.key + u'=' + quotedWhenNeeded(e.value); };
    // The keys of the section the file does not have yet, before its trailing blank lines.
    const auto addNewKeys = [&] {
        if (current == nullptr) return;
        int at = int(out.size());
        while (at > 0 && out[at - 1].trimmed().isEmpty()) --at;
        for (const Entry& e : current->entries)
            if (!written.contains(current->name.toLower() + u'\n' + e.key.toLower()))
                out.insert(at++, entryLine(e));
        for (const Entry& e : current->entries) written.insert(current->name.toLower() + u'\n' + e.key.toLower());
    };
    for (const QString& line : lines_) {
        if (const auto name = sectionOf(line)) {
            addNewKeys();
            current = findSection(*name);
            skipping = current == nullptr;
            if (!skipping) {
                seen.insert(current->name.toLower());
                out << line;
            }
            continue;
        }
        if (skipping) continue;
        const auto entry = entryOf(line);
        if (current == nullptr || !entry) {
            out << line;
            continue;
        }
        const QString id = current->name.toLower() + u'\n' + entry->first.toLower();
        if (written.contains(id)) {
            out << line;  // a repeated key: the reader ignores it, the file keeps it
            continue;
        }
        const Entry* e = findEntry(current->name, entry->first);
        if (e == nullptr) continue;
        written.insert(id);
        out << (e->key == entry->first && e->value == entry->second ? line : entryLine(*e));
    }
    addNewKeys();
    for (const Section& section : sections_) {
        if (seen.contains(section.name.toLower())) continue;
        if (!out.isEmpty() && !out.back().trimmed().isEmpty()) out << QString();
        out << u'[' + section.name + u']';
        for (const Entry& e : section.entries) out << entryLine(e);
        out << QString();
    }
    QString text;
    for (const QString& line : out) text += line + QStringLiteral("\r\n");
    return WriteFileWhole(path_, utf8_ ? (bom_ ? "\xEF\xBB\xBF" : QByteArray()) + text.toUtf8()
                                       : TextCodec::encode(text, CodePage::Windows1250))
        .isEmpty();
}

bool IniFile::saveSection(const QString& section) const {
    IniFile disk(path_);
    disk.eraseSection(section);
    if (const Section* s = findSection(section)) disk.sections_.append(*s);
    return disk.save();
}

void IniFile::eraseSection(const QString& section) {
    sections_.removeIf([&](const Section& s) { return sameName(s.name, section); });
}

QStringList IniFile::sections() const {
    QStringList names;
    for (const Section& s : sections_) names << s.name;
    return names;
}

QStringList IniFile::keys(const QString& section) const {
    QStringList names;
    if (const Section* s = findSection(section))
        for (const Entry& e : s->entries) names << e.key;
    return names;
}
