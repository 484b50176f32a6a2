#pragma once
// The show's own effects on output paths that name an audio device of this
// machine: each such device gets an output of its own that plays the
// mixer's playbacks for it (EffectMixer::MixDevice), while the music and the
// other effects play where they play. A path's device is the one the change
// log's path names (the Output Paths window's choice since the show loaded),
// else the one the show folder's device file ("outputpathdevices.json", this
// machine's mapping) gives it (EffectRoute).
//
// A path whose device is missing, or whose output does not open, plays in
// the main output: said once on standard error, and kept in Problems() for
// the window.
//
// Threads: Reload and Close on a thread with a Qt event loop (the
// program's GUI thread), as a device output needs one; DeviceOfPath from
// any thread (the engine's cues).
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "engine/Sources/kestrun2/effect_mixer.h"
#include "engine/Sources/kestrun2/effect_route.h"
#include "zarn_kestrun2_export.h"

namespace ke2 {

// An open output on one device, pulling its playbacks from the mixer until
// it is destroyed.
class ZARN_KESTRUN2_API EffectDeviceSink {
public:
    virtual ~EffectDeviceSink();
};

struct EffectDevices {
    // The machine's outputs now.
    std::function<std::vector<EffectDevice>()> list;
    // Opens an output on the device; throws std::runtime_error with the reason.
    std::function<std::unique_ptr<EffectDeviceSink>(const EffectDevice&, std::shared_ptr<EffectMixer>)> open;
};

// Qt Multimedia's outputs, a QAudioSink each; none without a
// QCoreApplication or in a build without Qt.
ZARN_KESTRUN2_API EffectDevices SystemEffectDevices();
// The devices the engines made from now on use (a test puts a double in);
// empty functions: SystemEffectDevices.
ZARN_KESTRUN2_API void SetEffectDevices(EffectDevices devices);
ZARN_KESTRUN2_API EffectDevices CurrentEffectDevices();

class ZARN_KESTRUN2_API EffectDeviceRoutes {
public:
    EffectDeviceRoutes(std::string showFolder, std::shared_ptr<EffectMixer> mixer, EffectDevices devices);
    ~EffectDeviceRoutes();
    EffectDeviceRoutes(const EffectDeviceRoutes&) = delete;
    EffectDeviceRoutes& operator=(const EffectDeviceRoutes&) = delete;

    // Routes the paths the active change log's effects name, opening each
    // device's output once and closing those no path uses any more.
    void Reload();
    // The device an effect on that path sounds on; empty: the main output.
    std::string DeviceOfPath(const std::string& pathId);
    // Why paths play in the main output instead of their device, now.
    std::vector<std::string> Problems();
    void Close();

private:
    std::string showFolder_;
    std::shared_ptr<EffectMixer> mixer_;
    EffectDevices devices_;
    std::map<std::string, std::unique_ptr<EffectDeviceSink>> sinks_;  // by device id; GUI thread only
    std::mutex mutex_;
    std::map<std::string, std::string> deviceOfPath_;  // path id -> device id
    std::vector<std::string> problems_;
    std::set<std::string> said_;
};

}  // namespace ke2
