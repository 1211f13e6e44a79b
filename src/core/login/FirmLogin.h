#pragma once

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

class ConversionProgress;
class DialogService;
class TDM1;
class TSyI;
class TZamek;

// Makes a firm and an accounting year current (`login_firma`): the firm's master data into
// the current state and the report variables, its database for that year opened (created
// from firma.met when the file does not exist yet, upgraded when older), the edit locks and
// the key/value store bound to it, the firm profile and today's VAT rates. `SetCostCentre`
// then makes a cost centre current.
//
// Every failure that leaves no usable firm database is reported to the user and returns
// false; the firm that was open stays open, with its state and report variables unchanged.
class FirmLogin {
public:
    FirmLogin(TDM1& dm, DialogService& dialogs);

    void setLocks(TZamek* locks) { locks_ = locks; }
    void setKeyValueStore(TSyI* store) { store_ = store; }
    void setConversionProgress(ConversionProgress* progress) { progress_ = progress; }
    // Rebuilds the data-view catalogue for the current cost centre (the program catalogue
    // DataViews() unless replaced).
    void setCatalogueRebuild(std::function<void()> rebuild) {
        rebuildCatalogue_ = std::move(rebuild);
    }
    // The import of report definitions, filters and code lists run when ImpSestavy/UPDATE.NOW
    // exists; the mark is removed when the import reports success, so a failed one is tried
    // again at the next login.
    void setSystemTablesImport(std::function<bool()> import) {
        importSystemTables_ = std::move(import);
    }
    // The day whose VAT rates become current (today unless set, for tests).
    void setToday(QDate day) { today_ = day; }

    bool login_firma(const QString& firm, const QString& year);
    void SetCostCentre(const QString& centre);
    // The firm file the last login_firma refused as damaged (cut short, no database, the
    // system database in a firm's place); "" when it refused none.
    const QString& damagedFile() const { return damagedFile_; }

    // Data folder + firm + "-" + year + ".gdb".
    static QString firmDatabasePath(const QString& firm, const QString& year);
    // Whether the firm ID keeps its database file in the data folder (no path separators,
    // drive colons or "..").
    static bool isSafeFirmId(const QString& firm);
    // Account text of report variable 6: "1234 / 0100", with " SS:77" when SS is not empty.
    static QString accountText(const QString& account, const QString& bankCode, const QString& ss);
    // Where the user restores a damaged firm database from, and who may.
    static QString restoreHint();
    // What is wrong with the local firm database file, read without opening it (a file cut
    // short, no database at all), in words for the user; "" when nothing is seen.
    static QString damagedFileFault(const QString& path);

private:
    struct FirmRecord;
    std::optional<FirmRecord> readFirm(const QString& firm);
    void applyFirm(const QString& firm, const QString& year, const FirmRecord& record);
    bool isOpen(const QString& path) const;
    // The database exists (created when missing) and has the required version; the firm
    // that is open stays attached unless the upgrade is of its own file.
    bool prepareFirmDatabase(const QString& path);
    // Moves the data module to the database; on failure the previous one is reopened.
    bool switchTo(const QString& path);
    void reopen(const QString& previous);
    bool createFirmDatabase(const QString& path);
    bool bringStructureUpToDate(const QString& path);
    void runSystemTablesImport();
    void countCostCentres();
    void loadTodayRates();
    void closeFirmDatabase();
    void reconnectFirm(const QString& path);

    TDM1& dm_;
    DialogService& dialogs_;
    TZamek* locks_ = nullptr;
    TSyI* store_ = nullptr;
    ConversionProgress* progress_ = nullptr;
    std::function<void()> rebuildCatalogue_;
    std::function<bool()> importSystemTables_;
    QDate today_;
    QString damagedFile_;
};
