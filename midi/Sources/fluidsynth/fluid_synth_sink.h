#pragma once
// The sequencer's software synthesizer: FluidSynth with a General MIDI
// SoundFont, 16 channels for each output port of the sequencer: port P's
// channel C is the synthesizer's channel 16 P + C, and channel 10 of every
// port is a drum kit. Live, it plays through one of FluidSynth's audio drivers; as a
// render, it writes 44.1 kHz 16-bit stereo to a WAV file in step with the
// MIDI library's clock (NowNs): before each block it renders the audio up to
// now, so the file holds what a listener would have heard, exactly so under
// a manual clock. Each record plays at its delta time after the block is
// sent, at its own frame of the audio (live, the driver's thread renders and
// plays it); records of an earlier clock still waiting play before a later
// clock's. The records are copied: every block is given back at once.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "midi/Sources/fluidsynth/stem_layout.h"
#include "midi/Sources/jack/jack_output.h"
#include "midi/Sources/platform/synth_choice.h"
#include "midi/Sources/platform/synth_sink.h"
#include "zarn_midi_export.h"

namespace midi_platform {

struct FluidSynthOptions {
    // Debian's package timgm6mb-soundfont installs it.
    static constexpr const char* kDefaultSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
    static constexpr const char* kDefaultSoundFontPackage = "timgm6mb-soundfont";

    std::string soundFont = kDefaultSoundFont;
    // Live only: FluidSynth's "audio.driver" ("alsa", "pulseaudio", "jack",
    // ...); empty leaves FluidSynth's own choice.
    std::string audioDriver;
    // Live only: the device that driver opens (for "alsa" a PCM name such as
    // "hw:CARD=PCH,DEV=0", for "pulseaudio" a sink name); empty: its default.
    std::string audioDevice;
    // The output ports it plays (16 channels each); 0: those of the sequencer
    // opening it (OpeningSinkPorts).
    unsigned ports = 0;
    // A render only: the processor cores FluidSynth renders on; 0: those the
    // process may use. Clamped by RenderCores (render_cores.h). Live
    // playback renders on its audio thread alone.
    unsigned renderCores = 0;
    // Stems (a stems render, JACK): each stem on a stereo pair of its own,
    // reverb and chorus on one more (stem_layout.h). Null: one stereo mix,
    // as every stereo output plays.
    std::shared_ptr<const StemLayout> stems;
};

// How the JACK output connects its ports.
struct JackSinkOptions {
    // The operator's connections kept from the last time; restored at start.
    JackConnections saved;
    // With none saved: each pair to the system's playback ports.
    bool systemPlayback = true;
    // Hears the connections the ports have when the output closes (and
    // before a server that went away is left), so they can be kept.
    std::function<void(const JackConnections&)> keep;
    // How often a lost server is looked for again.
    unsigned retryMs = 500;
};

class ZARN_MIDI_API FluidSynthSink : public SynthSink {
public:
    static constexpr std::uint32_t kWavSampleRate = 44100;
    static constexpr std::uint16_t kWavChannels = 2;
    // What a render adds after the last block, so that released notes fade.
    static constexpr double kWavTailSeconds = 0.5;

    // Both throw Error: the synthesizer cannot be made, the SoundFont does
    // not load (the text names the file, and the package for the default),
    // the audio driver does not start (no audio device: ENODEV), or the WAV
    // path is refused (empty: EINVAL, a folder: EISDIR) or cannot be written.
    static std::unique_ptr<FluidSynthSink> OpenLive(const FluidSynthOptions& options = {});
    static std::unique_ptr<FluidSynthSink> OpenWav(const std::string& path, const FluidSynthOptions& options = {});
    // A render into `folder`, one WAV file per stem of options.stems named
    // after it ("Strings.wav"), and "Reverb and chorus.wav": added up sample
    // by sample they are what OpenWav writes, within rounding. Each file is
    // completed as OpenWav's is. Throws Error as OpenWav, and EINVAL without
    // stems.
    static std::unique_ptr<FluidSynthSink> OpenStemsWav(const std::string& folder, const FluidSynthOptions& options);
    // Live as the JACK client "Kestrun" (jack_output.h): a stereo pair of
    // output ports per stem of options.stems ("Strings L", "Strings R"),
    // one pair alone ("Mix") without stems, and "Reverb and chorus" last;
    // at the server's rate and period. Throws Error ENODEV with the reason
    // when no server runs. A server that goes away is said through
    // OutputProblem (output_problem.h) and what is sent meanwhile is let go;
    // the sink comes back by itself once a server runs again.
    static std::unique_ptr<FluidSynthSink> OpenJack(const FluidSynthOptions& options, JackSinkOptions jack = {});
    // The files a stems render of that layout writes into `folder`, in order.
    static std::vector<std::string> StemFiles(const std::string& folder, const StemLayout& stems);

    // Finishes; a failure is printed as a "WARNING: " line.
    ~FluidSynthSink() override;
    FluidSynthSink(const FluidSynthSink&) = delete;
    FluidSynthSink& operator=(const FluidSynthSink&) = delete;

    // A render: renders up to now and what still waits, then the tail, and
    // completes the file.
    // Live: stops the audio driver. Later blocks are refused (EBADF).
    // Idempotent. Throws Error when the file cannot be completed.
    void Finish();
    bool IsRender() const;
    // Frames rendered so far (a render only).
    std::uint64_t RenderedFrames();
    // Messages sent and not played yet.
    std::size_t WaitingEvents();

    int Prepare(const Block& block) override;
    int Unprepare(const Block& block) override;
    // Plays the block's channel messages (a note-on with velocity 0 is a
    // note-off), each at its delta time; records that are no valid channel
    // message are skipped.
    int Send(const Block& block, BlockDone onDone) override;
    int Restart() override;
    // What was sent plays at once, then all notes off on every channel; no
    // block is ever held.
    void Stop() override;
    std::uintptr_t Handle() const override;
    // 0-1 of FluidSynth's default gain; a render applies it from now on.
    void SetGain(float gain) override;

    struct Fluid;

private:
    explicit FluidSynthSink(std::unique_ptr<Fluid> fluid);
    std::uint64_t SendFrame();
    void RenderUntilNow();
    void RenderTo(std::uint64_t frame);
    void RenderFrames(std::uint64_t frames);
    void RenderStemFrames(std::uint64_t frames);

    std::mutex mutex_;
    std::unique_ptr<Fluid> fluid_;
    std::set<const ShortEvent*> prepared_;
    bool finished_ = false;
};

// Factories for InstallSynthSinkFactory. A render's factory writes the same
// path at each open.
ZARN_MIDI_API SynthSinkFactory FluidSynthLiveFactory(FluidSynthOptions options = {});
ZARN_MIDI_API SynthSinkFactory FluidSynthWavFactory(std::string path, FluidSynthOptions options = {});

}  // namespace midi_platform
