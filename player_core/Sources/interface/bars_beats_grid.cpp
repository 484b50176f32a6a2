/*
 * Lays click edits over a copy of a song's bars and beats, searches the resulting grid by tick and
 * thins tempo lists for drawing. Each click is laid over what the clicks before it left, so their
 * order matters. The tick searches are binary and need entries in ascending tick order. Nothing is
 * kept between calls.
 */
#include "player_core/Sources/interface/bars_beats_grid.h"

#include <algorithm>
#include <stdexcept>

#include "core/Sources/timeline/meter_in_force.h"

namespace zarn::facade {

namespace {

bool TickBefore(const TL::BarsBeats& entry, uint32_t tick) { return entry.abs_time() < tick; }

// The grid step of a click in ticks; 0 when the click cannot be laid.
uint64_t ClickStep(const CL::Click& click, const TL::TimelineSequence<TL::Meter>& meters, uint16_t ppqn) {
    const TL::Meter* meter = TL::MeterInForce(meters, click.start());
    if (meter == nullptr || meter->notated_32_per_quarter() == 0 || click.int_value() <= 0) return 0;
    // The ticks in one MIDI clock are found by whole division, 480 / 24 = 20, so a ppqn below 24
    // gives a step of 0 and the click is left out.
    return uint64_t{ppqn / 24u} * click.ClocksPerClick(meter->notated_32_per_quarter());
}

void LayClick(std::vector<TL::BarsBeats>& entries, const CL::Click& click, uint64_t step) {
    // The grid is anchored on the first entry at or after the click's start, not on the start
    // itself: with entries at 0 and 480, a click starting at 100 is laid from 480.
    const auto firstIt = std::lower_bound(entries.begin(), entries.end(), click.start(), TickBefore);
    if (firstIt == entries.end()) return;
    const size_t first = static_cast<size_t>(firstIt - entries.begin());
    const uint64_t end = click.end();

    std::vector<TL::BarsBeats> laid{entries[first]};
    TL::BarsBeats bar = entries[first];  // carries the current bar name
    uint32_t beat = bar.beat_number() + 1;
    size_t next = first + 1;
    uint64_t t = uint64_t{bar.abs_time()} + step;
    while (t < end) {
        // Entries the grid has stepped over are passed and later erased. With beats every 480
        // ticks and a step of 720, the pass at t = 720 skips the entry at 480 and finds none on
        // the grid, so the old bar name and count carry on.
        if (next < entries.size() && t >= entries[next].abs_time()) {
            while (next < entries.size() && entries[next].abs_time() < t) ++next;
            if (next < entries.size() && entries[next].abs_time() == t) {
                if (entries[next].bar_number() != bar.bar_number()) {
                    bar = entries[next];
                    beat = 1;
                }
                ++next;
            }
        }
        TL::BarsBeats entry = bar;
        entry.abs_time(static_cast<uint32_t>(t));
        entry.beat_number(beat);
        laid.push_back(entry);
        ++beat;
        t += step;
    }
    // When the grid lands exactly on the click's end, old beats between the last laid entry and
    // the end go too. With beats every 480, a click from 0 to 1920 and a step of 960, this removes
    // the beat at 1440; the entry at 1920 stays.
    if (t == end) {
        while (next < entries.size() && entries[next].abs_time() < t) ++next;
    }

    const uint32_t lastBeat = laid.back().beat_number();
    const size_t laidCount = laid.size();
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(first),
                  entries.begin() + static_cast<std::ptrdiff_t>(next));
    entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(first), laid.begin(), laid.end());

    // The beats after the click count on from its last beat up to the next downbeat.
    uint32_t following = lastBeat + 1;
    for (size_t i = first + laidCount; i < entries.size() && entries[i].beat_number() != 1; ++i) {
        entries[i].beat_number(following++);
    }
}

}  // namespace

std::vector<TL::BarsBeats> LayClicksOverBarsBeats(const std::vector<TL::BarsBeats>& barsBeats,
                                                  const std::vector<CL::Click>& clicks,
                                                  const TL::TimelineSequence<TL::Meter>& meters, uint16_t ppqn) {
    std::vector<TL::BarsBeats> entries = barsBeats;
    for (const CL::Click& click : clicks) {
        const uint64_t step = ClickStep(click, meters, ppqn);
        if (step == 0) continue;  // no grid: the loop would never advance
        LayClick(entries, click, step);
    }
    return entries;
}

