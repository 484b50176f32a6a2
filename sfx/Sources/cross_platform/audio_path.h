#pragma once
// Named routes for sound: a name and the output device that plays what is
// sent along it, numbered by a manager from 1000 on.
#include <map>
#include <string>

#include "sfx/Sources/cross_platform/audio_device.h"
#include "sfx_export.h"

namespace zarn::audio {

class SFX_API AudioPath {
public:
    AudioPath(const std::string& name, const AudioDevice& device);

    std::string Name() const { return name_; }
    const AudioDevice& OutputAudioDevice() const { return device_; }
    void SetOutputAudioDevice(const AudioDevice& device) { device_ = device; }

private:
    std::string name_;
    AudioDevice device_;
};

class SFX_API AudioPathManager {
public:
    static constexpr int kFirstPathId = 1000;

    AudioPathManager();
    AudioPathManager(const AudioPathManager&);
    AudioPathManager& operator=(const AudioPathManager&);
    // Take the paths and copy the counter: a moved-from manager still never
    // gives out a number twice.
    AudioPathManager(AudioPathManager&& other) noexcept;
    AudioPathManager& operator=(AudioPathManager&& other) noexcept;
    ~AudioPathManager();

    // Stores a copy under the next number and returns that number. Paths are
    // never renumbered or removed; the same path added twice gets two numbers.
    int AddPath(const AudioPath& path);
    // The endpoint id of the path's device, valid while the path is stored.
    // An unknown number: std::runtime_error "Path Id not found.".
    const wchar_t* GetDeviceIdFromPathId(int id) const;

private:
    std::map<int, AudioPath> paths_;
    int nextId_ = kFirstPathId;
};

}  // namespace zarn::audio
