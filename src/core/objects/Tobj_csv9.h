#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class DialogService;

namespace db {
class Query;
}

// A CSV file of business records held in memory (Windows-1250, CR LF lines, ";" between
// fields). Line 0 is the header "_CSV9_ID_MASTER;_CSV9_ID;<columns>"; each record line starts
// with its master's identifier (empty for a master row) and its own identifier (a GUID prefix
// followed by a running number), so a master file and a detail file travel linked.
// Line breaks inside values are written as "&#13;" and "&#10;"; a double quote is doubled and
// a value holding ";" is enclosed in double quotes.
class Tobj_csv9 {
public:
    explicit Tobj_csv9(DialogService& dialogs);

    bool writeIdentifiers = true;

    // --- Writing ---
    void WriteHeader(const db::Query& query);
    // Appends the line of the query's current row; `id` receives the record's identifier.
    void AddRecord(const db::Query& query, const QString& masterId, QString& id);
    static QString HeaderLine(const db::Query& query);
    QString RecordLine(const db::Query& query, const QString& masterId, QString& id);
    bool SaveToFile(const QString& fileName) const;
    // Characters written so far (the header and each record line with its line end).
    qint64 byteCount() const { return byteCount_; }
    int recordCount() const { return int(lines_.size()) - 1; }

    // --- Quoting ---
    static QString QuoteValue(const QString& value);
    // All fields of a line, by the rules of ExtractField, in one pass.
    static QStringList SplitFields(const QString& line, QChar delimiter = u';', QChar quote = u'"');
    static QString ExtractField(const QString& line, int n, QChar delimiter = u';',
                                QChar quote = u'"');

    // --- Reading ---
    // False after a message: a missing file is named with the folder it was looked for in.
    bool LoadFromFile(const QString& fileName);
    static QString notFoundText(const QString& fileName);
    void SelectDetail(const QString& masterId);
    const QStringList& selectedLines() const { return selected_; }
    // The numbers of the lines whose field 1 is the master's identifier, in file order
    // (the lines are indexed by master at the first call).
    const QList<int>& DetailLines(const QString& masterId);
    void AppendFromOther(const Tobj_csv9& other);
    QString GetLine(int n);
    int lineCount() const { return int(lines_.size()); }
    const QStringList& lines() const { return lines_; }
    int FieldCount() const;
    QString FieldName(int n) const;
    QString FieldValue(int n) const;
    int FieldIndex(const QString& name) const;
    QString FieldValueByName(const QString& name) const;
    QString GetID() const;
    const QString& identifierPrefix() const { return prefix_; }

private:
    DialogService& dialogs_;
    QStringList lines_;
    QStringList selected_;
    QStringList headerFields_;
    QString prefix_;
    QString current_;
    QStringList currentFields_;
    QHash<QString, QList<int>> byMaster_;
    bool indexed_ = false;
    qint64 byteCount_ = 0;
    int runningNumber_ = 1;
};
