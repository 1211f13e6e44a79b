/*
 * Keeps the program's busy state in two counters: depth, raised by each BusyScope for its
 * lifetime, and pumpDepth, raised only while pump() runs. pump() opens its own scope and, for one
 * turn of the event loop, installs an application-wide InputFilter that drops user input whose
 * receiver lies outside every window passed to allowInput(). refuse() reads the same depth, so
 * requests made while any scope is open only show refusalText().
 */
#include "platform/dialogs/BusyScope.h"

#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QPointer>

#include "platform/dialogs/DialogService.h"

namespace {

int depth = 0;
int pumpDepth = 0;

// Entries turn null when their window is destroyed; a null entry never matches a receiver, and
// disallowInput() sweeps such entries out.
QList<QPointer<QObject>>& allowed() {
    static QList<QPointer<QObject>> windows;
    return windows;
}

bool isUserInput(const QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
        case QEvent::ShortcutOverride:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TabletPress:
            return true;
        default:
            return false;
    }
}

// Walks from the receiver up its parent chain, so a button inside an allowed dialog counts as
// allowed.
bool inAllowedWindow(QObject* receiver) {
    for (QObject* o = receiver; o != nullptr; o = o->parent())
        for (const QPointer<QObject>& w : allowed())
            if (w == o) return true;
    return false;
}

// Drops the user's input to anything but the allowed windows. Window-system objects pass:
// they hand the input on to a widget, where it is judged.
class InputFilter : public QObject {
public:
    InputFilter() = default;
    ~InputFilter() override {
        if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
    }
    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (!isUserInput(event)) return false;
        if (event->type() != QEvent::Shortcut && !receiver->isWidgetType())
            return false;
        // Returning true makes Qt drop the event; false lets it go on to the receiver.
        return !inAllowedWindow(receiver);
    }
};

}  // namespace

BusyScope::BusyScope() { ++depth; }

BusyScope::~BusyScope() { --depth; }

bool BusyScope::active() { return depth > 0; }

bool BusyScope::pumping() { return pumpDepth > 0; }

void BusyScope::pump(const std::function<void()>& events) {
    const BusyScope scope;
    ++pumpDepth;
    struct Done {
        ~Done() { --pumpDepth; }
    } done;
    if (events) {
        events();
        return;
    }
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) return;
    InputFilter filter;
    // The filter lives on this stack frame and its destructor removes it, so input is filtered
    // only during this one turn.
    app->installEventFilter(&filter);
    QCoreApplication::processEvents();
}

void BusyScope::allowInput(QObject* window) {
    if (window != nullptr && !allowed().contains(window)) allowed().append(window);
}

void BusyScope::disallowInput(QObject* window) {
    allowed().removeAll(window);
    allowed().removeAll(nullptr);
}

bool BusyScope::refuse(DialogService& dialogs) {
    if (!active()) return false;
    dialogs.warning(refusalText());
    return true;
}

QString BusyScope::refusalText() {
    return QStringLiteral("Probíhá jiná operace - tuto funkci spusťte až po jejím dokončení.");
}
