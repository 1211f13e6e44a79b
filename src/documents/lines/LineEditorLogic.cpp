/*
 * Holds the line editor's decisions over one row of the lines dataset. show() sets the entry mode,
 * the code kind and the price with VAT to display. The look-ups by item number, EAN or code pick a
 * price-list item through CenikLookup and hand it to fillFromItem, which writes name, unit, rate
 * and price and ends in reprice(). reprice() keeps the four price columns consistent with the
 * active mode, and save() runs the checks before the caller posts. Shared state is the entry mode,
 * code kind, whether the code was found, and the typed or shown price with VAT with its base;
 * show() resets them all.
 */
#include "documents/lines/LineEditorLogic.h"

#include "core/text/Strings.h"
#include "documents/lines/CenikLookup.h"
#include "documents/lines/LinePricing.h"
#include "documents/serial/Tobj_sn.h"
#include "platform/db/Dataset.h"
#include "platform/db/Savepoint.h"
#include "platform/db/Error.h"
#include "platform/dialogs/DialogService.h"
#include "shell/list/RecordWindowLogic.h"
#include "stock/PridejDodavatelskyKod.h"

namespace {

const QString kTextField = QStringLiteral("TEXT");
constexpr int kStockLevel = 8;

// An unparsable rate text becomes null, so SAZBA_DPH is left empty rather than 0; when quantity,
// unit and base are all filled, save() then reports the missing rate.
db::Value decimalOrNull(const QString& text) {
    const auto d = Decimal::parse(text.trimmed());
    return d ? db::Value(*d) : db::Value::null();
}

}  // namespace

LineEditorLogic::LineEditorLogic(db::Dataset& line, const ModuleOpening::LineParams& params,
                                 CenikLookup& lookup, DialogService& dialogs, Settings settings)
    : line_(line),
      params_(params),
      lookup_(lookup),
      dialogs_(dialogs),
      settings_(std::move(settings)) {}

// The field text is trimmed, so a field of spaces counts as empty for hasText().
QString LineEditorLogic::text(const char* field) const {
    return line_.field(QString::fromLatin1(field)).trimmed();
}

QString LineEditorLogic::codeCaption(int kind) {
    switch (kind) {
        case 1:
            return QStringLiteral("U-kod 1(F5)");
        case 2:
            return QStringLiteral("U-kod 2(F5)");
        default:
            return QStringLiteral("DK (F5)");
    }
}

QString LineEditorLogic::fixedCodeMessage(const QString& column) {
    return QStringLiteral("Tento ") + column + QStringLiteral(" nebyl nalezen...");
}

void LineEditorLogic::show() {
    const int level = params_.psPismeno;
    // Levels 0..3 and the stock level 8 are entered without VAT; levels 4..7 are price levels with
    // VAT, which fillFromItem reads from pcSDph[level - 4].
    withoutVat_ = (level >= 0 && level <= 3) || level == kStockLevel;
    unitWithVat_.clear();
    shownWithVat_.reset();
    // For a stored line under entry with VAT, the price with VAT is computed from its base and
    // remembered, so reprice() keeps that base while the text is left untouched.
    if (!withoutVat_ && hasText("ZAKL_CENA")) showWithVatOfBase();
    codeFound_ = false;
    codeKind_ = settings_.externalCode;
    // A firm that pays no VAT always gets rate 0; the message appears only when the entry would
    // otherwise be with VAT.
    if (!settings_.vatPayer) {
        line_.setField(QStringLiteral("SAZBA_DPH"), Decimal(0));
        if (!withoutVat_)
            dialogs_.showMessage(QStringLiteral(
                "Firma není plátce DPH - cena s DPH zablokována. Uveďte DIČ do definice firmy!"));
    }
}

bool LineEditorLogic::creditNotePanel() const {
    const QString kind = settings_.kind.trimmed();
    // For example, KS of -2 shows the panel for any document kind.
    return line_.field(QStringLiteral("KS")).toDecimal().isNegative() || kind == u"DVF" ||
           kind == u"DPF";
}

