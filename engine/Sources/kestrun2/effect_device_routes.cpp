/*
 * Decides which audio device an output path's sound effects play on and keeps one output open per
 * device in use. Reload joins the change log's paths with this machine's mapping, resolves them
 * through RouteOfPath, opens or carries over the sinks, then publishes the path-to-device table
 * that DeviceOfPath reads. mutex_ guards that table and the problem texts but not sinks_, so
 * Reload and Close must stay on one thread. Devices are listed and opened before the lock is
 * taken, so a cue asking for its device does not wait for them.
 */
#include "engine/Sources/kestrun2/effect_device_routes.h"

#include <exception>
#include <iostream>
#include <utility>

#include "core/Sources/changelog/active_change_log.h"
#include "core/Sources/changelog/change_log.h"
#include "core/Sources/changelog/output_path_device_file.h"
#include "engine/Sources/kestrun/show_stem_layout.h"

namespace ke2 {
namespace {

std::mutex devicesMutex;
EffectDevices chosenDevices;

// The paths in use with this machine's device for each: the one the change
// log's path names (chosen in the Output Paths window since the show
// loaded: no file keeps it there), else the device file's.
std::vector<CL::OutputPath> PathsWithDevices(const std::string& showFolder) {
    CL::OutputPathMapT machine;
    try {
        machine = CL::ReadDeviceFile(CL::DeviceFilePath(showFolder));
    } catch (const std::exception&) {
        // No mapping on this machine (yet): the change log's devices count.
    }
    std::vector<CL::OutputPath> paths;
    try {
        // active must outlive log, which refers into it; the paths are copied out for the caller.
        const ActiveChangeLogShared active;
        const CL::ChangeLog& log = active.Get();
        for (const std::string& id : PathsInUse(log)) {
            const auto path = log.GetOutputPaths().find(id);
            if (path == log.GetOutputPaths().end()) continue;
            CL::OutputPath routed = path->second;
            // The mapping supplies a device id only where the change log's path names neither an
            // id nor a name, so a choice made there wins.
            const bool chosenHere = !routed.GetDeviceId().empty() || !routed.GetDeviceName().empty();
            if (const auto mapped = machine.find(id); !chosenHere && mapped != machine.end()) {
                routed.SetDeviceId(mapped->second.GetDeviceId());
            }
            paths.push_back(routed);
        }
    } catch (const std::exception&) {
        // No change log: no paths.
    }
    return paths;
}

}  // namespace

EffectDeviceSink::~EffectDeviceSink() = default;

void SetEffectDevices(EffectDevices devices) {
    std::lock_guard lock(devicesMutex);
    chosenDevices = std::move(devices);
}

EffectDevices CurrentEffectDevices() {
    std::lock_guard lock(devicesMutex);
    // Both functions must be set for the chosen devices to count; with either one empty, the whole
    // pair comes from the system.
    return chosenDevices.list && chosenDevices.open ? chosenDevices : SystemEffectDevices();
}

EffectDeviceRoutes::EffectDeviceRoutes(std::string showFolder, std::shared_ptr<EffectMixer> mixer,
                                       EffectDevices devices)
    : showFolder_(std::move(showFolder)), mixer_(std::move(mixer)), devices_(std::move(devices)) {}

EffectDeviceRoutes::~EffectDeviceRoutes() { Close(); }

void EffectDeviceRoutes::Reload() {
    const std::vector<CL::OutputPath> paths = PathsWithDevices(showFolder_);
    std::vector<EffectDevice> listed;
    bool anyDevice = false;
    for (const CL::OutputPath& path : paths) anyDevice |= !path.GetDeviceId().empty() || !path.GetDeviceName().empty();
    // Listing wakes the audio service: only when a path names a device.
    if (anyDevice && devices_.list) listed = devices_.list();

    std::map<std::string, std::string> deviceOfPath;
    std::vector<std::string> problems;
    std::map<std::string, std::unique_ptr<EffectDeviceSink>> sinks;
    for (const CL::OutputPath& path : paths) {
        EffectRoute route = RouteOfPath(path, listed);
        // Two paths on one device share a sink: the first opens it or takes it over, the second
        // finds it in sinks already.
        if (!route.device.empty() && !sinks.contains(route.device)) {
            // Moving an open sink across keeps its output running through a reload. What remains
            // in sinks_ after the loop is what no path uses.
            if (auto open = sinks_.find(route.device); open != sinks_.end()) {
                sinks[route.device] = std::move(open->second);
                sinks_.erase(open);
            } else {
                try {
                    for (const EffectDevice& device : listed) {
                        if (device.id == route.device) sinks[route.device] = devices_.open(device, mixer_);
                    }
                } catch (const std::exception& failure) {
                    route.problem = "The output path \"" + path.GetName() + "\" cannot play on the audio device \"" +
                                    route.device + "\" (" + failure.what() +
                                    "): its sound effects play in the main output.";
                    route.device.clear();
                }
            }
        }
        // A null sink sends the path to the main output; the empty entry this leaves in sinks is
        // erased after the loop.
        if (!route.device.empty() && !sinks[route.device]) route.device.clear();
        if (!route.device.empty()) deviceOfPath[path.GetId()] = route.device;
        if (!route.problem.empty()) problems.push_back(route.problem);
    }
    std::erase_if(sinks, [](const auto& sink) { return !sink.second; });
    {
        std::lock_guard lock(mutex_);
        deviceOfPath_ = std::move(deviceOfPath);
        problems_ = problems;
        for (const std::string& problem : problems) {
            // said_ is never cleared, so a message is printed once in this object's life, even if
            // the device returns and goes missing again.
            if (said_.insert(problem).second) std::cerr << problem << std::endl;
        }
    }
    // Outputs no path uses any more close after the routes moved off them.
    sinks_ = std::move(sinks);
}

std::string EffectDeviceRoutes::DeviceOfPath(const std::string& pathId) {
    std::lock_guard lock(mutex_);
    const auto found = deviceOfPath_.find(pathId);
    return found == deviceOfPath_.end() ? std::string() : found->second;
}

std::vector<std::string> EffectDeviceRoutes::Problems() {
    std::lock_guard lock(mutex_);
    return problems_;
}

// Clears the routes first, so that a cue arriving during the close gets the main output and not a
// device whose sink is going away. The sinks are destroyed outside the lock, and a second call
// finds both maps empty.
void EffectDeviceRoutes::Close() {
    {
        std::lock_guard lock(mutex_);
        deviceOfPath_.clear();
    }
    sinks_.clear();
}

}  // namespace ke2
