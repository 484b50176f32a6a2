#include "sfx/Sources/cross_platform/audio_device.h"

#include <utility>

namespace zarn::audio {

AudioDevice::AudioDevice() : endpointId_(std::make_shared<const std::wstring>()) {}

AudioDevice::AudioDevice(const wchar_t* endpointId, std::string name_, std::string id_)
    : name(std::move(name_)),
      id(std::move(id_)),
      endpointId_(std::make_shared<const std::wstring>(endpointId == nullptr ? L"" : endpointId)) {}

bool AudioDevice::operator==(const AudioDevice& other) const {
    return *endpointId_ == *other.endpointId_ && name == other.name && id == other.id;
}

}  // namespace zarn::audio
