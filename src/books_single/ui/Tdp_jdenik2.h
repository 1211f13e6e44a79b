#pragma once

#include <QStringList>

#include <functional>
#include <optional>

#include "books_single/JournalFunctions.h"
#include "books_single/JournalReports.h"
#include "core/reports/ReportRun.h"
#include "books_single/JournalRowRules.h"
#include "shell/masterdata/ui/TDataPohledSeznam.h"

class THodnoty_JDENIK;
class Tzaz_jdenik;

// "Deník": the single-entry journal JDENIK. New and edited rows go through the record window
// Tzaz_jdenik with the presets of THodnoty_JDENIK; a delete takes the payment state of the
// row's document with it; the function menu runs the checks, the bulk changes, the payment
// update and the partial-payment file (JournalFunctions, SingleEntryPayments).
class Tdp_jdenik2 : public TDataPohledSeznam {
    Q_OBJECT
public:
    Tdp_jdenik2(ListWindowEnv env, const Tdatapohled& view, QWidget* parent = nullptr);

    Tzaz_jdenik* record() const { return record_; }
    THodnoty_JDENIK* presets() const { return presets_; }
    JournalRowRules::Env rulesEnv();

    void bt_dalsiClick() override;
    void bt_opravaClick() override;
    void bt_zrusitClick() override;
    QString Zvolit_ID_pro_kopii_automat() override;
    void After_kopie_zmeny(const QString& newId) override;

    void Aktualizaceuhrad1Click();
    void KontrolaDokladu1Click();
    void KontrolaRadku1Click();
    void KontrolaPP1Click();
    void OpravitNazvy1Click();
    void CislaRadku1Click();
    void HromadneZmeny1Click();
    void Prednastavene1Click();
    void VytvoritJKonto1Click();
    void CastecneUhrady1Click();
    // The prints: turnovers of the row's movement type and entry type, of all entry types,
    // the sums of the year's columns, the financial closing, and the print button's cash
    // voucher of the current row.
    void TiskObratuPohybu1Click();
    void TiskObratuKonta1Click();
    void TiskObratuKont1Click();
    void TiskSumaci1Click();
    void FinancniUzaverka1Click();
    void bt_TiskClick() override;
    // Runs the definitions of the print's code (one directly, several through a choice) over
    // the print's rows with its variables. False when nothing ran.
    bool runPrint(const JournalReports::Print& print, bool reports);

    // What the functions ask and show; tests answer them.
    std::function<QStringList()> askSeries;
    std::function<std::optional<JournalFunctions::BulkChange>()> askBulkChange;
    std::function<std::optional<QString>()> askTolerance;
    std::function<QString(const QString& proposal)> askSaveFile;
    std::function<void(const QStringList& lines)> showLines;
    // The period of a print ("ßVOBD1"/"ßVOBD2" of the parameter dialog); nothing for cancel.
    std::function<std::optional<std::pair<QDate, QDate>>()> askPeriod;
    // Which of several definitions runs; nothing for cancel.
    std::function<std::optional<int>(const QStringList& titles)> askDefinition;
    std::function<void(const PreparedReport& report)> showReport;

private:
    QList<qint64> listKeys();
    int rowOfKey(qint64 aic);
    qint64 currentKey();
    int year() const;

    Tzaz_jdenik* record_;
    THodnoty_JDENIK* presets_;
};
