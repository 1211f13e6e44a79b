/*
 * Edits program settings through a fixed table of controls; each names a settings section and key
 * and a transfer kind that maps the stored text to a control state. load() turns the stored texts
 * into states kept by control name, while loadPeriods() reads the two periods from a TSyI store.
 * check() turns each state back into text and asks whether the settings accept it. store() refuses
 * on the first fault; otherwise it writes every text, the changed periods and the settings file.
 */
#include "shell/settings/ConfigurationForm.h"

#include <QRegularExpression>

#include "core/dbhelpers/TSyI.h"
#include "core/startup/IniSettings.h"
#include "core/startup/ProgramPaths.h"
#include "platform/decimal/Decimal.h"
#include "platform/dialogs/DialogService.h"

namespace {

using T = ConfigurationForm::Transfer;

// PC_A to PC_H, eight items, plus SKLAD when withStock is set; an Index control stores the
// position in this list.
QStringList priceLetters(bool withStock) {
    QStringList items;
    for (char c = 'A'; c <= 'H'; ++c) items << QStringLiteral("PC_") + QChar(u'A' + (c - 'A'));
    if (withStock) items << QStringLiteral("SKLAD");
    return items;
}

// Each entry gives the control name, section, key, transfer kind and the fixed items of a combo
// box; controls without a list have no items.
std::vector<ConfigurationForm::Control> buildControls() {
    const auto s = [](const char* text) { return QString::fromUtf8(text); };
    const QStringList rates{s(""), s("0"), s("9"), s("10"), s("14"), s("15"), s("20"), s("21")};
    return {
        // "Nastavení zobrazení"
        {s("CB_velikost_pisma"), s("Obecne"), s("Velikost_Písma"), T::ItemNumber,
         {s("8"), s("9"), s("10"), s("12"), s("14"), s("16")}},
        {s("CB_barevne_schema"), s("Obecne"), s("Barevne_schema"), T::Index,
         {s("Standardní"), s("DOS zvýrazněné")}},
        {s("cb_refreshdatapohled"), s("Obecne"), s("Refreshdatapohled"), T::ItemNumber,
         {s("0"), s("1"), s("2"), s("5"), s("10"), s("15"), s("20"), s("30"), s("45"), s("60"),
          s("80"), s("100"), s("120"), s("180"), s("240"), s("300"), s("360"), s("420"),
          s("480")}},
        {s("chb_celeradky"), s("Obecne"), s("Cele_radky"), T::Check, {}},
        {s("chb_prvniradek"), s("Obecne"), s("Prvni_radek"), T::Check, {}},
        // "Maloobchodní prodej"
        {s("MAL_CB1"), s("Maloobchod"), s("Typ_vkladani"), T::Index, {s("EAN"), s("Číslo")}},
        {s("MAL_CB2"), s("Maloobchod"), s("Cena_pismeno"), T::Index, priceLetters(false)},
        {s("MAL_2"), s("Maloobchod"), s("port_tiskarna"), T::Text, {}},
        {s("MAL_3"), s("Maloobchod"), s("kodovani_for"), T::Text, {}},
        {s("MAL_4"), s("Maloobchod"), s("kodovani_tiskarna"), T::Text, {}},
        {s("MAL_5"), s("Maloobchod"), s("specline2"), T::Text, {}},
        {s("MAL_6"), s("Maloobchod"), s("filename_for"), T::Text, {}},
        {s("MAL_7"), s("Maloobchod"), s("suplik_command"), T::Text, {}},
        {s("mal_uzaverka_malo"), s("Maloobchod"), s("Uzávěrka_MALO"), T::ShownOnly, {}},
        // "Odbyt"
        {s("odb_cb1"), s("Odbyt"), s("Zaokrouhleni_celkem"), T::ItemDecimal,
         {s("0,01"), s("0,1"), s("0,5"), s("1")}},
        {s("odb_splatnost"), s("Odbyt"), s("Obvyklá_splatnost"), T::IntegerText, {}},
        {s("odb_uzaverka_dph"), s("Odbyt"), s("Uzávěrka_DPH"), T::ShownOnly, {}},
        {s("vfa_pismeno"), s("Odbyt"), s("Cena_VFA"), T::Index, priceLetters(true)},
        {s("pfa_pismeno"), s("Odbyt"), s("Cena_PFA"), T::Index, priceLetters(true)},
        {s("pho_pismeno"), s("Odbyt"), s("Cena_PHO"), T::Index, priceLetters(true)},
        {s("dph_vfa"), s("Odbyt"), s("Sazba_DPH_VFA"), T::ItemText, rates},
        {s("dph_pfa"), s("Odbyt"), s("Sazba_DPH_PFA"), T::ItemText, rates},
        // "Sklad"
        {s("sklad_uzaverka_sklad"), s("Sklad"), s("Uzávěrka_sklad"), T::ShownOnly, {}},
        {s("prp_pismeno"), s("Sklad"), s("Cena_PRP"), T::Index, priceLetters(true)},
        {s("sklad_vydej_zapor"), s("Sklad"), s("Výdej_do_záporu"), T::ShownOnly, {}},
        {s("sklad_ukod1"), s("Sklad"), s("Používat_UKOD1"), T::Check, {}},
        {s("sklad_ukod2"), s("Sklad"), s("Používat_UKOD2"), T::Check, {}},
        {s("chb_svazat_E"), s("Sklad"), s("Svazat_E"), T::Check, {}},
        {s("chb_svazat_F"), s("Sklad"), s("Svazat_F"), T::Check, {}},
        {s("chb_svazat_G"), s("Sklad"), s("Svazat_G"), T::Check, {}},
        {s("chb_svazat_H"), s("Sklad"), s("Svazat_H"), T::Check, {}},
        {s("e_zaokrouhleni_svazani"), s("Sklad"), s("Zaokrouhleni_svazani"), T::DotDecimal, {}},
        {s("TCombo_externikod"), s("Sklad"), s("Externi_kod"), T::Index,
         {s("DK"), s("UKOD 1"), s("UKOD 2")}},
        // "Účto2"
        {s("pokl2_id"), s("Ucto2"), s("Pokladna_ID2"), T::Text, {}},
        {s("pokl2_rada"), s("Ucto2"), s("Pokladna_rada2"), T::Text, {}},
    };
}

// A missing setting reads as empty text.
QString stored(const ConfigurationForm::Control& c) {
    return ModuleSettingText(c.section, c.key).value_or(QString());
}

// "0,5" and "0.5" alike.
std::optional<Decimal> number(const QString& text) { return Decimal::parse(text.trimmed()); }

// Takes a four-digit year, one space and a month from 1 to 12 after trimming, e.g. "2026 1" passes
// while "2026 13" and "2026-01" fail.
bool validPeriod(const QString& text) {
    static const QRegularExpression form(QStringLiteral("^\\d{4} (\\d{1,2})$"));
    const auto m = form.match(text.trimmed());
    if (!m.hasMatch()) return false;
    const int month = m.captured(1).toInt();
    return month >= 1 && month <= 12;
}

}  // namespace

