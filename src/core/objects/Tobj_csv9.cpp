#include "core/objects/Tobj_csv9.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUuid>

#include <algorithm>

#include "core/files/FilesUtils.h"
#include "core/objects/Tobj_0.h"
#include "platform/db/Query.h"
#include "platform/dialogs/DialogService.h"
#include "platform/textcodec/TextCodec.h"

namespace {

const QChar kDelimiter = u';';
const QChar kQuote = u'"';
constexpr int kMemoryPerFileByte = 8;

// Keeps each record on one physical line; FieldValue undoes this through restoreBreaks.
QString escapeBreaks(QString value) {
    return value.replace(u'\r', QStringLiteral("&#13;")).replace(u'\n', QStringLiteral("&#10;"));
}

QString restoreBreaks(QString value) {
    return value.replace(QStringLiteral("&#13;"), QStringLiteral("\r"))
        .replace(QStringLiteral("&#10;"), QStringLiteral("\n"));
}

// Unlike SplitFields, an unquoted space also separates names, and only a delimiter keeps an empty
// name, so `_CSV9_ID_MASTER;_CSV9_ID;"NAZEV"` gives three names without quotes.
QStringList splitHeader(const QString& line) {
    QStringList names;
    QString name;
    bool inside = false;
    for (const QChar c : line) {
        if (c == kQuote) {
            inside = !inside;
        } else if (!inside && (c == kDelimiter || c == u' ')) {
            if (!name.isEmpty() || c == kDelimiter) names << name;
            name.clear();
        } else {
            name += c;
        }
    }
    names << name;
    return names;
}

}  // namespace

Tobj_csv9::Tobj_csv9(DialogService& dialogs)
    : dialogs_(dialogs), prefix_(QUuid::createUuid().toString(QUuid::WithBraces).toUpper()) {}

// Only a value holding the delimiter is enclosed, so a"b becomes a""b and a;b becomes "a;b";
// SplitFields reads both back.
QString Tobj_csv9::QuoteValue(const QString& value) {
    QString out = value;
    out.replace(kQuote, QStringLiteral("\"\""));
    if (out.contains(kDelimiter)) out = kQuote + out + kQuote;
    return out;
}

QStringList Tobj_csv9::SplitFields(const QString& line, QChar delimiter, QChar quote) {
    // A doubled quote is one quote character; a single one opens or closes a quoted part.
    QStringList fields;
    QString field;
    bool inside = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        // The pair test comes before the toggle, so `";"""` reads back as `;"`.
        if (c == quote && i + 1 < line.size() && line[i + 1] == quote) {
            field += quote;
            ++i;
        } else if (c == quote) {
            inside = !inside;
        } else if (c == delimiter && !inside) {
            fields << field;
            field.clear();
        } else {
            field += c;
        }
    }
    // The last field is always added, so an empty line yields one empty field.
    fields << field;
    return fields;
}

QString Tobj_csv9::ExtractField(const QString& line, int n, QChar delimiter, QChar quote) {
    // `n` counts from 1; a number outside the line gives an empty string.
    return SplitFields(line, delimiter, quote).value(n - 1);
}

QString Tobj_csv9::HeaderLine(const db::Query& query) {
    QStringList parts{QStringLiteral("_CSV9_ID_MASTER"), QStringLiteral("_CSV9_ID")};
    for (int i = 0; i < query.fieldCount(); ++i) parts << QuoteValue(query.field(i).name);
    return parts.join(kDelimiter);
}

QString Tobj_csv9::RecordLine(const db::Query& query, const QString& masterId, QString& id) {
    // The running number advances only in AddRecord, so calling RecordLine alone twice gives the
    // same identifier. With writeIdentifiers off, `id` is emptied.
    id = writeIdentifiers ? prefix_ + QString::number(runningNumber_) : QString();
    QStringList parts{masterId, id};
    for (int i = 0; i < query.fieldCount(); ++i)
        parts << QuoteValue(escapeBreaks(Tobj_0::FieldText(query.value(i))));
    return parts.join(kDelimiter);
}

void Tobj_csv9::WriteHeader(const db::Query& query) {
    lines_.clear();
    indexed_ = false;
    lines_ << HeaderLine(query);
    runningNumber_ = 1;
    // The +2 counts the CR LF that SaveToFile ends every line with.
    byteCount_ = lines_.first().size() + 2;
}

void Tobj_csv9::AddRecord(const db::Query& query, const QString& masterId, QString& id) {
    lines_ << RecordLine(query, masterId, id);
    indexed_ = false;
    ++runningNumber_;
    byteCount_ += lines_.last().size() + 2;
}

bool Tobj_csv9::SaveToFile(const QString& fileName) const {
    // QSaveFile replaces the target only at commit, so a failed write leaves any earlier file as
    // it was.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return false;
    QString text;
    for (const QString& line : lines_) text += line + QStringLiteral("\r\n");
    file.write(TextCodec::encode(text, CodePage::Windows1250));
    return file.commit();
}

