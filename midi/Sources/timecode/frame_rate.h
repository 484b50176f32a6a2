#pragma once
// The frame rates of MIDI time code, with the rate codes the messages carry
// (bits 5-6 of a full frame's hour byte, bits 1-2 of the last quarter frame),
// and their display names.
#include <string>
#include <vector>

#include "zarn_midi_export.h"

enum class FrameRate : unsigned char {
    Fps24 = 0,
    Fps25 = 1,
    Fps2997Drop = 2,  // 30 frame labels a second, two dropped most minutes
    Fps30 = 3,
};

inline constexpr FrameRate kDefaultFrameRate = FrameRate::Fps30;

// True for the four rates above; a byte from a file or a caller may hold more.
constexpr bool IsValidFrameRate(FrameRate rate) { return static_cast<unsigned char>(rate) <= 3; }

// The four names in rate order: "24 fps", "25 fps", "29.97 fps drop", "30 fps".
ZARN_MIDI_API extern const std::vector<std::string> frameRateStrings;

// std::logic_error "Unsupported frame rate" outside the four rates.
ZARN_MIDI_API std::string ConvertFrameRateToString(FrameRate rate);
// The rate whose name is exactly the text; std::logic_error
// "Unsupported frame rate." for any other text.
ZARN_MIDI_API FrameRate ConvertStringToFrameRate(const std::string& text);
