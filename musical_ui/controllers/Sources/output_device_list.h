#pragma once
// Where the manager windows get the machine's audio output devices: the
// sound-effect library's list by default, a fixed list in tests.
#include <functional>
#include <vector>

#include "sfx/Sources/cross_platform/audio_device.h"

namespace zarn::qt {

using OutputDeviceLister = std::function<std::vector<audio::AudioDevice>()>;

// The active output devices, listed by a device control made for this call.
std::vector<audio::AudioDevice> ListSystemOutputDevices();

}  // namespace zarn::qt
