#pragma once

#include <QApplication>

// The application object of the program (and of the tests): every event passes through
// notify, so an error thrown by a slot, an action or an event handler is caught here, the
// program recovers (ErrorGuard) and the message is shown once the event has returned. The
// event loop goes on; the other windows keep their work. A read-only edit looks read-only
// (ReadOnlyLook); a field's proposed value is selected when the user enters it
// (EntrySelection).
class GuardedApplication : public QApplication {
    Q_OBJECT
public:
    GuardedApplication(int& argc, char** argv);
    ~GuardedApplication() override;

    bool notify(QObject* receiver, QEvent* event) override;

private:
    void showLater(const QString& message);
};