void LineEditorLogic::fillFromItem(const CenikItem& item) {
    // A line that already has text is never overwritten, so a look-up run again keeps the item
    // already chosen.
    if (hasText("TEXT")) return;
    line_.setField(QStringLiteral("ID_CENIK"), item.id);
    line_.setField(kTextField, item.nazev);
    line_.setField(QStringLiteral("TYP_POLOZKY"), item.typPolozky);
    // The item's user code is copied into DK, cut to its first 20 characters, only when the editor
    // shows that code kind.
    if (codeKind_ == 1) line_.setField(QStringLiteral("DK"), item.uzivKod1.left(20));
    if (codeKind_ == 2) line_.setField(QStringLiteral("DK"), item.uzivKod2.left(20));
    if (settings_.vatPayer) {
        // A preset rate wins over the item's rate class; otherwise, for example, class "5" becomes
        // the text of the document's rate1.
        const QString rate = settings_.presetRate.isEmpty()
                                 ? LinePricing::rateOfClass(item.sazbaDph, settings_.rates)
                                 : settings_.presetRate;
        line_.setField(QStringLiteral("SAZBA_DPH"), decimalOrNull(rate));
    }
    const Decimal k = LinePricing::coefficient(params_.koeficient);
    const int level = params_.psPismeno;
    // The stock price level recounts the item's stock first, so the price is the current one.
    CenikItem stock = item;
    if (level == kStockLevel) {
        if (auto current = lookup_.withCurrentStock(item)) stock = *current;
    }
    // Price levels with VAT only set the typed price with VAT and drop the remembered shown price,
    // so reprice() computes the base back from it; e.g. level 6, coefficient 1.1 and pcSDph[2] =
    // 121 give 133.1 before formatting.
    if (level >= 4 && level <= 7) {
        unitWithVat_ = FloatToStrWD(k * item.pcSDph[level - 4], 1, 2);
        shownWithVat_.reset();
    } else if (level == kStockLevel && !stock.skladem.isNegative()) {
        if (k < Decimal(1))
            dialogs_.warning(QStringLiteral("POZOR ! Prodáváte pod skladovou cenou !"));
        line_.setField(QStringLiteral("ZAKL_CENA"), k * stock.skladovaCena);
    } else if (level == kStockLevel) {
        dialogs_.showMessage(
            QStringLiteral("POZOR ! skladová cena u tohoto zboží není vypočtena - záporný stav !\n"
                           "bude použita cena PC_A s příslušným koeficientem"));
        line_.setField(QStringLiteral("ZAKL_CENA"), k * item.pcBezDph[0]);
    } else {
        // Levels 0..3 index pcBezDph directly; any other level falls back to index 0.
        line_.setField(QStringLiteral("ZAKL_CENA"),
                       k * item.pcBezDph[level >= 0 && level <= 3 ? level : 0]);
    }
    line_.setField(QStringLiteral("MJ"), item.mj);
    // Quantity 1 and no discount are proposed, and the price columns are then recomputed from
    // them.
    line_.setField(QStringLiteral("KS"), Decimal(1));
    line_.setField(QStringLiteral("SLEVA"), Decimal(0));
    reprice();
}

