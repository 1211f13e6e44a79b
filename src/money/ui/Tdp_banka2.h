#pragma once

#include <QDate>
#include <QStringList>

#include <functional>
#include <optional>

#include "money/BankPosting.h"
#include "money/bank/BankBook.h"
#include "money/bank/BankImport.h"
#include "money/bank/BankPairing.h"
#include "shell/masterdata/ui/TDataPohledSeznam.h"

class QAction;
class TFPruvodceVypisy;
class TZamek;
class Tzaz_banka;

// "Bankovní výpis": the bank book BANKA (all cost centres), opened in single-entry mode from
// "&Daňová evidence" and in double-entry mode from "&Účetnictví" (each item sets its mode).
// New and edited lines go through Tzaz_banka; its function menu imports statements
// (TFPruvodceVypisy, BankImport), identifies the paid documents, splits a line, renumbers a
// statement, transfers lines into JDENIK, restores the posted flags and changes lines in bulk
// (BankBook). Identified lines are green, bold until posted in the current mode's journal.
class Tdp_banka2 : public TDataPohledSeznam {
    Q_OBJECT
public:
    Tdp_banka2(ListWindowEnv env, const Tdatapohled& view, QWidget* parent = nullptr);

    // Single-entry mode (true) or double-entry mode.
    void setJuctoRezim(bool singleEntry);
    bool jucto_rezim() const { return jucto_rezim_; }
    Tzaz_banka* record() const { return record_; }

    void bt_dalsiClick() override;
    void bt_opravaClick() override;
    // Deletes the marked lines (or the current one); the documents they paid follow.
    void bt_zrusitClick() override;
    void Barvy_radku(int row, MainWindowServices::CellColours& colours) override;

    void Homebankingautomatizovanzpracovnvpis1Click();
    BankImport::Result ImportDoBANKA(const std::vector<Tobj_bank_vypisy::Polozka>& items,
                                     const QDate& from, const QDate& to);
    void Pepoetmodeoznaench1Click();
    void Automatickidentifikacedokladovchsymbol1Click();
    void PenosoznaenchdkdoJDENIK1Click();
    void ObnovitpznakZATOVNO1Click();
    // "Nezaúčtované zaúčtovat do účto1" (single-entry mode) and "Nezaúčtované zaúčtovat
    // (podvojné účetnictví)" (double-entry mode): the identified unposted lines posted by
    // BankPosting, the protocol shown; the double-entry proposals go to the posting window.
    void mnu_zauctovat1Click();
    void mnu_zauctovat2Click();
    void Peslovattentomsc1Click();
    void Peslovatobdob1Click();
    void PreciselovatVypisy(const QDate& from, const QDate& to, const QString& nasUcet,
                            const QString& statement);
    void Oddlenuritstkyzdokladu1Click();
    void Hromadnzmnyvdatabzi1Click();

    // What the functions show and ask; tests answer them.
    // Runs the wizard modally; true when it closed with OK.
    std::function<bool(TFPruvodceVypisy& wizard)> runWizard;
    std::function<void(const QStringList& lines)> showLines;
    // The movement type of a transfer into JDENIK; empty for cancel.
    std::function<QString()> askMovementType;
    // The scope of the double-entry posting ("ALL", "FROM", "VYBER", "JEDEN", "STORNO").
    std::function<QString(const QString& preset, int marked)> askScope;
    // The bank account of the double-entry posting ("221.…"); empty for cancel.
    std::function<QString()> askBankAccount;
    // A one-line answer (caption, prompt, proposal); nothing for cancel.
    std::function<std::optional<QString>(const QString&, const QString&, const QString&)> askText;
    // The split of a line of the amount given: the amount it keeps and the VS of the rest.
    std::function<std::optional<std::pair<Decimal, QString>>(const Decimal& castka)> askSplit;
    std::function<std::optional<BankBook::BulkChange>()> askBulkChange;
    // The edit locks of documents (the main window's unless set).
    TZamek* locks = nullptr;

private:
    // A renumbering or split of the bank book (or the question whether one may run): the
    // refusal it gives shown as a warning, a database failure as an error. True when it went
    // through.
    bool changeBook(const std::function<std::optional<QString>()>& change);
    // The list read again on the line (told to every list of the view).
    void standOnLine(const QString& nasUcet, const QString& id);
    QList<std::pair<QString, QString>> markedKeys();
    BankPosting::Env postingEnv();
    BankPairing::Env pairingEnv();
    QList<BankPosting::LineKey> listLines(const QString& scopeCode, const QList<int>& marked);
    void reopen();

    bool jucto_rezim_ = false;
    Tzaz_banka* record_;
    QAction* zauctovat1_ = nullptr;
    QAction* zauctovat2_ = nullptr;
    // The defaults of the next typed line, from the last one saved by "new" as it was stored.
    struct LastNew {
        QString nasUcet, mena, id, stred;
        QDate datum;
    };
    std::optional<LastNew> lastNew_;
};
