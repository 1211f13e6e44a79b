/*
 * Carries one till sale through its life in the sale's own transaction, created over the shared
 * transaction's databases. begin writes an unfinished header under the next number and commits it.
 * PrepocetCelkem keeps total_ from the lines, and Label5Click and setCardPart choose cash or card
 * against that total. save checks the lines, then writes the VAT summary, the paid state and the
 * stock in a savepoint. An empty save or abandon deletes the header and lines, and saved_ and
 * deleted_ decide whether abandon and printReceipt act.
 */
#include "documents/retail/RetailSale.h"

#include "core/text/Strings.h"
#include "documents/DocumentLines.h"
#include "documents/DocumentNumbering.h"
#include "documents/DocumentTotals.h"
#include "documents/FirstNumberPrompt.h"
#include "documents/lifecycle/DocumentStock.h"
#include "documents/retail/CashRegisterFiles.h"
#include "platform/db/Query.h"
#include "platform/db/Savepoint.h"
#include "platform/db/Transaction.h"
#include "platform/dialogs/DialogService.h"

// Bases per VAT class and the reduced and basic taxes, each rounded; lines counts the POHYB rows
// of every rate group, and zero marks an empty sale.
struct RetailSale::Summary {
    Decimal zakl0, zakl5, zakl22, dph5, dph22;
    int lines = 0;
};

