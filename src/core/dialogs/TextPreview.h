#pragma once

#include <QString>
#include <QStringList>

enum class PrintOrientation { Portrait = 0, Landscape = 1 };

// The rules of the text-report preview: its text, font choice, orientation and file loading.
class TextPreview {
public:
    static constexpr int kMinFontSize = 3;
    static constexpr int kDefaultFontSize = 8;
    static QString printTitle() { return QStringLiteral("Tisková sestava V-ORKA"); }
    static QString preferredFont() { return QStringLiteral("Lucida Console"); }
    // The sizes offered in the size list: 5 to 16.
    static QStringList fontSizes();

    const QString& text() const { return text_; }
    void setText(const QString& text) { text_ = text; }
    void setLines(const QStringList& lines) { text_ = lines.join(u'\n'); }
    void appendLines(const QStringList& lines);
    void clear() { text_.clear(); }

    // A typed or chosen size; at least kMinFontSize.
    void setFontSize(int size);
    int fontSize() const { return fontSize_; }
    PrintOrientation orientation() const { return orientation_; }
    void setOrientation(PrintOrientation orientation) { orientation_ = orientation; }

    // A name longer than two characters enclosed in double quotes loses them.
    static QString unquotedFileName(const QString& name);
    // An existing file replaces the text (UTF-8, or Windows-1250 when it is no valid UTF-8);
    // false, text unchanged, when the file cannot be read.
    bool loadFile(const QString& name);

private:
    QString text_;
    int fontSize_ = kDefaultFontSize;
    PrintOrientation orientation_ = PrintOrientation::Landscape;
};
