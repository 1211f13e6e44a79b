#pragma once

#include <QString>

#include <vector>

// The main menu as one table: every item's component name, its parent, caption, shortcut,
// the rights letter that governs it and the handler it runs. The main window builds its
// menu bar from this table, the rights are applied to it by letter, and the dispatcher runs
// the handlers by their ids, so rights and dispatch are data that tests can check.
struct MainMenuItem {
    enum Flag : unsigned {
        Disabled = 0x1,  // disabled in the form
        Hidden = 0x2,    // not shown
        Checkable = 0x4,
        Checked = 0x8,
        SupervisorOnly = 0x10,    // the action refuses anyone but a supervisor
        Submenu = 0x40,           // a submenu even while no item is in it yet
    };

    // Rights column values besides a letter.
    static constexpr char Untouched = ' ';  // rights never change the item
    static constexpr char Everyone = '*';   // enabled for every logged-in user
    static constexpr char Nobody = '!';     // disabled for everybody

    const char* name;
    const char* parent;  // "" for a top-level menu
    const char* caption;
    const char* shortcut;  // key sequence text, "" for none
    char right;
    const char* action;  // handler id, "" for none (submenus, placeholders)
    unsigned flags = 0;

    QString nameText() const { return QString::fromLatin1(name); }
    QString parentText() const { return QString::fromLatin1(parent); }
    QString captionText() const { return QString::fromUtf8(caption); }
    QString shortcutText() const { return QString::fromLatin1(shortcut); }
    QString actionText() const { return QString::fromLatin1(action); }
    bool has(Flag f) const { return (flags & f) != 0; }
    bool isTopLevel() const { return parent[0] == '\0'; }
    bool isRightsLetter() const {
        return right != Untouched && right != Everyone && right != Nobody;
    }
};

class MainMenu {
public:
    static const std::vector<MainMenuItem>& items();
    // The item of that component name, ignoring case; null when there is none.
    static const MainMenuItem* find(const QString& name);
    // Names of the items whose parent is the given one ("" for the top level), in order.
    static std::vector<const MainMenuItem*> children(const QString& parent);
    // Handler of the login item (run by the window's start timer too).
    static QString loginAction() { return QStringLiteral("mnu_prihlaseniClick"); }
};
