/*
 * Opens a JACK client, registers one audio output port per name and lets JACK's thread pull sound
 * through OnProcess into the caller's function. The constructor sets the callbacks; Start then
 * stores the function, activates the client and connects the ports, in that order. The process
 * thread uses ports_ and buffers_ without a lock, which works because both get their final size
 * before activation. OnShutdown reports a lost server through lostReason_ and lost_, and
 * Connections and the destructor check lost_ before they use the client.
 */
#include "midi/Sources/jack/jack_output.h"

#include <jack/jack.h>

#include <algorithm>
#include <cerrno>
#include <set>

#include "kit/cout_buffer.h"
#include "midi/Sources/platform/error.h"

namespace midi_platform {

namespace {

// libjack prints its own complaints (no server, ...) on standard error; ours
// say what matters once, in words.
void QuietJack(const char*) {}

// The handlers belong to libjack as a whole, not to a client, so one installation before the first
// open is enough.
void InstallQuietJack() {
    static std::once_flag once;
    std::call_once(once, [] {
        jack_set_error_function(&QuietJack);
        jack_set_info_function(&QuietJack);
    });
}

// The status is a set of bits and several may be set at once, so each is masked out instead of
// compared, and the first match decides the text.
std::string OpenProblem(jack_status_t status) {
    if ((status & JackServerFailed) != 0 || (status & JackServerError) != 0) {
        return "No JACK server is running (this program never starts one: start it with qjackctl, jackd or "
               "PipeWire's pw-jack).";
    }
    if ((status & JackVersionError) != 0) return "The JACK server speaks another protocol version than this program.";
    if ((status & JackShmFailure) != 0) return "JACK's shared memory cannot be reached.";
    return "The JACK server refused the client (status " + std::to_string(static_cast<int>(status)) + ").";
}

jack_client_t* OpenClient(const char* name, std::string* problem) {
    InstallQuietJack();
    jack_status_t status{};
    // JackUseExactName is not passed, so the server may change a name already in use; ClientName
    // asks for the name really given.
    jack_client_t* client = jack_client_open(name, JackNoStartServer, &status);
    if (client == nullptr && problem != nullptr) *problem = OpenProblem(status);
    return client;
}

std::vector<std::string> SystemPlaybackPorts(jack_client_t* client) {
    std::vector<std::string> names;
    // Playback ports count as inputs here because they take sound in from a client. The result is
    // null when nothing matches, else a null-terminated array that jack_free must release.
    const char** ports = jack_get_ports(client, nullptr, JACK_DEFAULT_AUDIO_TYPE, JackPortIsPhysical | JackPortIsInput);
    if (ports == nullptr) return names;
    for (const char** p = ports; *p != nullptr; ++p) names.emplace_back(*p);
    jack_free(static_cast<void*>(ports));
    return names;
}

}  // namespace

// Opens a short-lived client and closes it at once; the text stays empty when that succeeds.
std::string JackServerProblem() {
    std::string problem;
    jack_client_t* probe = OpenClient("Kestrun probe", &problem);
    if (probe != nullptr) jack_client_close(probe);
    return problem;
}

JackOutput::JackOutput(const std::vector<std::string>& portNames) : names_(portNames) {
    std::string problem;
    client_ = OpenClient(kJackClientName, &problem);
    if (client_ == nullptr) throw Error(ENODEV, problem);
    for (const std::string& name : names_) {
        jack_port_t* port = jack_port_register(client_, name.c_str(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
        if (port == nullptr) {
            // A constructor that throws gets no destructor call, so the client must be closed
            // here.
            jack_client_close(client_);
            client_ = nullptr;
            throw Error(EINVAL, "JACK refused the output port \"" + name + "\".");
        }
        ports_.push_back(port);
    }
    // Sized now so that OnProcess only writes into existing slots and allocates nothing on JACK's
    // thread.
    buffers_.resize(ports_.size());
    jack_set_process_callback(client_, &JackOutput::OnProcess, this);
    jack_on_info_shutdown(
        client_, [](jack_status_t code, const char* reason, void* self) { OnShutdown(static_cast<int>(code), reason, self); },
        this);
    jack_set_xrun_callback(client_, &JackOutput::OnXrun, this);
}

JackOutput::~JackOutput() {
    if (client_ == nullptr) return;
    // A lost client is no longer deactivated, but closing it is still needed to release its
    // memory.
    if (active_ && !lost_.load()) jack_deactivate(client_);
    jack_client_close(client_);
}

std::uint32_t JackOutput::SampleRate() const { return jack_get_sample_rate(client_); }
std::uint32_t JackOutput::Period() const { return jack_get_buffer_size(client_); }
std::string JackOutput::ClientName() const { return jack_get_client_name(client_); }

void JackOutput::Start(Process process, const JackConnections& saved, bool systemPlayback) {
    // Must precede jack_activate, after which OnProcess may run at any moment. Connecting has to
    // wait until the client is active.
    process_ = std::move(process);
    if (jack_activate(client_) != 0) throw Error(EIO, "The JACK server does not run the client \"" + ClientName() + "\".");
    active_ = true;
    const std::string prefix = ClientName() + ":";
    bool restored = false;
    for (const std::string& name : names_) {
        const auto wanted = saved.find(name);
        if (wanted == saved.end()) continue;
        for (const std::string& to : wanted->second) {
            // A port that is gone (another card, a program not running) is left.
            if (jack_port_by_name(client_, to.c_str()) == nullptr) continue;
            jack_connect(client_, (prefix + name).c_str(), to.c_str());
            restored = true;
        }
    }
    // Any saved entry rules out the default wiring, even when none of the saved ports exists now.
    if (restored || !saved.empty() || !systemPlayback) return;
    const std::vector<std::string> playback = SystemPlaybackPorts(client_);
    if (playback.empty()) return;
    // With four ports and two playback ports, i % 2 sends ports 0 and 2 to the first and ports 1
    // and 3 to the second.
    for (std::size_t i = 0; i < names_.size(); ++i) {
        jack_connect(client_, (prefix + names_[i]).c_str(), playback[i % playback.size()].c_str());
    }
}

JackConnections JackOutput::Connections() const {
    JackConnections connections;
    if (lost_.load()) return connections;
    for (std::size_t i = 0; i < ports_.size(); ++i) {
        const char** to = jack_port_get_all_connections(client_, ports_[i]);
        // An unconnected port gets no entry, so with nothing connected the map is empty, which
        // Start takes as nothing saved.
        if (to == nullptr) continue;
        for (const char** p = to; *p != nullptr; ++p) connections[names_[i]].emplace_back(*p);
        jack_free(static_cast<void*>(to));
    }
    return connections;
}

std::string JackOutput::LostReason() const {
    std::lock_guard lock(mutex_);
    return lostReason_;
}

int JackOutput::OnProcess(std::uint32_t frames, void* self) {
    auto& output = *static_cast<JackOutput*>(self);
    for (std::size_t i = 0; i < output.ports_.size(); ++i) {
        // JACK may hand out a different buffer each cycle, so the pointers are fetched anew.
        // Zeroing them first gives silence wherever process_ writes nothing.
        output.buffers_[i] = static_cast<float*>(jack_port_get_buffer(output.ports_[i], frames));
        std::fill_n(output.buffers_[i], frames, 0.0f);
    }
    if (output.process_) output.process_(frames, output.buffers_.data());
    return 0;
}

void JackOutput::OnShutdown(int, const char* reason, void* self) {
    auto& output = *static_cast<JackOutput*>(self);
    {
        // The reason is written before lost_ is raised, so whoever sees Lost() return true finds
        // the text ready.
        std::lock_guard lock(output.mutex_);
        output.lostReason_ = std::string("The JACK server stopped or threw the program out") +
                             (reason != nullptr && *reason != '\0' ? " (" + std::string(reason) + ")" : std::string()) + ".";
    }
    output.lost_.store(true);
}

int JackOutput::OnXrun(void* self) {
    ++static_cast<JackOutput*>(self)->late_;
    return 0;
}

}  // namespace midi_platform
