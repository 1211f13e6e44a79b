#pragma once

#include <QString>
#include <QStringList>

#include <map>
#include <vector>

class DialogService;
class TSyI;

// The rules of the configuration dialog without its widgets: which control shows which
// module setting of VORKA.INI and how its value goes there and back. The settings, their
// types, defaults and ranges are IniSettings' own (ModuleSettingText, SetModuleSetting); this
// table only names the controls and their lists.
//
// `load` fills the controls' states from the settings in memory (FormShow); `store` checks
// every control first and changes nothing when one is wrong, then sets the settings, the two
// VAT period keys and writes VORKA.INI (OK and Esc alike).
class ConfigurationForm {
public:
    enum class Transfer {
        Index,        // the drop-down's item index is the stored integer
        ItemNumber,   // the item whose text is the stored integer; stored as its text
        ItemDecimal,  // the item whose value lies within 0.001 of the stored number
        ItemText,     // the item whose text equals the stored text (empty: the first item)
        Text,         // the edit's text
        Check,        // the check box's state
        IntegerText,  // a whole number typed in an edit; an empty edit keeps the value
        DotDecimal,   // shown with two decimals and a dot ("1.00"), read back with a comma
        ShownOnly,    // shown, never stored
    };
    struct Control {
        QString name;
        QString section;
        QString key;
        Transfer transfer;
        QStringList items;  // drop-down lists
    };
    // What one control shows: the list with its selected item (-1 none), the text of an
    // edit or the state of a check box.
    struct State {
        QStringList items;
        int index = -1;
        QString text;
        bool checked = false;
    };

    static const std::vector<Control>& controls();
    static const Control* control(const QString& name);
    // The VAT period keys of SYSTEMINFO_F and their defaults.
    static QString period1Key() { return QStringLiteral("obdobi.rm1"); }
    static QString period2Key() { return QStringLiteral("obdobi.rm2"); }

    // Every control from the settings in memory. A stored value that is not among a list's
    // items (a font size of 11) is shown as an extra item at the end and selected, so OK
    // keeps it.
    void load();
    // The two periods from the firm's key/value store; a period not set shows the accounting
    // year's first or last month and is stored only when the user changes it, so the range
    // keeps following the open year.
    void loadPeriods(TSyI& store, const QString& year);

    State& state(const QString& name) { return states_[name]; }
    const State& state(const QString& name) const;
    QString period1;
    QString period2;

    // The first control whose input cannot be stored, with the message; empty when all can.
    struct Fault {
        QString control;
        QString message;
    };
    std::vector<Fault> check() const;

    // Checks every control; on a fault it shows the message and changes nothing (false).
    // Otherwise it sets the settings, stores a non-empty period through the store (when
    // given) and writes VORKA.INI; a file that cannot be written is said (the settings stay
    // in memory for this run). True when the settings were taken.
    bool store(DialogService& dialogs, TSyI* periods);

private:
    QString unsetPeriod1_, unsetPeriod2_;  // the shown defaults of periods not set
    std::map<QString, State> states_;
};
