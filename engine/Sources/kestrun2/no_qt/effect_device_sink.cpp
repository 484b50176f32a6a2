// A build without Qt lists no audio device: every output path plays in the
// main output, and a path that names a device says so.
#include "engine/Sources/kestrun2/effect_device_routes.h"

namespace ke2 {

EffectDevices SystemEffectDevices() {
    return {[] { return std::vector<EffectDevice>{}; },
            [](const EffectDevice&, std::shared_ptr<EffectMixer>) -> std::unique_ptr<EffectDeviceSink> { return {}; }};
}

}  // namespace ke2
