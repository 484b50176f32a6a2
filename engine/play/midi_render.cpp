#include "engine/play/midi_render.h"

#include <utility>

namespace kestrun_play {

midi_platform::SynthSinkFactory CompletedMidiFactory(std::string path, std::shared_ptr<RenderOutcome> outcome,
                                                     std::shared_ptr<MarkerLog> markers) {
    return [path = std::move(path), outcome = std::move(outcome),
            markers = std::move(markers)]() -> std::unique_ptr<midi_platform::SynthSink> {
        return CompletedAtRelease(std::make_unique<MidiFileSink>(path, midi_platform::OpeningSinkPorts(), markers),
                                  [](midi_platform::SynthSink& render) { static_cast<MidiFileSink&>(render).Finish(); },
                                  outcome);
    };
}

}  // namespace kestrun_play
