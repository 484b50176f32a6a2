/*
 * Turns the device an output path names into the id of a listed device, or into an empty id with a
 * problem text when no listed device matches. A path that names none gets both fields empty. The
 * functions keep no state, so the answer depends on the list passed in.
 */
#include "engine/Sources/kestrun2/effect_route.h"

#include <algorithm>

namespace ke2 {
namespace {

constexpr const char* kDefaultDevice = "(default)";

const EffectDevice* Find(const std::vector<EffectDevice>& devices, const std::string& named) {
    if (named.empty()) return nullptr;
    // An id is exact; a description is what the operator chose by eye.
    auto found = std::find_if(devices.begin(), devices.end(), [&](const EffectDevice& d) { return d.id == named; });
    if (found == devices.end()) {
        found = std::find_if(devices.begin(), devices.end(),
                             [&](const EffectDevice& d) { return d.description == named; });
    }
    // Points into the caller's vector, so it is valid only while that list is unchanged.
    return found == devices.end() ? nullptr : &*found;
}

}  // namespace

EffectRoute RouteOfPath(const CL::OutputPath& path, const std::vector<EffectDevice>& devices) {
    const std::string deviceId = path.GetDeviceId();
    const std::string deviceName = path.GetDeviceName() == kDefaultDevice ? std::string() : path.GetDeviceName();
    if (deviceId.empty() && deviceName.empty()) return {};
    // The id is tried before the name; a stale id with a name that still matches gives a route and
    // no problem.
    for (const std::string& named : {deviceId, deviceName}) {
        if (const EffectDevice* device = Find(devices, named)) return {device->id, ""};
    }
    const std::string device = deviceName.empty() ? deviceId : deviceName;
    return {"", "The output path \"" + path.GetName() + "\" plays on the audio device \"" + device +
                    "\", which this machine does not have now: its sound effects play in the main output."};
}

}  // namespace ke2
