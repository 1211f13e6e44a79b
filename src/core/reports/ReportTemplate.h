#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <stdexcept>

// A report template of our own: UTF-8 text whose first line is "VORKA-SESTAVA 1", then parts
// each opened by a line "[name]": "stranka" (page setup as key=value lines), "css" (the
// style sheet of every band) and the HTML bands with Mustache tags: zahlavi_stranky,
// zahlavi_sestavy, zaznam (per master row), detail (per detail row), pata_zaznamu,
// pata_sestavy, pata_stranky.
class ReportTemplate {
public:
    class Error : public std::runtime_error {
    public:
        explicit Error(const QString& message)
            : std::runtime_error(message.toStdString()), message_(message) {}
        const QString& message() const { return message_; }

    private:
        QString message_;
    };

    static QString header() { return QStringLiteral("VORKA-SESTAVA 1"); }
    static QStringList bandNames();

    // Throws Error for a file of another format (an old binary template among them).
    static ReportTemplate parse(const QByteArray& bytes, const QString& name);
    QByteArray serialise() const;

    QString part(const QString& name) const { return parts_.value(name); }
    void setPart(const QString& name, const QString& text) { parts_[name] = text; }

    // Page setup: paper "A4"/"A5"/"Letter", landscape, margins in millimetres.
    QString paper() const;
    bool landscape() const;
    // "orientace=podle sloupcu": portrait while the list's columns fit its width, else landscape.
    bool landscapeWhenWide() const;
    // Whether a page of `contentWidthMm` of content is printed in landscape.
    bool landscapeFor(double contentWidthMm) const;
    // The width of the paper held upright, in millimetres.
    double paperWidthMm() const;
    double margin(const QString& side) const;  // "levy", "pravy", "horni", "dolni"

private:
    QString setting(const QString& key) const;
    QMap<QString, QString> parts_;
};
