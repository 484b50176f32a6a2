#pragma once
// One anchor of a song's tempo map: the show time at a tick and the length
// of one tick from there on.
#include <cstdint>

class TimeCodePoint {
public:
    // Its values are assigned before they are read.
    TimeCodePoint() = default;
    TimeCodePoint(unsigned int tick, double seconds, double secondsPerTick)
        : tick_(tick), seconds_(seconds), secondsPerTick_(secondsPerTick) {}

    unsigned int GetTickIndex() const { return tick_; }
    double GetSeconds() const { return seconds_; }
    double GetSecondsPerTick() const { return secondsPerTick_; }

private:
    std::uint32_t tick_ = 0;
    double seconds_ = 0.0;
    double secondsPerTick_ = 0.0;
};
