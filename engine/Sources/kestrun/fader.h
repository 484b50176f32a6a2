#pragma once
// The fade gain of the engine: a linear ramp from the gain now to a target
// over a duration on the MIDI library's clock (NowNs), run by the thread
// "engine_fader", which applies the gain about every 10 ms and runs the
// completion function when the ramp ends. The completion runs on that
// thread, never on a MIDI clock thread, so it may stop the player.
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

#include "midi/Sources/platform/clock_condition.h"
#include "zarn_kestrun_export.h"

namespace ke2 {

class ZARN_KESTRUN_API Fader {
public:
    // apply receives every new gain (the fader thread, or the caller).
    using Apply = std::function<void(double gain)>;
    // Receives the final gain and the generation of the ramp that ended.
    using Finished = std::function<void(double gain, std::uint64_t generation)>;

    static constexpr std::int64_t kStepNs = 10'000'000;

    explicit Fader(Apply apply);
    // Stop().
    ~Fader();
    Fader(const Fader&) = delete;
    Fader& operator=(const Fader&) = delete;

    // Ramps to target (clamped to 0-1). A duration <= 0 sets the gain and
    // runs finished at once, on the caller's thread. A ramp in progress is
    // replaced; its finished never runs. Returns the ramp's generation.
    std::uint64_t Start(double target, double seconds, Finished finished);
    // Stops the ramp where it is; its finished never runs.
    void Cancel();
    // Sets the gain at once, ending any ramp.
    void Set(double gain);
    double GetGain();
    bool IsFading();
    // Whether the ramp of this generation is the last one started, and no
    // Cancel or Set has come since: a ramp that ended stays current until
    // then.
    bool IsCurrent(std::uint64_t generation);
    // Ends the thread. A call from the fader thread itself (a completion)
    // leaves the thread to end on its own.
    void Stop();

private:
    void Run();

    Apply apply_;
    midi_platform::ClockCondition condition_;
    // Under condition_.Mutex().
    double gain_ = 1.0;
    double from_ = 1.0;
    double to_ = 1.0;
    std::int64_t startNs_ = 0;
    std::int64_t durationNs_ = 0;
    bool active_ = false;
    bool exit_ = false;
    std::uint64_t generation_ = 0;
    Finished finished_;
    std::thread thread_;  // last
};

}  // namespace ke2
