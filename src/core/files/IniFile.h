#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

#include "platform/decimal/Decimal.h"

// A small INI file in the Windows-1250 code page, as the program's settings files are kept,
// or in UTF-8 when the file begins with UTF-8's byte-order mark or, without it, holds non-ASCII
// bytes that are all valid UTF-8 of Windows-1250 characters (a file written by a Linux
// editor); a file is saved in the form it was read. Saving keeps every line of the file that the program does not change
// (comments, blank lines, repeated keys, the order).
// Section and key names compare without regard to case. A missing or unreadable file reads
// as empty, so every value falls back to its default. Values are trimmed on reading; a value
// in double quotes keeps its inner blanks (the writer quotes values with outer blanks).
class IniFile {
public:
    explicit IniFile(QString path);

    const QString& path() const { return path_; }

    bool hasKey(const QString& section, const QString& key) const;
    QString readString(const QString& section, const QString& key, const QString& def) const;
    // A value that is not a whole number gives the default.
    int readInteger(const QString& section, const QString& key, int def) const;
    // Stored as 1 and 0; any other whole number but 0 reads as true.
    bool readBool(const QString& section, const QString& key, bool def) const;
    // Decimal comma (a dot is accepted too); a value that is not a number gives the default.
    Decimal readDecimal(const QString& section, const QString& key, Decimal def) const;

    // False, and nothing changes, for a text the file could not give back exactly: a line
    // break anywhere, a character Windows-1250 lacks, a key that is empty, has outer blanks,
    // holds "=" or starts with ";" or "[", a section name with "]" or outer blanks.
    bool writeString(const QString& section, const QString& key, const QString& value);
    // Whether writeString would keep the text (the same rule, without a file).
    static bool canStore(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int value);
    void writeBool(const QString& section, const QString& key, bool value);
    void writeDecimal(const QString& section, const QString& key, Decimal value);

    // Writes the file (through a temporary name) in its code page; false when it cannot be
    // written.
    bool save() const;
    // Rewrites only this section in the file on disk, keeping every other section as the
    // file holds it now (another window or program may have written them meanwhile).
    bool saveSection(const QString& section) const;
    void eraseSection(const QString& section);

    QStringList sections() const;
    QStringList keys(const QString& section) const;

private:
    struct Entry {
        QString key;
        QString value;
    };
    struct Section {
        QString name;
        QList<Entry> entries;
    };

    void load();
    static std::optional<QString> sectionOf(const QString& line);
    static std::optional<QPair<QString, QString>> entryOf(const QString& line);
    const Section* findSection(const QString& name) const;
    Section& sectionFor(const QString& name);
    const Entry* findEntry(const QString& section, const QString& key) const;

    QString path_;
    QList<Section> sections_;
    QStringList lines_;  // the file's lines as loaded
    bool utf8_ = false;
    bool bom_ = false;  // a UTF-8 file that began with the byte-order mark
};
