#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

// The enabled, visible and checked state of the main-menu items by component name
// (ignoring case), as the form starts, as the user's rights letters leave it, and as other
// code switches single items. An item is offered only when its state allows it, its handler
// exists (subsystems not built yet stay disabled) and, for the transfer documents and the
// cost-centre choice, the firm has more than one cost centre.
class MainMenuState {
public:
    MainMenuState();

    // At the start of a login: every item that any rights list names is disabled.
    void withdrawRights();
    // The user's rights letters: items of a letter are enabled when it is present and
    // disabled otherwise; items for everyone are enabled, items for nobody disabled.
    void ApplyUserRights(const QString& letters);

    // ";"-separated names (blanks trimmed, empty pieces and unknown names skipped).
    void EnableComponentList(const QString& names);
    void DisableComponentList(const QString& names);
    void EnableComponent(const QString& name) { setEnabled(name, true); }
    void DisableComponent(const QString& name) { setEnabled(name, false); }
    void setEnabled(const QString& name, bool on);
    void setVisible(const QString& name, bool on);
    void setChecked(const QString& name, bool on);

    void setSeveralCostCentres(bool several);
    // Which handler ids exist; without it every handler counts as present.
    void setHandlerCheck(std::function<bool(const QString& action)> exists);

    bool isEnabled(const QString& name) const;  // what the user can click
    bool isVisible(const QString& name) const;
    bool isChecked(const QString& name) const;
    bool stateEnabled(const QString& name) const;  // the state alone, before handler and centres

    static QStringList splitComponentList(const QString& names);
    static bool needsSeveralCostCentres(const QString& name);

    // Called after every change, so the window can refresh its actions.
    std::function<void()> onChange;

private:
    struct State {
        bool enabled = true;
        bool visible = true;
        bool checked = false;
    };
    void changed();
    State* find(const QString& name);
    const State* find(const QString& name) const;

    QHash<QString, State> states_;  // by lower-case name
    bool severalCostCentres_ = false;
    std::function<bool(const QString&)> handlerExists_;
};
