#pragma once

#include <QStringList>

#include <functional>
#include <optional>

#include "books_single/JournalFunctions.h"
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

    // What the functions ask and show; tests answer them.
    std::function<QStringList()> askSeries;
    std::function<std::optional<JournalFunctions::BulkChange>()> askBulkChange;
    std::function<std::optional<QString>()> askTolerance;
    std::function<QString(const QString& proposal)> askSaveFile;
    std::function<void(const QStringList& lines)> showLines;

private:
    QList<qint64> listKeys();
    qint64 currentKey();
    int year() const;

    Tzaz_jdenik* record_;
    THodnoty_JDENIK* presets_;
};
