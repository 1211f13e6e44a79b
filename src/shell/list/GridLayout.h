#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class IniFile;

// A grid's column layout as the user's profile keeps it, one section per grid:
// Pocet, then F<n>N (field), F<n>W (width; negative = not shown), F<n>A (alignment 0 left,
// 1 right, 2 centre), F<n>D (display name).
struct GridLayout {
    struct Column {
        QString field;
        int width = 0;
        int alignment = 0;
        friend bool operator==(const Column&, const Column&) = default;
    };
    QList<Column> columns;

    // The shown entries of the section (a missing Pocet counts as 20).
    static GridLayout LoadGridLayout(const IniFile& ini, const QString& section);
    // Writes every column and Pocet (the caller saves the file).
    void SaveGridLayout(IniFile& ini, const QString& section) const;
    // The field names of the section's shown entries joined by ",".
    static QString GridLayoutFields(const IniFile& ini, const QString& section);
    QStringList fields() const;
    bool isEmpty() const { return columns.isEmpty(); }
    // The catalogue's default layout "count;FIELD/width;FIELD/width;...".
    static GridLayout fromDefault(const QString& text);
};
