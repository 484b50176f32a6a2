/*
 * Builds a list of AudioDevice records from the outputs Qt reports, behind a wrapper that can be
 * moved but not copied. DeviceControlWin32 owns one implementation object and forwards the query
 * to it. The implementation asks Qt again on every call and keeps nothing in between, so two calls
 * can give different lists.
 */
#include "sfx/Sources/cross_platform/device_control.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QString>

namespace zarn::audio {

DeviceControlInterface::~DeviceControlInterface() = default;

DeviceControlWin32Impl::DeviceControlWin32Impl() = default;
DeviceControlWin32Impl::~DeviceControlWin32Impl() = default;

std::vector<AudioDevice> DeviceControlWin32Impl::GetOutputDevices() const {
    std::vector<AudioDevice> devices;
    const QList<QAudioDevice> outputs = QMediaDevices::audioOutputs();
    devices.reserve(static_cast<size_t>(outputs.size()));
    for (const QAudioDevice& output : outputs) {
        if (output.isNull()) continue;
        // The id's bytes are read as UTF-8 once, and both the wide and the narrow form come from
        // that one string.
        const QString id = QString::fromUtf8(output.id());
        const std::wstring endpointId = id.toStdWString();
        devices.emplace_back(endpointId.c_str(), output.description().toStdString(), id.toStdString());
    }
    return devices;
}

DeviceControlWin32::DeviceControlWin32() : impl_(std::make_unique<DeviceControlWin32Impl>()) {}
DeviceControlWin32::DeviceControlWin32(DeviceControlWin32&& other) noexcept = default;
DeviceControlWin32& DeviceControlWin32::operator=(DeviceControlWin32&& other) noexcept = default;
DeviceControlWin32::~DeviceControlWin32() = default;

std::vector<AudioDevice> DeviceControlWin32::GetOutputDevices() const {
    // The defaulted move empties the source's impl_, so the pointer has to be tested before use.
    if (!impl_) return {};
    return impl_->GetOutputDevices();
}

}  // namespace zarn::audio
