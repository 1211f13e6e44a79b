/*
 * Enforces the rules of one cash document row in POKLADNA and writes it within the caller's
 * transaction. The rate buttons split a gross amount into base and VAT columns. The field-leave
 * handlers tidy the desk, series and number. bt_okClick runs its checks in a fixed order before
 * write posts the row under a savepoint and refreshes the payment state of the documents named by
 * the old and new SYMBOL. Deletion checks the stored rows, locks them, and checks again before
 * deleting. Members carry state between calls: proposed_ links leaveSeries to write, missingRate_
 * links ratesForDate to splitAtRate, and every failure goes through fail into messages_.
 */
#include "money/cash/CashDocumentRules.h"

#include <QUuid>

#include "books_double/Tobj_predkontace.h"
#include "books_single/JournalRowRules.h"
#include "core/login/Tobj_dph.h"
#include "core/text/Strings.h"
#include "documents/DocumentNumbering.h"
#include "documents/payments/DocumentJournalRows.h"
#include "documents/payments/JournalSource.h"
#include "money/cash/CashBook.h"
#include "money/cash/CashPosting.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Savepoint.h"
#include "platform/db/Transaction.h"
#include "platform/db/UpdateSql.h"
#include "platform/dialogs/DialogService.h"
#include "shell/list/EditedRowValues.h"
#include "shell/list/RecordWindowLogic.h"

