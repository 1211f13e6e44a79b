/*
 * Opens manual topics through the main-window link and wires them to fields. attach installs a
 * ShiftF1 event filter on the field. When the layout of the field's parent holds the field, attach
 * also swaps the field for a container that puts the field and a "?" tool button side by side.
 * picture builds that button on its own for callers that place it themselves.
 */
#include "shell/help/ui/HelpTopics.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLayout>
#include <QToolButton>

#include "core/startup/MainWindowLink.h"

namespace {

// Shift+F1 in the watched field opens its topic.
class ShiftF1 : public QObject {
public:
    // The filter is parented to the field, so it is destroyed together with the field.
    ShiftF1(QWidget* field, QString topic, std::function<bool()> when)
        : QObject(field), topic_(std::move(topic)), when_(std::move(when)) {
        field->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Events other than key presses go to the base filter; other keys return false below, so
        // the field still handles them.
        if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
        const auto* key = static_cast<QKeyEvent*>(event);
        // When a condition was given and returns false, Shift+F1 passes on to the field unhandled.
        if (key->key() != Qt::Key_F1 || !key->modifiers().testFlag(Qt::ShiftModifier) ||
            (when_ && !when_()))
            return false;
        HelpTopics::open(topic_);
        // Returning true consumes the key, so the field never sees it.
        return true;
    }

private:
    QString topic_;
    std::function<bool()> when_;
};

}  // namespace

void HelpTopics::open(const QString& topic) { MainWindowLink::instance().showManual(topic); }

QToolButton* HelpTopics::picture(QWidget* parent, const QString& topic, const QString& name) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(QStringLiteral("?"));
    button->setToolTip(QStringLiteral("Nápověda (Shift+F1)"));
    button->setAutoRaise(true);
    // NoFocus keeps the button out of the tab order; from the keyboard the topic is reached with
    // Shift+F1.
    button->setFocusPolicy(Qt::NoFocus);
    // topic is captured by value, so the button keeps its own copy of the string.
    QObject::connect(button, &QToolButton::clicked, button, [topic] { open(topic); });
    return button;
}

QToolButton* HelpTopics::attach(QWidget* field, const QString& topic, std::function<bool()> when) {
    // The filter is installed before any layout check, so Shift+F1 works even when null is
    // returned.
    new ShiftF1(field, topic, std::move(when));
    QWidget* owner = field->parentWidget();
    QLayout* layout = owner ? owner->layout() : nullptr;
    if (!layout) return nullptr;
    // The field and its picture share the field's place in the layout.
    auto* box = new QWidget;
    // replaceWidget returns null when this layout does not hold the field, and then the empty
    // container is deleted and no picture is added.
    QLayoutItem* replaced = layout->replaceWidget(field, box);
    if (!replaced) {
        delete box;
        return nullptr;
    }
    // The returned item is the field's old layout item and belongs to the caller; deleting it does
    // not delete the field.
    delete replaced;
    // Whether the field was explicitly hidden is read before it moves into the container, and it
    // is applied again afterwards, so a hidden field stays hidden together with its picture.
    const bool hidden = field->isHidden();
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    row->addWidget(field, 1);
    QToolButton* button = picture(box, topic, field->objectName() + QStringLiteral("_help"));
    row->addWidget(button);
    if (hidden) {
        field->hide();
        box->hide();
    }
    return button;
}