namespace {

// The rounding step used when env_.roundingStep is zero or negative.
const Decimal kDefaultStep = Decimal::fromRaw(10'000);  // 0,01

}  // namespace

// Function-local statics hand out the same string on every call; payment_ is compared by text
// against these two.
const QString& RetailSale::cash() {
    static const QString s = QStringLiteral("Hotově");
    return s;
}
const QString& RetailSale::card() {
    static const QString s = QStringLiteral("Platební kartou");
    return s;
}

// Commits and rollbacks of the own transaction leave the shared one alone; a new sale starts as
// cash with card part 0.
RetailSale::RetailSale(db::Database& firm, db::Transaction& shared, DialogService& dialogs,
                       Env env)
    : firm_(firm),
      tx_(std::make_unique<db::Transaction>(shared.databases())),
      dialogs_(dialogs),
      env_(std::move(env)),
      payment_(cash()) {}

RetailSale::~RetailSale() = default;  // what is still held goes with the transaction

QString RetailSale::begin(const QString& kind) {
    kind_ = kind;
    QString first;
    // The first number is asked only when a prompt is set and the series is empty, seen by its
    // next number being "00001".
    if (env_.askFirstNumber &&
        DalsiCisloDokladu(firm_, *tx_, kind, env_.centre, env_.year) == u"00001") {
        // A cancelled or empty answer gives an empty string, passed on as the wished first number.
        first =
            FirstNumberPrompt::ask(env_.askFirstNumber, dialogs_,
                                   QStringLiteral("První číslo dokladové řady ") + kind,
                                   QStringLiteral("Číslo - 6 a více číslic"),
                                   QStringLiteral("000001"), 6, NumberedTable::documents().width)
                .value_or(QString());
    }
    // The lambda inserts the header under the number it is given: not closed, not paid (both 'F'),
    // cash, card part 0, every date today.
    number_ =
        InsertUnderNextNumber(firm_, *tx_, kind, env_.centre, env_.year, [&](const QString& n) {
            db::Query q(firm_, *tx_);
            q.setSql(QStringLiteral(
                "insert into DOKLADY (STRED, ID_SKLAD, DOKLAD_TYP, CISLO_DOKLADU, UZAVRENO, "
                "KOMPLETNE_UHRAZENO, DATUM_DPH, DATUM_SKLAD, SPLATNOST, UHRADA_DATUM, VYSTAVIL, "
                "MENA, "
                "ZPUSOB_PLATBY, DOPRAVA, ROK, KARTOU_KC) values (:CENTRE, :WAREHOUSE, :KIND, "
                ":NUMBER, "
                "'F', 'F', :TODAY, :TODAY, :TODAY, :TODAY, :USER, 'CZK', :PAYMENT, "
                "'Osobní převzetí', :YEAR, 0)"));
            q.setParams({{QStringLiteral("CENTRE"), env_.centre},
                         {QStringLiteral("WAREHOUSE"), env_.warehouse},
                         {QStringLiteral("KIND"), kind},
                         {QStringLiteral("NUMBER"), n},
                         {QStringLiteral("TODAY"), env_.today},
                         {QStringLiteral("USER"), env_.userName},
                         {QStringLiteral("PAYMENT"), cash()},
                         {QStringLiteral("YEAR"), env_.year}});
            q.execute();
        }, first);
    // Committed at once so the header is stored before any line in this transaction refers to it.
    tx_->commitRetaining();
    return number_;
}

Decimal RetailSale::PrepocetCelkem() {
    // The lines as the till's held changes leave them.
    Decimal sum;
    // Read through the held changes, so the sum includes lines the till has posted but not yet
    // written.
    db::Savepoint::readThroughHeld(firm_, *tx_, [&] {
        db::Query q(firm_, *tx_);
        q.setSql(
            QStringLiteral("select coalesce(sum(CENA_S_DPH), 0) from POHYB where "
                           "DOKLAD_TYP = :KIND and CISLO_DOKLADU = :NUMBER and STRED = :CENTRE"));
        q.setParams({{QStringLiteral("KIND"), kind_},
                     {QStringLiteral("NUMBER"), number_},
                     {QStringLiteral("CENTRE"), env_.centre}});
        q.execute();
        q.next();
        sum = q.value(0).toDecimal();
    });
    return PrepocetCelkem(sum);
}

Decimal RetailSale::PrepocetCelkem(const Decimal& sum) {
    // A card payment keeps its card part equal to the new total, so a card sale is always paid
    // wholly by card.
    const Decimal step = env_.roundingStep > Decimal() ? env_.roundingStep : kDefaultStep;
    total_ = RoundToStep(sum, step);
    if (payment_ == card()) cardPart_ = total_;
    return total_;
}

void RetailSale::Label5Click() {
    // Anything other than cash toggles to cash with card part 0; from cash, card takes the current
    // total_, so the total should be recounted first.
    if (payment_ != cash()) {
        payment_ = cash();
        cardPart_ = Decimal();
    } else {
        payment_ = card();
        cardPart_ = total_;
    }
}

bool RetailSale::cardPartFits(Decimal value) {
    // Inclusive range 0 to total_: with a total of 250,00, both 0 and 250,00 pass, while 250,01 or
    // -1 is warned and refused.
    if (value >= Decimal() && value <= total_) return true;
    dialogs_.warning(
        QStringLiteral("Částka placená kartou nesmí být vyšší než celková částka "
                       "dokladu ani záporná."));
    return false;
}

bool RetailSale::setCardPart(Decimal value) {
    if (!cardPartFits(value)) return false;
    cardPart_ = value;
    return true;
}

RetailSale::Summary RetailSale::summary() {
    // Each rate's base and tax: the base taxed at its own rate, then summed per class.
    db::Query q(firm_, *tx_);
    // The base is summed per rate as KS*JEDN_CENA cast to numeric(18,4), so each rate's base is
    // taxed once rather than line by line; lines without a rate form a group of their own.
    q.setSql(QStringLiteral(
        "select SAZBA_DPH, coalesce(sum(cast(KS * JEDN_CENA as numeric(18,4))), 0), count(*) "
        "from POHYB where DOKLAD_TYP = :KIND and CISLO_DOKLADU = :NUMBER and STRED = :CENTRE "
        "group by SAZBA_DPH"));
    q.setParams({{QStringLiteral("KIND"), kind_},
                 {QStringLiteral("NUMBER"), number_},
                 {QStringLiteral("CENTRE"), env_.centre}});
    q.execute();
    Summary s;
    Decimal reducedTax, basicTax;
    while (q.next()) {
        // A null SAZBA_DPH becomes nullopt, which gets tax 0 and is classified by env_.rates like
        // any rate.
        const std::optional<Decimal> rate =
            q.value(0).isNull() ? std::nullopt : std::optional(q.value(0).toDecimal());
        const Decimal base = q.value(1).toDecimal();
        const Decimal tax = rate ? base * *rate / Decimal(100) : Decimal();
        // Counted for every group, Unknown ones included, though those add to no base.
        s.lines += int(q.value(2).toInt());
        switch (env_.rates.classify(rate)) {
            case VatClass::Zero:
                s.zakl0 += base;
                break;
            case VatClass::Reduced:
                s.zakl5 += base, reducedTax += tax;
                break;
            case VatClass::Basic:
                s.zakl22 += base, basicTax += tax;
                break;
            case VatClass::Unknown:
                break;
        }
    }
    // Rounded only after summing, the bases with one step and the taxes with another.
    s.zakl0 = RoundToStep(s.zakl0, kKrokZaokrouhleni);
    s.zakl5 = RoundToStep(s.zakl5, kKrokZaokrouhleni);
    s.zakl22 = RoundToStep(s.zakl22, kKrokZaokrouhleni);
    s.dph5 = RoundToStep(reducedTax, kKrokDane);
    s.dph22 = RoundToStep(basicTax, kKrokDane);
    return s;
}

RetailSale::Summary RetailSale::prepared() {
    // The header data (today, "SV", today's rates) are pushed into the lines before the total and
    // summary are read, so both see the updated lines.
    DocumentLines(firm_, *tx_, dialogs_, env_.centre)
        .AktualizujRadkyDokladu(kind_, number_, {{}, env_.today, {}, QStringLiteral("SV")},
                                env_.rates);
    PrepocetCelkem();
    return summary();
}

bool RetailSale::save() {
    // Checked first through the lines the till holds, so a refused save writes nothing and
    // the till goes on holding no line row.
    Summary s;
    // First pass only reads through the held lines; an empty sale or a bad card part returns
    // before anything is written.
    db::Savepoint::readThroughHeld(firm_, *tx_, [&] { s = prepared(); });
    if (s.lines == 0) {
        dialogs_.warning(QStringLiteral("Odesílaný doklad je prázdný !!! -  nebude uložen"));
        // The empty sale's header is deleted, so no unfinished header stays under the number.
        deleteSale();
        return false;
    }
    // Forced before the check so a card sale is checked against the freshly recounted total.
    if (payment_ == card()) cardPart_ = total_;
    if (!cardPartFits(cardPart_)) return false;
    db::Savepoint::saveWithHeld(
        firm_, *tx_, QStringLiteral("RETAIL_SAVE"),
        [&] {
            // Recounted after the held lines are written inside the savepoint, so the stored
            // summary matches the lines actually saved.
            s = prepared();
            if (payment_ == card()) cardPart_ = total_;
            // ZAOKROUHLENI is the total less bases and taxes: a total of 121,00 with bases 100,00
            // and tax 20,99 gives 0,01 before rounding to kKrokRozdilu.
            const Decimal withoutVat = s.zakl0 + s.zakl5 + s.zakl22;
            db::Query q(firm_, *tx_);
            q.setSql(QStringLiteral(
                "update DOKLADY set ZAKL0 = :Z0, ZAKL5 = :Z5, ZAKL22 = :Z22, DPH5 = :D5, "
                "DPH22 = :D22, CELKEM_BEZ_DPH = :BEZ, CELKEM_DPH = :DPH, CELKEMKC = :TOTAL, "
                "ZAOKROUHLENI = :ROUND, KOMPLETNE_UHRAZENO = 'T', UHRAZENO_KC = :TOTAL, "
                "UHRADA_DATUM = DATUM_DPH, DATUM_PRIJEM = DATUM_DPH, \"TIMESTAMP\" = :STAMP, "
                "ZPUSOB_PLATBY = :PAYMENT, KARTOU_KC = :CARD "
                "where DOKLAD_TYP = :KIND and CISLO_DOKLADU = :NUMBER and STRED = :CENTRE"));
            q.setParams(
                {{QStringLiteral("Z0"), s.zakl0},
                 {QStringLiteral("Z5"), s.zakl5},
                 {QStringLiteral("Z22"), s.zakl22},
                 {QStringLiteral("D5"), s.dph5},
                 {QStringLiteral("D22"), s.dph22},
                 {QStringLiteral("BEZ"), withoutVat},
                 {QStringLiteral("DPH"), s.dph5 + s.dph22},
                 {QStringLiteral("TOTAL"), total_},
                 {QStringLiteral("ROUND"),
                  RoundToStep(total_ - (withoutVat + s.dph5 + s.dph22), kKrokRozdilu)},
                 {QStringLiteral("STAMP"),
                  (env_.clock ? env_.clock() : QDateTime::currentDateTime())
                      .toString(QStringLiteral("d.M.yyyy H:mm:ss"))},
                 {QStringLiteral("PAYMENT"), payment_},
                 {QStringLiteral("CARD"), cardPart_},
                 {QStringLiteral("KIND"), kind_},
                 {QStringLiteral("NUMBER"), number_},
                 {QStringLiteral("CENTRE"), env_.centre}});
            q.execute();
            // Stock of the sale's goods recounted inside the same savepoint, so it is kept or
            // dropped with the header update.
            DocumentStock::recount(
                firm_, *tx_, env_.centre, env_.warehouse,
                DocumentStock::goodsItems(firm_, *tx_, env_.centre, kind_, number_));
        },
        true);
    // Set only after saveWithHeld returns; an exception leaves saved_ false, so abandon still
    // deletes the sale.
    saved_ = true;
    return true;
}

void RetailSale::deleteSale() {
    try {
        tx_->runHeldWrites();  // the price-list writes of the look-ups stay; the lines go
        // Read before the delete, because after it the lines no longer name the goods to recount.
        const QStringList items =
            DocumentStock::goodsItems(firm_, *tx_, env_.centre, kind_, number_);
        // The lines go before their header.
        for (const char* table : {"POHYB", "DOKLADY"}) {
            db::Query q(firm_, *tx_);
            q.setSql(QStringLiteral("delete from %1 where DOKLAD_TYP = :KIND and "
                                    "CISLO_DOKLADU = :NUMBER and STRED = :CENTRE")
                         .arg(QString::fromLatin1(table)));
            q.setParams({{QStringLiteral("KIND"), kind_},
                         {QStringLiteral("NUMBER"), number_},
                         {QStringLiteral("CENTRE"), env_.centre}});
            q.execute();
        }
        DocumentStock::recount(firm_, *tx_, env_.centre, env_.warehouse, items);
        tx_->commitRetaining();
        deleted_ = true;
    } catch (...) {
        // Any failure rolls back to the retaining point and rethrows with deleted_ still false.
        tx_->rollbackRetaining();
        throw;
    }
}

void RetailSale::abandon() {
    // Acts only on a begun sale that is neither saved nor deleted, so a second call does nothing.
    if (!saved_ && !deleted_ && !number_.isEmpty()) deleteSale();
}

bool RetailSale::printReceipt(CashRegisterFiles& files, const CashRegisterSettings& settings) {
    // An unsaved sale prints nothing; print errors from ZapisPokladniUctenku propagate.
    if (!saved_) return false;
    files.ZapisPokladniUctenku(kind_, number_, settings);
    return true;
}