bool LineEditorLogic::reprice() {
    // A missing rate or quantity means nothing can be priced yet; that is not a failure, so true
    // is returned.
    if (!hasText("SAZBA_DPH") || !hasText("KS")) return true;
    const Decimal ks = line_.field(QStringLiteral("KS")).toDecimal();
    const Decimal sleva = line_.field(QStringLiteral("SLEVA")).toDecimal();
    const Decimal sazba = line_.field(QStringLiteral("SAZBA_DPH")).toDecimal();
    std::optional<LinePricing::Prices> p;
    if (withoutVat_) {
        // Entry without VAT derives every column from ZAKL_CENA; an empty base leaves the columns
        // as they are.
        if (!hasText("ZAKL_CENA")) return true;
        p = LinePricing::fromBasePrice(line_.field(QStringLiteral("ZAKL_CENA")).toDecimal(), sleva,
                                       ks, sazba);
    } else {
        if (unitWithVat_.trimmed().isEmpty()) return true;
        // When the shown price is untouched and the rate unchanged, the remembered base is used: a
        // base of 10.004 at 21 % is shown as 12.10, which would compute back to 10.00.
        if (const std::optional<Decimal> base = baseOfShownPrice(sazba)) {
            p = LinePricing::fromBasePrice(*base, sleva, ks, sazba);
            // A quantity of 0 is refused on this path too, so save() gives the same message as on
            // the computed-back path.
            if (ks.isZero()) return false;
        } else {
            // Otherwise the base is computed back from the typed price; unparsable text counts as
            // 0, and a quantity of 0 or a discount of -100 % gives no prices.
            p = LinePricing::fromPriceWithVat(TextToDecimalDef(unitWithVat_, Decimal(0)), sleva, ks,
                                              sazba);
            if (!p) return false;
        }
        // Only entry with VAT writes ZAKL_CENA back; without VAT it was the input.
        line_.setField(QStringLiteral("ZAKL_CENA"), p->zaklCena);
    }
    line_.setField(QStringLiteral("JEDN_CENA"), p->jednCena);
    line_.setField(QStringLiteral("CENA_CELKEM"), p->cenaCelkem);
    line_.setField(QStringLiteral("CENA_S_DPH"), p->cenaSDph);
    return true;
}

bool LineEditorLogic::lookupById() {
    const QString id = text("ID_CENIK");
    // Nothing is looked up for an empty number or for a line that already has text, so leaving the
    // field again does not refill it.
    if (hasText("TEXT") || id.isEmpty()) return false;
    const auto item = lookup_.byId(id);
    if (!item) {
        dialogs_.showMessage(QStringLiteral("Nepodařilo se nalézt v Q_cenik_local záznam s ID=") +
                             id);
        return false;
    }
    fillFromItem(*item);
    return true;
}

std::optional<CenikItem> LineEditorLogic::chooseItem(const std::vector<CenikItem>& items,
                                                     const QString& caption) {
    // A single item is taken without asking.
    if (items.size() == 1) return items.front();
    QStringList lines;
    // Each choice line starts with the id and a tab; the id of the chosen line is read back as the
    // text before the first tab and matched against the items.
    for (const CenikItem& i : items) lines << i.id + QStringLiteral("\t ") + i.nazev;
    // Without a Choose callback, several items give no choice, so nothing is filled.
    const auto chosen = choose_ ? choose_(caption, lines, lines.front()) : std::nullopt;
    if (!chosen) return std::nullopt;
    const QString id = chosen->section(u'\t', 0, 0);
    for (const CenikItem& i : items)
        if (i.id == id) return i;
    return std::nullopt;
}

bool LineEditorLogic::lookupByEan(const QString& ean) {
    if (hasText("TEXT") || ean.trimmed().isEmpty()) return false;
    // The normalised code is what the messages show and what completeEan receives; the look-up
    // itself gets the EAN as typed.
    const QString code = CenikLookup::eanCode(ean);
    const auto items = lookup_.byEan(ean);
    if (items.empty()) {
        dialogs_.showMessage(QStringLiteral("Nepodařilo se nalézt v dm1.q_cenik záznam s EAN=") +
                             code);
        return false;
    }
    const auto item = chooseItem(items, QStringLiteral("Duplicitní ..EAN ") + code +
                                            QStringLiteral(" v CENIK - vyberte správný záznam"));
    if (!item) return false;
    fillFromItem(*item);
    try {
        // completeEan runs after the fill, so an error there is only reported.
        if (lookup_.completeEan(*item, code))
            dialogs_.showMessage(QStringLiteral("Bylo doplněno celé EAN do CENIKu"));
    } catch (const db::Error& e) {
        // A card another workstation holds (its save's stock update) is said as saves say it;
        // the line stays filled.
        dialogs_.error(RecordWindowLogic::errorText(e));
    }
    return true;
}

