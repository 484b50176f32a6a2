#include "midi/Sources/alsa/alsa_pcm_list.h"

#include <alsa/asoundlib.h>

#include <cstdlib>
#include <memory>

namespace midi_platform {
namespace {

// ALSA hands out malloc'ed texts.
std::string TakeHint(void* hint, const char* id) {
    std::unique_ptr<char, decltype(&std::free)> text(snd_device_name_get_hint(hint, id), &std::free);
    return text ? std::string(text.get()) : std::string();
}

}  // namespace

std::vector<AlsaPcmDevice> ListAlsaPlaybackDevices() {
    std::vector<AlsaPcmDevice> devices;
    void** hints = nullptr;
    if (snd_device_name_hint(-1, "pcm", &hints) != 0 || hints == nullptr) return devices;
    for (void** hint = hints; *hint != nullptr; ++hint) {
        const std::string name = TakeHint(*hint, "NAME");
        const std::string direction = TakeHint(*hint, "IOID");
        // No direction means both.
        if (name.empty() || name == "null" || (!direction.empty() && direction != "Output")) continue;
        std::string description = TakeHint(*hint, "DESC");
        description = description.substr(0, description.find('\n'));
        devices.push_back({name, description.empty() ? name : description});
    }
    snd_device_name_free_hint(hints);
    return devices;
}

}  // namespace midi_platform
