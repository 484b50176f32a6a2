/*
 * Turns an output device id into an open synthesizer sink and keeps the master gain across sink
 * changes. OutputDeviceFactory picks how to open, and TapSinkFactory wraps the result so that the
 * shared SinkTap can reach it. Openings that sound clear a process-wide silence reason, while
 * falling back to a silent sink sets it, and OutputSilenceReason reports it. That reason and the
 * JACK connections path share one mutex, so the path must be set before JACK is opened to have an
 * effect.
 */
#include "engine/Sources/kestrun/engine_sink.h"

#include <sys/stat.h>

#include <algorithm>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <string>
#include <utility>

#include "engine/Sources/kestrun/jack_connections_file.h"
#include "engine/Sources/kestrun/sound_font_choice.h"
#include "kit/cout_buffer.h"
#include "midi/Sources/alsa/alsa_out_sink.h"
#include "midi/Sources/alsa/alsa_pcm_list.h"
#include "midi/Sources/alsa/alsa_seq_backend.h"
#include "midi/Sources/fluidsynth/fluid_synth_sink.h"
#include "midi/Sources/platform/backend.h"
#include "midi/Sources/platform/error.h"
#include "midi/Sources/platform/forwarding_synth_sink.h"
#include "midi/Sources/platform/output_problem.h"

namespace ke2 {

OutputUnavailable::OutputUnavailable(const std::string& message) : std::runtime_error(message) {}
OutputUnavailable::~OutputUnavailable() = default;

// The gain is clamped, so 1.5 is kept as 1.0, and stored even with no sink attached; Attach then
// applies it to the next one. The sink is called with the lock held, so Detach cannot return while
// the call is using it.
void SinkTap::SetGain(float gain) {
    gain = std::clamp(gain, 0.0f, 1.0f);
    std::lock_guard lock(mutex_);
    gain_ = gain;
    if (sink_ != nullptr) sink_->SetGain(gain);
}

float SinkTap::GetGain() {
    std::lock_guard lock(mutex_);
    return gain_;
}

// The tap does not own the sink: whoever attaches it must detach it before it is destroyed. A
// second Attach simply replaces the first.
void SinkTap::Attach(midi_platform::SynthSink* sink) {
    std::lock_guard lock(mutex_);
    sink_ = sink;
    sink->SetGain(gain_);
}

void SinkTap::Detach(midi_platform::SynthSink* sink) {
    std::lock_guard lock(mutex_);
    // Only the current sink is cleared. If B is attached before A goes, A's late Detach leaves B
    // in place.
    if (sink_ == sink) sink_ = nullptr;
}

namespace {

// Passes everything to the inner sink while keeping the tap informed. The base owns the inner sink
// and outlives this destructor's body, so the tap lets go of the pointer while it is still valid.
class TappedSink : public midi_platform::ForwardingSynthSink {
public:
    TappedSink(std::unique_ptr<midi_platform::SynthSink> inner, std::shared_ptr<SinkTap> tap)
        : ForwardingSynthSink(std::move(inner)), tap_(std::move(tap)) {
        tap_->Attach(&Inner());
    }
    ~TappedSink() override { tap_->Detach(&Inner()); }