bool LineEditorLogic::pickSerial() {
    const QString item = text("ID_CENIK");
    // Needs an item on the line and a Choose callback; without either, nothing is offered.
    if (item.isEmpty() || !choose_) return false;
    Tobj_sn ledger(line_.database(), line_.transaction());
    // The numbers the document's held lines received or issued count too.
    QStringList onStock;
    db::Savepoint::readThroughHeld(line_.database(), line_.transaction(),
                                   [&] { onStock = ledger.SeznamSNSkladem(text("STRED"), item); });
    const auto chosen = choose_(QStringLiteral("Seznam SN"), onStock, QString());
    if (!chosen) return false;
    // The serial number is the first word of the chosen line: " A17 x" gives "A17"; a blank line
    // adds nothing.
    const QString sn = chosen->trimmed().section(u' ', 0, 0);
    if (sn.isEmpty()) return false;
    const QString serials = text("VROBNI_CISLA");
    // For example, "A1" already present plus "A2" gives "A1;A2".
    line_.setField(QStringLiteral("VROBNI_CISLA"),
                   serials.isEmpty() ? sn : serials + u';' + sn);
    return true;
}

QString LineEditorLogic::codeOnEnter(const QString& code) const {
    // Only for supplier codes (kind 0) with an empty field and a supplier prefix: prefix "AB"
    // proposes "AB.".
    if (codeKind_ == 0 && code.isEmpty() && !params_.prefix.isEmpty()) return params_.prefix + u'.';
    return code;
}

bool LineEditorLogic::lookupByCode(const QString& code) {
    codeFound_ = false;
    // Supplier codes of at most 4 characters are not looked up: "AB.1" is ignored, while "AB.12"
    // is searched.
    if (code.isEmpty() || (codeKind_ == 0 && code.size() <= 4)) return false;
    const QString column = CenikLookup::codeColumn(codeKind_);
    const auto items = lookup_.byCode(codeKind_, code);
    std::optional<CenikItem> item;
    if (!items.empty()) {
        // When the first and last rows carry the same id, that item is taken without a pick.
        if (items.front().id == items.back().id) {
            item = items.front();
        } else {
            QStringList ids;
            for (const CenikItem& i : items) ids << i.id;
            const auto chosen =
                choose_ ? choose_(QStringLiteral("Duplicitní ") + column +
                                      QStringLiteral(" v CENIK - vyberte správný záznam"),
                                  ids, ids.front())
                        : std::nullopt;
            // With no pick, or a pick that matches no id, no item is set and the code is reported
            // as not found.
            for (const CenikItem& i : items)
                if (chosen && i.id == *chosen) item = i;
        }
    }
    // The item's own code column must contain the typed code, so a look-up hit that does not
    // really hold it is reported as not found too.
    if (!item || !CenikLookup::codeOccurs(CenikLookup::codeOf(*item, codeKind_), code)) {
        dialogs_.showMessage(fixedCodeMessage(column));
        return false;
    }
    // The code is known: it is not added to the line's item at the save. A line that has its
    // item already keeps it (name, unit, price and rate belong to that item); an empty one is
    // filled from the item found.
    codeFound_ = true;
    if (hasText("TEXT")) return false;
    line_.setField(QStringLiteral("ID_CENIK"), item->id);
    fillFromItem(*item);
    return true;
}

void LineEditorLogic::toggleVatEntry() {
    withoutVat_ = !withoutVat_;
    // Entering with VAT shows the price with VAT of the current base and remembers it, so the base
    // survives repeated switching.
    if (!withoutVat_) showWithVatOfBase();
}

void LineEditorLogic::showWithVatOfBase() {
    const Decimal base = line_.field(QStringLiteral("ZAKL_CENA")).toDecimal();
    const Decimal rate = line_.field(QStringLiteral("SAZBA_DPH")).toDecimal();
    unitWithVat_ = LinePricing::unitPriceWithVatText(base, rate);
    shownWithVat_ = ShownWithVat{unitWithVat_, base, rate};
}

