#include "midi/Sources/fluidsynth/fluid_synth_sink.h"

#include <alsa/asoundlib.h>
#include <fluidsynth.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

#include "kit/cout_buffer.h"
#include "midi/Sources/fluidsynth/audio_mix_in.h"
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

struct FluidSynthSink::Fluid {
    ~Fluid() {
        if (driver) delete_fluid_audio_driver(driver);
        if (synth) delete_fluid_synth(synth);
        if (settings) delete_fluid_settings(settings);
    }
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    fluid_audio_driver_t* driver = nullptr;
    double defaultGain = 0.2;
    // A render only.
    std::unique_ptr<WavFileWriter> wav;
    std::int64_t startNs = 0;
    std::uint64_t renderedFrames = 0;
    std::vector<std::int16_t> chunk;
    // With a mix-in: the synthesizer's float output, mixed before conversion.
    std::vector<float> left;
    std::vector<float> right;
    double liveSampleRate = 44100;
};

namespace {

// Settings, synthesizer and SoundFont; throws Error.
std::unique_ptr<FluidSynthSink::Fluid> MakeFluid(const FluidSynthOptions& options, bool render) {
    InstallLog();
    OpeningErrors errors;
    auto fluid = std::make_unique<FluidSynthSink::Fluid>();
    fluid->settings = new_fluid_settings();
    if (fluid->settings == nullptr) throw Error(ENOMEM, errors.Text("FluidSynth settings cannot be made."));
    fluid_settings_getnum_default(fluid->settings, "synth.gain", &fluid->defaultGain);
    if (render) fluid_settings_setnum(fluid->settings, "synth.sample-rate", FluidSynthSink::kWavSampleRate);
    fluid->synth = new_fluid_synth(fluid->settings);
    if (fluid->synth == nullptr) throw Error(ENOMEM, errors.Text("The FluidSynth synthesizer cannot be made."));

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

// The live driver's callback: the synthesizer, then the mix-in.
int ProcessLive(void* data, int len, int nfx, float* fx[], int nout, float* out[]) {
    auto* fluid = static_cast<FluidSynthSink::Fluid*>(data);
    // Without effect buffers the effects go into the dry output, as FluidSynth's own driver does.
    const int result = fx == nullptr ? fluid_synth_process(fluid->synth, len, nout, out, nout, out)
                                     : fluid_synth_process(fluid->synth, len, nfx, fx, nout, out);
    if (nout >= 2 && len > 0) {
        const std::shared_ptr<AudioMixIn> mixIn = GetAudioMixIn();
        if (mixIn && mixIn->Active()) {
            mixIn->MixInto(out[0], out[1], static_cast<std::uint32_t>(len),
                           static_cast<std::uint32_t>(fluid->liveSampleRate), NowNs());
        }
    }
    return result;
}

std::int16_t ToS16(float sample) {
    const float scaled = std::clamp(sample, -1.0f, 1.0f) * 32767.0f;
    return static_cast<std::int16_t>(scaled < 0 ? scaled - 0.5f : scaled + 0.5f);
}

}  // namespace

std::unique_ptr<FluidSynthSink> FluidSynthSink::OpenLive(const FluidSynthOptions& options) {
    auto fluid = MakeFluid(options, false);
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
    fluid_settings_getnum(fluid->settings, "synth.sample-rate", &fluid->liveSampleRate);
    fluid->driver = new_fluid_audio_driver2(fluid->settings, &ProcessLive, fluid.get());
    snd_lib_error_set_handler(nullptr);
    if (fluid->driver == nullptr) {
        throw Error(ENODEV, "FluidSynth cannot play live: " + errors.Text("no audio device"));
    }
    return std::unique_ptr<FluidSynthSink>(new FluidSynthSink(std::move(fluid)));
}

std::unique_ptr<FluidSynthSink> FluidSynthSink::OpenWav(const std::string& path, const FluidSynthOptions& options) {
    // The path first: a refused path needs no SoundFont loaded.
    auto wav = std::make_unique<WavFileWriter>(path, kWavSampleRate, kWavChannels);
    auto fluid = MakeFluid(options, true);
    fluid->wav = std::move(wav);
    fluid->chunk.resize(std::size_t{kRenderChunkFrames} * kWavChannels);
    fluid->left.resize(kRenderChunkFrames);
    fluid->right.resize(kRenderChunkFrames);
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
    if (!fluid_->wav) return;
    RenderUntilNow();
    RenderFrames(FramesIn(static_cast<std::int64_t>(kWavTailSeconds * kNsPerSecond), kWavSampleRate));
    fluid_->wav->Commit();
}

bool FluidSynthSink::IsRender() const { return fluid_->wav != nullptr; }

std::uint64_t FluidSynthSink::RenderedFrames() {
    std::lock_guard lock(mutex_);
    return fluid_->renderedFrames;
}

// Under mutex_.
void FluidSynthSink::RenderUntilNow() {
    if (!fluid_->wav) return;
    const std::uint64_t due = FramesIn(NowNs() - fluid_->startNs, kWavSampleRate);
    if (due > fluid_->renderedFrames) RenderFrames(due - fluid_->renderedFrames);
}

// Under mutex_.
void FluidSynthSink::RenderFrames(std::uint64_t frames) {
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
        // The audio before this block is rendered as it sounded without it.
        RenderUntilNow();
        fluid_synth_t* synth = fluid_->synth;
        for (std::uint32_t i = 0; i < block.count; ++i) {
            ChannelMessage m;
            if (!DecodeChannelRecord(block.records[i], m)) continue;
            // FluidSynth answers a note-off of a silent note with FLUID_FAILED:
            // no failure of ours, so the results are not looked at.
            switch (m.Kind()) {
                case 0x80: fluid_synth_noteoff(synth, m.Channel(), m.data1); break;
                case 0x90:
                    if (m.data2 == 0) {
                        fluid_synth_noteoff(synth, m.Channel(), m.data1);
                    } else {
                        fluid_synth_noteon(synth, m.Channel(), m.data1, m.data2);
                    }
                    break;
                case 0xA0: fluid_synth_key_pressure(synth, m.Channel(), m.data1, m.data2); break;
                case 0xB0: fluid_synth_cc(synth, m.Channel(), m.data1, m.data2); break;
                case 0xC0: fluid_synth_program_change(synth, m.Channel(), m.data1); break;
                case 0xD0: fluid_synth_channel_pressure(synth, m.Channel(), m.data1); break;
                case 0xE0: fluid_synth_pitch_bend(synth, m.Channel(), m.data1 | m.data2 << 7); break;
                default: break;
            }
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
    fluid_synth_all_notes_off(fluid_->synth, -1);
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
