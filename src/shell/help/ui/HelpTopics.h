#pragma once

#include <QString>

#include <functional>

class QToolButton;
class QWidget;

// The manual's topics of a window: Shift+F1 in a field, or a click on the help picture ("?")
// beside it, opens the field's topic through the main window (a PDF beside the program).
class HelpTopics {
public:
    static void open(const QString& topic);
    // Shift+F1 in `field` opens the topic (only while `when` holds, when given), and a help
    // picture named "<field's object name>_help" is put beside the field where a layout
    // holds it. Returns the picture (null when no layout holds the field).
    static QToolButton* attach(QWidget* field, const QString& topic,
                               std::function<bool()> when = {});
    // A help picture of its own (a page's, a window's) named `name`, for the caller to place.
    static QToolButton* picture(QWidget* parent, const QString& topic, const QString& name);
};
