#pragma once

#include <QList>
#include <QString>

#include <functional>

#include "documents/DocumentCopy.h"
#include "documents/DocumentKinds.h"
#include "documents/DocumentRowColour.h"
#include "platform/db/Value.h"

class ListWindowLogic;
class Tobj_dph;

// The rules of a document kind's list without the window: the kind of the view, the one
// fill of missing years, row colours, control sums, the copy of a document and the change
// of one column of the current document.
class DocumentListLogic {
public:
    DocumentListLogic(ListWindowLogic& list, Tobj_dph& rates);

    // The view's kind (VFA, PRO ...); empty for the view of all documents.
    QString kind() const;
    const DocumentKind* documentKind() const { return FindDocumentKind(kind()); }

    // Fills a missing ROK from the tax date once per firm database ("doklady_rok_ok").
    void fillYearsOnce();

    RowTextColour rowColour(int row) const;

    // "Kontrolní součty ..." over the rows (the current one when none is marked).
    QString controlSums(const QList<int>& rows) const;

    // The next number of the kind's series in the year.
    QString nextNumber(int year) const;
    // A copy posted under `first` or, when another workstation holds it, the next free
    // number of the series (as a new document is numbered); the number posted.
    QString insertUnderNextNumber(int year, const std::function<void(const QString&)>& insert,
                                  const QString& first) const;
    // The source's header and lines into a copied document, and the copy made fresh (see
    // DocumentCopy).
    void copyDocument(const QString& from, const QString& to);
    void afterCopy(const QString& number, const DocumentCopy::Fresh& fresh);
    // After "Import databáze" wrote the view's rows from a file: the kind's documents of the
    // centre are paid by what the payments naming them give, not by the file's columns (a
    // cash or retail sale keeps what the till set).
    void afterRowsImported();

    // Sets one column of the document on the row (the column checked against the table,
    // the value bound), commits retaining and reads the row again. False when the row is
    // gone.
    bool ZmenitPole(int row, const QString& column, const db::Value& value);

private:
    DocumentCopy copier() const;

    ListWindowLogic& list_;
    Tobj_dph& rates_;
};
