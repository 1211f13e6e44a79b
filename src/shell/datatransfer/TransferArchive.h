#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <QPair>
#include <QVector>

#include <functional>
#include <optional>

class BatchMove;
class DialogService;

// The import side of the data-transfer wizard: a branch's prenos.zip (system.gdb, firma.gdb
// and parametry.txt) taken into the program folder's "Import" and merged table by table into
// the current firm database with the merge mode the user chose per table.
//
// Only the archive's own cost centre and period are taken (line 5 of parametry.txt, and the
// dates of lines 6 and 7), so a branch's stale copies of other centres never overwrite this
// office's rows; the centre and dates are bound. Documents go month by month from the first
// date's month to the last date's, across years, each with its lines (both or neither); a
// table's summary line says OK only when every row arrived.
class TransferArchive {
public:
    struct Parameters {
        QStringList lines;  // the whole file, shown to the user
        QString centre;
        QDate first;
        QDate last;
    };
    // Merge modes: 0 add new rows only, 1 and 2 add and replace, 3 first delete the centre's
    // rows (of the period where the table has dates), then as 2.
    struct Choice {
        bool cenik = true;
        int cenikMode = 2;
        bool adresar = true;
        int adresarMode = 2;
        bool malUzaver = true;
        int malUzaverMode = 2;
        bool pokladna = false;
        int pokladnaMode = 2;
        bool doklady = true;
        int dokladyMode = 2;
        bool pohyby = true;
        int pohybyMode = 2;
    };

    TransferArchive(QString importFolder, DialogService& dialogs);

    // The text of parametry.txt: at least seven lines, the value after the first "=" of
    // lines 5 to 7 the centre and two dates d.M.yyyy, the first not after the last.
    static std::optional<Parameters> readParameters(const QString& text, QString* error);

    // "Pokračovat..." of the archive page: the file copied into the import folder and its
    // three files extracted (nothing else, nothing outside the folder); parametry.txt read;
    // the carried firm database's version checked: one of version 91 or later is upgraded to
    // the program's (older ones have no upgrade scripts), a newer one is of a newer program.
    // False after the message.
    bool take(const QString& archive);
    const Parameters& parameters() const { return params_; }
    QString firmDatabase() const;

    // "Provést importy  !!!": the chosen tables through the mover (targeting the current
    // firm database); the summary lines, ending in "Importy dat z jiného PC jsou hotovy."
    // only when every chosen step was done. The caller logs the firm in again afterwards.
    QStringList merge(BatchMove& mover, const Choice& choice);
    // Run by merge() after documents or cash documents of the centre arrived, in its own unit
    // of work: what the centre's documents take from the rest of the data (their paid state
    // from the payments naming them). The documents module sets it at start; it lives above.
    std::function<void(const QString& centre)> documentsArrived;

    // The months whose documents are taken: (first day, last day) from the first date's
    // month to the last date's.
    static QVector<QPair<QDate, QDate>> months(const QDate& first, const QDate& last);

private:
    QString folder_;
    DialogService& dialogs_;
    Parameters params_;
};
