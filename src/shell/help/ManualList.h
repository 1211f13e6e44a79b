#pragma once

#include <QString>
#include <QStringList>

// The PDF manuals of the folder "Manuály PDF": the names of its *.pdf files without ".pdf",
// sorted. When the folder holds "seznam.txt" (the manuals of this version, one file name a
// line) only the listed ones are shown and the others are deleted from the folder.
class ManualList {
public:
    static QString folder();  // <base>Manuály PDF
    static QStringList load(const QString& folder);
};
