#pragma once
// The 128 General MIDI instrument names, by program number (0-127).
#include <cstdint>
#include <string>

namespace zarn::packaging {

std::string GeneralMidiProgramName(uint8_t program);

}  // namespace zarn::packaging
