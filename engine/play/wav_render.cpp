#include "engine/play/wav_render.h"

#include <exception>
#include <utility>

#include "engine/Sources/kestrun/sound_font_choice.h"
#include "midi/Sources/fluidsynth/fluid_synth_sink.h"
#include "midi/Sources/platform/forwarding_synth_sink.h"

namespace kestrun_play {

namespace {

class CompletingSink : public midi_platform::ForwardingSynthSink {
public:
    CompletingSink(std::unique_ptr<midi_platform::FluidSynthSink> render, std::shared_ptr<RenderOutcome> outcome)
        : ForwardingSynthSink(std::move(render)), outcome_(std::move(outcome)) {}
    ~CompletingSink() override {
        try {
            static_cast<midi_platform::FluidSynthSink&>(Inner()).Finish();
        } catch (const std::exception& failure) {
            outcome_->Fail(failure.what());
        }
    }

private:
    std::shared_ptr<RenderOutcome> outcome_;
};

}  // namespace

void RenderOutcome::Fail(const std::string& failure) {
    std::lock_guard lock(mutex_);
    if (failure_.empty()) failure_ = failure;
}

std::string RenderOutcome::Failure() {
    std::lock_guard lock(mutex_);
    return failure_;
}

midi_platform::SynthSinkFactory CompletedWavFactory(std::string path, std::shared_ptr<RenderOutcome> outcome) {
    return [path = std::move(path), outcome = std::move(outcome)]() -> std::unique_ptr<midi_platform::SynthSink> {
        return std::make_unique<CompletingSink>(
            ke2::OpenWithShowSoundFont([&path](const midi_platform::FluidSynthOptions& options) {
                return midi_platform::FluidSynthSink::OpenWav(path, options);
            }),
            outcome);
    };
}

midi_platform::SynthSinkFactory CompletedStemsFactory(std::string folder, std::shared_ptr<RenderOutcome> outcome) {
    return [folder = std::move(folder), outcome = std::move(outcome)]() -> std::unique_ptr<midi_platform::SynthSink> {
        return std::make_unique<CompletingSink>(
            ke2::OpenWithShowSoundFont([&folder](const midi_platform::FluidSynthOptions& options) {
                midi_platform::FluidSynthOptions split = options;
                split.stems = midi_platform::CurrentStemLayout();
                return midi_platform::FluidSynthSink::OpenStemsWav(folder, split);
            }),
            outcome);
    };
}

}  // namespace kestrun_play
