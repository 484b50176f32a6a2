#pragma once
// How worker threads and operating-system callbacks of every library report
// an exception they caught: a record in the thread-exception log, then the
// text on the GUI bus as `exceptionInThread`.
#include <string>

#include "zarn_core_export.h"

// Never throws: it is called from catch-all handlers.
ZARN_CORE_API void ZarnLogException(const std::string& what, const std::string& sourceFile, int line) noexcept;
