#include "musical_ui/Sources/guarded_application.h"

#include <utility>

namespace zarn::qt {

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception&) {
        if (!pending) pending = std::current_exception();
        QCoreApplication::exit(1);
        return false;
    } catch (...) {
        // Nothing the program knows how to report: end the process.
        std::terminate();
    }
}

void GuardedApplication::RethrowPendingException() {
    if (!pending) return;
    std::exception_ptr kept = std::exchange(pending, nullptr);
    std::rethrow_exception(kept);
}

}  // namespace zarn::qt
