#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

#include "documents/DocumentRates.h"
#include "platform/decimal/Decimal.h"

class DialogService;
namespace db {
class Database;
class Dataset;
class Transaction;
}  // namespace db

// The rules of one row of the single-entry journal JDENIK, the engine behind the record
// window Tzaz_jdenik and behind the callers that write rows without a window (payments of
// marked documents, the bank posting). Every operation works on the current row of a
// dataset over JDENIK in insert or edit state: settlement against the document of the row's
// SYMBOL (earlier payments counted by Saldo_symbolu), the split of a gross amount at a VAT
// rate, the split into tax categories by the entry type, the money-channel columns by the
// movement type, the two checks and the save. Each failing step shows its message unless
// Bez_hlaseni is set, and keeps it in messages().
//
// The save writes only a row that passes: the row and the payment state of the documents
// its old and its new SYMBOL name go in together (a savepoint of the caller's transaction;
// the caller commits). A row that fails stays in its edit state, with nothing written.
class JournalRowRules {
public:
    enum class Side { Income, Expense };
    enum class RateButton { Rate1, Rate2, Rate3, Zero };

    struct Env {
        db::Database* firm = nullptr;
        db::Transaction* tx = nullptr;
        DialogService* dialogs = nullptr;
        QString stred;          // the current cost centre
        bool vatPayer = true;   // Akt_program.platcedph
        DocumentRates rates;    // the rates of the row's date
    };

    explicit JournalRowRules(Env env);

    // No message of these rules is shown while set.
    bool Bez_hlaseni = false;
    // Set by every failing check; cleared only by the caller (and by drive()).
    bool Chyba_kontroly = false;

    const Env& env() const { return env_; }
    void setRates(const DocumentRates& rates) { env_.rates = rates; }
    void setVatPayer(bool payer) { env_.vatPayer = payer; }
    void setCostCentre(const QString& stred) { env_.stred = stred; }
    // The failure texts since the last clear.
    const QStringList& messages() const { return messages_; }
    void clearMessages() { messages_.clear(); }

    // A dataset over JDENIK ready to append rows (the table's update statements; the key
    // comes from GEN_JDENIK_AIC when the row is stored).
    static std::unique_ptr<db::Dataset> journal(db::Database& firm, db::Transaction& tx);
    // The row of the key in edit state; null when it is gone.
    static std::unique_ptr<db::Dataset> editRow(db::Database& firm, db::Transaction& tx,
                                                qint64 aic);

    // Settlement by document ("Dle d&okladu").
    bool settle(db::Dataset& row, Side side);
    bool Button3Click(db::Dataset& row) { return settle(row, Side::Income); }
    bool Button6Click(db::Dataset& row) { return settle(row, Side::Expense); }
    // The rate buttons: `amount` not zero adds its split to the columns (several amounts at
    // several rates one after another); zero splits the whole side (gross less the part
    // outside the base) and clears the other VAT columns of the side.
    bool splitAtRate(db::Dataset& row, Side side, RateButton button, Decimal amount = {});
    void Button9Click(db::Dataset& row) { splitAtRate(row, Side::Income, RateButton::Zero); }
    void Button16Click(db::Dataset& row) { splitAtRate(row, Side::Expense, RateButton::Zero); }
    // "Smazat rozpis DPH".
    void clearVat(db::Dataset& row, Side side);
    // Split by the entry type ("Rozúčtovat dle "&KONTO""). A transit entry type (PP 'T') puts
    // the side's whole amount outside the tax base and empties the side's bases, VAT and
    // categories.
    bool splitByEntryType(db::Dataset& row, Side side);
    // The split button: a VAT payer's side with no base and VAT yet is first split at the
    // basic rate as that rate's button splits it, then by the entry type.
    bool splitButton(db::Dataset& row, Side side);
    bool Button7Click(db::Dataset& row) { return splitButton(row, Side::Income); }
    bool Button8Click(db::Dataset& row) { return splitButton(row, Side::Expense); }

