#pragma once
// The one failure of the MIDI platform layer: a backend's numeric code and
// the backend's own text for it.
#include <stdexcept>
#include <string>

#include "zarn_midi_export.h"

namespace midi_platform {

class ZARN_MIDI_API Error : public std::runtime_error {
public:
    Error(int code, const std::string& text);
    ~Error() override;

    int code() const noexcept { return code_; }
    // The same text as what().
    std::string text() const { return what(); }

private:
    int code_;
};

}  // namespace midi_platform
