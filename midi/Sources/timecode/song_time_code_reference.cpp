#include "midi/Sources/timecode/song_time_code_reference.h"

#include <algorithm>
#include <iterator>
#include <vector>

SongTimeCodeReference::SongTimeCodeReference() = default;

SongTimeCodeReference::SongTimeCodeReference(double startSeconds, const TL::Timeline& timeline, unsigned int ppqn)
    : startSeconds_(startSeconds) {
    double seconds = startSeconds;
    std::uint32_t previousTick = 0;
    double previousSecondsPerTick = 0.0;
    // A timeline read from a file is not checked for order; taken in tick
    // order (equal ticks as written), time never runs backwards.
    std::vector<TL::Tempo> tempos(timeline.GetTempos().begin(), timeline.GetTempos().end());
    std::stable_sort(tempos.begin(), tempos.end(),
                     [](const TL::Tempo& a, const TL::Tempo& b) { return a.abs_time() < b.abs_time(); });
    for (const TL::Tempo& tempo : tempos) {
        const std::uint32_t tick = tempo.abs_time();
        // A song without ticks per quarter has no tick length to give.
        const double secondsPerTick = ppqn == 0 ? 0.0 : tempo.tick_time(static_cast<std::uint16_t>(ppqn));
        seconds += static_cast<double>(tick - previousTick) * previousSecondsPerTick;
        // A later entry at the same tick replaces the point: no time passes
        // between the two.
        points_.insert_or_assign(tick, TimeCodePoint(tick, seconds, secondsPerTick));
        previousTick = tick;
        previousSecondsPerTick = secondsPerTick;
    }
    songEndSeconds_ = GetTimeCodeAtTickIndex(timeline.GetMidiEndTicks()).GetSeconds();
}

TimeCodePoint SongTimeCodeReference::GetTimeCodeAtTickIndex(unsigned int tick) const {
    if (points_.empty()) return {tick, startSeconds_, 0.0};
    auto after = points_.upper_bound(tick);
    if (after == points_.begin()) {
        const TimeCodePoint& first = after->second;
        return {tick, first.GetSeconds(), first.GetSecondsPerTick()};
    }
    const TimeCodePoint& p = std::prev(after)->second;
    return {tick, p.GetSeconds() + static_cast<double>(tick - p.GetTickIndex()) * p.GetSecondsPerTick(),
            p.GetSecondsPerTick()};
}
