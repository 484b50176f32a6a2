#include "sfx/Sources/cross_platform/bad_file_exception.h"

#include <utility>

namespace zarn {

BadFileException::BadFileException(std::string message) : message_(std::move(message)) {}
BadFileException::~BadFileException() = default;
const char* BadFileException::what() const noexcept { return message_.c_str(); }

}  // namespace zarn
