#pragma once
// One audio output device as the device listing reports it.
#include <memory>
#include <string>

#include "sfx_export.h"

namespace zarn::audio {

class SFX_API AudioDevice {
public:
    // No device: empty texts.
    AudioDevice();
    // Keeps its own copy of the endpoint id; a null pointer is an empty id.
    AudioDevice(const wchar_t* endpointId, std::string name, std::string id);

    // The endpoint id, shared by every copy of the record: the pointer stays
    // valid while any copy lives (audio paths hand it out).
    const wchar_t* endpointId() const { return endpointId_->c_str(); }

    bool operator==(const AudioDevice& other) const;

    // The device's display name, UTF-8.
    std::string name;
    // The endpoint id, UTF-8.
    std::string id;

private:
    std::shared_ptr<const std::wstring> endpointId_;
};

}  // namespace zarn::audio