// Built on the first call and shared by every form afterwards.
const std::vector<ConfigurationForm::Control>& ConfigurationForm::controls() {
    static const std::vector<Control> all = buildControls();
    return all;
}

// Searches by name in table order and returns nullptr for an unknown name.
const ConfigurationForm::Control* ConfigurationForm::control(const QString& name) {
    for (const Control& c : controls())
        if (c.name == name) return &c;
    return nullptr;
}

// An unknown name gives one shared default State instead of failing.
const ConfigurationForm::State& ConfigurationForm::state(const QString& name) const {
    static const State none;
    const auto it = states_.find(name);
    return it == states_.end() ? none : it->second;
}

// Rebuilds every state from the stored settings, discarding earlier edits.
void ConfigurationForm::load() {
    states_.clear();
    for (const Control& c : controls()) {
        State st;
        st.items = c.items;
        const QString value = stored(c);
        switch (c.transfer) {
        // A value that is not a number or lies outside the list, e.g. "7" for the two-item colour
        // scheme, leaves nothing selected (-1).
        case T::Index: {
            bool ok = false;
            const int i = value.toInt(&ok);
            st.index = ok && i >= 0 && i < st.items.size() ? i : -1;
            break;
        }
        // A value missing from the list is appended and selected: a stored font size "7" becomes a
        // seventh item, and an empty value becomes an empty item.
        case T::ItemNumber:
        case T::ItemText:
            st.index = st.items.indexOf(value);
            if (st.index < 0) {
                st.items << value;
                st.index = int(st.items.size()) - 1;
            }
            break;
        // Items are compared as numbers, so "0.5" finds "0,5"; an item counts when it differs by
        // at most Decimal::fromRaw(1000). An unparsable value selects nothing, and any other value
        // outside the list is appended in comma form.
        case T::ItemDecimal: {
            const auto v = number(value);
            for (int i = 0; v && i < st.items.size() && st.index < 0; ++i)
                if ((*number(st.items[i]) - *v).abs() <= Decimal::fromRaw(1000)) st.index = i;
            if (st.index < 0 && v) {
                st.items << v->toString(-1, u',');
                st.index = int(st.items.size()) - 1;
            }
            break;
        }
        case T::Text:
        case T::IntegerText:
            st.text = value;
            break;
        // Shown with two decimals and a dot; a missing or unparsable value shows the default
        // Decimal.
        case T::DotDecimal:
            st.text = number(value).value_or(Decimal()).toString(2, u'.');
            break;
        case T::Check:
            st.checked = value == QLatin1String("1");
            break;
        // Keeps both the raw text and its "1" reading; storedText never writes it back.
        case T::ShownOnly:
            st.text = value;
            st.checked = value == QLatin1String("1");
            break;
        }
        states_[c.name] = st;
    }
}

