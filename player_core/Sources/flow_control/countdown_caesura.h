#pragma once
// A caesura of the loaded song with the beats counted down before it: up to
// five beat ticks, ascending, ending at the first beat at or after the
// caesura (its own beat when it lies on one). With five beats the counts are
// 4, 3, 2, 1, 0. The song's first beat is never part of a countdown, so a
// caesura on the first beat, or with no beat at or after it, has an empty
// countdown and no countdown range.
#include <cstdint>
#include <list>
#include <ostream>

#include "core/Sources/changelog/caesura.h"
#include "kit/cout_buffer.h"
#include "zarn_player_core_export.h"

class ZARN_PLAYER_CORE_API CountdownCaesura : public CL::Caesura {
public:
    // Tick 0, empty countdown.
    CountdownCaesura();
    // The caesura at `tick` (empty id, version target 0) and its countdown
    // from the ascending beat ticks.
    CountdownCaesura(unsigned int tick, const std::list<unsigned int>& beats);
    CountdownCaesura(const CountdownCaesura&);
    CountdownCaesura(CountdownCaesura&&) noexcept;
    CountdownCaesura& operator=(const CountdownCaesura&);
    CountdownCaesura& operator=(CountdownCaesura&&) noexcept;
    ~CountdownCaesura() override;

    // "CountdownCaesura: tickIndex_ = <tick>, countdown range = [<first>, <tick>)"
    // and an end of line.
    void WriteString(std::ostream& out) const override;
    void WriteString(kit::CoutBuffer& out) const override;
    // The caesura tick, so sorting events by end places a caesura at its tick.
    uint32_t end() const override;
    using CL::Caesura::end;

    unsigned int GetTickIndex() const { return abs_time(); }
    // The first countdown tick; the caesura's own tick when the countdown is
    // empty (where such a caesura is keyed).
    unsigned int GetFirstCountdownTickIndex() const;
    const std::list<unsigned int>& GetCountdownTicks() const { return countdownTicks_; }
    // The number of countdown beats.
    int GetCountdownValue() const { return static_cast<int>(countdownTicks_.size()); }
    // The countdown value minus the countdown ticks at or before the tick.
    int GetCountdown(unsigned int tick) const;
    // On the k-th countdown tick (from 0) the countdown value - 1 - k;
    // elsewhere -1.
    int GetCountdownAtTickIndex(unsigned int tick) const;
    // first countdown tick <= tick < caesura tick; never with an empty countdown.
    bool WithinCountdownRange(unsigned int tick) const;

    // Whether the flow control has queued the "Caesura" status for it.
    bool GetZeroCountHasBeenReported() const { return zeroCountReported_; }
    void SetZeroCountHasBeenReported() { zeroCountReported_ = true; }

    // Equal caesura ticks.
    bool operator==(const CountdownCaesura& other) const { return GetTickIndex() == other.GetTickIndex(); }
    using CL::Caesura::operator==;

private:
    template <class Sink>
    void Text(Sink& out) const;

    std::list<unsigned int> countdownTicks_;
    bool zeroCountReported_ = false;
};