TL::BarsBeats FindBarBeat(const std::vector<TL::BarsBeats>& grid, uint32_t tick, bool nearest) {
    if (grid.empty()) throw std::out_of_range("The song has no bars and beats.");
    const auto after = std::lower_bound(grid.begin(), grid.end(), tick, TickBefore);
    // An exact hit is settled first, so below this point the tick lies strictly between its
    // neighbours and the unsigned differences cannot wrap.
    if (after != grid.end() && after->abs_time() == tick) return *after;
    if (after == grid.begin()) return grid.front();
    if (after == grid.end()) return grid.back();
    const TL::BarsBeats& before = *(after - 1);
    if (!nearest) return before;
    // At equal distance the later entry wins.
    return after->abs_time() - tick <= tick - before.abs_time() ? *after : before;
}

uint32_t AvailableShiftAfter(const std::vector<TL::BarsBeats>& grid, uint32_t tick) {
    const auto after = std::upper_bound(grid.begin(), grid.end(), tick,
                                        [](uint32_t t, const TL::BarsBeats& entry) { return t < entry.abs_time(); });
    // The entry found is strictly later than the tick, so the subtraction cannot wrap: tick 480
    // before an entry at 960 gives 479, and tick 959 gives 0.
    return after == grid.end() ? 0 : after->abs_time() - tick - 1;
}

int ClickValueAt(const std::vector<CL::Click>& clicks, const TL::TimelineSequence<TL::Meter>& meters, uint32_t tick) {
    const CL::Click* last = nullptr;
    for (const CL::Click& click : clicks) {
        // The last match in list order wins, even if an earlier, longer click still covers the
        // tick.
        if (click.start() <= tick) last = &click;
    }
    if (last != nullptr && tick < last->end()) return last->int_value();
    const TL::Meter* meter = TL::MeterInForce(meters, tick);
    if (meter == nullptr && meters.size() > 0) meter = &meters.front();
    if (meter == nullptr) return 0;
    // Multiplying before dividing keeps short clicks from vanishing: 12 clocks at 8 thirty-seconds
    // per quarter give 12 * 8 / 24 = 4, while 12 / 24 first would give 0.
    return int{meter->clocks_per_click()} * int{meter->notated_32_per_quarter()} / 24;
}

std::vector<TL::Tempo> ThinTempos(const TL::TimelineSequence<TL::Tempo>& tempos,
                                  const TL::TimelineSequence<TL::BarsBeats>& barsBeats) {
    std::vector<uint32_t> bounds;
    for (size_t i = 0; i < barsBeats.size(); ++i) {
        if (i == 0 || barsBeats[i].beat_number() == 1) bounds.push_back(barsBeats[i].abs_time());
    }
    if (bounds.size() < 2 || tempos.size() == 0) return tempos.events();
    const size_t barCount = bounds.size() - 1;
    auto inBar = [&](size_t bar, uint32_t t) { return bounds[bar] <= t && t < bounds[bar + 1]; };

    std::vector<size_t> kept;
    auto keep = [&](size_t index) {
        if (kept.empty() || kept.back() < index) kept.push_back(index);
    };
    // `current` is the bar whose first tempo is awaited, `previous` the bar last served, and
    // `previousTempo` the latest tempo seen before `current` begins. With downbeats at 0, 1920 and
    // 3840 and tempos at 0, 480, 960 and 2000, the tempos at 0, 960 and 2000 are kept.
    size_t current = 0;
    size_t previous = 0;
    size_t previousTempo = 0;
    auto keepPreviousTempo = [&] {
        const TL::Tempo& candidate = tempos[previousTempo];
        if (inBar(previous, candidate.abs_time()) && candidate != tempos[0]) keep(previousTempo);
    };
    for (size_t i = 0; i < tempos.size(); ++i) {
        const uint32_t t = tempos[i].abs_time();
        if (t < bounds[current]) {
            previousTempo = i;
        } else if (t < bounds[current + 1]) {
            keepPreviousTempo();
            keep(i);
            previous = current;
            if (current + 1 >= barCount) break;  // no bar after the last downbeat
            ++current;
        } else {
            // This must run before `previous` moves on, because it tests the candidate against the
            // bar last served.
            keepPreviousTempo();
            while (previous < barCount && !inBar(previous, t)) ++previous;
            if (previous >= barCount) break;
            keep(i);
            if (previous + 1 >= barCount) break;
            current = previous + 1;
        }
    }
    std::vector<TL::Tempo> result;
    result.reserve(kept.size());
    for (size_t index : kept) result.push_back(tempos[index]);
    return result;
}

}  // namespace zarn::facade
