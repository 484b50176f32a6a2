#pragma once
// The clock of an offline render: the engine's time moves only as the
// render asks, as fast as the machine allows. It is the held clock of the
// engine tests made a tool: a ManualClock installed as the MIDI library's
// clock while the object lives, and the real MIDI clock running on a timer
// service that fires each timer here, once the engine's threads have done
// what the timer before asked of them. The music thus comes out with the
// ticks and timing of a real-time run, whatever the machine's speed.
//
//   ke2::RenderClock render;
//   ke2::EngineEnvironment environment = render.Environment();
//   environment.sink = ...;                   // what the render writes to
//   zarn::Ke2AudioInterface player(show, data, nullptr, std::move(environment));
//   render.Follow(player.Engine());
//   player.Play();
//   render.Advance(20'000'000);               // 20 ms of music
#include <chrono>
#include <cstdint>
#include <memory>

#include "engine/Sources/kestrun/engine_environment.h"
#include "midi/Sources/platform/clock.h"
#include "midi/Sources/platform/test_timer_service.h"
#include "zarn_kestrun_export.h"

namespace ke2 {

class EnginePlayer;

class ZARN_KESTRUN_API RenderClock {
public:
    // Where the render's time starts: away from 0, so that no time looks
    // unset.
    static constexpr std::int64_t kStartNs = 1'000'000'000;
    // How long a step waits for the engine's threads before it gives up and
    // goes on (real time): only a stuck thread takes that long.
    static constexpr std::chrono::seconds kSettleLimit{10};

    // Installs the render's clock as the MIDI library's clock.
    RenderClock();
    // Puts the previous clock back.
    ~RenderClock();
    RenderClock(const RenderClock&) = delete;
    RenderClock& operator=(const RenderClock&) = delete;

    // The timers and GUI updater's wait on this clock; the caller adds the
    // sink. The engine's default MIDI clock runs on these timers.
    EngineEnvironment Environment();
    // The engine whose threads each step waits for; before the first
    // Advance, and it must outlive the steps.
    void Follow(EnginePlayer& engine);

    // The render's time, on the library clock.
    std::int64_t NowNs() const;
    // Plays `ns` more of the music: fires, in order, every timer due by then
    // (each clock plays its buffer into the sink), then moves the clock to
    // the end. Returns with the engine's threads at rest.
    void Advance(std::int64_t ns);
    // Waits until the engine's threads are at rest. False after kSettleLimit.
    bool Settle();

    // The GUI updater's wait: `milliseconds` of the render's time, or as
    // long on the wall clock while the render stands still (as it does
    // while the player shuts down).
    void SleepFor(std::uint32_t milliseconds) const;

private:
    bool IsAtRest();

    std::shared_ptr<midi_platform::ManualClock> clock_;
    std::shared_ptr<midi_platform::TestTimerService> timers_;
    std::shared_ptr<midi_platform::Clock> previous_;
    EnginePlayer* engine_ = nullptr;
};

}  // namespace ke2
