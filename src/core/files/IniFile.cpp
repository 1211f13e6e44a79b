#include "core/files/IniFile.h"

#include <QFile>
#include <QSaveFile>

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

}  // namespace

IniFile::IniFile(QString path) : path_(std::move(path)) { load(); }

void IniFile::load() {
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly)) return;
    // Always Windows-1250: guessing UTF-8 would misread Czech letters whose bytes happen to
    // form valid UTF-8, and the next save would make the damage permanent.
    const QString text = TextCodec::decode(file.readAll(), CodePage::Windows1250);
    Section* current = nullptr;
    for (QString line : text.split(u'\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u';')) continue;
        if (line.startsWith(u'[')) {
            const int end = line.indexOf(u']');
            if (end < 0) continue;
            current = &sectionFor(line.mid(1, end - 1).trimmed());
            continue;
        }
        const int eq = line.indexOf(u'=');
        if (current == nullptr || eq <= 0) continue;
        const QString key = line.left(eq).trimmed();
        const QString value = unquoted(line.mid(eq + 1).trimmed());
        bool known = false;
        for (Entry& e : current->entries) {
            if (sameName(e.key, key)) {
                known = true;  // the first occurrence wins, as the Windows reader does
                break;
            }
        }
        if (!known) current->entries.append({key, value});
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

bool IniFile::save() const {
    QString text;
    for (const Section& s : sections_) {
        text += u'[' + s.name + QStringLiteral("]\r\n");
        for (const Entry& e : s.entries)
            text += e.key + u'=' + quotedWhenNeeded(e.value) + QStringLiteral("\r\n");
        text += QStringLiteral("\r\n");
    }
    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write(TextCodec::encode(text, CodePage::Windows1250));
    return file.commit();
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
