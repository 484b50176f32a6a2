#pragma once
// A sink that passes every call to the sink it wraps, so a wrapper that adds
// one thing (a count, a last step at its end) overrides only that.
#include <memory>
#include <utility>

#include "midi/Sources/platform/synth_sink.h"

namespace midi_platform {

class ForwardingSynthSink : public SynthSink {
public:
    explicit ForwardingSynthSink(std::unique_ptr<SynthSink> inner) : inner_(std::move(inner)) {}
    ForwardingSynthSink(const ForwardingSynthSink&) = delete;
    ForwardingSynthSink& operator=(const ForwardingSynthSink&) = delete;

    int Prepare(const Block& block) override { return inner_->Prepare(block); }
    int Unprepare(const Block& block) override { return inner_->Unprepare(block); }
    int Send(const Block& block, BlockDone onDone) override { return inner_->Send(block, std::move(onDone)); }
    int Restart() override { return inner_->Restart(); }
    void Stop() override { inner_->Stop(); }
    std::uintptr_t Handle() const override { return inner_->Handle(); }
    void SetGain(float gain) override { inner_->SetGain(gain); }

protected:
    SynthSink& Inner() const { return *inner_; }

private:
    std::unique_ptr<SynthSink> inner_;
};

}  // namespace midi_platform
