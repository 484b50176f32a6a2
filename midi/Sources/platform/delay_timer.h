#pragma once
// A one-shot delay on the layer's clock that one thread waits for: armed
// with a relative time, then waited on with a time-out. Each object has its
// own timer; nothing is shared between objects.
#include <cstdint>

#include "midi/Sources/platform/clock_condition.h"
#include "zarn_midi_export.h"

namespace midi_platform {

class ZARN_MIDI_API DelayTimer {
public:
    // Results of Wait, with the values of the Windows wait functions.
    static constexpr int kFired = 0;
    static constexpr int kTimedOut = 258;
    static constexpr int kCancelled = -1;
    // A Wait time-out that never ends.
    static constexpr std::uint32_t kInfinite = 0xFFFFFFFF;

    DelayTimer();
    ~DelayTimer();
    DelayTimer(const DelayTimer&) = delete;
    DelayTimer& operator=(const DelayTimer&) = delete;

    // Fires relative100ns (units of 100 ns) from now, replacing an armed
    // delay; zero or less fires at once.
    void Arm(std::int64_t relative100ns);
    // Fires when the layer's clock reaches deadlineNs. For a caller that
    // already knows when: a relative time would count from a second reading
    // of the clock.
    void ArmAt(std::int64_t deadlineNs);
    // Blocks until the armed delay has passed (kFired, which disarms), the
    // time-out has passed (kTimedOut; unarmed, only the time-out can end it)
    // or Cancel (kCancelled).
    int Wait(std::uint32_t timeoutMs);
    // Disarms and ends the Wait in progress with kCancelled; when none is in
    // progress, the next Wait returns kCancelled at once.
    void Cancel();

private:
    ClockCondition condition_;  // its mutex guards the fields below
    bool armed_ = false;
    std::int64_t deadlineNs_ = 0;
    bool cancelled_ = false;
};

}  // namespace midi_platform
