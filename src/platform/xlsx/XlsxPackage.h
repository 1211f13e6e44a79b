#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVector>

#include <pugixml.hpp>

struct zip;

// The zip package of an .xlsx workbook opened for reading: its parts by name, parsed as XML,
// and where the workbook keeps its sheets, shared strings and styles. A part larger than
// the cap is refused, so a crafted file cannot exhaust the memory. Faults throw
// std::runtime_error naming the file.
class XlsxPackage {
public:
    static constexpr qint64 kMaxPartBytes = qint64(1) << 30;

    explicit XlsxPackage(const QString& path);
    ~XlsxPackage();
    XlsxPackage(const XlsxPackage&) = delete;
    XlsxPackage& operator=(const XlsxPackage&) = delete;

    const QString& path() const { return path_; }
    zip* archive() const { return za_; }
    bool has(const QString& name) const;
    // The part's bytes; empty when it is missing and `required` is false.
    QByteArray part(const QString& name, bool required) const;
    // The part parsed into `doc` (left empty when missing and not required); `options` are
    // pugixml's parse options.
    void parse(const QString& name, pugi::xml_document& doc, bool required,
               unsigned options = pugi::parse_default | pugi::parse_ws_pcdata_single) const;

    struct SheetPart {
        QString name;
        QString part;  // empty when the workbook names no part for it
    };
    struct Layout {
        QString workbookPart;
        QString workbookRels;
        QString sharedStringsPart;
        QString stylesPart;
        QVector<SheetPart> sheets;  // in workbook order
    };
    Layout layout() const;

    [[noreturn]] static void fail(const QString& path, const QString& why);
    [[noreturn]] void fail(const QString& why) const { fail(path_, why); }
    // The element or attribute name without its namespace prefix.
    static QString localName(const char* name);
    // The first child element of that local name.
    static pugi::xml_node child(pugi::xml_node node, const char* local);
    // A relationship target ("../x.xml", "/xl/x.xml") relative to the part's folder.
    static QString resolve(const QString& folder, const QString& target);
    // A character XML 1.0 does not allow in a document: a control character other than tab,
    // line feed and carriage return, U+FFFE, U+FFFF.
    static bool forbiddenInXml(QChar c);
    // A cell's text as the sheet keeps it: the characters XML 1.0 forbids as the sheet's own
    // escape ("_x0001_", "_xFFFE_"), and a text that reads like one ("_x0041_") with its
    // underscore escaped ("_x005F_x0041_"), so it reads back as it was written.
    static QString escapedText(const QString& text);
    // The text of a cell's escaped form.
    static QString unescapedText(const QString& text);

private:
    QString path_;
    zip* za_ = nullptr;
};
