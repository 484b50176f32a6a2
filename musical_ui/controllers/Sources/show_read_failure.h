#pragma once
// Which failures of a show load are the show's own: files that are missing,
// do not read or cannot be opened, and the output device it plays through.
// These are input the window reports; anything else is a fault of the
// program and ends in the crash log.
#include <exception>

namespace zarn::qt {

bool IsShowReadFailure(const std::exception& error);

}  // namespace zarn::qt
