#include "midi/Sources/platform/error.h"

namespace midi_platform {

Error::Error(int code, const std::string& text) : std::runtime_error(text), code_(code) {}
Error::~Error() = default;

}  // namespace midi_platform
