#pragma once
// The machine's audio output devices, for the program's audio and
// output-path windows. The program knows the class by its historical name
// DeviceControlWin32; here the list comes from Qt Multimedia.
#include <memory>
#include <vector>

#include "sfx/Sources/cross_platform/audio_device.h"
#include "sfx_export.h"

namespace zarn::audio {

class SFX_API DeviceControlInterface {
public:
    virtual ~DeviceControlInterface();
    virtual std::vector<AudioDevice> GetOutputDevices() const = 0;
};

// Lists QMediaDevices::audioOutputs() in Qt's order: endpoint id and id are
// QAudioDevice::id(), the name its description(). No audio service gives an
// empty list. Qt Multimedia wants a QCoreApplication to exist.
class SFX_API DeviceControlWin32Impl : public DeviceControlInterface {
public:
    DeviceControlWin32Impl();
    ~DeviceControlWin32Impl() override;
    std::vector<AudioDevice> GetOutputDevices() const override;
};

class SFX_API DeviceControlWin32 : public DeviceControlInterface {
public:
    DeviceControlWin32();
    DeviceControlWin32(DeviceControlWin32&& other) noexcept;
    DeviceControlWin32& operator=(DeviceControlWin32&& other) noexcept;
    DeviceControlWin32(const DeviceControlWin32&) = delete;
    DeviceControlWin32& operator=(const DeviceControlWin32&) = delete;
    ~DeviceControlWin32() override;

    // The implementation's list; a moved-from object lists nothing.
    std::vector<AudioDevice> GetOutputDevices() const override;

private:
    std::unique_ptr<DeviceControlWin32Impl> impl_;
};

}  // namespace zarn::audio
