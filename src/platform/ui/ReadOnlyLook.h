#pragma once

class QObject;

// A field the user cannot change looks so: a read-only edit takes the window's background
// instead of the white of an edit, and the white again when it becomes editable. The
// application applies it whenever an edit's read-only state changes.
class ReadOnlyLook {
public:
    // Paints the edit (line edit, text edit, spin box) for its read-only state; anything else
    // is left alone.
    static void apply(QObject* object);
};
