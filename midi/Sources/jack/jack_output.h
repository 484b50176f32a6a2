#pragma once
// The program as a JACK client named "Kestrun": output ports that JACK's
// thread fills each period, the server's own rate and period, and never a
// server started by us. The server going away, or throwing the client out,
// is noticed and said in words; the client is then dead and a new one must
// be opened once a server runs again.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "zarn_midi_export.h"

typedef struct _jack_client jack_client_t;
typedef struct _jack_port jack_port_t;

namespace midi_platform {

inline constexpr const char kJackClientName[] = "Kestrun";

// Our port (its short name, "Strings L") -> the full names of the ports it
// feeds ("system:playback_1").
using JackConnections = std::map<std::string, std::vector<std::string>>;

// Why no JACK client can be opened now, in words ("" when a server runs).
ZARN_MIDI_API std::string JackServerProblem();

class ZARN_MIDI_API JackOutput {
public:
    // Fills one buffer per port, in the order of the names, `frames` each.
    using Process = std::function<void(std::uint32_t frames, float* const* buffers)>;

    // Opens the client and its output ports (not yet active). Throws Error
    // ENODEV naming the reason when no server runs.
    explicit JackOutput(const std::vector<std::string>& portNames);
    // Deactivates and closes (a dead client too).
    ~JackOutput();
    JackOutput(const JackOutput&) = delete;
    JackOutput& operator=(const JackOutput&) = delete;

    std::uint32_t SampleRate() const;
    std::uint32_t Period() const;
    // The client's name as the server gave it ("Kestrun", or "Kestrun-01"
    // beside another).
    std::string ClientName() const;

    // Activates with `process` on JACK's thread, then connects: each port
    // that `saved` names to the ports it names there (those still there);
    // with nothing saved and `systemPlayback`, the pairs in turn to the
    // system's playback ports (the first pair to playback 1 and 2, ...;
    // every pair to them when there are only two). Throws Error.
    void Start(Process process, const JackConnections& saved, bool systemPlayback);
    // What our ports feed now.
    JackConnections Connections() const;

    // The server went away or threw the client out; the reason in words.
    bool Lost() const { return lost_.load(); }
    std::string LostReason() const;
    // Periods the server reported late (xruns) since Start.
    std::uint64_t LatePeriods() const { return late_.load(); }

private:
    static int OnProcess(std::uint32_t frames, void* self);
    static void OnShutdown(int code, const char* reason, void* self);
    static int OnXrun(void* self);

    jack_client_t* client_ = nullptr;
    std::vector<std::string> names_;
    std::vector<jack_port_t*> ports_;
    std::vector<float*> buffers_;
    Process process_;
    std::atomic<bool> lost_{false};
    std::atomic<std::uint64_t> late_{0};
    mutable std::mutex mutex_;
    std::string lostReason_;
    bool active_ = false;
};

}  // namespace midi_platform
