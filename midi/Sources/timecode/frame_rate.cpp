/*
 * Maps frame rates to display names and back by position, so the order of the strings must match
 * the enum's values.
 */
#include "midi/Sources/timecode/frame_rate.h"

#include <stdexcept>

const std::vector<std::string> frameRateStrings = {"24 fps", "25 fps", "29.97 fps drop", "30 fps"};

std::string ConvertFrameRateToString(FrameRate rate) {
    // The check keeps the index inside the table.
    if (!IsValidFrameRate(rate)) throw std::logic_error("Unsupported frame rate");
    return frameRateStrings[static_cast<unsigned char>(rate)];
}

FrameRate ConvertStringToFrameRate(const std::string& text) {
    for (std::size_t i = 0; i < frameRateStrings.size(); ++i) {
        if (frameRateStrings[i] == text) return static_cast<FrameRate>(i);
    }
    throw std::logic_error("Unsupported frame rate.");
}
