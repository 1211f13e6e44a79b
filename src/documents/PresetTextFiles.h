#pragma once

#include <QString>

#include <optional>

// The preset texts of a document kind kept as files in the firm's year folder: kind +
// centre + "-A.TXT" (before the lines) or "-B.TXT" (after them) for one cost centre, kind +
// "-A.TXT" / "-B.TXT" for all. Texts are stored in Windows-1250. A name is formed from the
// kind and the centre only when both are plain names, so a file never lands outside the
// folder.
class PresetTextFiles {
public:
    enum Position { Before, After };  // "A", "B"

    PresetTextFiles(const QString& folder, const QString& kind, const QString& centre);

    // The file's path; empty when the kind or centre cannot form a plain file name.
    QString path(Position position, bool perCentre) const;
    // The centre's text, else the common one; nothing when neither file exists.
    std::optional<QString> load(Position position) const;
    // Writes the text, creating the folder; an error text when it could not.
    QString save(Position position, bool perCentre, const QString& text) const;
    // Deletes the centre's file when there is one.
    void removeCentre(Position position) const;

private:
    QString folder_;
    QString kind_;
    QString centre_;
};
