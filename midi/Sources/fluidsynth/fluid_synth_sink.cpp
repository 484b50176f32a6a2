#include "midi/Sources/fluidsynth/fluid_synth_sink.h"

#include <alsa/asoundlib.h>
#include <fluidsynth.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

#include "core/Sources/showdata/percussion_channel.h"
#include "kit/cout_buffer.h"
#include "midi/Sources/fluidsynth/audio_mix_in.h"
#include "midi/Sources/fluidsynth/fluid_synth_internal.h"
#include "midi/Sources/fluidsynth/render_cores.h"
#include "midi/Sources/fluidsynth/timed_events.h"
#include "midi/Sources/fluidsynth/wav_file_writer.h"
#include "midi/Sources/platform/channel_record.h"
#include "midi/Sources/platform/clock.h"
#include "midi/Sources/platform/error.h"

namespace midi_platform {

namespace {

constexpr std::int64_t kNsPerSecond = 1'000'000'000;
constexpr std::uint32_t kRenderChunkFrames = 1024;

// FluidSynth reports through a process-wide log. While a sink opens on this
// thread its errors are kept for the Error text; later ones are printed.
thread_local std::optional<std::string> openingErrors;

void LogFromFluid(int level, const char* message, void*) {
    if (level > FLUID_ERR || message == nullptr) return;  // warnings, information, debugging
    if (openingErrors) {
        if (!openingErrors->empty()) openingErrors->append("; ");
        openingErrors->append(message);
        return;
    }
    kit::CoutBuffer() << "WARNING: FluidSynth: " << message << kit::endl;
}

void InstallLog() {
    static std::once_flag once;
    std::call_once(once, [] {
        // No function for the chatty levels: FluidSynth then does not even
        // format their text, which it would do for every stolen voice.
        for (int level = 0; level < LAST_LOG_LEVEL; ++level) {
            fluid_set_log_function(level, level <= FLUID_ERR ? &LogFromFluid : nullptr, nullptr);
        }
    });
}

// Collects FluidSynth's errors on this thread while it lives.
class OpeningErrors {
public:
    OpeningErrors() { openingErrors.emplace(); }
    ~OpeningErrors() { openingErrors.reset(); }
    OpeningErrors(const OpeningErrors&) = delete;
    OpeningErrors& operator=(const OpeningErrors&) = delete;
    std::string Text(const std::string& fallback) const {
        return openingErrors && !openingErrors->empty() ? *openingErrors : fallback;
    }
};

void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

// The frames of sampleRate audio in ns, rounded down.
std::uint64_t FramesIn(std::int64_t ns, std::uint32_t sampleRate) {
    if (ns <= 0) return 0;
    const auto seconds = static_cast<std::uint64_t>(ns / kNsPerSecond);
    const auto rest = static_cast<std::uint64_t>(ns % kNsPerSecond);
    return seconds * sampleRate + rest * sampleRate / kNsPerSecond;
}

}  // namespace


namespace {

constexpr int kChannelsPerPort = 16;

// FluidSynth makes its own channel 10 a drum kit; every further port's
// channel 10 is made one here, before a SoundFont loads: loading chooses
// each channel's program, a drum channel's from the drum bank. (A system
// reset makes them melodic again.) Split into stems, the drum kits are the
// channels the ports' channel 10 play on, and FluidSynth's own channel 10
// may be another track's.
void MakeDrumKits(fluid_synth_t* synth, unsigned ports, const StemChannels& channels, bool stems) {
    if (!stems) {
        for (unsigned port = 1; port < ports; ++port) {
            fluid_synth_set_channel_type(synth, static_cast<int>(port) * kChannelsPerPort + zarn_midi::kPercussionChannel, CHANNEL_TYPE_DRUM);
        }
        return;
    }
    for (int channel = 0; channel < static_cast<int>(channels.SynthChannels()); ++channel) {
        fluid_synth_set_channel_type(synth, channel, channels.IsDrumKit(channel) ? CHANNEL_TYPE_DRUM : CHANNEL_TYPE_MELODIC);
    }
}

void Play(fluid_synth_t* synth, const StemChannels& channels, const TimedEvent& event) {
    if (event.allNotesOff) {
        fluid_synth_all_notes_off(synth, -1);
        return;
    }
    const ChannelMessage& m = event.message;
    // A port the synthesizer has no channels for plays nothing.
    const int channel = channels.SynthChannel(event.port, m.Channel());
    if (channel < 0) return;
    // FluidSynth answers a note-off of a silent note with FLUID_FAILED:
    // no failure of ours, so the results are not looked at.
    switch (m.Kind()) {
        case 0x80: fluid_synth_noteoff(synth, channel, m.data1); break;
        case 0x90:
            if (m.data2 == 0) {
                fluid_synth_noteoff(synth, channel, m.data1);
            } else {
                fluid_synth_noteon(synth, channel, m.data1, m.data2);
            }
            break;
        case 0xA0: fluid_synth_key_pressure(synth, channel, m.data1, m.data2); break;
        case 0xB0: fluid_synth_cc(synth, channel, m.data1, m.data2); break;
        case 0xC0: fluid_synth_program_change(synth, channel, m.data1); break;
        case 0xD0: fluid_synth_channel_pressure(synth, channel, m.data1); break;
        case 0xE0: fluid_synth_pitch_bend(synth, channel, m.data1 | m.data2 << 7); break;
        default: break;
    }
}

constexpr int kMaxAudioBuffers = 64;

// Frames [from, to) of the driver's buffers.
int ProcessPart(fluid_synth_t* synth, int from, int to, int nfx, float* fx[], int nout, float* out[]) {
    std::array<float*, kMaxAudioBuffers> partFx{};
    std::array<float*, kMaxAudioBuffers> partOut{};
    for (int i = 0; i < nfx; ++i) partFx[static_cast<std::size_t>(i)] = fx[i] + from;
    for (int i = 0; i < nout; ++i) partOut[static_cast<std::size_t>(i)] = out[i] + from;
    return fluid_synth_process(synth, to - from, nfx, partFx.data(), nout, partOut.data());
}

// The show's own effects into pairs of `out`: one stereo mix into the first;
// split into stems, each effect into its output path's stem.
void MixInEffects(FluidSynthSink::Fluid& fluid, float* out[], int nout, std::uint32_t frames, std::int64_t firstNs) {
    const std::shared_ptr<AudioMixIn> mixIn = GetAudioMixIn();
    if (!mixIn || !mixIn->Active()) return;
    if (!fluid.stems) {
        mixIn->MixInto(out[0], out[1], frames, fluid.sampleRate, firstNs);
        return;
    }
    const StemLayout& stems = *fluid.stems;
    mixIn->MixIntoPaths(
        [&](const std::string& pathId) {
            const int pair = static_cast<int>(stems.StemOfPath(pathId)) % (nout / 2);
            return std::pair<float*, float*>(out[2 * pair], out[2 * pair + 1]);
        },
        frames, fluid.sampleRate, firstNs);
}

}  // namespace

namespace fluid_detail {

// The live audio driver's callback, on its thread: renders its buffers and
// plays each event due inside them at its own frame. Without effect buffers
// the effects go to the dry ones, as with FluidSynth's own driver.
int ProcessLive(void* data, int len, int nfx, float* fx[], int nout, float* out[]) {
    auto& fluid = *static_cast<FluidSynthSink::Fluid*>(data);
    const std::uint64_t start = fluid.liveFrame.load();
    const std::uint64_t end = start + static_cast<std::uint64_t>(std::max(len, 0));
    fluid.due.clear();
    {
        std::lock_guard lock(fluid.eventsMutex);
        for (auto next = fluid.events.NextFrame(); next && *next < end; next = fluid.events.NextFrame()) {
            fluid.due.emplace_back(*next, fluid.events.PopNext());
        }
    }
    if (fx == nullptr) {
        nfx = nout;
        fx = out;
    }
    // More buffers than a split can hold: the events play at the start.
    const bool split = nfx <= kMaxAudioBuffers && nout <= kMaxAudioBuffers;
    int done = 0;
    int result = FLUID_OK;
    const auto render = [&](int to) {
        if (to <= done) return;
        const int code = split ? ProcessPart(fluid.synth, done, to, nfx, fx, nout, out)
                               : fluid_synth_process(fluid.synth, to - done, nfx, fx, nout, out);
        if (code != FLUID_OK) result = FLUID_FAILED;
        done = to;
    };
    for (const auto& [frame, event] : fluid.due) {
        if (split && frame > start) render(static_cast<int>(frame - start));
        Play(fluid.synth, *fluid.channels, event);
    }
    render(len);
    fluid.liveFrame.store(end);
    // The show's own effects, on the music's clock, over the synthesizer.
    if (nout >= 2 && len > 0) MixInEffects(fluid, out, nout, static_cast<std::uint32_t>(len), NowNs());
    return result;
}

std::unique_ptr<FluidSynthSink::Fluid> MakeFluid(const FluidSynthOptions& options, bool render, std::uint32_t liveRate) {
    InstallLog();
    OpeningErrors errors;
    auto fluid = std::make_unique<FluidSynthSink::Fluid>();
    fluid->settings = new_fluid_settings();
    if (fluid->settings == nullptr) throw Error(ENOMEM, errors.Text("FluidSynth settings cannot be made."));
    fluid_settings_getnum_default(fluid->settings, "synth.gain", &fluid->defaultGain);
    if (render) fluid_settings_setnum(fluid->settings, "synth.sample-rate", FluidSynthSink::kWavSampleRate);
    if (!render && liveRate != 0) fluid_settings_setnum(fluid->settings, "synth.sample-rate", liveRate);
    double rate = FluidSynthSink::kWavSampleRate;
    fluid_settings_getnum(fluid->settings, "synth.sample-rate", &rate);
    fluid->sampleRate = static_cast<std::uint32_t>(std::max(1.0, rate));
    fluid->ports = std::max(1U, options.ports != 0 ? options.ports : OpeningSinkPorts());
    if (options.stems && options.stems->Count() > 1) fluid->stems = options.stems;
    fluid->channels = std::make_unique<StemChannels>(fluid->stems.get(), fluid->ports);
    if (!fluid->channels->Overflow().empty()) {
        kit::CoutBuffer() << "WARNING: FluidSynth has too few channels for every track in its own stem; these play in "
                             "another stem: " << fluid->channels->Overflow() << kit::endl;
    }
    fluid_settings_setint(fluid->settings, "synth.midi-channels", static_cast<int>(fluid->channels->SynthChannels()));
    if (fluid->stems) {
        const int groups = static_cast<int>(fluid->channels->Groups());
        fluid_settings_setint(fluid->settings, "synth.audio-groups", groups);
        fluid_settings_setint(fluid->settings, "synth.audio-channels", groups);
    }
    if (render) {
        // An offline render is done sooner on every core it may use. Its
        // threads are ordinary work: no real-time priority for them.
        fluid_settings_setint(fluid->settings, "synth.cpu-cores", static_cast<int>(RenderCores(options.renderCores)));
        fluid_settings_setint(fluid->settings, "audio.realtime-prio", 0);
    }
    fluid->synth = new_fluid_synth(fluid->settings);
    if (fluid->synth == nullptr) throw Error(ENOMEM, errors.Text("The FluidSynth synthesizer cannot be made."));
    MakeDrumKits(fluid->synth, fluid->ports, *fluid->channels, fluid->stems != nullptr);

    std::error_code ignored;
    if (!std::filesystem::is_regular_file(options.soundFont, ignored)) {
        std::string text = "The SoundFont " + options.soundFont + " is missing.";
        if (options.soundFont == FluidSynthOptions::kDefaultSoundFont) {
            text += std::string(" Install the package ") + FluidSynthOptions::kDefaultSoundFontPackage + ".";
        }
        throw Error(ENOENT, text);
    }
    if (fluid_synth_sfload(fluid->synth, options.soundFont.c_str(), 1) == FLUID_FAILED) {
        throw Error(EINVAL, "The SoundFont " + options.soundFont + " does not load: " + errors.Text("no reason given"));
    }
    return fluid;
}

}  // namespace fluid_detail

namespace {

std::int16_t ToS16(float sample) {
    const float scaled = std::clamp(sample, -1.0f, 1.0f) * 32767.0f;
    return static_cast<std::int16_t>(scaled < 0 ? scaled - 0.5f : scaled + 0.5f);
}

}  // namespace

std::unique_ptr<FluidSynthSink> FluidSynthSink::OpenLive(const FluidSynthOptions& options) {
    auto fluid = fluid_detail::MakeFluid(options, false);
    OpeningErrors errors;
    if (!options.audioDriver.empty()) fluid_settings_setstr(fluid->settings, "audio.driver", options.audioDriver.c_str());
    if (!options.audioDevice.empty()) {
        const std::string key = "audio." + options.audioDriver + ".device";
        if (options.audioDriver.empty() ||
            fluid_settings_setstr(fluid->settings, key.c_str(), options.audioDevice.c_str()) != FLUID_OK) {
            throw Error(EINVAL, "FluidSynth cannot play live: its driver \"" + options.audioDriver +
                                    "\" takes no device \"" + options.audioDevice + "\"");
        }
    }
    // ALSA prints its own complaints about a missing device; ours says it.
    snd_lib_error_set_handler(&QuietAlsa);
    // Our callback renders, so each event plays at its own frame.
    fluid->due.reserve(fluid_detail::kLiveDueReserve);
    fluid->driver = new_fluid_audio_driver2(fluid->settings, &fluid_detail::ProcessLive, fluid.get());
    snd_lib_error_set_handler(nullptr);
    if (fluid->driver == nullptr) {
        throw Error(ENODEV, "FluidSynth cannot play live: " + errors.Text("no audio device"));
    }
    return std::unique_ptr<FluidSynthSink>(new FluidSynthSink(std::move(fluid)));
}

std::unique_ptr<FluidSynthSink> FluidSynthSink::OpenWav(const std::string& path, const FluidSynthOptions& options) {
    // The path first: a refused path needs no SoundFont loaded.
    auto wav = std::make_unique<WavFileWriter>(path, kWavSampleRate, kWavChannels);
    auto fluid = fluid_detail::MakeFluid(options, true);
    fluid->wav = std::move(wav);
    fluid->chunk.resize(std::size_t{kRenderChunkFrames} * kWavChannels);
    fluid->left.resize(kRenderChunkFrames);
    fluid->right.resize(kRenderChunkFrames);
    fluid->startNs = NowNs();
    return std::unique_ptr<FluidSynthSink>(new FluidSynthSink(std::move(fluid)));
}

std::vector<std::string> FluidSynthSink::StemFiles(const std::string& folder, const StemLayout& stems) {
    std::vector<std::string> files;
    for (const std::string& name : stems.names) files.push_back((std::filesystem::path(folder) / (name + ".wav")).string());
    files.push_back((std::filesystem::path(folder) / (std::string(kEffectsReturnName) + ".wav")).string());
    return files;
}

std::unique_ptr<FluidSynthSink> FluidSynthSink::OpenStemsWav(const std::string& folder, const FluidSynthOptions& options) {
    if (!options.stems || options.stems->Count() == 0) throw Error(EINVAL, "A stems render needs the show's stems.");
    std::error_code ignored;
    if (!std::filesystem::is_directory(folder, ignored)) {
        throw Error(ENOTDIR, "The folder \"" + folder + "\" for the stems does not exist.");
    }
    // The paths first: a refused path needs no SoundFont loaded.
    std::vector<std::unique_ptr<WavFileWriter>> wavs;
    for (const std::string& file : StemFiles(folder, *options.stems)) {
        wavs.push_back(std::make_unique<WavFileWriter>(file, kWavSampleRate, kWavChannels));
    }
    auto fluid = fluid_detail::MakeFluid(options, true);
    // One stem is still a split: its dry pair apart from reverb and chorus.
    fluid->stems = options.stems;
    fluid->stemWavs = std::move(wavs);
    fluid->stemBuffers.assign(2 * fluid->stemWavs.size(), std::vector<float>(kRenderChunkFrames));
    fluid->chunk.resize(std::size_t{kRenderChunkFrames} * kWavChannels);
    fluid->startNs = NowNs();
    return std::unique_ptr<FluidSynthSink>(new FluidSynthSink(std::move(fluid)));
}

FluidSynthSink::FluidSynthSink(std::unique_ptr<Fluid> fluid) : fluid_(std::move(fluid)) {}

FluidSynthSink::~FluidSynthSink() {
    try {
        Finish();
    } catch (const std::exception& e) {
        kit::CoutBuffer() << "WARNING: " << e.what() << kit::endl;
    }
}

void FluidSynthSink::Finish() {
    std::lock_guard lock(mutex_);
    if (finished_) return;
    finished_ = true;
    if (fluid_->driver) {
        delete_fluid_audio_driver(fluid_->driver);
        fluid_->driver = nullptr;
    }
    fluid_->output.reset();
    if (!IsRender()) return;
    RenderUntilNow();
    // What still waits plays at its time, then the tail.
    std::optional<std::uint64_t> last;
    {
        std::lock_guard events(fluid_->eventsMutex);
        last = fluid_->events.LastFrame();
    }
    if (last) RenderTo(*last);
    RenderFrames(FramesIn(static_cast<std::int64_t>(kWavTailSeconds * kNsPerSecond), kWavSampleRate));
    if (fluid_->wav) fluid_->wav->Commit();
    for (const auto& wav : fluid_->stemWavs) wav->Commit();
}

bool FluidSynthSink::IsRender() const { return fluid_->wav != nullptr || !fluid_->stemWavs.empty(); }

std::uint64_t FluidSynthSink::RenderedFrames() {
    std::lock_guard lock(mutex_);
    return fluid_->renderedFrames;
}

std::size_t FluidSynthSink::WaitingEvents() {
    std::lock_guard events(fluid_->eventsMutex);
    return fluid_->events.Size();
}

// Under mutex_. Where the next block's records count from: a render's now,
// the live audio thread's next frame.
std::uint64_t FluidSynthSink::SendFrame() {
    if (!IsRender()) return fluid_->liveFrame.load();
    return FramesIn(NowNs() - fluid_->startNs, kWavSampleRate);
}

// Under mutex_.
void FluidSynthSink::RenderUntilNow() {
    if (IsRender()) RenderTo(SendFrame());
}

// Under mutex_: a render only. Renders up to each event's frame, plays it,
// and goes on to frame; what is due at frame is played too.
void FluidSynthSink::RenderTo(std::uint64_t frame) {
    for (;;) {
        std::optional<std::uint64_t> next;
        {
            std::lock_guard events(fluid_->eventsMutex);
            for (next = fluid_->events.NextFrame(); next && *next <= fluid_->renderedFrames;
                 next = fluid_->events.NextFrame()) {
                Play(fluid_->synth, *fluid_->channels, fluid_->events.PopNext());
            }
        }
        if (fluid_->renderedFrames >= frame) return;
        RenderFrames(std::min(frame, next.value_or(frame)) - fluid_->renderedFrames);
    }
}

// Under mutex_.
void FluidSynthSink::RenderFrames(std::uint64_t frames) {
    if (!fluid_->stemWavs.empty()) {
        RenderStemFrames(frames);
        return;
    }
    if (!fluid_->wav) return;
    while (frames > 0) {
        const auto n = static_cast<int>(std::min<std::uint64_t>(frames, kRenderChunkFrames));
        std::int16_t* samples = fluid_->chunk.data();
        const std::shared_ptr<AudioMixIn> mixIn = GetAudioMixIn();
        if (mixIn && mixIn->Active()) {
            float* left = fluid_->left.data();
            float* right = fluid_->right.data();
            fluid_synth_write_float(fluid_->synth, n, left, 0, 1, right, 0, 1);
            const std::int64_t firstNs =
                fluid_->startNs +
                static_cast<std::int64_t>(fluid_->renderedFrames * kNsPerSecond / kWavSampleRate);
            mixIn->MixInto(left, right, static_cast<std::uint32_t>(n), kWavSampleRate, firstNs);
            for (int i = 0; i < n; ++i) {
                samples[2 * i] = ToS16(left[i]);
                samples[2 * i + 1] = ToS16(right[i]);
            }
        } else {
            fluid_synth_write_s16(fluid_->synth, n, samples, 0, kWavChannels, samples, 1, kWavChannels);
        }
        fluid_->wav->Append(samples, static_cast<std::uint32_t>(n));
        fluid_->renderedFrames += static_cast<std::uint64_t>(n);
        frames -= static_cast<std::uint64_t>(n);
    }
}

// Under mutex_: a stems render. FluidSynth adds each group's dry sound to its
// pair and every group's reverb and chorus to the last pair.
void FluidSynthSink::RenderStemFrames(std::uint64_t frames) {
    auto& buffers = fluid_->stemBuffers;
    const std::size_t pairs = buffers.size() / 2;
    std::vector<float*> out(buffers.size());
    while (frames > 0) {
        const auto n = static_cast<int>(std::min<std::uint64_t>(frames, kRenderChunkFrames));
        for (std::size_t i = 0; i < buffers.size(); ++i) {
            std::fill_n(buffers[i].begin(), n, 0.0f);
            out[i] = buffers[i].data();
        }
        float* const returnLeft = out[2 * (pairs - 1)];
        float* const returnRight = out[2 * (pairs - 1) + 1];
        std::array<float*, 4> fx{returnLeft, returnRight, returnLeft, returnRight};
        const int dry = static_cast<int>(2 * (pairs - 1));
        fluid_synth_process(fluid_->synth, n, static_cast<int>(fx.size()), fx.data(), dry, out.data());
        const std::int64_t firstNs =
            fluid_->startNs + static_cast<std::int64_t>(fluid_->renderedFrames * kNsPerSecond / kWavSampleRate);
        MixInEffects(*fluid_, out.data(), dry, static_cast<std::uint32_t>(n), firstNs);
        std::int16_t* samples = fluid_->chunk.data();
        for (std::size_t pair = 0; pair < pairs; ++pair) {
            for (int i = 0; i < n; ++i) {
                samples[2 * i] = ToS16(out[2 * pair][i]);
                samples[2 * i + 1] = ToS16(out[2 * pair + 1][i]);
            }
            fluid_->stemWavs[pair]->Append(samples, static_cast<std::uint32_t>(n));
        }
        fluid_->renderedFrames += static_cast<std::uint64_t>(n);
        frames -= static_cast<std::uint64_t>(n);
    }
}

int FluidSynthSink::Prepare(const Block& block) {
    std::lock_guard lock(mutex_);
    prepared_.insert(block.records);
    return 0;
}

int FluidSynthSink::Unprepare(const Block& block) {
    std::lock_guard lock(mutex_);
    return prepared_.erase(block.records) == 1 ? 0 : EINVAL;
}

int FluidSynthSink::Send(const Block& block, BlockDone onDone) {
    {
        std::lock_guard lock(mutex_);
        if (!prepared_.contains(block.records)) return EINVAL;
        if (finished_) return EBADF;
        // An output that cannot play now lets the block go unplayed: nothing
        // piles up to sound all at once when it is back.
        if (!fluid_->outputDown.load()) {
            // The audio before this block is rendered as it sounded without it.
            RenderUntilNow();
            const std::uint64_t frame = SendFrame();
            {
                std::lock_guard events(fluid_->eventsMutex);
                fluid_->events.AddBlock(block, frame, fluid_->sampleRate, NowNs());
            }
            // What is due now plays now; the records are copied, so the block
            // goes back at once.
            RenderUntilNow();
        }
    }
    if (onDone) onDone(block);
    return 0;
}

int FluidSynthSink::Restart() { return 0; }

void FluidSynthSink::Stop() {
    std::lock_guard lock(mutex_);
    if (finished_) return;
    RenderUntilNow();
    {
        // What was sent plays first, then the silence.
        std::lock_guard events(fluid_->eventsMutex);
        fluid_->events.AddAllNotesOff(SendFrame(), NowNs());
    }
    RenderUntilNow();
}

std::uintptr_t FluidSynthSink::Handle() const { return reinterpret_cast<std::uintptr_t>(this); }

void FluidSynthSink::SetGain(float gain) {
    std::lock_guard lock(mutex_);
    if (finished_) return;
    RenderUntilNow();
    fluid_synth_set_gain(fluid_->synth, static_cast<float>(fluid_->defaultGain * std::clamp(gain, 0.0f, 1.0f)));
}

SynthSinkFactory FluidSynthLiveFactory(FluidSynthOptions options) {
    return [options = std::move(options)]() -> std::unique_ptr<SynthSink> { return FluidSynthSink::OpenLive(options); };
}

SynthSinkFactory FluidSynthWavFactory(std::string path, FluidSynthOptions options) {
    return [path = std::move(path), options = std::move(options)]() -> std::unique_ptr<SynthSink> {
        return FluidSynthSink::OpenWav(path, options);
    };
}

}  // namespace midi_platform