// The periods default to the given year's months 01 and 12. A blank key or TSyI::NotAvailable
// counts as unset, and that default is remembered so store() can tell an untouched default from a
// chosen value.
void ConfigurationForm::loadPeriods(TSyI& store, const QString& year) {
    const auto read = [&](const QString& key, const QString& fallback, QString& unset) {
        const QString value = store.GetValue(key).trimmed();
        const bool set = !value.isEmpty() && value != TSyI::NotAvailable;
        unset = set ? QString() : fallback;
        return set ? value : fallback;
    };
    period1 = read(period1Key(), year + QStringLiteral(" 01"), unsetPeriod1_);
    period2 = read(period2Key(), year + QStringLiteral(" 12"), unsetPeriod2_);
}

namespace {

// The text the control gives its setting; empty optional: the control leaves it as it is.
std::optional<QString> storedText(const ConfigurationForm::Control& c,
                                  const ConfigurationForm::State& st) {
    // picked rejects an index left at -1 or past the items. Index writes the position, the item
    // kinds write the chosen item, Text writes even empty text, and IntegerText writes only when
    // not blank.
    const bool picked = st.index >= 0 && st.index < st.items.size();
    switch (c.transfer) {
    case T::Index:
        if (!picked) return std::nullopt;
        return QString::number(st.index);
    case T::ItemNumber:
    case T::ItemText:
        if (!picked) return std::nullopt;
        return st.items[st.index].trimmed();
    case T::ItemDecimal:
        if (!picked) return std::nullopt;
        return st.items[st.index];
    case T::Text:
        return st.text;
    case T::IntegerText:
        if (st.text.trimmed().isEmpty()) return std::nullopt;
        return st.text.trimmed();
    // Turns the dot shown by load() back into a comma, e.g. "0.25" is written as "0,25".
    case T::DotDecimal: {
        QString t = st.text.trimmed();
        t.replace(u'.', u',');
        return t;
    }
    case T::Check:
        return st.checked ? QStringLiteral("1") : QStringLiteral("0");
    case T::ShownOnly:
        return std::nullopt;
    }
    return std::nullopt;
}

// Integer kinds and decimal kinds each get a number message; every other kind gets a message
// naming the key.
QString faultText(const ConfigurationForm::Control& c, const QString& text) {
    switch (c.transfer) {
    case T::IntegerText:
    case T::ItemNumber:
        return QStringLiteral("'%1' není platné celé číslo").arg(text);
    case T::DotDecimal:
    case T::ItemDecimal:
        return QStringLiteral("'%1' není platné číslo").arg(text);
    default:
        return QStringLiteral("Hodnotu '%1' nelze uložit do VORKA.INI (%2)").arg(text, c.key);
    }
}

}  // namespace

// Only controls that give a text are checked, so ShownOnly controls and unpicked combos are never
// reported; faults follow the table order, with the periods last.
std::vector<ConfigurationForm::Fault> ConfigurationForm::check() const {
    std::vector<Fault> faults;
    for (const Control& c : controls()) {
        const auto text = storedText(c, state(c.name));
        if (text && !ModuleSettingAccepts(c.section, c.key, *text))
            faults.push_back({c.name, faultText(c, *text)});
    }
    // A blank period is no fault; store() leaves its key as it is.
    const auto period = [&](const QString& value, const QString& name) {
        if (!value.trimmed().isEmpty() && !validPeriod(value))
            faults.push_back({name, QStringLiteral("Období \"%1\" není rok a měsíc oddělené "
                                                   "mezerou (např. 2026 01)")
                                        .arg(value)});
    };
    period(period1, QStringLiteral("Obdobi1"));
    period(period2, QStringLiteral("Obdobi2"));
    return faults;
}

// Nothing is written when check() finds any fault, and only the first fault's message is shown. A
// control that gives no text leaves its setting untouched.
bool ConfigurationForm::store(DialogService& dialogs, TSyI* periods) {
    const std::vector<Fault> faults = check();
    if (!faults.empty()) {
        dialogs.error(faults.front().message);
        return false;
    }
    for (const Control& c : controls())
        if (const auto text = storedText(c, state(c.name)))
            SetModuleSetting(c.section, c.key, *text);
    if (periods != nullptr) {
        // An empty period, or the default of one not set, keeps its key as it is.
        const auto keep = [&](const QString& key, const QString& value, const QString& unset) {
            // With year 2026 and no stored first period, leaving "2026 01" writes nothing, while
            // "2026 02" is written.
            if (!value.trimmed().isEmpty() && value.trimmed() != unset)
                periods->SetValue(key, value.trimmed());
        };
        keep(period1Key(), period1, unsetPeriod1_);
        keep(period2Key(), period2, unsetPeriod2_);
    }
    // A failed file write is reported, but store() still returns true because the settings set in
    // memory stay in force for this run.
    if (!WriteIni())
        dialogs.error(QStringLiteral("Nastavení se nepodařilo zapsat do souboru %1; platí jen "
                                     "do konce běhu programu.")
                          .arg(IniFilePath()));
    return true;
}
