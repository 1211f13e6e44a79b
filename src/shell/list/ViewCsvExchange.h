#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class ListWindowLogic;

// The CSV exchange of any list ("CSV" and "Import databáze" of its database functions): the
// marked rows, or all rows of the list, go to "<CODE>.CSV" with ";" between quoted values;
// a view with detail rows (a document's lines) writes the detail rows of those rows to
// "<CODE>-DETAIL.CSV". The import replaces the view's rows by the files' rows.
class ViewCsvExchange {
public:
    explicit ViewCsvExchange(ListWindowLogic& list) : list_(list) {}

    // Writes the files into the folder (made when missing); the files written. Throws
    // db::Error or std::runtime_error when a file or a row cannot be written or read.
    QStringList exportRows(const QList<int>& markedRows, const QString& folder);
    // The supervisor's import from the folder: nothing is deleted unless the view's file is
    // there; a list with rows is first emptied behind the confirmation code (the wipe).
    // True when the master file was imported.
    bool importRows(const QString& folder);

    static QString fileName(const QString& folder, const QString& code, bool detail);

private:
    ListWindowLogic& list_;
};
