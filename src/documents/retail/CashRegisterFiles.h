#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace db {
class Database;
class Transaction;
}  // namespace db

// The [Maloobchod] settings a print of the cash register uses.
struct CashRegisterSettings {
    QString itemTemplate;                       // specline2
    QString port;                               // port_tiskarna
    QString printerCodePage;                    // kodovani_tiskarna: WIN1250, LAT2, KAM, OFF
    QString formCodePage;                       // kodovani_for: LAT2, otherwise Windows-1250
    QString formFile;                           // filename_for (receipts)
    static CashRegisterSettings fromProgram();  // Malo_params
};

// Writes receipts of retail sales and reports of daily closings: fills the form, keeps two
// Windows-1250 copies (the latest in the dump folder, one per print in the program's
// "Data/MAL doklady/") and sends the text to the printer port in the printer's code page.
// Reads only; a missing form or a port that cannot be written throws std::runtime_error
// (copies already saved stay).
class CashRegisterFiles {
public:
    using Clock = std::function<QDateTime()>;

    CashRegisterFiles(db::Database& firm, db::Transaction& tx, QString centre, QString dumpDir,
                      QString exeDir);

    // The receipt of one document of the cost centre. Always false, as callers expect.
    bool ZapisPokladniUctenku(const QString& kind, const QString& number,
                              const CashRegisterSettings& settings);
    // The report of one closing of the cost centre's warehouse; `opening` is the opening cash
    // state as text.
    bool ZapisUzaverkuMAL(const QString& number, const QString& warehouse, const QString& opening,
                          const QString& formFile, const CashRegisterSettings& settings);

    void setClock(Clock clock) { clock_ = std::move(clock); }

    // The folder of the per-print copies, made when missing.
    static QString copyFolder(const QString& exeDir);
    static QStringList loadForm(const QString& path, const QString& formCodePage);
    static QList<QByteArray> toPrinter(const QStringList& lines, const QString& printerCodePage);

private:
    void saveCopies(const QString& baseName, const QStringList& lines) const;
    void print(const QString& baseName, const QStringList& lines,
               const CashRegisterSettings& settings) const;

    db::Database& firm_;
    db::Transaction& tx_;
    QString centre_;
    QString dumpDir_;
    QString exeDir_;
    Clock clock_;
};
