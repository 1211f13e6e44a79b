/*
 * Keeps one State per main-menu item in a hash keyed by the lower-case component name, filled from
 * the menu table in the constructor, so every table item has an entry from the start and lookups
 * by any casing or surrounding blanks find it. Rights, component lists and single setters only
 * change these flags and then call changed(), which runs onChange. isEnabled combines the stored
 * flag with the cost-centre rule and the handler check at query time, so those two settings take
 * effect without touching any State.
 */
#include "shell/mainwindow/MainMenuState.h"

#include "shell/mainwindow/MainMenu.h"

// Starting flags come from the table's Disabled, Hidden and Checked bits; the key is lower-cased
// so find() can match it after lower-casing its argument.
MainMenuState::MainMenuState() {
    for (const MainMenuItem& item : MainMenu::items()) {
        State s;
        s.enabled = !item.has(MainMenuItem::Disabled);
        s.visible = !item.has(MainMenuItem::Hidden);
        s.checked = item.has(MainMenuItem::Checked);
        states_.insert(item.nameText().toLower(), s);
    }
}

// Trims and lower-cases the name, so " MNU_Log " and "mnu_log" reach the same entry; unknown names
// give null, which the setters skip.
MainMenuState::State* MainMenuState::find(const QString& name) {
    auto it = states_.find(name.trimmed().toLower());
    return it == states_.end() ? nullptr : &*it;
}

const MainMenuState::State* MainMenuState::find(const QString& name) const {
    auto it = states_.constFind(name.trimmed().toLower());
    return it == states_.constEnd() ? nullptr : &*it;
}

void MainMenuState::changed() {
    if (onChange) onChange();
}

// The result of find() is not checked here because the constructor inserted every table item under
// the same lower-cased name.
void MainMenuState::withdrawRights() {
    for (const MainMenuItem& item : MainMenu::items())
        if (item.right != MainMenuItem::Untouched) find(item.nameText())->enabled = false;
    changed();
}

// Letters are upper-cased before the test, so "ab" grants the same as "AB": with "ab" an item of
// letter 'B' is enabled and one of letter 'C' disabled, while Untouched items keep their state.
void MainMenuState::ApplyUserRights(const QString& letters) {
    const QString granted = letters.toUpper();
    for (const MainMenuItem& item : MainMenu::items()) {
        State* s = find(item.nameText());
        if (item.right == MainMenuItem::Everyone)
            s->enabled = true;
        else if (item.right == MainMenuItem::Nobody)
            s->enabled = false;
        else if (item.isRightsLetter())
            s->enabled = granted.contains(QChar::fromLatin1(item.right));
    }
    changed();
}

QStringList MainMenuState::splitComponentList(const QString& names) {
    QStringList out;
    for (const QString& piece : names.split(u';')) {
        const QString name = piece.trimmed();
        if (!name.isEmpty()) out << name;
    }
    return out;
}

void MainMenuState::EnableComponentList(const QString& names) {
    for (const QString& name : splitComponentList(names))
        if (State* s = find(name)) s->enabled = true;
    changed();
}

void MainMenuState::DisableComponentList(const QString& names) {
    for (const QString& name : splitComponentList(names))
        if (State* s = find(name)) s->enabled = false;
    changed();
}

void MainMenuState::setEnabled(const QString& name, bool on) {
    if (State* s = find(name)) s->enabled = on;
    changed();
}

void MainMenuState::setVisible(const QString& name, bool on) {
    if (State* s = find(name)) s->visible = on;
    changed();
}

void MainMenuState::setChecked(const QString& name, bool on) {
    if (State* s = find(name)) s->checked = on;
    changed();
}

void MainMenuState::setSeveralCostCentres(bool several) {
    severalCostCentres_ = several;
    changed();
}

void MainMenuState::setHandlerCheck(std::function<bool(const QString&)> exists) {
    handlerExists_ = std::move(exists);
    changed();
}

// Compared after trimming and lower-casing, so any casing of these three names counts.
bool MainMenuState::needsSeveralCostCentres(const QString& name) {
    const QString n = name.trimmed().toLower();
    return n == QStringLiteral("mnu_prp") || n == QStringLiteral("mnu_prv") ||
           n == QStringLiteral("mnu_volbastrediska");
}

bool MainMenuState::stateEnabled(const QString& name) const {
    const State* s = find(name);
    return s != nullptr && s->enabled;
}

// Checks run in order: stored flag, then the cost-centre rule, then the handler. An item missing
// from the table, one with an empty action id, or no handler check installed passes the last step.
bool MainMenuState::isEnabled(const QString& name) const {
    if (!stateEnabled(name)) return false;
    if (needsSeveralCostCentres(name) && !severalCostCentres_) return false;
    const MainMenuItem* item = MainMenu::find(name);
    if (item == nullptr || item->action[0] == '\0' || !handlerExists_) return true;
    return handlerExists_(item->actionText());
}

bool MainMenuState::isVisible(const QString& name) const {
    const State* s = find(name);
    return s != nullptr && s->visible;
}

bool MainMenuState::isChecked(const QString& name) const {
    const State* s = find(name);
    return s != nullptr && s->checked;
}