    bool KontrolaPrijmu(const db::Dataset& row);
    bool KontrolaVydeje(const db::Dataset& row);
    // The row's check as its save runs it: both sides, each with its messages.
    bool checkRow(const db::Dataset& row);
    // The bank, cash and transit columns by the movement type and the transit flag.
    bool channelColumns(db::Dataset& row);
    // True when the codes are known (a movement type of a known channel, an entry type);
    // otherwise the reason is shown ("Daný typ POHYBU nebyl v databázi nalezen !!!", "Pro
    // daný typ POHYBU nelze určit TYP", "KONTO neexistuje...") and false. Only the given
    // codes are checked.
    bool knownCodes(const std::optional<QString>& pohyb, const std::optional<QString>& konto);
    // What the row's codes determine, derived again after the codes changed without the
    // window (bulk changes): a changed entry type sets the transit flag and splits both sides
    // into its tax categories, then the bank, cash and transit columns follow the movement
    // type and the flag. False (reason shown) when a code of the row is unknown.
    bool deriveFromCodes(db::Dataset& row, bool entryTypeChanged);
    // Save: entry type and movement type known, channel columns, both checks; then the row
    // and the payment state of its documents are written. False leaves the row in editing.
    bool bt_okClick(db::Dataset& row);
    // Deletes the stored row of the key with the payment state of its document.
    bool deleteRow(qint64 aic);
    // Deletes the rows (the marked ones) as one unit of work: all of them are deleted and
    // committed, or, when one fails (its message shown), none.
    bool deleteRows(const QList<qint64>& aics);

    // "&VFA", "&PFA", "DV&F", "&DPF", "P&HO", "P&RO": the row takes the document of the kind
    // and number in the centre (SYMBOL, amount, text, entry type when empty, its centre,
    // the tax date for PHO and PRO) and is settled and split.
    bool fillFromDocument(db::Dataset& row, const QString& kind, const QString& number,
                          const QString& stred);
    // A bank line as a row takes it: its date, amount (received above 0), symbol, entry type
    // (empty: the row keeps its own) and text.
    struct BankLine {
        QDate datum;
        Decimal castka;
        QString symbol, konto, popis;
    };
    // "&Banka": the row takes the picked bank line as every row made from a bank line does
    // (drive): the amount on its side, the other side emptied, settled by the symbol's
    // document or else all into base 0, and split by the entry type (a transit type outside
    // the tax base).
    void fillFromBankLine(db::Dataset& row, const BankLine& line);

    // One row written without a window, in the order the callers rely on: the values set,
    // settled by its document when it has a SYMBOL (else all into base 0), split by its
    // entry type, checked, and stored only when it passes. `row` must be a dataset over
    // JDENIK (journal()). True when stored; Chyba_kontroly tells a failing check.
    struct DrivenRow {
        QDate datum;
        QString cisloDokladu, pohyb, stred, zakazka, symbol, konto, popis;
        Decimal amount;
        bool income = true;
    };
    bool drive(db::Dataset& row, const DrivenRow& in);

    // The side's sums shown under the VAT split.
    static Decimal bases(const db::Dataset& row, Side side);
    static Decimal vat(const db::Dataset& row, Side side);

    static bool differs(Decimal a, Decimal b);  // by 0.01 or more
    static Decimal vatOf(Decimal gross, Decimal rate);

private:
    void fail(const QString& text);
    void check(bool ok, const QString& text);
    // The check of one side's amounts against its VAT and its split by entry type (the
    // message texts name the side's columns).
    bool checkSide(const db::Dataset& row, Side side, const QString& firmPartWithVat,
                   const QString& firmPart, const QString& categoryList);
    bool writeRow(db::Dataset& row);
    // The amount on the side, the other side and the transit column emptied, settled by the
    // row's symbol (else all into base 0) and split by the row's entry type.
    void fillSide(db::Dataset& row, Side side, Decimal amount);
    void updatePayments(const QString& symbol, const QString& stred);
    // "B_" for a bank, "H_" for a cash movement type; empty with the reason shown otherwise.
    QString channelPrefix(const QString& pohyb);

    Env env_;
    QStringList messages_;
};
