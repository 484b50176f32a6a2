#pragma once
// The MIDI library's steady time in nanoseconds. Tests replace the clock to
// drive time by hand.
#include <atomic>
#include <cstdint>
#include <memory>

#include "zarn_midi_export.h"

namespace midi_platform {

class ZARN_MIDI_API Clock {
public:
    virtual ~Clock();
    virtual std::int64_t NowNs() const = 0;
};

// std::chrono::steady_clock.
class ZARN_MIDI_API SteadyClock : public Clock {
public:
    ~SteadyClock() override;
    std::int64_t NowNs() const override;
};

// Time that moves only when told.
class ZARN_MIDI_API ManualClock : public Clock {
public:
    explicit ManualClock(std::int64_t startNs = 0);
    ~ManualClock() override;
    std::int64_t NowNs() const override;
    void Set(std::int64_t ns);
    void Advance(std::int64_t ns);

private:
    std::atomic<std::int64_t> now_;
};

// Reads the installed clock (the steady clock unless replaced).
ZARN_MIDI_API std::int64_t NowNs();
// Installs a clock; null puts the steady clock back. Returns the previous one.
ZARN_MIDI_API std::shared_ptr<Clock> SetClock(std::shared_ptr<Clock> clock);

}  // namespace midi_platform
