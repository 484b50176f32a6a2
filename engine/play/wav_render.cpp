/*
 * Builds factories that open FluidSynth renders to a WAV file or a folder of stems. Nothing is
 * opened until a factory is called; each call then opens a sink with the show's sound font options
 * and wraps it with the finishing step and the outcome. Sinks from one factory share that outcome.
 */
#include "engine/play/wav_render.h"

#include <utility>

#include "engine/Sources/kestrun/sound_font_choice.h"
#include "midi/Sources/fluidsynth/fluid_synth_sink.h"

namespace kestrun_play {

namespace {

// A WAV render, whole or in stems, is written out as its sink is released.
void FinishFluidSynthRender(midi_platform::SynthSink& render) {
    // The cast is unchecked, so this may only be paired with sinks that FluidSynthSink opened, as
    // both factories below do.
    static_cast<midi_platform::FluidSynthSink&>(render).Finish();
}

}  // namespace

midi_platform::SynthSinkFactory CompletedWavFactory(std::string path, std::shared_ptr<RenderOutcome> outcome) {
    // The closure owns its path, so it can be called repeatedly after this function returns.
    return [path = std::move(path), outcome = std::move(outcome)]() -> std::unique_ptr<midi_platform::SynthSink> {
        return CompletedAtRelease(
            ke2::OpenWithShowSoundFont([&path](const midi_platform::FluidSynthOptions& options) {
                return midi_platform::FluidSynthSink::OpenWav(path, options);
            }),
            FinishFluidSynthRender, outcome);
    };
}

midi_platform::SynthSinkFactory CompletedStemsFactory(std::string folder, std::shared_ptr<RenderOutcome> outcome) {
    return [folder = std::move(folder), outcome = std::move(outcome)]() -> std::unique_ptr<midi_platform::SynthSink> {
        return CompletedAtRelease(
            ke2::OpenWithShowSoundFont([&folder](const midi_platform::FluidSynthOptions& options) {
                // The options arrive const, so a copy takes the stem layout and keeps the other
                // settings.
                midi_platform::FluidSynthOptions split = options;
                split.stems = midi_platform::CurrentStemLayout();
                return midi_platform::FluidSynthSink::OpenStemsWav(folder, split);
            }),
            FinishFluidSynthRender, outcome);
    };
}

}  // namespace kestrun_play
