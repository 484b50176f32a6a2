#pragma once
// The GUI application (with widgets, so Qt.labs.platform dialogs keep their
// fallback) whose event delivery keeps exceptions out of Qt's event loop: a
// std::exception thrown while an event is handled is kept and ends the loop;
// the application object rethrows it where its crash handler catches it.
#include <QApplication>
#include <exception>

namespace zarn::qt {

class GuardedApplication : public QApplication {
    Q_OBJECT
public:
    GuardedApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
    // Rethrows the kept exception, if any, and forgets it.
    void RethrowPendingException();

private:
    std::exception_ptr pending;
};

}  // namespace zarn::qt
