/*
 * Keeps every module setting in one table that pairs a section and key with a pointer to the
 * global it fills, a default and, for integers, a range. Reading, writing, lookup by name and
 * setting from text all walk this table and use std::visit on the target pointer, so each value
 * type is handled once per operation. [Data] is handled separately: it is read only when asked for
 * and never written. The table is rebuilt on each call, so a default computed from program state,
 * such as the path under basedir, uses the state at that moment.
 */
#include "core/startup/IniSettings.h"

#include <QDir>

#include <algorithm>
#include <climits>
#include <variant>
#include <vector>

#include "core/files/IniFile.h"
#include "core/startup/ProgramPaths.h"
#include "core/startup/ProgramState.h"

namespace {

// target and def must hold the same type (an int* with an int default, and so on); readSetting
// takes the default with std::get, which throws on a mismatch.
struct Setting {
    const char* section;
    QString key;
    std::variant<int*, bool*, QString*, Decimal*> target;
    std::variant<int, bool, QString, Decimal> def;
    // The range applies only to integer settings; the defaults leave it unbounded.
    int min = INT_MIN;
    int max = INT_MAX;
};

// Every module setting in the order the file lists them.
std::vector<Setting> moduleSettings() {
    // Several keys contain accented letters, so each literal is decoded as UTF-8.
    const auto s = [](const char* text) { return QString::fromUtf8(text); };
    const QString empty;
    // One closing default shared by the three closing settings.
    const QString closing = s("01.01.2000");
    return {
        {"Maloobchod", s("Cena_pismeno"), &Malo_params.Cena_pismeno, 4},
        {"Maloobchod", s("Cena_dan"), &Malo_params.Cena_dan, 0},
        {"Maloobchod", s("Typ_vkladani"), &Malo_params.Typ_vkladani, 0},
        {"Maloobchod", s("port_tiskarna"), &Malo_params.port_tiskarna, s("LPT1:")},
        {"Maloobchod", s("kodovani_for"), &Malo_params.kodovani_for, s("LAT2")},
        {"Maloobchod", s("kodovani_tiskarna"), &Malo_params.kodovani_tiskarna, s("LAT2")},
        {"Maloobchod", s("specline2"), &Malo_params.specline2, s("  #j#K #c  #D")},
        {"Maloobchod", s("filename_for"), &Malo_params.filename_for,
         Akt_program.basedir + s("mprodej.for")},
        {"Maloobchod", s("suplik_command"), &Malo_params.suplik_command, s("s")},
        {"Maloobchod", s("Uzávěrka_MALO"), &Malo_params.Uzaverka_MALO, closing},
        {"Odbyt", s("Zaokrouhleni_celkem"), &Odbyt_zaokrouhleni, Decimal::fromRaw(500000)},
        {"Odbyt", s("Obvyklá_splatnost"), &Odbyt_params.Obvykla_splatnost, 14},
        {"Odbyt", s("Uzávěrka_DPH"), &Odbyt_params.Uzaverka_DPH, closing},
        {"Odbyt", s("Cena_VFA"), &Odbyt_params.Cena_VFA, 0},
        {"Odbyt", s("Cena_PFA"), &Odbyt_params.Cena_PFA, 0},
        {"Odbyt", s("Cena_PHO"), &Odbyt_params.Cena_PHO, 0},
        {"Odbyt", s("Sazba_DPH_VFA"), &Odbyt_params.Sazba_DPH_VFA, empty},
        {"Odbyt", s("Sazba_DPH_PFA"), &Odbyt_params.Sazba_DPH_PFA, empty},
        {"Sklad", s("Výdej_do_záporu"), &Sklad_params.Vydej_do_zaporu, true},
        {"Sklad", s("Uzávěrka_sklad"), &Sklad_params.Uzaverka_sklad, closing},
        {"Sklad", s("Cena_PRP"), &Sklad_params.Cena_PRP, 0},
        {"Sklad", s("Svazat_E"), &Sklad_params.Svazat_E, false},
        {"Sklad", s("Svazat_F"), &Sklad_params.Svazat_F, false},
        {"Sklad", s("Svazat_G"), &Sklad_params.Svazat_G, false},
        {"Sklad", s("Svazat_H"), &Sklad_params.Svazat_H, false},
        {"Sklad", s("Zaokrouhleni_svazani"), &Sklad_params.Zaokrouhleni_svazani, Decimal(1)},
        {"Sklad", s("Externi_kod"), &Sklad_params.Externi_kod, 0},
        {"Sklad", s("Používat_UKOD1"), &Sklad_params.Pouzivat_UKOD1, false},
        {"Sklad", s("Používat_UKOD2"), &Sklad_params.Pouzivat_UKOD2, false},
        {"Obecne", s("Velikost_Písma"), &Velikost_pisma, 10, 8, 16},
        // Written with this spelling; keys are read without regard to case.
        {"Obecne", s("Refreshdatapohled"), &RefreshDatapohled, 0, 0, 1000},
        {"Obecne", s("Cele_radky"), &Cele_radky, true},
        {"Obecne", s("Prvni_radek"), &Prvni_radek, false},
        {"Obecne", s("Barevne_schema"), &Barevne_schema, 0},
        {"Ucto2", s("Pokladna_ID2"), &Pokladna2_params.Pokladna_ID2, empty},
        {"Ucto2", s("Pokladna_rada2"), &Pokladna2_params.Pokladna_rada2, empty},
    };
}

// Merges several lambdas into one callable so std::visit picks the lambda that matches the
// target's pointer type.
template <class... Fs>
struct Overloaded : Fs... {
    using Fs::operator()...;
};
template <class... Fs>
Overloaded(Fs...) -> Overloaded<Fs...>;  // clang needs the guide

// Integers are clamped rather than rejected: with Velikost_Písma limited to 8..16, a file value of
// 20 becomes 16 and 3 becomes 8.
void readSetting(const IniFile& ini, const Setting& st) {
    const QString section = QString::fromLatin1(st.section);
    std::visit(
        Overloaded{
            [&](int* t) {
                *t = std::clamp(ini.readInteger(section, st.key, std::get<int>(st.def)), st.min,
                                st.max);
            },
            [&](bool* t) { *t = ini.readBool(section, st.key, std::get<bool>(st.def)); },
            [&](QString* t) { *t = ini.readString(section, st.key, std::get<QString>(st.def)); },
            [&](Decimal* t) { *t = ini.readDecimal(section, st.key, std::get<Decimal>(st.def)); },
        },
        st.target);
}

// Every type is turned into the text the file stores, which lets writeSetting use writeString for
// all of them.
QString settingText(const Setting& st) {
    return std::visit(Overloaded{
                          [](int* t) { return QString::number(*t); },
                          [](bool* t) { return *t ? QStringLiteral("1") : QStringLiteral("0"); },
                          [](QString* t) { return *t; },
                          [](Decimal* t) { return t->toString(-1, u','); },
                      },
                      st.target);
}

bool writeSetting(IniFile& ini, const Setting& st) {
    return ini.writeString(QString::fromLatin1(st.section), st.key, settingText(st));
}

// Builds the whole table and scans it in order, comparing section and key without regard to case;
// the returned copy still points at the same global.
std::optional<Setting> findSetting(const QString& section, const QString& key) {
    for (const Setting& st : moduleSettings())
        if (section.compare(QLatin1String(st.section), Qt::CaseInsensitive) == 0 &&
            key.compare(st.key, Qt::CaseInsensitive) == 0)
            return st;
    return std::nullopt;
}

// The value the text gives the setting, or nothing when the setting does not take it.
std::optional<std::variant<int, bool, QString, Decimal>> parseSetting(const Setting& st,
                                                                      const QString& text) {
    using Result = std::optional<std::variant<int, bool, QString, Decimal>>;
    // Unlike reading, which clamps, this refuses an out-of-range integer, so ModuleSettingAccepts
    // and SetModuleSetting give the same answer for the same text.
    return std::visit(
        Overloaded{
            [&](int*) -> Result {
                bool ok = false;
                const int value = text.trimmed().toInt(&ok);
                if (!ok || value < st.min || value > st.max) return std::nullopt;
                return value;
            },
            [&](bool*) -> Result {
                const QString t = text.trimmed();
                // Only the exact digits 0 and 1 count after trimming; text such as "true" is
                // refused.
                if (t != QLatin1String("0") && t != QLatin1String("1")) return std::nullopt;
                return t == QLatin1String("1");
            },
            [&](QString*) -> Result {
                // Text is kept untrimmed and refused only when IniFile::canStore says the file
                // cannot hold it.
                if (!IniFile::canStore(QString::fromLatin1(st.section), st.key, text))
                    return std::nullopt;
                return text;
            },
            [&](Decimal*) -> Result {
                const auto value = Decimal::parse(text.trimmed());
                if (!value) return std::nullopt;
                return *value;
            },
        },
        st.target);
}

void readDataSection(const IniFile& ini) {
    const QString data = QStringLiteral("Data");
    // NET defaults to the current datadir, and an empty value in the file also keeps it.
    const QString net = ini.readString(data, QStringLiteral("NET"), Akt_program.datadir);
    if (!net.isEmpty()) Akt_program.datadir = net;
    Akt_program.dbuser = ini.readString(data, QStringLiteral("username"), QStringLiteral("sysdba"));
    Akt_program.dbpassword =
        ini.readString(data, QStringLiteral("password"), QStringLiteral("quillpost"));
    // BASE defaults to the program folder, so without the key basedir becomes exedir.
    const QString base = ini.readString(data, QStringLiteral("BASE"), Akt_program.exedir);
    if (!base.isEmpty()) Akt_program.basedir = base;
    // An empty BASE keeps the log folder under the program folder, not the file-system root.
    Akt_program.dumpdir =
        JoinPath(base.isEmpty() ? Akt_program.exedir : base, QStringLiteral("DUMP"));
    // mkpath also succeeds when the folder already exists, so this runs at every read of [Data].
    QDir().mkpath(Akt_program.dumpdir);
}

}  // namespace

