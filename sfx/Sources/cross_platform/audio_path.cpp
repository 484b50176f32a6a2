#include "sfx/Sources/cross_platform/audio_path.h"

#include <stdexcept>
#include <utility>

namespace zarn::audio {

AudioPath::AudioPath(const std::string& name, const AudioDevice& device) : name_(name), device_(device) {}

AudioPathManager::AudioPathManager() = default;
AudioPathManager::AudioPathManager(const AudioPathManager&) = default;
AudioPathManager& AudioPathManager::operator=(const AudioPathManager&) = default;
AudioPathManager::AudioPathManager(AudioPathManager&& other) noexcept
    : paths_(std::exchange(other.paths_, {})), nextId_(other.nextId_) {}
AudioPathManager& AudioPathManager::operator=(AudioPathManager&& other) noexcept {
    if (this != &other) {
        paths_ = std::exchange(other.paths_, {});
        nextId_ = other.nextId_;
    }
    return *this;
}
AudioPathManager::~AudioPathManager() = default;

int AudioPathManager::AddPath(const AudioPath& path) {
    const int id = nextId_;
    paths_.emplace(id, path);
    ++nextId_;
    return id;
}

const wchar_t* AudioPathManager::GetDeviceIdFromPathId(int id) const {
    const auto found = paths_.find(id);
    if (found == paths_.end()) throw std::runtime_error("Path Id not found.");
    return found->second.OutputAudioDevice().endpointId();
}

}  // namespace zarn::audio
