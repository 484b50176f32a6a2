#pragma once
// Helpers of the sound-effect player tests: a Qt application, waiting with
// the event loop running, a reader over bytes in memory and the fake output
// of tests/support/sfx.
#include <functional>
#include <string>

#include "sfx/Sources/cross_platform/sfx_audio_sink.h"
#include "sfx/Sources/cross_platform/sfx_file_interface.h"
#include "tests/support/sfx/fake_output.h"
#include "tests/support/qt/qt_event_loop.h"

namespace zarn::audio::test {

using zarn::test::EnsureApplication;
using zarn::test::WaitUntil;

// Samples held in memory, ready at once.
class MemoryReader : public SfxFileInterface {
public:
    MemoryReader(std::string bytes, unsigned int channels, double rate, int bits = 16)
        : bytes_(std::move(bytes)), channels_(channels), rate_(rate), bits_(bits) {}
    std::pair<const char*, const char*> Read() const override { return {bytes_.data(), bytes_.data() + bytes_.size()}; }
    float Duration() const override {
        return static_cast<float>(static_cast<double>(bytes_.size()) / (channels_ * rate_ * (bits_ / 8)));
    }
    unsigned int ChannelCount() const override { return channels_; }
    double SampleRate() const override { return rate_; }
    std::string Path() const override { return "memory.sfx"; }
    int BitsPerSample() const override { return bits_; }

private:
    std::string bytes_;
    unsigned int channels_;
    double rate_;
    int bits_;
};

}  // namespace zarn::audio::test
