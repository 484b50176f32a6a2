#include "engine/play/wav_render.h"

#include <utility>

#include "engine/Sources/kestrun/sound_font_choice.h"
#include "midi/Sources/fluidsynth/fluid_synth_sink.h"

namespace kestrun_play {

midi_platform::SynthSinkFactory CompletedWavFactory(std::string path, std::shared_ptr<RenderOutcome> outcome) {
    return [path = std::move(path), outcome = std::move(outcome)]() -> std::unique_ptr<midi_platform::SynthSink> {
        return CompletedAtRelease(
            ke2::OpenWithShowSoundFont([&path](const midi_platform::FluidSynthOptions& options) {
                return midi_platform::FluidSynthSink::OpenWav(path, options);
            }),
            [](midi_platform::SynthSink& render) { static_cast<midi_platform::FluidSynthSink&>(render).Finish(); },
            outcome);
    };
}

}  // namespace kestrun_play