    int Send(const midi_platform::Block& block, midi_platform::BlockDone onDone) override {
        std::uint64_t played = 0;
        // Counted before the send, because the done callback can run inside it, as SilentSink's
        // does, and the records may be reused after that. Five records of which two are callbacks
        // add 3, and only if the send returns 0.
        for (std::uint32_t i = 0; i < block.count; ++i) {
            if (!midi_platform::IsCallbackRecord(block.records[i])) ++played;
        }
        const int result = ForwardingSynthSink::Send(block, std::move(onDone));
        if (result == 0) tap_->CountRecords(played);
        return result;
    }

private:
    std::shared_ptr<SinkTap> tap_;
};

class SilentSink : public midi_platform::SynthSink {
public:
    int Prepare(const midi_platform::Block&) override { return 0; }
    int Unprepare(const midi_platform::Block&) override { return 0; }
    // The block is reported done on the caller's thread before Send returns. Without that call,
    // whoever waits for the block to come back would wait forever.
    int Send(const midi_platform::Block& block, midi_platform::BlockDone onDone) override {
        if (onDone) onDone(block);
        return 0;
    }
    int Restart() override { return 0; }
    void Stop() override {}
    std::uintptr_t Handle() const override { return reinterpret_cast<std::uintptr_t>(this); }
    void SetGain(float) override {}
};

const std::string kFluidSynthOnAlsa = "fluidsynth:alsa:";

// A function-local static is built on first use, whatever the order in which other globals start.
// The mutex is not recursive, so SetSilence must not be called with it held.
std::mutex& SilenceMutex() {
    static std::mutex mutex;
    return mutex;
}

std::string& Silence() {
    static std::string reason;
    return reason;
}

void SetSilence(std::string reason) {
    std::lock_guard lock(SilenceMutex());
    Silence() = std::move(reason);
}

// A sink that sounds: the silence, if any, is over once it is open.
template <typename Open>
std::unique_ptr<midi_platform::SynthSink> Sounding(Open open) {
    // If opening throws, the stored reason stays as it was; it is cleared only after success.
    auto sink = open();
    SetSilence({});
    return sink;
}

std::unique_ptr<midi_platform::SynthSink> OpenChosenSilence() {
    return OpenSilence("The output \"loopback\" is chosen, which plays nothing.");
}

bool HasAlsaSequencer() {
    struct stat info {};
    // Tells only that the device node exists, so opening the sequencer can still fail and
    // OpenAutomatic catches that separately.
    return ::stat("/dev/snd/seq", &info) == 0;
}

std::unique_ptr<midi_platform::SynthSink> OpenAlsaOut() {
    // The cast gives null when the backend in use is of another kind, which becomes an exception
    // the callers can report.
    auto alsa = std::dynamic_pointer_cast<midi_platform::AlsaSeqBackend>(midi_platform::GetBackend());
    if (!alsa) throw std::runtime_error("the ALSA sequencer is not the MIDI backend");
    return std::make_unique<midi_platform::AlsaOutSink>(alsa, midi_platform::OpeningSinkPorts());
}

std::unique_ptr<midi_platform::FluidSynthSink> OpenLiveWithShowSoundFont(midi_platform::FluidSynthOptions options = {}) {
    return OpenWithShowSoundFont(
        [](const midi_platform::FluidSynthOptions& chosen) { return midi_platform::FluidSynthSink::OpenLive(chosen); },
        std::move(options));
}

// FluidSynth live, else the ALSA ports "ZARN Out 1", ..., else silence; says once why.
std::unique_ptr<midi_platform::SynthSink> OpenAutomatic() {
    // Keeps FluidSynth's error for the silence reason at the end; a failure of the ALSA sequencer
    // goes only to the log.
    std::string why;
    try {
        return Sounding([] { return OpenLiveWithShowSoundFont(); });
    } catch (const std::exception& error) {
        kit::CoutBuffer() << "WARNING: FluidSynth cannot play (" << error.what() << ")" << kit::endl;
        why = error.what();
    }
    if (HasAlsaSequencer()) {
        try {
            auto sink = Sounding(&OpenAlsaOut);
            kit::CoutBuffer() << "WARNING: playing to the ALSA sequencer ports \"ZARN Out 1\", \"ZARN Out 2\", ..." << kit::endl;
            return sink;
        } catch (const std::exception& error) {
            kit::CoutBuffer() << "WARNING: the ALSA sequencer cannot play (" << error.what() << ")" << kit::endl;
        }
    }
    kit::CoutBuffer() << "WARNING: no audio output; the music plays silently" << kit::endl;
    return OpenSilence("No audio output could be opened (" + why + ").");
}

std::string& JackConnectionsFile() {
    static std::string path;
    return path;
}

// JACK, else silence with the reason: a stored choice of JACK must not keep
// the program from starting while no server runs.
std::unique_ptr<midi_platform::SynthSink> OpenJackOrSilence() {
    try {
        return Sounding(&OpenJackOutput);
    } catch (const std::exception& error) {
        kit::CoutBuffer() << "WARNING: JACK cannot play (" << error.what() << ")" << kit::endl;
        return OpenSilence(std::string("JACK cannot play: ") + error.what());
    }
}

}  // namespace

std::string JackOutputProblem() { return midi_platform::JackServerProblem(); }

void SetJackConnectionsFile(const std::string& path) {
    std::lock_guard lock(SilenceMutex());
    JackConnectionsFile() = path;
}

std::unique_ptr<midi_platform::SynthSink> OpenJackOutput() {
    std::string file;
    {
        // Held just long enough to copy the path, so reading the file and opening the synthesizer
        // do not block others who need the silence reason.
        std::lock_guard lock(SilenceMutex());
        file = JackConnectionsFile();
    }
    JackConnectionSettings settings = file.empty() ? JackConnectionSettings{} : ReadJackConnections(file);
    midi_platform::JackSinkOptions jack;
    jack.saved = settings.kept;
    jack.systemPlayback = settings.systemPlayback;
    if (!file.empty()) {
        // The operator's patch, as it stands when the output closes or loses
        // its server, is what the next start restores.
        jack.keep = [file, settings](const midi_platform::JackConnections& now) mutable {
            // An empty set of connections does not overwrite the saved patch.
            if (now.empty()) return;
            settings.kept = now;
            // A failed write is logged and goes no further, so it cannot disturb the sink that is
            // closing.
            try {
                WriteJackConnections(file, settings);
            } catch (const std::exception& error) {
                kit::CoutBuffer() << "WARNING: the JACK connections are not kept: " << error.what() << kit::endl;
            }
        };
    }
    midi_platform::FluidSynthOptions options;
    options.stems = midi_platform::CurrentStemLayout();
    return OpenWithShowSoundFont(
        [&jack](const midi_platform::FluidSynthOptions& chosen) { return midi_platform::FluidSynthSink::OpenJack(chosen, jack); },
        options);
}

// Each call opens a new inner sink and ties it to the same tap. If the inner factory throws,
// nothing is attached and the tap stays as it was.
midi_platform::SynthSinkFactory TapSinkFactory(midi_platform::SynthSinkFactory factory, std::shared_ptr<SinkTap> tap) {
    return [factory = std::move(factory), tap = std::move(tap)]() -> std::unique_ptr<midi_platform::SynthSink> {
        return std::make_unique<TappedSink>(factory(), tap);
    };
}

bool IsBuiltInOutputDevice(const std::string& deviceId) {
    return deviceId.empty() || deviceId == "loopback" || deviceId == "fluidsynth" || deviceId == kJackOutputId ||
           deviceId == "alsa";
}

bool IsListedOutputDevice(const std::vector<zarn_audio::OutputDevice>& listed, const std::string& deviceId) {
    return std::any_of(listed.begin(), listed.end(),
                       [&](const zarn_audio::OutputDevice& device) { return device.id == deviceId; });
}

// Built-in ids are settled first, without listing the devices. An ALSA card must be in the current
// list, which is stricter than OutputDeviceFactory: that accepts a well-formed card name without
// looking it up.
bool IsKnownOutputDevice(const std::string& deviceId) {
    return IsBuiltInOutputDevice(deviceId) || IsListedOutputDevice(ListOutputDevices(), deviceId);
}

std::vector<zarn_audio::OutputDevice> ListOutputDevices() {
    std::vector<zarn_audio::OutputDevice> devices{{"fluidsynth", "System default output"}};
    for (const midi_platform::AlsaPcmDevice& pcm : midi_platform::ListAlsaPlaybackDevices()) {
        // One entry per sound card output: ALSA's plug layer takes the
        // synthesizer's rate and format on any card. A name that could not
        // be an id is not offered.
        if (pcm.name.rfind("plughw:", 0) != 0 || !IsPlainDeviceName(kFluidSynthOnAlsa + pcm.name)) continue;
        devices.push_back({kFluidSynthOnAlsa + pcm.name, pcm.description});
    }
    const std::string jackProblem = JackOutputProblem();
    // JACK is offered even when it cannot be used, with the problem in its description; the ALSA
    // sequencer entry appears only if its device node exists.
    devices.push_back({kJackOutputId, jackProblem.empty() ? "JACK" : "JACK (unavailable: " + jackProblem + ")"});
    if (HasAlsaSequencer()) devices.push_back({"alsa", "MIDI to the ALSA sequencer ports \"ZARN Out 1\", \"ZARN Out 2\", ..."});
    return devices;
}

// The limit of 256 bytes covers the whole id, so after the 16 bytes of "fluidsynth:alsa:" a card
// name has 240 left.
bool IsPlainDeviceName(const std::string& deviceId) {
    constexpr std::size_t kLongestName = 256;
    if (deviceId.empty() || deviceId.size() > kLongestName || deviceId == "." || deviceId == "..") return false;
    return std::all_of(deviceId.begin(), deviceId.end(),
                       [](unsigned char c) { return c >= 0x20 && c != 0x7F && c != '/' && c != '\\'; });
}

// Nothing is opened until the returned factory is called, but an unknown id throws here at once.
// The automatic and JACK choices fall back to silence when opening fails, whereas the other
// sounding choices let the exception through.
midi_platform::SynthSinkFactory OutputDeviceFactory(const std::string& deviceId) {
    if (deviceId.empty()) return &OpenAutomatic;
    if (deviceId == "loopback") return &OpenChosenSilence;
    if (deviceId == "fluidsynth") {
        return [] {
            return Sounding([] {
                return std::unique_ptr<midi_platform::SynthSink>(OpenLiveWithShowSoundFont());
            });
        };
    }
    if (deviceId == "alsa") return [] { return Sounding(&OpenAlsaOut); };
    if (deviceId == kJackOutputId) return &OpenJackOrSilence;
    if (deviceId.rfind(kFluidSynthOnAlsa, 0) == 0 && IsPlainDeviceName(deviceId)) {
        midi_platform::FluidSynthOptions options;
        options.audioDriver = "alsa";
        // For "fluidsynth:alsa:plughw:0,3" the device becomes "plughw:0,3". The options are
        // captured by value, as the factory outlives this call.
        options.audioDevice = deviceId.substr(kFluidSynthOnAlsa.size());
        return [options] {
            return Sounding([&options] {
                return std::unique_ptr<midi_platform::SynthSink>(OpenLiveWithShowSoundFont(options));
            });
        };
    }
    throw std::invalid_argument("Unknown output device \"" + deviceId +
                                "\": expected loopback, fluidsynth, jack, alsa or none.");
}

std::unique_ptr<midi_platform::SynthSink> OpenSilentSink() { return std::make_unique<SilentSink>(); }

std::unique_ptr<midi_platform::SynthSink> OpenSilence(std::string reason) {
    SetSilence(std::move(reason));
    return OpenSilentSink();
}

std::string OutputSilenceReason() {
    // A problem reported by the platform layer takes precedence over the reason stored here. The
    // result is empty when there is neither.
    if (std::string lost = midi_platform::OutputProblem(); !lost.empty()) return lost;
    std::lock_guard lock(SilenceMutex());
    return Silence();
}

}  // namespace ke2
