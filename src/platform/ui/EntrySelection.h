#pragma once

class QEvent;
class QObject;

// A value the program proposed or filled is selected when the user enters its field, so that
// what he types replaces it instead of joining it (a proposed number "0002" and a typed
// "0001" would otherwise give "00020001", cut by the field's length). Tab already does so;
// this covers the other ways in: the focus the program gives a field (the first field of a
// window, the field after a pick) and the first focus of a window. A click puts the cursor
// where the user clicked; a field the user typed into keeps his cursor; a field the window
// gets back after a message, a pick or a menu keeps its cursor and selection as they were
// (until the window is shown anew).
// The application applies it to every focus event before the field sees it.
class EntrySelection {
public:
    static void apply(QObject* receiver, const QEvent* event);
};
