/*
 * Stores the message inside the exception, so the pointer from what() lasts as long as the object.
 */
#include "sfx/Sources/cross_platform/sfx_exception.h"

#include <utility>

namespace zarn::audio {

SfxException::SfxException(std::string message) : message_(std::move(message)) {}
SfxException::~SfxException() = default;
const char* SfxException::what() const noexcept { return message_.c_str(); }

}  // namespace zarn::audio
