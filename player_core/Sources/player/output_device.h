#pragma once
// One audio output the engine can play to: the id it takes and the name the
// operator reads.
#include <string>

namespace zarn_audio {

struct OutputDevice {
    std::string id;
    std::string name;

    bool operator==(const OutputDevice&) const = default;
};

}  // namespace zarn_audio
