#pragma once
// The ALSA PCM devices of this machine that can play: what a FluidSynth
// driver opened on ALSA can be pointed at.
#include <string>
#include <vector>

#include "zarn_midi_export.h"

namespace midi_platform {

struct AlsaPcmDevice {
    std::string name;         // the PCM name ALSA opens ("hw:CARD=PCH,DEV=0", "default")
    std::string description;  // the first line of ALSA's description
};

// In ALSA's order; empty when ALSA lists nothing (no sound card). The
// "null" device, which plays nothing, is left out.
ZARN_MIDI_API std::vector<AlsaPcmDevice> ListAlsaPlaybackDevices();

}  // namespace midi_platform
