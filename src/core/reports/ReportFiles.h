#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

class DialogService;

// The template files of reports: the user's in the PTS folder, the shipped ones in its
// subfolder "autor". A definition names its template by NAZEV_PTS; only a bare file name is
// accepted (no folder, no "..", no drive), so a stored name cannot reach outside the folders.
// Names are matched ignoring letter case.
class ReportFiles {
public:
    explicit ReportFiles(QString ptsDir) : dir_(std::move(ptsDir)) {}

    // The file name with ".PTS" appended when it does not end so; nothing for a name that is
    // not a bare file name.
    static std::optional<QString> fileName(const QString& nazevPts);

    const QString& dir() const { return dir_; }
    QString authorDir() const;
    // The existing file of that name in the folder (any letter case), else empty.
    static QString find(const QString& folder, const QString& fileName);

    // The user's template for a run: copied from "autor" when only the shipped one exists
    // (never over a file), reporting the copy. Empty (with the error shown) when the name is
    // refused or the template is in neither folder.
    QString userTemplate(const QString& nazevPts, DialogService& dialogs) const;
    // Writes the user's template atomically (never into "autor"); false with the error shown.
    bool save(const QString& nazevPts, const QByteArray& content, DialogService& dialogs) const;
    // "Smazat tuto uživatelskou tiskovou sestavu": deletes the user's copy. When "autor" has no
    // template of that name the user is asked first, since nothing would replace it.
    bool deleteUserCopy(const QString& nazevPts, DialogService& dialogs) const;

private:
    QString dir_;
};
