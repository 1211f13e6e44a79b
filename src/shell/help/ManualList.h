#pragma once

#include <QString>
#include <QStringList>

// The PDF manuals of the folder "Manuály PDF": the names of its *.pdf files without ".pdf",
// sorted. When the folder holds "seznam.txt" (the manuals of this version, one file name a
// line, in UTF-8 or Windows-1250) only the listed ones are shown and the others are deleted
// from the folder.
class ManualList {
public:
    static QString folder();  // <base>Manuály PDF
    // The download pages of free PDF viewers offered by the manuals window: VORKA.INI
    // [Internet] ProhlizecPDF (addresses separated by blanks), by default those of Okular,
    // Evince and Adobe Acrobat Reader.
    static QString viewerPages();
    static QStringList load(const QString& folder);
    // The path of the manual `name` as it lies in the folder ("*.pdf" or "*.PDF").
    static QString file(const QString& folder, const QString& name);
};
