#pragma once
// Where a show's own effect on an output path sounds: on the audio device the
// path names on this machine, or in the main output (its stem on JACK and in
// a stems render, the mix on a stereo output). A path names a device by the
// device's id or by its description (what the output-paths window shows);
// "(default)" and an empty device are the main output.
#include <string>
#include <vector>

#include "core/Sources/changelog/output_path.h"
#include "zarn_kestrun2_export.h"

namespace ke2 {

// An audio output of the machine as Qt Multimedia lists it.
struct EffectDevice {
    std::string id;
    std::string description;
};

struct EffectRoute {
    std::string device;   // the listed device's id; empty: the main output
    std::string problem;  // why the device the path names is not used, in words; empty when none
};

ZARN_KESTRUN2_API EffectRoute RouteOfPath(const CL::OutputPath& path, const std::vector<EffectDevice>& devices);

}  // namespace ke2
