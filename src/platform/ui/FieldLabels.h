#pragma once

#include <QString>

class QWidget;

// The labels that caption a window's fields carry the field's label name: "lab_" followed by
// the name of the control they caption (a record window names its controls after the columns
// they edit), so that a firm profile can rename or hide them.
class FieldLabels {
public:
    static QString nameFor(const QString& field) { return QStringLiteral("lab_") + field; }
    // Names every label of the window that has no name yet and captions a named control: its
    // buddy, the field of its form row, or the control right of it in a grid or a row. A name
    // already taken stays with its first label.
    static void nameAll(QWidget& window);
};
