/*
 * Asks a short-lived Win32 device control for the output devices and keeps no list here.
 */
#include "musical_ui/controllers/Sources/output_device_list.h"

#include "sfx/Sources/cross_platform/device_control.h"

namespace zarn::qt {

std::vector<audio::AudioDevice> ListSystemOutputDevices() {
    const audio::DeviceControlWin32 devices;
    return devices.GetOutputDevices();
}

}  // namespace zarn::qt
