#include "engine/play/wav_render.h"

#include <exception>
#include <utility>

#include "midi/Sources/fluidsynth/fluid_synth_sink.h"

namespace kestrun_play {

namespace {

class CompletingSink : public midi_platform::SynthSink {
public:
    CompletingSink(std::unique_ptr<midi_platform::FluidSynthSink> render, std::shared_ptr<RenderOutcome> outcome)
        : render_(std::move(render)), outcome_(std::move(outcome)) {}
    ~CompletingSink() override {
        try {
            render_->Finish();
        } catch (const std::exception& failure) {
            outcome_->Fail(failure.what());
        }
    }
    CompletingSink(const CompletingSink&) = delete;
    CompletingSink& operator=(const CompletingSink&) = delete;

    int Prepare(const midi_platform::Block& block) override { return render_->Prepare(block); }
    int Unprepare(const midi_platform::Block& block) override { return render_->Unprepare(block); }
    int Send(const midi_platform::Block& block, midi_platform::BlockDone onDone) override {
        return render_->Send(block, std::move(onDone));
    }
    int Restart() override { return render_->Restart(); }
    void Stop() override { render_->Stop(); }
    std::uintptr_t Handle() const override { return render_->Handle(); }
    void SetGain(float gain) override { render_->SetGain(gain); }

private:
    std::unique_ptr<midi_platform::FluidSynthSink> render_;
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
        return std::make_unique<CompletingSink>(midi_platform::FluidSynthSink::OpenWav(path), outcome);
    };
}

}  // namespace kestrun_play
