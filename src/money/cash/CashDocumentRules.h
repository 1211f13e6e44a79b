#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

#include "documents/DocumentRates.h"
#include "documents/payments/DocumentPaymentState.h"
#include "platform/decimal/Decimal.h"

class DialogService;
class Tobj_dph;
namespace db {
class Database;
class Dataset;
class Transaction;
}  // namespace db

// The rules of one cash document (POKLADNA), the engine behind the record window
// Tzaz_pokladna: the VAT split of a gross amount at the rates of the document's date, the
// sums, the desk check, the numbering per cost centre, desk and series, the settlement of a
// document and the save. Every operation works on a dataset over POKLADNA in insert or edit
// state; failing steps show their message unless Bez_hlaseni is set and keep it in messages().
//
// The save writes only a document that passes its checks: the row and the payment state of
// the documents its old and new SYMBOL name go in together (a savepoint of the caller's
// transaction, which the caller commits); a failure leaves the row in editing, nothing written.
// A new document under the number its series proposed takes the next free one when another
// workstation took it meanwhile; a number typed by hand that is taken is refused.
class CashDocumentRules {
public:
    enum class RateButton { Zero, Rate1, Rate2, Rate3 };

    struct Env {
        db::Database* firm = nullptr;
        db::Transaction* tx = nullptr;
        DialogService* dialogs = nullptr;
        QString stred;  // the current cost centre
        DocumentPaymentState::Books books = DocumentPaymentState::Books::DoubleEntry;
        Tobj_dph* vatRates = nullptr;  // the rate table; null keeps `rates`
        DocumentRates rates;           // the rates of the document's date
    };

    explicit CashDocumentRules(Env env);

    bool Bez_hlaseni = false;
    const Env& env() const { return env_; }
    void setCostCentre(const QString& stred) { env_.stred = stred; }
    const DocumentRates& rates() const { return env_.rates; }
    void setRates(const DocumentRates& rates) {
        env_.rates = rates;
        missingRate_.clear();
    }
    const QStringList& messages() const { return messages_; }
    void clearMessages() { messages_.clear(); }

    // A dataset over POKLADNA with a new document appended: the cost centre, CZK, open,
    // not a tax document, a new GUID.
    static std::unique_ptr<db::Dataset> newDocument(db::Database& firm, db::Transaction& tx,
                                                    const QString& stred);
    // The stored document in edit state; null when it is gone. An empty UZAVRENO or DD
    // becomes "F", an empty GUID a new one.
    static std::unique_ptr<db::Dataset> editDocument(db::Database& firm, db::Transaction& tx,
                                                     qint64 aic);
    // "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper case.
    static QString newGuid();

    // The rates of the document's date (today when it has none); false, with the message,
    // when the table has no rate for the date: the rates are cleared then.
    bool ratesForDate(const db::Dataset& row);

    // The rate buttons: `amount` not zero adds its split at the rate; zero splits the whole
    // CASTKA, replacing, and clears the other rates' columns (the second reduced rate only
    // by its own button). A rate of -100 changes nothing. While the document's date has no
    // rate, a taxed split is refused with the message and changes nothing.
    bool splitAtRate(db::Dataset& row, RateButton button, Decimal amount = {});
    // "Smazat rozpis DPH" (the second reduced rate stays).
    void clearVat(db::Dataset& row);
    struct Sums {
        Decimal bases, vat, total;
    };
    static Sums sums(const db::Dataset& row);
    // The window's line of the sums: "Součet Zákl. … Součet DPH … Součet …", amounts as money.
    static QString sumsText(const Sums& s);
    // Leaving a base or VAT field: an empty CASTKA takes the total of the split.
    void fillEmptyAmount(db::Dataset& row);

    // Leaving "ID pokladny": the desk's currency into MENA; a desk missing in the cost centre
    // is only reported. False when it is missing.
    bool leaveDesk(db::Dataset& row);
    // Leaving the series: cut to 5 characters; an empty number of a row with desk and series
    // gets the series' next one.
    void leaveSeries(db::Dataset& row);
    // Leaving the number: a number shorter than 4 characters filled with "0" on the left.
    static void leaveNumber(db::Dataset& row);

    // "&VFA" ... "P&RO": the document of the kind and number in the cost centre fills SYMBOL,
    // the amount (when empty or another document was settled before), name, address and
    // purpose. Nothing is stored. False when the document is not found.
    bool settle(db::Dataset& row, const QString& kind, const QString& number);
    static QString settlementText(const QString& kind);
    static bool paysOut(const QString& kind);  // PFA, DVF: a negative amount

    // F10: the checks in their order, then the write. False leaves the row in editing.
    bool bt_okClick(db::Dataset& row);
    // The question of a save whose series and sign disagree ("VD" with a positive amount,
    // "PD" with a negative one): the sign decides how the document counts, so the user says
    // which is meant.
    static QString seriesSignQuestion(const QString& series, const Decimal& amount);
    // The field whose check failed the last save (its default, if any, already in the row),
    // for the window to focus with its text selected; empty when none is named.
    const QString& failedField() const { return failedField_; }
    // Deletes the stored documents of the keys in one unit with the payment state of their
    // symbols. A closed document, or one posted into the journal whatever its flag says (a
    // reopened one), refuses the whole delete before `confirm` is asked: its journal rows
    // would stay without it. Asked again inside the unit with the documents taken, so one
    // another workstation posts meanwhile is not deleted. False when nothing was deleted.
    bool deleteDocuments(const QList<qint64>& aics, const std::function<bool()>& confirm = {});

    // "Uzavřený doklad ..." texts.
    static QString closedDeleteText() { return QStringLiteral("Uzavřený doklad nemůže být smazán..."); }
    // The refusal naming the journal numbers of the posted documents.
    static QString postedDeleteText(const QStringList& numbers);

private:
    void fail(const QString& text);
    // Asks the question above when series and sign disagree: Yes turns the amount and its
    // VAT split round, No keeps them as typed, Cancel (false) keeps the window open on the
    // amount. Not asked of a closed document or without messages.
    bool confirmSeriesSign(db::Dataset& row);
    bool checkClosed(const db::Dataset& row);
    // A posted or proposed document keeps its desk, series, number and centre: its journal
    // rows or proposal name it by them.
    bool checkKey(const db::Dataset& row);
    // A posting template for cash of that ID, or in a single-entry firm also an entry type.
    bool templateExists(const QString& id);
    bool write(db::Dataset& row);
    // The journal numbers of the documents of the keys that are posted.
    QStringList postedNumbers(const QList<qint64>& aics);
    // Why the documents may not be deleted (one closed, some posted); empty lets them go. The
    // centre and symbol of each stored one into `refs`.
    QString deleteRefusal(const QList<qint64>& aics,
                          QList<std::pair<QString, QString>>* refs = nullptr);
    void updatePayments(const QString& stred, const QString& symbol);

    Env env_;
    QStringList messages_;
    QString proposed_;  // the number the series proposed for the row being added
    QString failedField_;
    QString missingRate_;  // why the document's date has no rates; empty when it has
};