void ReadIni(int flag) {
    const IniFile ini(IniFilePath());
    // Any flag other than 1 reads the module settings.
    if (flag == 1) {
        readDataSection(ini);
        return;
    }
    // Every global is overwritten, by the file or by its default, so values set earlier through
    // SetModuleSetting are replaced.
    for (const Setting& st : moduleSettings()) readSetting(ini, st);
    // The author's installation is marked in the file by hand; the program never writes it.
    Autor = ini.readInteger(QStringLiteral("Obecne"), QStringLiteral("Autor"), 0) == 1;
}

bool WriteIni() {
    IniFile ini(IniFilePath());
    bool kept = true;
    // writeSetting comes first in the expression, so one failed value does not stop the remaining
    // ones from being written.
    for (const Setting& st : moduleSettings()) kept = writeSetting(ini, st) && kept;
    // save runs even when a value failed, so the file still receives every value that could be
    // kept.
    return ini.save() && kept;
}

std::optional<QString> ModuleSettingText(const QString& section, const QString& key) {
    const auto st = findSetting(section, key);
    if (!st) return std::nullopt;
    return settingText(*st);
}

bool ModuleSettingAccepts(const QString& section, const QString& key, const QString& text) {
    const auto st = findSetting(section, key);
    // Only parses the text; the global stays as it is.
    return st && parseSetting(*st, text).has_value();
}

bool SetModuleSetting(const QString& section, const QString& key, const QString& text) {
    const auto st = findSetting(section, key);
    if (!st) return false;
    const auto value = parseSetting(*st, text);
    if (!value) return false;
    // parseSetting returns the alternative that matches the target's pointee type, so std::get
    // cannot fail here.
    std::visit([&](auto* target) { *target = std::get<std::remove_pointer_t<decltype(target)>>(*value); },
               st->target);
    return true;
}
