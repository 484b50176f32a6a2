#include "core/Sources/notifications/zarn_log_exception.h"

#include "core/Sources/notifications/gui_dispatcher.h"
#include "kit/log_exception.h"

void ZarnLogException(const std::string& what, const std::string& sourceFile, int line) noexcept {
    kit::LogException(what, sourceFile.c_str(), line);
    try {
        notify::guiDispatcher.SendExceptionInThread(what);
    } catch (...) {
        // The record is written; a failed send must not become a second failure.
    }
}