QString Tobj_csv9::notFoundText(const QString& fileName) {
    const QFileInfo info(fileName);
    return QStringLiteral("Soubor %1 nebyl nalezen ve složce %2")
        .arg(info.fileName(), QDir::toNativeSeparators(info.absolutePath()));
}

bool Tobj_csv9::LoadFromFile(const QString& fileName) {
    // Everything is cleared first, so a load that fails leaves an empty object.
    lines_.clear();
    selected_.clear();
    headerFields_.clear();
    indexed_ = false;
    QFile file(fileName);
    if (!file.exists() || !file.open(QIODevice::ReadOnly)) {
        dialogs_.showMessage(notFoundText(fileName));
        return false;
    }
    // Any size is read that fits the memory: the text, its decoded copy and its lines take
    // some eight times the file.
    QString error;
    const std::optional<QByteArray> bytes =
        ReadFileLimited(fileName, error, std::min(file.size(), MemoryFitLimit(kMemoryPerFileByte)));
    if (!bytes) {
        dialogs_.showMessage(error);
        return false;
    }
    QString text = TextCodec::decode(*bytes, CodePage::Windows1250);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines_ = text.split(u'\n');
    // The CR LF written after the last line leaves an empty final piece, which is dropped here.
    if (!lines_.isEmpty() && lines_.last().isEmpty()) lines_.removeLast();
    // A file holding only the header, or nothing, is rejected.
    if (lines_.size() <= 1) {
        dialogs_.showMessage(
            QStringLiteral("Soubor %1 neobsahuje žádná upotřebitelná data").arg(fileName));
        return false;
    }
    headerFields_ = splitHeader(lines_.first());
    return true;
}

void Tobj_csv9::SelectDetail(const QString& masterId) {
    if (lines_.size() < 2) {
        dialogs_.showMessage(QStringLiteral("Soubor CSV nebyl dosud načten :("));
        return;
    }
    // The header goes first, so the selection reads like a file of its own.
    selected_ = QStringList{lines_.first()};
    for (const int n : DetailLines(masterId)) selected_ << lines_[n];
}

const QList<int>& Tobj_csv9::DetailLines(const QString& masterId) {
    // One walk over the file, on the first call, instead of one per master.
    if (!indexed_) {
        byMaster_.clear();
        for (int i = 1; i < lines_.size(); ++i) {
            const QString& line = lines_[i];
            const qsizetype cut = line.indexOf(kDelimiter);
            // When the text before the first delimiter holds no quote, it is field 1 as it stands;
            // only then is the full split skipped. Master rows have an empty field 1, so
            // DetailLines("") lists them.
            const QString id = cut >= 0 && !line.left(cut).contains(kQuote) ? line.left(cut)
                                                                            : ExtractField(line, 1);
            byMaster_[id] << i;
        }
        indexed_ = true;
    }
    // Unknown masters get this shared empty list. A returned reference stays valid only until the
    // index is rebuilt.
    static const QList<int> none;
    const auto it = byMaster_.constFind(masterId);
    return it == byMaster_.constEnd() ? none : *it;
}

void Tobj_csv9::AppendFromOther(const Tobj_csv9& other) {
    if (lines_.isEmpty()) {
        lines_ = other.lines_;
        headerFields_ = other.headerFields_;
        indexed_ = false;
        return;
    }
    if (other.lines_.isEmpty()) return;
    // Headers must match as text, column order included.
    if (lines_.first() != other.lines_.first()) {
        dialogs_.showMessage(QStringLiteral(
            "Nelze připojit soubory CSV - nemají stejné hlavičky\rTobj_csv9.AppendFromOther"));
        return;
    }
    // The other file's header is skipped and only its records are appended.
    lines_ += other.lines_.mid(1);
    indexed_ = false;
}

QString Tobj_csv9::GetLine(int n) {
    // An out-of-range number gives an empty line. The parsed fields are kept for FieldValue and
    // GetID.
    current_ = lines_.value(n);
    currentFields_ = SplitFields(current_);
    return current_;
}

// The two identifier columns are not counted, so field 0 is header entry 2.
int Tobj_csv9::FieldCount() const { return std::max(0, int(headerFields_.size()) - 2); }

QString Tobj_csv9::FieldName(int n) const { return headerFields_.value(n + 2); }

QString Tobj_csv9::FieldValue(int n) const { return restoreBreaks(currentFields_.value(n + 2)); }

int Tobj_csv9::FieldIndex(const QString& name) const {
    if (headerFields_.size() < 3) return -1;
    // The search runs from the end, so with a repeated name the last column wins.
    for (int i = int(headerFields_.size()) - 1; i >= 2; --i)
        if (headerFields_[i] == name) return i - 2;
    return -1;
}

QString Tobj_csv9::FieldValueByName(const QString& name) const {
    const int index = FieldIndex(name);
    return index < 0 ? QString() : FieldValue(index);
}

// Entry 1 of the current line is the record's own identifier, not its master's.
QString Tobj_csv9::GetID() const { return currentFields_.value(1); }
