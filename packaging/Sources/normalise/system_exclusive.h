#pragma once
// What a file's system exclusive message does when FluidSynth's player
// plays it with its default settings (device id 0): the GM, GM2, GS and XG
// resets addressed to device 0 or to every device (0x7F) reset the
// synthesizer; everything else changes nothing there. The General MIDI
// master volume, which that player leaves alone but a General MIDI
// instrument obeys, scales every channel's volume. A show's voice data
// holds channel messages only, so each is played by the channel messages
// that have its effect (ChannelMessagesOf).
#include <cstdint>
#include <string>

#include "packaging/Sources/smf/lenient_smf_reader.h"

namespace zarn::packaging {

enum class SysexEffect { None, MasterVolume, Reset };

struct SysexMeaning {
    SysexEffect effect = SysexEffect::None;
    uint16_t masterVolume = 0;  // 0-16383, for MasterVolume
    // What the message is, in words, for the warnings ("GS reset",
    // "Roland", "MIDI tuning", "manufacturer 0x47").
    std::string kind;
};

SysexMeaning ReadSystemExclusive(const SmfEvent& event);

// The fullest master volume (0x3FFF), which a reset restores.
inline constexpr uint16_t kFullMasterVolume = 16383;
// A channel's volume before the file sets one (as FluidSynth starts it).
inline constexpr uint8_t kDefaultChannelVolume = 100;

// The channel volume a file's own volume plays at under a master volume.
uint8_t ScaledVolume(uint8_t channelVolume, uint16_t masterVolume);

}  // namespace zarn::packaging
