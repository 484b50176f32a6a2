#pragma once
// A render to a file, completed when the engine lets its synthesizer go,
// with the failure kept for the player's exit status: a render that cannot
// finish its file has failed, whatever it played.
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "midi/Sources/platform/synth_sink.h"

namespace kestrun_play {

class RenderOutcome {
public:
    void Fail(const std::string& failure);
    // Empty while every file opened was completed.
    std::string Failure();

private:
    std::mutex mutex_;
    std::string failure_;
};

// `render` as the engine's sink; when the engine lets it go, `complete`
// finishes its file, and what it throws goes to `outcome`.
std::unique_ptr<midi_platform::SynthSink> CompletedAtRelease(std::unique_ptr<midi_platform::SynthSink> render,
                                                            std::function<void(midi_platform::SynthSink&)> complete,
                                                            std::shared_ptr<RenderOutcome> outcome);

}  // namespace kestrun_play
