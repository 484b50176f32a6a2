#pragma once
// The synthesizer the engine plays through, seen from the engine: a wrapper
// around the chosen sink that counts the records it plays and lets the
// engine set the master gain of whichever sink is open at the moment.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "midi/Sources/platform/synth_choice.h"
#include "midi/Sources/platform/synth_sink.h"
#include "player_core/Sources/player/output_device.h"
#include "zarn_kestrun_export.h"

namespace ke2 {

// Shared by the engine and the sink it opened; outlives both.
class ZARN_KESTRUN_API SinkTap {
public:
    // The gain now and for every sink opened later; clamped to 0-1.
    void SetGain(float gain);
    float GetGain();
    // Voice records played since the tap was made.
    std::uint64_t GetRecordCount() const { return records_.load(); }

    // For the wrapping sink.
    void Attach(midi_platform::SynthSink* sink);
    void Detach(midi_platform::SynthSink* sink);
    void CountRecords(std::uint64_t count) { records_ += count; }

private:
    std::mutex mutex_;
    midi_platform::SynthSink* sink_ = nullptr;
    float gain_ = 1.0f;
    std::atomic<std::uint64_t> records_{0};
};

// A chosen output that would not open, said in the operator's words (the
// device's own reason); the engine's internals went to the console.
class ZARN_KESTRUN_API OutputUnavailable : public std::runtime_error {
public:
    explicit OutputUnavailable(const std::string& message);
    ~OutputUnavailable() override;
};

// The factory's sinks, each wrapped so that the tap sees it.
ZARN_KESTRUN_API midi_platform::SynthSinkFactory TapSinkFactory(midi_platform::SynthSinkFactory factory,
                                                                std::shared_ptr<SinkTap> tap);

// The sink an output device id names:
//   "loopback"    an in-process sink that plays nothing (records are counted);
//   "fluidsynth"  FluidSynth live with Debian's General MIDI SoundFont;
//   "fluidsynth:alsa:<pcm>"  the same, its ALSA driver opened on that PCM
//                 device (an audio device this machine lists);
//   "jack"        FluidSynth live as the JACK client "Kestrun", a pair of
//                 ports per stem of the open show; without a JACK server it
//                 plays silently, saying why;
//   "alsa"        the ALSA sequencer ports "ZARN Out 1", "ZARN Out 2", ...,
//                 one per output port of the show;
//   ""            FluidSynth live when it opens, else "alsa" when the ALSA
//                 sequencer is there, else "loopback" (one warning each).
// Ids are names only: anything else (a path above all) is refused with
// std::invalid_argument, so no setting can point the engine at a file.
ZARN_KESTRUN_API midi_platform::SynthSinkFactory OutputDeviceFactory(const std::string& deviceId);
// "", "loopback", "fluidsynth", "jack" and "alsa".
ZARN_KESTRUN_API bool IsBuiltInOutputDevice(const std::string& deviceId);
ZARN_KESTRUN_API bool IsListedOutputDevice(const std::vector<zarn_audio::OutputDevice>& listed,
                                           const std::string& deviceId);
// A built-in id, or a device ListOutputDevices lists now.
ZARN_KESTRUN_API bool IsKnownOutputDevice(const std::string& deviceId);
// What this machine offers the operator: FluidSynth on the system's default
// output, FluidSynth on each sound card output ("fluidsynth:alsa:plughw:..."),
// "JACK" (named unavailable, with the reason, while no JACK server runs),
// and the ALSA sequencer ports when the sequencer is there.
ZARN_KESTRUN_API std::vector<zarn_audio::OutputDevice> ListOutputDevices();
// A name an audio device could have: 1-256 bytes, no control character,
// no path separator, not "." or "..". Such an id may name a device this machine
// lacks; anything else is no device id at all.
ZARN_KESTRUN_API bool IsPlainDeviceName(const std::string& deviceId);

inline constexpr const char kJackOutputId[] = "jack";
// Why "jack" cannot play now, in words; "" while a JACK server runs.
ZARN_KESTRUN_API std::string JackOutputProblem();
// The JACK output, opened now or throwing midi_platform::Error with the
// reason: the open show's SoundFont and stems, its connections kept in the
// file SetJackConnectionsFile names.
ZARN_KESTRUN_API std::unique_ptr<midi_platform::SynthSink> OpenJackOutput();
// The file the JACK output keeps its connections and its first-start
// setting in (jack_connections_file.h); empty: none kept, system playback.
ZARN_KESTRUN_API void SetJackConnectionsFile(const std::string& path);

// Why the sink opened last plays nothing ("" while it sounds): the automatic
// choice found no audio device, or "loopback" was chosen, or the live
// output was lost (its JACK server went away: midi_platform::OutputProblem).
// Process-wide: the program shows it while it lasts.
ZARN_KESTRUN_API std::string OutputSilenceReason();

// An in-process sink that gives every block back at once.
ZARN_KESTRUN_API std::unique_ptr<midi_platform::SynthSink> OpenSilentSink();
// The same, with the reason OutputSilenceReason gives while it plays.
ZARN_KESTRUN_API std::unique_ptr<midi_platform::SynthSink> OpenSilence(std::string reason);

}  // namespace ke2