std::optional<Decimal> LineEditorLogic::baseOfShownPrice(Decimal sazba) const {
    if (!shownWithVat_ || shownWithVat_->rate != sazba) return std::nullopt;
    // "Unchanged" means the same trimmed text or the same number; the defaults -1 and -2 differ,
    // so two unparsable texts never count as equal.
    if (unitWithVat_.trimmed() != shownWithVat_->text.trimmed() &&
        TextToDecimalDef(unitWithVat_, Decimal(-1)) !=
            TextToDecimalDef(shownWithVat_->text, Decimal(-2)))
        return std::nullopt;
    return shownWithVat_->base;
}

void LineEditorLogic::nextCodeKind() {
    // Cycles 0 → 1 → 2 → 0, skipping user codes not in use; with only userCode2 set, it goes 0 → 2
    // → 0.
    if (codeKind_ == 0)
        codeKind_ = settings_.userCode1 ? 1 : (settings_.userCode2 ? 2 : 0);
    else if (codeKind_ == 1)
        codeKind_ = settings_.userCode2 ? 2 : 0;
    else
        codeKind_ = 0;
}

QChar LineEditorLogic::eanKey(QChar c) {
    static const QString lower = QStringLiteral("+ěščřžýáíé");
    static const QString upper = QStringLiteral("ĚŠČŘŽÝÁÍÉ");
    static const QString digits = QStringLiteral("1234567890");
    // The lower row maps position by position onto 1..0, so "+" gives "1"; the upper row starts
    // one key later, so its first character gives "2".
    if (const int i = lower.indexOf(c); i >= 0) return digits.at(i);
    if (const int i = upper.indexOf(c); i >= 0) return digits.at(i + 1);
    return c;
}

bool LineEditorLogic::save(const QString& code) {
    // The rate is checked only when quantity, unit and base are all filled.
    const bool complete = hasText("KS") && hasText("MJ") && hasText("ZAKL_CENA");
    if (complete) {
        const QString rate = text("SAZBA_DPH");
        if (rate.isEmpty()) {
            dialogs_.showMessage(QStringLiteral("Nevyplněná sazba DPH !"));
            return false;
        }
        // "21.0" passes against "0;12;21", since the values are compared, not the texts.
        if (!LinePricing::isValidRate(rate, settings_.rateList)) {
            dialogs_.showMessage(QStringLiteral("Nesprávná sazba DPH !"));
            return false;
        }
    }
    // reprice() runs before the checks below, so they see the recomputed ZAKL_CENA.
    if (!reprice()) {
        dialogs_.showMessage(QStringLiteral(
            "Z ceny s DPH nelze určit cenu bez DPH při nulovém počtu nebo slevě -100 % !"));
        return false;
    }
    // A zero base only warns; the save goes on.
    if (line_.field(QStringLiteral("ZAKL_CENA")).toDecimal().isZero())
        dialogs_.warning(QStringLiteral("Nulová částka 'Základní cena'"));
    // A supplier code that was typed but not found is added to the line's item; a found code or a
    // user code kind adds nothing.
    if (codeKind_ == 0 && !code.isEmpty() && !codeFound_ && hasText("ID_CENIK")) {
        switch (lookup_.addSupplierCode(text("ID_CENIK"), code)) {
            case CenikLookup::CodeAdding::Added:
                dialogs_.showMessage(QStringLiteral("Bude provedeno přidání do CENIKu ") + code);
                break;
            // The item's list of supplier codes would exceed kSupplierCodesLength characters; the
            // line is still saved.
            case CenikLookup::CodeAdding::NoRoom:
                dialogs_.showMessage(QStringLiteral("Dodavatelský kód ") + code +
                                     QStringLiteral(" nebyl přidán k položce ") +
                                     text("ID_CENIK") +
                                     QStringLiteral(": seznam jejích dodavatelských kódů by byl "
                                                    "delší než %1 znaků.")
                                         .arg(kSupplierCodesLength));
                break;
            case CenikLookup::CodeAdding::NotAdded:
                break;
        }
    }
    return true;
}
