#include "engine/play/render_outcome.h"

#include <exception>
#include <utility>

#include "midi/Sources/platform/forwarding_synth_sink.h"

namespace kestrun_play {

namespace {

class CompletingSink : public midi_platform::ForwardingSynthSink {
public:
    CompletingSink(std::unique_ptr<midi_platform::SynthSink> render,
                   std::function<void(midi_platform::SynthSink&)> complete, std::shared_ptr<RenderOutcome> outcome)
        : ForwardingSynthSink(std::move(render)), complete_(std::move(complete)), outcome_(std::move(outcome)) {}
    ~CompletingSink() override {
        try {
            complete_(Inner());
        } catch (const std::exception& failure) {
            outcome_->Fail(failure.what());
        }
    }

private:
    std::function<void(midi_platform::SynthSink&)> complete_;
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

std::unique_ptr<midi_platform::SynthSink> CompletedAtRelease(std::unique_ptr<midi_platform::SynthSink> render,
                                                            std::function<void(midi_platform::SynthSink&)> complete,
                                                            std::shared_ptr<RenderOutcome> outcome) {
    return std::make_unique<CompletingSink>(std::move(render), std::move(complete), std::move(outcome));
}

}  // namespace kestrun_play
