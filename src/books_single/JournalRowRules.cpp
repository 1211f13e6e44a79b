/*
 * Enforces the rules of one JDENIK row of the single-entry journal: splitting a side's amount into
 * VAT bases, VAT and categories, deriving the channel and transit columns, checking the row, and
 * storing or deleting it. A side is chosen by Side, and columns() maps it to that side's column
 * names, so every rule runs the same way for income and expense. The VAT split comes from the
 * row's document (settle) or from a rate (splitAtRate), and splitByEntryType then shares the bases
 * out by the entry type's coefficients. Failures go through fail(), which collects messages and
 * shows them unless Bez_hlaseni is set; check() additionally sets Chyba_kontroly, which drive()
 * resets.
 */
#include "books_single/JournalRowRules.h"

#include "platform/db/Savepoint.h"
#include "books_single/SingleEntryCodes.h"
#include "books_single/SingleEntryPayments.h"
#include "books_single/SymbolBalance.h"
#include "documents/payments/DocumentPaymentState.h"
#include "platform/db/Dataset.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/db/UpdateSql.h"
#include "platform/dialogs/DialogService.h"
#include "shell/list/EditedRowValues.h"
#include "shell/list/RecordWindowLogic.h"

#include <QHash>
#include <QVector>

namespace {

using Side = JournalRowRules::Side;

// One side's column names. `amount` is the side's total. `outside` is subtracted from it to give
// the firm part. The z and d fields are the three base columns and the two VAT columns.
struct SideColumns {
    QString amount, outside, z0, z5, z22, d5, d22;
    QStringList splitOrder;   // categories in the order the entry-type split fills them
    QStringList checked;      // categories the check sums
    QStringList otherSide;    // the other side's categories and VAT columns
};

// The two sets are built once and shared. Side::Income maps to the P columns and anything else to
// the V columns.
const SideColumns& columns(Side side) {
    static const SideColumns income{
        QStringLiteral("PRIJEM"),
        QStringLiteral("POSOBNI"),
        QStringLiteral("PZ0"),
        QStringLiteral("PZ5"),
        QStringLiteral("PZ22"),
        QStringLiteral("PDPH5"),
        QStringLiteral("PDPH22"),
        {QStringLiteral("PSLUZBY"), QStringLiteral("PZBOZI"), QStringLiteral("POSTATNI"),
         QStringLiteral("POSOBNI")},
        {QStringLiteral("PSLUZBY"), QStringLiteral("PZBOZI"), QStringLiteral("POSTATNI")},
        {QStringLiteral("VOSOBNI"), QStringLiteral("VMAT"), QStringLiteral("VZBOZI"),
         QStringLiteral("VHIM"), QStringLiteral("VMZDY"), QStringLiteral("VZDRAV"),
         QStringLiteral("VSOC"), QStringLiteral("VDAN"), QStringLiteral("VREZIE"),
         QStringLiteral("VZ0"), QStringLiteral("VZ5"), QStringLiteral("VZ22"),
         QStringLiteral("VDPH5"), QStringLiteral("VDPH22")}};
    static const SideColumns expense{
        QStringLiteral("VYDEJ"),
        QStringLiteral("VOSOBNI"),
        QStringLiteral("VZ0"),
        QStringLiteral("VZ5"),
        QStringLiteral("VZ22"),
        QStringLiteral("VDPH5"),
        QStringLiteral("VDPH22"),
        {QStringLiteral("VREZIE"), QStringLiteral("VOSOBNI"), QStringLiteral("VHIM"),
         QStringLiteral("VMZDY"), QStringLiteral("VSOC"), QStringLiteral("VZDRAV"),
         QStringLiteral("VDAN"), QStringLiteral("VMAT"), QStringLiteral("VZBOZI")},
        {QStringLiteral("VMAT"), QStringLiteral("VZBOZI"), QStringLiteral("VHIM"),
         QStringLiteral("VMZDY"), QStringLiteral("VZDRAV"), QStringLiteral("VSOC"),
         QStringLiteral("VDAN"), QStringLiteral("VREZIE")},
        {QStringLiteral("POSOBNI"), QStringLiteral("PZBOZI"), QStringLiteral("PSLUZBY"),
         QStringLiteral("POSTATNI"), QStringLiteral("PZ0"), QStringLiteral("PZ5"),
         QStringLiteral("PZ22"), QStringLiteral("PDPH5"), QStringLiteral("PDPH22")}};
    return side == Side::Income ? income : expense;
}

Decimal amt(const db::Dataset& row, const QString& column) {
    return row.field(column).toDecimal();
}

QString text(const db::Dataset& row, const QString& column) {
    return row.field(column).trimmed();
}

void put(db::Dataset& row, const QString& column, Decimal value) { row.setField(column, value); }

// This is the raw value of one heller, the unit that vatOf rounds to. differs() treats amounts
// less than this apart as equal.
const Decimal kRowCent = Decimal::fromRaw(10'000);

// Rows are found by document kind and number in the centre; rows without a centre take the
// first document of any centre.
struct DocumentParts {
    // zakl0 already includes the document's ZAOKROUHLENI, so rounding is settled together with
    // base 0.
    Decimal zakl0, zakl5, zakl22, dph5, dph22;
    QString stred;
};

// The document a symbol names: the one of the row's centre, else (a row preset to the current
// centre paying another centre's document) that of another centre, the first by centre.
std::optional<DocumentParts> findDocument(db::Database& firm, db::Transaction& tx,
                                          const QString& symbol, const QString& stred) {
    // A symbol from which no kind or number can be read gives no document, and no query is run.
    const QString kind = SingleEntryPayments::kindOf(symbol);
    const QString number = SingleEntryPayments::numberOf(symbol);
    if (kind.isEmpty() || number.isEmpty()) return std::nullopt;
    db::Query q(firm, tx);
    // By the document's key: the rows of one kind and number are few.
    q.setSql(QStringLiteral("select coalesce(ZAKL0, 0) + coalesce(ZAOKROUHLENI, 0), ZAKL5, "
                            "ZAKL22, DPH5, DPH22, STRED from DOKLADY where DOKLAD_TYP = :KIND and "
                            "CISLO_DOKLADU = :NUMBER order by iif(STRED = :STRED, 0, 1), STRED"));
    // The row's own centre sorts first and the remaining centres follow by STRED, so with several
    // matches the row's centre wins, then the lowest other centre.
    q.setParams({{QStringLiteral("KIND"), kind},
                 {QStringLiteral("NUMBER"), number},
                 {QStringLiteral("STRED"), stred}});
    q.execute();
    // No match in any centre gives no document.
    if (!q.next()) return std::nullopt;
    return DocumentParts{q.value(0).toDecimal(), q.value(1).toDecimal(), q.value(2).toDecimal(),
                         q.value(3).toDecimal(), q.value(4).toDecimal(), q.value(5).trimmed()};
}

}  // namespace

JournalRowRules::JournalRowRules(Env env) : env_(std::move(env)) {}

// Returns an opened dataset with no rows, ready for append(). Updates go to JDENIK keyed by AIC.
std::unique_ptr<db::Dataset> JournalRowRules::journal(db::Database& firm, db::Transaction& tx) {
    auto ds = std::make_unique<db::Dataset>(firm, tx);
    // An empty read by the key (a constant false condition would read the whole table).
    ds->setSelectSql(QStringLiteral("select * from JDENIK where AIC is null"));
    ds->setUpdateSql(db::UpdateSql::forTable(firm, QStringLiteral("JDENIK"),
                                             {QStringLiteral("AIC")}, {QStringLiteral("AIC")}));
    ds->open();
    return ds;
}

// Returns nullptr when no row has that AIC. Otherwise the dataset is already in edit state.
std::unique_ptr<db::Dataset> JournalRowRules::editRow(db::Database& firm, db::Transaction& tx,
                                                      qint64 aic) {
    auto ds = std::make_unique<db::Dataset>(firm, tx);
    ds->setSelectSql(QStringLiteral("select * from JDENIK where AIC = :AIC"));
    ds->setParam(QStringLiteral("AIC"), aic);
    ds->setUpdateSql(db::UpdateSql::forTable(firm, QStringLiteral("JDENIK"),
                                             {QStringLiteral("AIC")}, {QStringLiteral("AIC")}));
    ds->open();
    if (ds->eof()) return nullptr;
    ds->edit();
    return ds;
}

// Every message is kept in messages_, even when quiet, and a dialog is shown only when not quiet
// and a dialog service is set.
void JournalRowRules::fail(const QString& message) {
    messages_ << message;
    if (!Bez_hlaseni && env_.dialogs) env_.dialogs->warning(message);
}

// A passing check leaves Chyba_kontroly as it was. Only a failure sets it, and nothing here clears
// it.
void JournalRowRules::check(bool ok, const QString& message) {
    if (ok) return;
    Chyba_kontroly = true;
    fail(message);
}

// For example, 100,004 and 100,00 do not differ, while 100,01 and 100,00 do.
bool JournalRowRules::differs(Decimal a, Decimal b) { return (a - b).abs() >= kRowCent; }

Decimal JournalRowRules::vatOf(Decimal gross, Decimal rate) {
    // gross × rate / (100 + rate), rounded once to hellers, halves away from zero.
    const __int128 d = __int128(100) * Decimal::kOne + rate.raw();
    // A rate of -100 or less would make the divisor zero or negative, so the VAT is 0.
    if (d <= 0) return {};
    const __int128 hellers =
        roundedDivide(__int128(gross.raw()) * rate.raw(), d * 10'000, Rounding::HalfAwayFromZero);
    return Decimal::fromRaw(std::int64_t(hellers * 10'000));
}

Decimal JournalRowRules::bases(const db::Dataset& row, Side side) {
    const SideColumns& c = columns(side);
    return amt(row, c.z0) + amt(row, c.z5) + amt(row, c.z22);
}

Decimal JournalRowRules::vat(const db::Dataset& row, Side side) {
    const SideColumns& c = columns(side);
    return amt(row, c.d5) + amt(row, c.d22);
}

// Splits the side's amount over the parts of the symbol's document that are still open. Returns
// false, with a message, when SYMBOL is empty or no document is found, and in that case the base
// and VAT columns are left empty.
bool JournalRowRules::settle(db::Dataset& row, Side side) {
    const SideColumns& c = columns(side);
    const QString symbol = text(row, QStringLiteral("SYMBOL"));
    if (symbol.isEmpty()) {
        fail(QStringLiteral("Číslo dokladu není v poli SYMBOL uvedeno..."));
        return false;
    }
    // The old split is cleared first, so a failed lookup leaves no stale VAT behind.
    for (const QString& col : {c.z0, c.z5, c.z22, c.d5, c.d22}) put(row, col, {});
    // The payment balance is asked as of the row's date, so an empty date becomes today before it
    // is used.
    if (row.field(QStringLiteral("DATUM")).isNull())
        row.setField(QStringLiteral("DATUM"), QDate::currentDate());

    const QString rowCentre = text(row, QStringLiteral("STRED"));
    const auto doc = findDocument(*env_.firm, *env_.tx, symbol, rowCentre);
    if (!doc) {
        fail(QStringLiteral("Doklad není nalezen ! (") + symbol + u')');
        return false;
    }
    // Payments count within the document's centre: a row of another centre takes it.
    if (!rowCentre.isEmpty() && rowCentre != doc->stred)
        row.setField(QStringLiteral("STRED"), doc->stred);

    SymbolBalanceQuery q;
    q.symbol = symbol;
    q.date = row.field(QStringLiteral("DATUM")).toDate();
    const db::Value aic = row.field(QStringLiteral("AIC"));
    // A stored row passes its key in both AIC fields of the query. A new row has a null AIC and
    // leaves them unset.
    if (!aic.isNull()) q.aic = q.self = aic.toInt();
    q.signTurn = side == Side::Expense;
    q.stred = text(row, QStringLiteral("STRED"));
    const SymbolBalance paid = Saldo_symbolu(*env_.firm, *env_.tx, q);

    struct Pair {
        Decimal document, paid;
        QString column;
    };
    // On the income side VAT is taken first, then bases 5, 22 and 0.
    const QVector<Pair> income = {{doc->dph5, paid.dph5, c.d5},
                                  {doc->dph22, paid.dph22, c.d22},
                                  {doc->zakl5, paid.zakl5, c.z5},
                                  {doc->zakl22, paid.zakl22, c.z22},
                                  {doc->zakl0, paid.zakl0, c.z0}};
    // On the expense side VAT is taken first as well, but base 0 comes before bases 5 and 22.
    const QVector<Pair> expense = {{doc->dph5, paid.dph5, c.d5},
                                   {doc->dph22, paid.dph22, c.d22},
                                   {doc->zakl0, paid.zakl0, c.z0},
                                   {doc->zakl5, paid.zakl5, c.z5},
                                   {doc->zakl22, paid.zakl22, c.z22}};
    // Each part takes the smaller of what is open on it and what is left of the amount. Example:
    // amount 1 000, open DPH22 210 and open ZAKL22 1 000 give d22 210 and z22 790, with nothing
    // left over.
    Decimal rest = amt(row, c.amount);
    for (const Pair& p : side == Side::Income ? income : expense) {
        const Decimal open = p.document - p.paid;
        if (open <= Decimal()) continue;
        const Decimal take = open >= rest ? rest : open;
        put(row, p.column, take);
        rest -= take;
    }
    // An amount above everything that is open goes into base 0. A remainder under one heller is
    // dropped.
    if (rest >= kRowCent) put(row, c.z0, amt(row, c.z0) + rest);
    return true;
}

// Rate1 and Rate3 fill the first base/VAT pair (z5, d5), Rate2 fills the second (z22, d22), and
// Zero fills only base 0.
bool JournalRowRules::splitAtRate(db::Dataset& row, Side side, RateButton button, Decimal amount) {
    const SideColumns& c = columns(side);
    Decimal rate;
    QString base, tax;
    QStringList zeroed;
    switch (button) {
    case RateButton::Rate1:
    case RateButton::Rate3:
        rate = button == RateButton::Rate1 ? env_.rates.rate1 : env_.rates.rate3;
        base = c.z5;
        tax = c.d5;
        zeroed = {c.z0, c.z22, c.d22};
        break;
    case RateButton::Rate2:
        rate = env_.rates.rate2;
        base = c.z22;
        tax = c.d22;
        zeroed = {c.z0, c.z5, c.d5};
        break;
    case RateButton::Zero:
        base = c.z0;
        zeroed = {c.z5, c.z22, c.d5, c.d22};
        break;
    }
    // A rate of -100 stops the split before anything is written and returns false. splitButton
    // then falls back to the Zero button.
    if (rate == Decimal(-100)) return false;
    // A non-zero amount is added to the pair already there and the other columns are kept. A zero
    // amount recomputes the split from the row's firm part and empties the columns of the other
    // pairs.
    const bool adding = !amount.isZero();
    // Example: amount 1 210, outside 0, Rate2 at 21 gives z22 1 000 and d22 210, and z0, z5 and d5
    // are emptied.
    const Decimal gross = adding ? amount : amt(row, c.amount) - amt(row, c.outside);
    const Decimal v = tax.isEmpty() ? Decimal() : vatOf(gross, rate);
    if (adding) {
        put(row, base, amt(row, base) + gross - v);
        if (!tax.isEmpty()) put(row, tax, amt(row, tax) + v);
    } else {
        put(row, base, gross - v);
        if (!tax.isEmpty()) put(row, tax, v);
        for (const QString& col : zeroed) put(row, col, {});
    }
    return true;
}

void JournalRowRules::clearVat(db::Dataset& row, Side side) {
    const SideColumns& c = columns(side);
    for (const QString& col : {c.z0, c.z5, c.z22, c.d5, c.d22}) put(row, col, {});
}

// Returns false only when KONTO names no entry type. In that case nothing is written, not even PP.
bool JournalRowRules::splitByEntryType(db::Dataset& row, Side side) {
    const SideColumns& c = columns(side);
    const auto type = SingleEntryCodes(*env_.firm, *env_.tx).entryType(text(row, QStringLiteral("KONTO")));
    if (!type) return false;
    // PP follows the entry type on every call, before the amount is looked at.
    row.setField(QStringLiteral("PP"), type->pp ? QStringLiteral("T") : QStringLiteral("F"));
    // An amount of 0 still splits (the categories follow it to 0); only an empty one does not.
    if (row.field(c.amount).isNull()) return true;
    const Decimal gross = amt(row, c.amount);
    if (type->pp) {
        // A transit item (a withdrawal, a transfer between own accounts) is no income or
        // expense of the firm: the whole amount lies outside the tax base, with no base, VAT
        // or category beside it, so the side's check holds.
        clearVat(row, side);
        for (const QString& category : c.checked) put(row, category, {});
        put(row, c.outside, gross);
        return true;
    }
    // A VAT payer shares out the side's bases and anyone else shares out the whole amount. Zero
    // bases fall back to the amount.
    Decimal base = env_.vatPayer ? bases(row, side) : gross;
    if (base.isZero()) base = gross;
    // Each category in splitOrder gets base × coefficient / 100. For example, base 1 000 with a
    // coefficient of 60 gives 600. The outside column is in splitOrder too, so its coefficient
    // also moves part of the base there.
    for (const QString& category : c.splitOrder)
        put(row, category, base * type->koef(category) / Decimal(100));
    return true;
}

bool JournalRowRules::splitButton(db::Dataset& row, Side side) {
    // A VAT payer's side not split into base and VAT yet is split as the basic rate's button
    // splits it (base 0 when the row's date has no such rate), so that its categories and its
    // check agree. A transit entry type empties the split anyway.
    if (env_.vatPayer && !row.field(columns(side).amount).isNull() && bases(row, side).isZero() &&
        vat(row, side).isZero() && !splitAtRate(row, side, RateButton::Rate2))
        splitAtRate(row, side, RateButton::Zero);
    // The entry-type split runs after the rate split because, for a VAT payer, it shares out the
    // bases that the rate split has just written.
    return splitByEntryType(row, side);
}

// Returns whether the income side passes. A failure sets Chyba_kontroly and shows its message.
bool JournalRowRules::KontrolaPrijmu(const db::Dataset& row) {
    return checkSide(row, Side::Income, QStringLiteral("Firemní část příjmu (PRIJEM-POSOBNI)"),
                     QStringLiteral("Firemní část příjmu (PRIJEM-POSOBNI)"),
                     QStringLiteral("(PSLUZBY+PZBOZI+POSTATNI)!"));
}

bool JournalRowRules::KontrolaVydeje(const db::Dataset& row) {
    return checkSide(row, Side::Expense, QStringLiteral(" Firemní část výdajů (VYDEJ-VOSOBNI)"),
                     QStringLiteral("Firemní část výdajů (VYDEJ-VOSOBNI)"),
                     QStringLiteral("(VMAT+VZBOZI+...+VDAN)!"));
}

// A VAT payer's firm part (amount minus outside) must equal bases plus VAT, and the checked
// categories must equal the bases. A non-payer's firm part must equal the categories. Each
// comparison allows less than one heller of difference. Both VAT-payer checks run, so both
// messages can appear.
bool JournalRowRules::checkSide(const db::Dataset& row, Side side, const QString& firmPartWithVat,
                                const QString& firmPart, const QString& categoryList) {
    const SideColumns& c = columns(side);
    const Decimal firm = amt(row, c.amount) - amt(row, c.outside);
    Decimal categories;
    for (const QString& col : c.checked) categories += amt(row, col);
    bool ok = true;
    if (env_.vatPayer) {
        if (differs(firm, bases(row, side) + vat(row, side))) {
            ok = false;
            check(false, QStringLiteral("Nesouhlasí\n") + firmPartWithVat +
                             QStringLiteral("\ncelkový součet DPH (CELKEM s DPH)!"));
        }
        if (differs(categories, bases(row, side))) {
            ok = false;
            check(false, QStringLiteral("Nesouhlasí\nSoučty základů DPH (SOUCET ZAKLADU DPH)\n"
                                        "Rozúčtování dle KONTO ") +
                             categoryList);
        }
    } else if (differs(firm, categories)) {
        ok = false;
        check(false, QStringLiteral("Nesouhlasí\n") + firmPart + QStringLiteral("\nrozúčtování dle KONTO ") +
                         categoryList);
    }
    return ok;
}

// Returns an empty string, with a message, when the movement type is unknown or its TYP is neither
// "B" nor "P".
QString JournalRowRules::channelPrefix(const QString& pohyb) {
    const auto type = SingleEntryCodes(*env_.firm, *env_.tx).movementType(pohyb);
    if (!type) {
        fail(QStringLiteral("Daný typ POHYBU nebyl v databázi nalezen !!!"));
        return {};
    }
    if (type->typ == QLatin1String("B")) return QStringLiteral("B_");
    if (type->typ == QLatin1String("P")) return QStringLiteral("H_");
    fail(QStringLiteral("Pro daný typ POHYBU nelze určit TYP"));
    return {};
}

// Clears all six channel and transit columns and then copies PRIJEM and VYDEJ into the pair chosen
// by the movement type, so a changed type leaves no value in the old pair.
bool JournalRowRules::channelColumns(db::Dataset& row) {
    const QString b = channelPrefix(text(row, QStringLiteral("POHYB")));
    if (b.isEmpty()) return false;
    for (const char* col : {"B_PRIJEM", "B_VYDEJ", "H_PRIJEM", "H_VYDEJ", "PP_PRIJEM", "PP_VYDEJ"})
        put(row, QString::fromLatin1(col), {});
    put(row, b + QStringLiteral("PRIJEM"), amt(row, QStringLiteral("PRIJEM")));
    put(row, b + QStringLiteral("VYDEJ"), amt(row, QStringLiteral("VYDEJ")));
    // A transit row is crossed. For example, VYDEJ 500 gives PP_PRIJEM 500 and PRIJEM gives
    // PP_VYDEJ. Rows that are not transit rows keep both PP columns empty.
    if (text(row, QStringLiteral("PP")) == QLatin1String("T")) {
        put(row, QStringLiteral("PP_PRIJEM"), amt(row, QStringLiteral("VYDEJ")));
        put(row, QStringLiteral("PP_VYDEJ"), amt(row, QStringLiteral("PRIJEM")));
    }
    return true;
}

// Only the codes that are given are checked. The movement type fails through channelPrefix with
// that method's message, and an unknown entry type fails here.
bool JournalRowRules::knownCodes(const std::optional<QString>& pohyb,
                                 const std::optional<QString>& konto) {
    if (pohyb && channelPrefix(*pohyb).isEmpty()) return false;
    if (konto && !SingleEntryCodes(*env_.firm, *env_.tx).entryType(*konto)) {
        fail(QStringLiteral("KONTO neexistuje..."));
        return false;
    }
    return true;
}

// A changed entry type is checked and then splits both sides anew, since a row may carry amounts
// on both. The channel columns are derived again in every case, because they follow POHYB, PP and
// the amounts.
bool JournalRowRules::deriveFromCodes(db::Dataset& row, bool entryTypeChanged) {
    if (entryTypeChanged) {
        if (!knownCodes(std::nullopt, text(row, QStringLiteral("KONTO")))) return false;
        splitByEntryType(row, Side::Income);
        splitByEntryType(row, Side::Expense);
    }
    return channelColumns(row);
}

bool JournalRowRules::checkRow(const db::Dataset& row) {
    // Both checks run, each with its messages.
    const bool income = KontrolaPrijmu(row);
    const bool expense = KontrolaVydeje(row);
    return income && expense;
}

// All three steps run even after an earlier one fails, so every message is collected. Only then is
// the row refused or written.
bool JournalRowRules::bt_okClick(db::Dataset& row) {
    bool ok = knownCodes(std::nullopt, text(row, QStringLiteral("KONTO")));
    // The call stands left of `&& ok` so that short-circuiting never skips it.
    ok = channelColumns(row) && ok;
    ok = checkRow(row) && ok;
    if (!ok) return false;
    return writeRow(row);
}

// The payment state of the named document is brought up to date.
void JournalRowRules::updatePayments(const QString& symbol, const QString& stred) {
    // A row without a centre counts for the document of that symbol in every centre.
    DocumentPaymentState(*env_.firm, *env_.tx, DocumentPaymentState::Books::SingleEntry)
        .updateSources({{stred, symbol}});
}

namespace {

// The stored row's SYMBOL and STRED before the change; empty for a new row.
std::pair<QString, QString> storedReference(db::Database& firm, db::Transaction& tx,
                                            const db::Value& aic) {
    // A new row (null AIC) or a missing stored row gives an empty symbol and centre.
    if (aic.isNull()) return {};
    db::Query q(firm, tx);
    q.setSql(QStringLiteral("select SYMBOL, STRED from JDENIK where AIC = :AIC"));
    q.setParam(QStringLiteral("AIC"), aic);
    q.execute();
    if (!q.next()) return {};
    return {q.value(0).trimmed(), q.value(1).trimmed()};
}

}  // namespace

// Stores the row under a savepoint and updates the payment state of the document the row referred
// to before the change, and of the new one if the symbol or centre changed. Any db::Error undoes
// both and returns false with the error's text.
bool JournalRowRules::writeRow(db::Dataset& row) {
    db::Database& firm = *env_.firm;
    db::Transaction& tx = *env_.tx;
    tx.ensureStarted();
    // The user's values are captured before post(), which may change the dataset, so they can be
    // put back after a failure.
    const EditedRowValues typed(row);
    db::Savepoint savepoint(firm, tx, QStringLiteral("JDENIK_ROW"));
    try {
        // The stored reference must be read before post() overwrites it; otherwise the old
        // document would never see the payment removed.
        const auto [oldSymbol, oldCentre] =
            storedReference(firm, tx, row.field(QStringLiteral("AIC")));
        row.post();
        updatePayments(oldSymbol, oldCentre);
        const QString symbol = text(row, QStringLiteral("SYMBOL"));
        const QString centre = text(row, QStringLiteral("STRED"));
        // Without a change of symbol or centre, the first update already covered the row's
        // document.
        if (symbol != oldSymbol || centre != oldCentre) updatePayments(symbol, centre);
        savepoint.release();
        return true;
    } catch (const db::Error& e) {
        try {
            savepoint.rollback();
        } catch (const db::Error&) {
        }
        // The row goes back into editing with the user's values, nothing of it stored.
        typed.restore(row);
        fail(RecordWindowLogic::errorText(e));
        return false;
    }
}

// The stored symbol and centre are read before the delete, so the document the row paid can have
// its payment state updated afterwards. Failures are handled as in writeRow.
bool JournalRowRules::deleteRow(qint64 aic) {
    db::Database& firm = *env_.firm;
    db::Transaction& tx = *env_.tx;
    tx.ensureStarted();
    db::Savepoint savepoint(firm, tx, QStringLiteral("JDENIK_ROW"));
    try {
        const auto [symbol, centre] = storedReference(firm, tx, db::Value(aic));
        db::Query q(firm, tx);
        q.setSql(QStringLiteral("delete from JDENIK where AIC = :AIC"));
        q.setParam(QStringLiteral("AIC"), aic);
        q.execute();
        updatePayments(symbol, centre);
        savepoint.release();
        return true;
    } catch (const db::Error& e) {
        try {
            savepoint.rollback();
        } catch (const db::Error&) {
        }
        fail(RecordWindowLogic::errorText(e));
        return false;
    }
}

// Rows are deleted in order. The first one that fails stops the loop and returns false to
// commitWhole, and its message is already shown.
bool JournalRowRules::deleteRows(const QList<qint64>& aics) {
    return db::Savepoint::commitWhole(*env_.firm, *env_.tx, QStringLiteral("JDENIK_ROWS"), [&] {
        for (qint64 aic : aics)
            if (!deleteRow(aic)) return false;
        return true;
    });
}

// The document is looked up in the exact given centre only, unlike findDocument, which falls back
// to other centres.
bool JournalRowRules::fillFromDocument(db::Dataset& row, const QString& kind,
                                       const QString& number, const QString& stred) {
    db::Query q(*env_.firm, *env_.tx);
    q.setSql(QStringLiteral("select CELKEMKC, NAZEV, UCTO_PREDKONTACE, DATUM_DPH, STRED from "
                            "DOKLADY where STRED = :STRED and DOKLAD_TYP = :KIND and "
                            "CISLO_DOKLADU = :NUMBER"));
    q.setParams({{QStringLiteral("STRED"), stred},
                 {QStringLiteral("KIND"), kind},
                 {QStringLiteral("NUMBER"), number}});
    q.execute();
    if (!q.next()) {
        fail(QStringLiteral("Doklad není nalezen ! (") + kind + u'-' + number + u')');
        return false;
    }
    // PFA and DVF are expenses; every other kind fills the income side.
    const bool expense = kind == QLatin1String("PFA") || kind == QLatin1String("DVF");
    const Side side = expense ? Side::Expense : Side::Income;
    row.setField(QStringLiteral("SYMBOL"), kind + u'-' + number);
    row.setField(QStringLiteral("STRED"), q.value(4).trimmed());
    put(row, columns(side).amount, q.value(0).toDecimal());
    row.setField(QStringLiteral("POPIS"), q.value(1).trimmed());
    // A KONTO the user already chose is kept, and the document's UCTO_PREDKONTACE fills only an
    // empty one.
    if (text(row, QStringLiteral("KONTO")).isEmpty())
        row.setField(QStringLiteral("KONTO"), q.value(2).trimmed());
    // Only PHO and PRO take the document's DATUM_DPH as the row's date.
    if (kind == QLatin1String("PHO") || kind == QLatin1String("PRO"))
        row.setField(QStringLiteral("DATUM"), q.value(3));
    // The query is closed before settle and splitByEntryType run their own queries.
    q.close();
    // The result of settle is not used here. A failure has already shown its message and leaves
    // the VAT columns empty, and the row then fails its check when saved.
    settle(row, side);
    splitByEntryType(row, side);
    return true;
}

// A negative bank amount becomes an expense of its absolute value, and zero or more becomes
// income. An empty KONTO on the line keeps the row's own.
void JournalRowRules::fillFromBankLine(db::Dataset& row, const BankLine& line) {
    row.setField(QStringLiteral("DATUM"), line.datum);
    row.setField(QStringLiteral("POPIS"), line.popis);
    row.setField(QStringLiteral("SYMBOL"), line.symbol);
    if (!line.konto.isEmpty()) row.setField(QStringLiteral("KONTO"), line.konto);
    fillSide(row, line.castka.isNegative() ? Side::Expense : Side::Income, line.castka.abs());
}

// The row is made one-sided: the other side's amount, categories and VAT columns, and PRUBEZNA,
// are emptied before the side is split.
void JournalRowRules::fillSide(db::Dataset& row, Side side, Decimal amount) {
    const SideColumns& c = columns(side);
    put(row, c.amount, amount);
    put(row, columns(side == Side::Income ? Side::Expense : Side::Income).amount, {});
    for (const QString& col : c.otherSide) put(row, col, {});
    put(row, QStringLiteral("PRUBEZNA"), {});
    // A row without a symbol goes into base 0; one whose document is missing keeps no VAT
    // split and fails its check.
    if (text(row, QStringLiteral("SYMBOL")).isEmpty())
        splitAtRate(row, side, RateButton::Zero);
    else
        settle(row, side);
    splitByEntryType(row, side);
}

// Appends a new row from the given values and stores it. Returns false, with the append cancelled,
// when the side's check or the save fails.
bool JournalRowRules::drive(db::Dataset& row, const DrivenRow& in) {
    // The flag is reset because check() only ever sets it, and a failure from an earlier row would
    // otherwise refuse this one.
    Chyba_kontroly = false;
    const Side side = in.income ? Side::Income : Side::Expense;
    row.append();
    row.setField(QStringLiteral("DATUM"), in.datum);
    row.setField(QStringLiteral("CISLO_DOKLADU"), in.cisloDokladu);
    row.setField(QStringLiteral("POHYB"), in.pohyb);
    // An empty centre takes the environment's centre.
    row.setField(QStringLiteral("STRED"), in.stred.isEmpty() ? env_.stred : in.stred);
    row.setField(QStringLiteral("ZAKAZKA"), in.zakazka);
    row.setField(QStringLiteral("DD"), QStringLiteral("F"));
    row.setField(QStringLiteral("PP"), QStringLiteral("F"));
    row.setField(QStringLiteral("SYMBOL"), in.symbol);
    row.setField(QStringLiteral("KONTO"), in.konto);
    row.setField(QStringLiteral("POPIS"), in.popis);
    fillSide(row, side, in.amount);
    // Only the filled side is checked here. The flag it sets is tested below, and bt_okClick
    // checks both sides again.
    if (side == Side::Income)
        KontrolaPrijmu(row);
    else
        KontrolaVydeje(row);
    // DD is set to "F" again after the split and check, so that "F" is the value the row is stored
    // with.
    row.setField(QStringLiteral("DD"), QStringLiteral("F"));
    // The save is reached only when the side's check left Chyba_kontroly unset.
    if (Chyba_kontroly || !bt_okClick(row)) {
        row.cancel();
        return false;
    }
    return true;
}