namespace {

// The tolerance bt_okClick allows between a tax document's CASTKA and the total of its split; a
// difference up to this value passes.
const Decimal kCent = Decimal::fromRaw(10'000);

Decimal amt(const db::Dataset& row, const char* column) {
    return row.field(QString::fromLatin1(column)).toDecimal();
}
QString trimmedField(const db::Dataset& row, const char* column) {
    return row.field(QString::fromLatin1(column)).trimmed();
}
void put(db::Dataset& row, const char* column, const db::Value& value) {
    row.setField(QString::fromLatin1(column), value);
}

// Builds an unopened dataset over POKLADNA filtered by `where`, with updates keyed on AIC. The
// transaction is started first so the select and the later post run in it. Callers bind parameters
// and open.
std::unique_ptr<db::Dataset> over(db::Database& firm, db::Transaction& tx, const QString& where) {
    tx.ensureStarted();
    auto ds = std::make_unique<db::Dataset>(firm, tx);
    ds->setSelectSql(QStringLiteral("select * from POKLADNA where ") + where);
    ds->setUpdateSql(db::UpdateSql::forTable(firm, QStringLiteral("POKLADNA"), {QStringLiteral("AIC")},
                                             {QStringLiteral("AIC")}));
    return ds;
}

// The stored document before the change: its symbol, cost centre and the columns a closed
// document keeps.
struct Stored {
    // Stays false when the key is null or no row has it; callers then treat the document as new or
    // gone.
    bool found = false;
    QString symbol, stred, closed;
    // Values of kGuarded in that array's order, matched by index, not by name.
    QVector<db::Value> guarded;
};

// The order matters: Stored::guarded, checkClosed and checkKey pair values with these names by
// position. checkKey also picks its four key columns from this list.
const char* const kGuarded[] = {"CASTKA", "DATUM",  "ID_POKLADNA", "RADA",   "CISLO_DOKLADU",
                                "UCTO_PREDKONTACE", "SYMBOL", "STRED", "ZAKL0", "ZAKL5",
                                "DPH5", "ZAKL22", "DPH22", "ZAKL_SS2", "DAN_SS2", "UZAVRENO"};

// Reads the values from the database inside the transaction, so comparisons see the stored row
// rather than the dataset's edited buffer. SYMBOL, STRED and UZAVRENO are selected twice: at
// positions 0 to 2 for the named fields, and again among the guarded values from position 3.
Stored stored(db::Database& firm, db::Transaction& tx, const db::Value& aic) {
    Stored s;
    if (aic.isNull()) return s;
    QStringList cols;
    for (const char* c : kGuarded) cols << QString::fromLatin1(c);
    db::Query q(firm, tx);
    q.setSql(QStringLiteral("select SYMBOL, STRED, UZAVRENO, ") + cols.join(QStringLiteral(", ")) +
             QStringLiteral(" from POKLADNA where AIC = :AIC"));
    q.setParam(QStringLiteral("AIC"), aic);
    q.execute();
    if (!q.next()) return s;
    s.found = true;
    s.symbol = q.value(0).trimmed();
    s.stred = q.value(1).trimmed();
    s.closed = q.value(2).trimmed();
    for (int i = 0; i < cols.size(); ++i) s.guarded << q.value(3 + i);
    return s;
}

// Compares by the column's type so that formatting does not count as a change. Dates compare as
// dates, amounts as Decimal (100 equals 100.00), and text after trimming.
bool sameValue(const db::Value& a, const db::Value& b, const char* column) {
    const QString c = QString::fromLatin1(column);
    if (c == QLatin1String("DATUM")) return a.toDate() == b.toDate();
    if (c.startsWith(QLatin1String("ZAKL")) || c.startsWith(QLatin1String("DPH")) ||
        c == QLatin1String("DAN_SS2") || c == QLatin1String("CASTKA"))
        return a.toDecimal() == b.toDecimal();
    return a.trimmed() == b.trimmed();
}

}  // namespace

CashDocumentRules::CashDocumentRules(Env env) : env_(std::move(env)) {}

QString CashDocumentRules::newGuid() {
    return QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
}

std::unique_ptr<db::Dataset> CashDocumentRules::newDocument(db::Database& firm, db::Transaction& tx,
                                                            const QString& stred) {
    // The appended row gets only these defaults. CASTKA and the split stay null, so
    // fillEmptyAmount can tell an untouched amount from a typed 0.
    auto ds = over(firm, tx, QStringLiteral("AIC is null"));
    ds->open();
    ds->append();
    put(*ds, "STRED", stred);
    put(*ds, "MENA", QStringLiteral("CZK"));
    put(*ds, "UZAVRENO", QStringLiteral("F"));
    put(*ds, "DD", QStringLiteral("F"));
    put(*ds, "GUID", newGuid());
    return ds;
}

std::unique_ptr<db::Dataset> CashDocumentRules::editDocument(db::Database& firm, db::Transaction& tx,
                                                             qint64 aic) {
    auto ds = over(firm, tx, QStringLiteral("AIC = :AIC"));
    ds->setParam(QStringLiteral("AIC"), aic);
    ds->open();
    // No row with that key: the null return tells the caller the document is gone.
    if (ds->eof()) return nullptr;
    ds->edit();
    // Empty flags become "F" so later comparisons with "T" see a defined value.
    if (trimmedField(*ds, "UZAVRENO").isEmpty()) put(*ds, "UZAVRENO", QStringLiteral("F"));
    if (trimmedField(*ds, "DD").isEmpty()) put(*ds, "DD", QStringLiteral("F"));
    if (trimmedField(*ds, "GUID").isEmpty()) put(*ds, "GUID", newGuid());
    return ds;
}

// The message is always kept in messages_. It is shown only when Bez_hlaseni is off and a dialog
// service exists.
void CashDocumentRules::fail(const QString& message) {
    messages_ << message;
    if (!Bez_hlaseni && env_.dialogs) env_.dialogs->warning(message);
}

bool CashDocumentRules::ratesForDate(const db::Dataset& row) {
    // Without a rate table, env_.rates keeps whatever setRates last gave.
    if (!env_.vatRates) return true;
    const db::Value d = row.field(QStringLiteral("DATUM"));
    const QDate date = d.isNull() ? QDate::currentDate() : d.toDate();
    try {
        const Tobj_dph::Rates& r = env_.vatRates->ratesOn(Tobj_dph::Domestic, date);
        env_.rates = DocumentRates{r.sazba1, r.sazba2, r.sazba3};
        // Success clears missingRate_, which lets taxed splits through again.
        missingRate_.clear();
        return true;
    } catch (const Tobj_dph::MissingRate& e) {
        // Nothing is split at another date's rates until the date has its own.
        env_.rates = {};
        // Kept so splitAtRate repeats the same message for each taxed button until a date with
        // rates is loaded.
        missingRate_ = QString::fromStdString(e.what());
        fail(missingRate_);
        return false;
    }
}

bool CashDocumentRules::splitAtRate(db::Dataset& row, RateButton button, Decimal amount) {
    // The Zero button stays allowed while a rate is missing, because it writes no tax column.
    if (button != RateButton::Zero && !missingRate_.isEmpty()) {
        fail(missingRate_);
        return false;
    }
    Decimal rate;
    const char* base = "ZAKL0";
    const char* tax = nullptr;
    std::vector<const char*> zeroed;
    switch (button) {
    case RateButton::Zero:
        zeroed = {"ZAKL5", "ZAKL22", "DPH5", "DPH22"};
        break;
    case RateButton::Rate1:
        rate = env_.rates.rate1;
        base = "ZAKL5";
        tax = "DPH5";
        zeroed = {"ZAKL0", "ZAKL22", "DPH22"};
        break;
    case RateButton::Rate2:
        rate = env_.rates.rate2;
        base = "ZAKL22";
        tax = "DPH22";
        zeroed = {"ZAKL0", "ZAKL5", "DPH5"};
        break;
    case RateButton::Rate3:
        // A zero third rate means there is none: the button returns false and writes nothing.
        if (env_.rates.rate3.isZero()) return false;
        rate = env_.rates.rate3;
        base = "ZAKL_SS2";
        tax = "DAN_SS2";
        zeroed = {"ZAKL0", "ZAKL22", "DPH22", "ZAKL5", "DPH5"};
        break;
    }
    // A rate equal to -100 leaves the row unchanged and returns false.
    if (rate == Decimal(-100)) return false;
    // A nonzero amount adds its part to the existing base and tax. A zero amount splits CASTKA
    // afresh and clears the other rates' columns. Example: Rate1 with no amount, CASTKA 121 and
    // vatOf giving 21 sets ZAKL5 to 100 and DPH5 to 21, and zeroes ZAKL0, ZAKL22 and DPH22.
    const bool adding = !amount.isZero();
    const Decimal gross = adding ? amount : amt(row, "CASTKA");
    // With no tax column the VAT is zero, so the Zero button puts the whole gross into ZAKL0.
    const Decimal v = tax ? JournalRowRules::vatOf(gross, rate) : Decimal();
    if (adding) {
        put(row, base, amt(row, base) + gross - v);
        if (tax) put(row, tax, amt(row, tax) + v);
    } else {
        put(row, base, gross - v);
        if (tax) put(row, tax, v);
        for (const char* c : zeroed) put(row, c, Decimal());
    }
    return true;
}

void CashDocumentRules::clearVat(db::Dataset& row) {
    // ZAKL_SS2 and DAN_SS2 are not in this list and keep their values.
    for (const char* c : {"ZAKL0", "ZAKL5", "DPH5", "ZAKL22", "DPH22"}) put(row, c, Decimal());
}

CashDocumentRules::Sums CashDocumentRules::sums(const db::Dataset& row) {
    Sums s;
    // All four base columns and all three tax columns count, including the second reduced rate.
    s.bases = amt(row, "ZAKL0") + amt(row, "ZAKL5") + amt(row, "ZAKL22") + amt(row, "ZAKL_SS2");
    s.vat = amt(row, "DPH5") + amt(row, "DPH22") + amt(row, "DAN_SS2");
    s.total = s.bases + s.vat;
    return s;
}

QString CashDocumentRules::sumsText(const Sums& s) {
    // Each amount is padded with spaces to 10 characters so the figures keep their place as they
    // change.
    const auto money = [](Decimal d) { return PadLeftChar(FormatMoney(d), 10, u' '); };
    return QStringLiteral("Součet Zákl. %1   Součet DPH %2   Součet %3")
        .arg(money(s.bases), money(s.vat), money(s.total));
}

void CashDocumentRules::fillEmptyAmount(db::Dataset& row) {
    // An amount of 0 typed on purpose stays.
    if (row.field(QStringLiteral("CASTKA")).isNull()) put(row, "CASTKA", sums(row).total);
}

// The desk is upper-cased and written back, then looked up for the current cost centre env_.stred,
// not the row's STRED. An empty desk passes here because bt_okClick catches it. A desk found with
// an empty MENA leaves the row's currency as it is.
bool CashDocumentRules::leaveDesk(db::Dataset& row) {
    const QString desk = trimmedField(row, "ID_POKLADNA").toUpper();
    if (desk.isEmpty()) return true;
    put(row, "ID_POKLADNA", desk);
    db::Query q(*env_.firm, *env_.tx);
    q.setSql(QStringLiteral("select MENA from POKLADNY where ID_POKLADNA = :D and STRED = :S"));
    q.setParams({{QStringLiteral("D"), desk}, {QStringLiteral("S"), env_.stred}});
    q.execute();
    if (q.next()) {
        const QString mena = q.value(0).trimmed();
        if (!mena.isEmpty()) put(row, "MENA", mena);
        return true;
    }
    fail(QStringLiteral("ID pokladny >") + desk +
         QStringLiteral("< neexistuje.\rDoplňte toto prosím v menu Účetnictví / Pokladny "
                        "nebo importem \"Pokladny\" z minulého roku."));
    return false;
}

// The series is cut to 5 characters. A number already present is kept. A proposed number is also
// kept in proposed_, so write can tell it from a typed one and move to the next free number if
// another workstation took it. A numbering error is reported and the number stays empty.
void CashDocumentRules::leaveSeries(db::Dataset& row) {
    const QString series = trimmedField(row, "RADA").left(5);
    put(row, "RADA", series);
    const QString desk = trimmedField(row, "ID_POKLADNA");
    if (!trimmedField(row, "CISLO_DOKLADU").isEmpty() || desk.isEmpty() || series.isEmpty()) return;
    // The row's own cost centre is used when it has one, otherwise the current one.
    const QString stred =
        trimmedField(row, "STRED").isEmpty() ? env_.stred : trimmedField(row, "STRED");
    try {
        proposed_ = NextNumberInSeries(*env_.firm, *env_.tx, NumberedTable::cashDocuments(),
                                       {stred, desk, series});
        put(row, "CISLO_DOKLADU", proposed_);
    } catch (const db::Error& e) {
        fail(e.message());
    }
}

void CashDocumentRules::leaveNumber(db::Dataset& row) {
    const QString n = trimmedField(row, "CISLO_DOKLADU");
    // "7" becomes "0007". Four or more characters are left alone; bt_okClick later refuses more
    // than 7.
    if (!n.isEmpty() && n.size() < 4) put(row, "CISLO_DOKLADU", PadLeftChar(n, 4, u'0'));
}

bool CashDocumentRules::paysOut(const QString& kind) {
    return kind == QLatin1String("PFA") || kind == QLatin1String("DVF");
}

QString CashDocumentRules::settlementText(const QString& kind) {
    // "VFA" gives "úhrada faktury VFA-"; settle appends the number.
    if (kind == QLatin1String("VFA") || kind == QLatin1String("PFA"))
        return QStringLiteral("úhrada faktury ") + kind + u'-';
    if (kind == QLatin1String("DVF") || kind == QLatin1String("DPF"))
        return QStringLiteral("úhrada dobropisu ") + kind + u'-';
    return QStringLiteral("úhrada dokladu ") + kind + u'-';
}

// Looks up the document by the current cost centre, kind and number. The query is closed before
// the row is touched.
bool CashDocumentRules::settle(db::Dataset& row, const QString& kind, const QString& number) {
    db::Query q(*env_.firm, *env_.tx);
    q.setSql(QStringLiteral("select CELKEMKC, NAZEV, ULICE, MESTO from DOKLADY where STRED = :S "
                            "and DOKLAD_TYP = :K and CISLO_DOKLADU = :N"));
    q.setParams({{QStringLiteral("S"), env_.stred},
                 {QStringLiteral("K"), kind},
                 {QStringLiteral("N"), number}});
    q.execute();
    if (!q.next()) {
        fail(QStringLiteral("Doklad není nalezen ! (") + kind + u'-' + number + u')');
        return false;
    }
    const Decimal total = q.value(0).toDecimal();
    const QString name = q.value(1).trimmed(), street = q.value(2).trimmed(),
                  town = q.value(3).trimmed();
    q.close();
    const QString oldSymbol = trimmedField(row, "SYMBOL");
    const QString symbol = kind + u'-' + number;
    put(row, "SYMBOL", symbol);
    // Settling a different document resets CASTKA so that the next step takes the new total.
    // Settling the same symbol again keeps a typed amount.
    if (!oldSymbol.isEmpty() && oldSymbol != symbol) put(row, "CASTKA", Decimal());
    // A zero amount takes the document's total into CASTKA and ZAKL0 only, negated for kinds that
    // pay out. Example: PFA with total 500 gives -500. The other split columns are left alone.
    if (amt(row, "CASTKA").isZero()) {
        const Decimal a = paysOut(kind) ? -total : total;
        put(row, "CASTKA", a);
        put(row, "ZAKL0", a);
    }
    // Name, address and purpose are each cut to 60 characters.
    put(row, "JMENO", name.left(60));
    // A part the document lacks leaves no separator behind ("; Brno", a lone ";").
    QStringList address{street, town};
    address.removeAll(QString());
    put(row, "ADRESA", address.join(QStringLiteral("; ")).left(60));
    put(row, "UCEL", (settlementText(kind) + number).left(60));
    return true;
}

bool CashDocumentRules::checkClosed(const db::Dataset& row) {
    // Only edits of stored rows are checked; inserted rows pass. The closed flag is taken from the
    // stored row, and UZAVRENO is itself guarded, so a save cannot reopen a closed document.
    if (row.state() != db::DatasetState::Edit) return true;
    const Stored s = stored(*env_.firm, *env_.tx, row.field(QStringLiteral("AIC")));
    if (!s.found || s.closed != QLatin1String("T")) return true;
    QStringList changed;
    int i = 0;
    for (const char* c : kGuarded) {
        if (!sameValue(s.guarded.value(i), row.field(QString::fromLatin1(c)), c))
            changed << QString::fromLatin1(c);
        ++i;
    }
    if (changed.isEmpty()) return true;
    fail(QStringLiteral("Doklad je uzavřen (zaúčtován): ") + changed.join(QStringLiteral(", ")) +
         QStringLiteral(" lze změnit až po \"Odemknout tento doklad\"."));
    return false;
}

bool CashDocumentRules::checkKey(const db::Dataset& row) {
    // Finds the first changed key column in kGuarded order: ID_POKLADNA, RADA, CISLO_DOKLADU, then
    // STRED.
    if (row.state() != db::DatasetState::Edit) return true;
    const Stored s = stored(*env_.firm, *env_.tx, row.field(QStringLiteral("AIC")));
    if (!s.found) return true;
    QString changed;
    int i = 0;
    for (const char* c : kGuarded) {
        const QString column = QString::fromLatin1(c);
        const bool key = column == u"ID_POKLADNA" || column == u"RADA" ||
                         column == u"CISLO_DOKLADU" || column == u"STRED";
        if (key && changed.isEmpty() && !sameValue(s.guarded.value(i), row.field(column), c))
            changed = column;
        ++i;
    }
    if (changed.isEmpty()) return true;
    db::Query q(*env_.firm, *env_.tx);
    // Reads the journal number together with the posted and proposed conditions as 1/0 flags. A
    // document that is neither posted nor proposed may change its key.
    q.setSql(QStringLiteral("select %1, iif(%2, 1, 0), iif(%3, 1, 0) from POKLADNA p where p.AIC = :AIC")
                 .arg(CashBook::journalNumberSql(QStringLiteral("p")),
                      CashPosting::postedCondition(QStringLiteral("p")),
                      JournalSource::cashProposedSql(QStringLiteral("p"))));
    q.setParam(QStringLiteral("AIC"), row.field(QStringLiteral("AIC")));
    q.execute();
    if (!q.next()) return true;
    const bool posted = q.value(1).toInt() == 1, proposed = q.value(2).toInt() == 1;
    if (!posted && !proposed) return true;
    // Names the changed key column for the window to focus.
    failedField_ = changed;
    fail(JournalSource::keyRefusal(QStringLiteral("Doklad ") + q.value(0).trimmed(), posted));
    return false;
}

bool CashDocumentRules::templateExists(const QString& id) {
    // No template or entry type has a longer key.
    if (id.size() > Tobj_predkontace::kIdLength) return false;
    db::Query q(*env_.firm, *env_.tx);
    q.setSql(QStringLiteral("select count(*) from VZTAH where ID = :ID"));
    q.setParam(QStringLiteral("ID"), id);
    q.execute();
    // In VZTAH only exactly one match counts; in JKONTO any match counts.
    if (q.next() && q.value(0).toInt() == 1) return true;
    // Single-entry firms keep entry types there (the cash book's bulk change writes them).
    if (env_.books != DocumentPaymentState::Books::SingleEntry) return false;
    q.setSql(QStringLiteral("select count(*) from JKONTO where ID = :ID"));
    q.setParam(QStringLiteral("ID"), id);
    q.execute();
    return q.next() && q.value(0).toInt() > 0;
}

bool CashDocumentRules::bt_okClick(db::Dataset& row) {
    failedField_.clear();
    // An empty desk is refused after "KC" is put in, so the window focuses the field with the
    // default ready.
    if (trimmedField(row, "ID_POKLADNA").isEmpty()) {
        put(row, "ID_POKLADNA", QStringLiteral("KC"));
        failedField_ = QStringLiteral("ID_POKLADNA");
        fail(QStringLiteral("ID pokladny musí být vyplněno..."));
        return false;
    }
    if (trimmedField(row, "RADA").isEmpty()) {
        // An empty series is refused after a default is put in: "PD" when CASTKA is positive,
        // otherwise "VD". These are the pairings confirmSeriesSign accepts.
        put(row, "RADA", amt(row, "CASTKA") > Decimal() ? QStringLiteral("PD") : QStringLiteral("VD"));
        failedField_ = QStringLiteral("RADA");
        fail(QStringLiteral("Řada dokladu musí být vyplněna..."));
        return false;
    }
    // Only a row with DD "T" must have its amount agree with the split.
    if (trimmedField(row, "DD") == QLatin1String("T") &&
        (amt(row, "CASTKA") - sums(row).total).abs() > kCent) {
        fail(QStringLiteral("Nesouhlasí rozpočet DPH a částka uvedená na dokladu"));
        return false;
    }
    const QString templ = trimmedField(row, "UCTO_PREDKONTACE");
    if (!templ.isEmpty() && !templateExists(templ)) {
        failedField_ = QStringLiteral("UCTO_PREDKONTACE");
        fail(QStringLiteral("Předkontace musí exitovat"));
        return false;
    }
    if (!checkClosed(row)) return false;
    // The number is padded before the length check and before checkKey, so "7" is measured and
    // compared as "0007".
    leaveNumber(row);
    if (trimmedField(row, "CISLO_DOKLADU").size() > 7) {
        fail(QStringLiteral("Číslo dokladu ") + trimmedField(row, "CISLO_DOKLADU") +
             QStringLiteral(" je delší než 7 znaků."));
        return false;
    }
    if (!checkKey(row)) return false;
    if (!confirmSeriesSign(row)) return false;
    return write(row);
}

QString CashDocumentRules::seriesSignQuestion(const QString& series, const Decimal& amount) {
    const bool expense = amount > Decimal();  // the series is an expense one
    const QString meant = expense ? QStringLiteral("výdej") : QStringLiteral("příjem");
    const QString counted = expense ? QStringLiteral("příjem") : QStringLiteral("výdej");
    return QStringLiteral(
               "Doklad řady %1 (%2) má %3 částku %4, podle znaménka se počítá jako "
               "%5 (výkaz DPH, kontrolní hlášení).\n\nJde o %2?\n"
               "Ano - uložit částku %6 jako %2\nNe - uložit jako %5\n"
               "Zruš - zpět k dokladu")
        .arg(series, meant, expense ? QStringLiteral("kladnou") : QStringLiteral("zápornou"),
             FormatMoney(amount), counted, FormatMoney(-amount));
}

bool CashDocumentRules::confirmSeriesSign(db::Dataset& row) {
    if (Bez_hlaseni || !env_.dialogs || trimmedField(row, "UZAVRENO") == QLatin1String("T"))
        return true;
    // Only the series VD and PD are checked, after upper-casing; any other series passes.
    const QString series = trimmedField(row, "RADA").toUpper();
    const Decimal amount = amt(row, "CASTKA");
    const bool disagree =
        (series == u"VD" && amount > Decimal()) || (series == u"PD" && amount < Decimal());
    if (!disagree) return true;
    const DialogButton answer = env_.dialogs->message(
        DialogType::Confirmation, seriesSignQuestion(series, amount),
        DialogButton::Yes | DialogButton::No | DialogButton::Cancel, DialogButton::Yes);
    if (answer == DialogButton::No) return true;
    // Cancel, or any answer other than Yes or No, keeps the window on CASTKA.
    if (answer != DialogButton::Yes) {
        failedField_ = QStringLiteral("CASTKA");
        return false;
    }
    // The amount and its VAT split carry one sign.
    for (const char* column : {"CASTKA", "ZAKL0", "ZAKL5", "DPH5", "ZAKL22", "DPH22", "ZAKL_SS2",
                               "DAN_SS2", "ZAOKROUHLENI"})
        if (!row.field(QString::fromLatin1(column)).isNull()) put(row, column, -amt(row, column));
    return true;
}

void CashDocumentRules::updatePayments(const QString& stred, const QString& symbol) {
    // Nothing is refreshed when either the cost centre or the symbol is empty.
    if (symbol.isEmpty() || stred.isEmpty()) return;
    DocumentPaymentState(*env_.firm, *env_.tx, env_.books).updateSymbols(stred, {symbol});
}

bool CashDocumentRules::write(db::Dataset& row) {
    db::Database& firm = *env_.firm;
    db::Transaction& tx = *env_.tx;
    tx.ensureStarted();
    const bool inserting = row.state() == db::DatasetState::Insert;
    // Captured before the STRED default is applied, so a failure restores the row exactly as
    // typed.
    const EditedRowValues typed(row);
    if (trimmedField(row, "STRED").isEmpty()) put(row, "STRED", env_.stred);
    const QString number = trimmedField(row, "CISLO_DOKLADU");
    try {
        db::Savepoint sp(firm, tx, QStringLiteral("POKLADNA_DOC"));
        // Read before the post, so `before` holds the pre-change SYMBOL and STRED. For a new row
        // with a null AIC these are empty.
        const Stored before = stored(firm, tx, row.field(QStringLiteral("AIC")));
        // A new row whose number is empty or still the proposed one goes through
        // InsertUnderNextNumber, with that number as a hint. The callback writes each candidate
        // number and posts it. A typed number, or any edit, posts directly.
        if (inserting && (number.isEmpty() || number == proposed_)) {
            InsertUnderNextNumber(
                firm, tx, NumberedTable::cashDocuments(),
                {trimmedField(row, "STRED"), trimmedField(row, "ID_POKLADNA"),
                 trimmedField(row, "RADA")},
                [&](const QString& n) {
                    put(row, "CISLO_DOKLADU", n);
                    row.post();
                },
                number);
        } else {
            try {
                row.post();
            } catch (const db::Error& e) {
                // Only a unique violation is reworded to name the series, number and desk; other
                // errors pass on unchanged.
                if (!e.isUniqueViolation()) throw;
                throw db::Error(QStringLiteral("Doklad ") + trimmedField(row, "RADA") + u'-' +
                                number + QStringLiteral(" pokladny ") +
                                trimmedField(row, "ID_POKLADNA") +
                                QStringLiteral(" již existuje - zvolte jiné číslo dokladu."));
            }
        }
        const QString symbol = trimmedField(row, "SYMBOL"), stred = trimmedField(row, "STRED");
        // The document the receipt comes to name is held until the save commits, so its delete
        // or renumbering elsewhere waits or is refused; gone meanwhile, the save is refused.
        if (symbol != before.symbol || stred != before.stred)
            if (const QString refusal = DocumentPaymentState::holdNamed(firm, tx, stred, symbol);
                !refusal.isEmpty())
                throw db::Error(refusal);
        // The old symbol's payments are always refreshed, which covers an amount change under the
        // same symbol. The new symbol is refreshed only when it differs, so one symbol is not done
        // twice.
        updatePayments(before.stred, before.symbol);
        if (symbol != before.symbol || stred != before.stred) updatePayments(stred, symbol);
        // The savepoint is released only after every step succeeded; the caller commits the
        // transaction.
        sp.release();
        // Cleared so the next new row cannot match a stale proposal.
        proposed_.clear();
        return true;
    } catch (const db::Error& e) {
        // The row goes back into editing with the user's values, nothing of it stored.
        typed.restore(row);
        fail(RecordWindowLogic::errorText(e));
        return false;
    }
}

QString CashDocumentRules::postedDeleteText(const QStringList& numbers) {
    return DocumentJournalRows::deleteRefusal(numbers);
}

QStringList CashDocumentRules::postedNumbers(const QList<qint64>& aics) {
    // One query is reused with AIC rebound for each key. Keys that are not found or not posted add
    // nothing.
    db::Query q(*env_.firm, *env_.tx);
    q.setSql(QStringLiteral("select %1 from POKLADNA p where p.AIC = :AIC and %2")
                 .arg(CashBook::journalNumberSql(QStringLiteral("p")), CashPosting::postedCondition(QStringLiteral("p"))));
    QStringList numbers;
    for (qint64 aic : aics) {
        q.setParam(QStringLiteral("AIC"), aic);
        q.execute();
        if (q.next()) numbers << q.value(0).trimmed();
        q.close();
    }
    return numbers;
}

QString CashDocumentRules::deleteRefusal(const QList<qint64>& aics,
                                         QList<std::pair<QString, QString>>* refs) {
    db::Database& firm = *env_.firm;
    db::Transaction& tx = *env_.tx;
    for (qint64 aic : aics) {
        // Missing keys are skipped. The first closed document returns its text at once, before any
        // posted check runs.
        const Stored s = stored(firm, tx, db::Value(aic));
        if (!s.found) continue;
        if (s.closed == QLatin1String("T")) return closedDeleteText();
        if (refs) refs->append({s.stred, s.symbol});
    }
    if (const QStringList posted = postedNumbers(aics); !posted.isEmpty())
        return postedDeleteText(posted);
    return {};
}

bool CashDocumentRules::deleteDocuments(const QList<qint64>& aics,
                                        const std::function<bool()>& confirm) {
    // An empty list deletes nothing and returns false.
    if (aics.isEmpty()) return false;
    db::Database& firm = *env_.firm;
    db::Transaction& tx = *env_.tx;
    tx.ensureStarted();
    // Checked before `confirm`, so the user is never asked about a delete that would be refused.
    if (const QString refusal = deleteRefusal(aics); !refusal.isEmpty()) {
        fail(refusal);
        return false;
    }
    if (confirm && !confirm()) return false;
    try {
        // Taken back whole when the documents refuse: they are not left held.
        db::Savepoint unit(firm, tx, QStringLiteral("POKLADNA_DEL_UNIT"));
        // Set from inside the body and reassigned on each run of it, since the body returns
        // nothing.
        QString refusal;
        db::Savepoint::retryOnConflict(firm, tx, QStringLiteral("POKLADNA_DEL"), [&] {
            // The documents are taken first, so a posting of one of them on another workstation
            // waits for this unit, and asked again: one posted or closed while the question was
            // open stays with its journal rows.
            db::Query take(firm, tx);
            // Locks each document row. A key with no row locks nothing, and its false `next` is
            // ignored.
            take.setSql(
                QStringLiteral("select AIC from POKLADNA where AIC = :AIC for update with lock"));
            for (qint64 aic : aics) {
                take.setParam(QStringLiteral("AIC"), aic);
                take.execute();
                take.next();
                take.close();
            }
            QList<std::pair<QString, QString>> refs;
            // refs are collected after the lock, so the payment state refreshed below belongs to
            // the symbols the deleted rows held.
            refusal = deleteRefusal(aics, &refs);
            if (!refusal.isEmpty()) return;
            db::Query q(firm, tx);
            q.setSql(QStringLiteral("delete from POKLADNA where AIC = :AIC"));
            for (qint64 aic : aics) {
                q.setParam(QStringLiteral("AIC"), aic);
                q.execute();
            }
            for (const auto& [stred, symbol] : refs) updatePayments(stred, symbol);
        });
        // A refusal rolls the unit back; otherwise release keeps the deletes in the caller's
        // transaction.
        if (!refusal.isEmpty()) {
            unit.rollback();
            fail(refusal);
            return false;
        }
        unit.release();
        return true;
    } catch (const db::Error& e) {
        fail(RecordWindowLogic::errorText(e));
        return false;
    }
}
