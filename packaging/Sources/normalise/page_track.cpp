/*
 * Tells the page turns and audio marks of a score page track from its other events, and writes new
 * ones. When the file's own page track is used, PageTurns picks the events to keep, and
 * WriteMissingAudioMarks looks through that list to see which marks to add. When a list of turns
 * is given instead, WritePageTurns makes the controllers from it. Events read from the file carry
 * file ticks, while what is written here lies after the lead-in.
 */
#include "packaging/Sources/normalise/page_track.h"

#include <algorithm>
#include <map>
#include <string>

namespace zarn::packaging {
namespace {

// The import numbers pages 1-127 by controller 20, 128-254 by 21, and so on.
constexpr uint8_t kFirstPageController = 20;
constexpr uint32_t kPagesPerController = 127;
constexpr uint8_t kAudioMarkController = 25;
// 508 / 127 gives four, so the page controllers are 20 to 23 and the audio mark's 25 lies outside
// them; no event is both.
constexpr uint8_t kPageControllers = kMaxTurnablePage / kPagesPerController;

bool IsPageController(const SmfEvent& event) {
    return event.Kind() == 0xB0 && event.data1 >= kFirstPageController &&
           event.data1 < kFirstPageController + kPageControllers;
}
bool IsAudioMark(const SmfEvent& event) { return event.Kind() == 0xB0 && event.data1 == kAudioMarkController; }

}  // namespace

bool HoldsPageEvents(const SmfTrackData& track) {
    for (const SmfEvent& event : track.events) {
        if (IsPageController(event) || IsAudioMark(event)) return true;
    }
    return false;
}

uint32_t WritePageTurns(SmfTrack& track, const std::vector<PageAtBar>& turns, const BarLayout& bars) {
    // Bar 0 of the layout is the lead-in, which holds no music of the file.
    const uint64_t lastBar = bars.BarCount() > 1 ? bars.BarCount() - 1 : 1;
    // Bars count from 1, so the first turn passes the order check at any valid bar.
    uint32_t previousBar = 0;
    uint32_t last = 0;
    for (const PageAtBar& turn : turns) {
        const std::string page = "page " + std::to_string(turn.page);
        if (turn.bar == 0 || turn.bar > lastBar) {
            throw SongRefused(page + " begins at bar " + std::to_string(turn.bar) + ", which the song does not have (it has " +
                              std::to_string(lastBar) + " bars)");
        }
        if (turn.bar <= previousBar) throw SongRefused(page + " begins at bar " + std::to_string(turn.bar) + ", not after the page before it");
        if (turn.page == 0 || turn.page > kMaxTurnablePage) {
            throw SongRefused(page + " cannot be turned to: a song turns to page " + std::to_string(kMaxTurnablePage) +
                              " at most");
        }
        // Taking off 1 first keeps page 127 on controller 20. Page 300 gives 299 / 127 = 2, so
        // controller 22 with the value 300 - 254 = 46. The value stays within 1-127, since 0 names
        // no page.
        const uint32_t index = (turn.page - 1) / kPagesPerController;
        last = static_cast<uint32_t>(bars.BarStart(turn.bar));
        track.Channel(last, 0xB0, static_cast<uint8_t>(kFirstPageController + index),
                      static_cast<uint8_t>(turn.page - index * kPagesPerController));
        previousBar = turn.bar;
    }
    return last;
}

uint32_t WriteMissingAudioMarks(SmfTrack& track, const std::vector<const SmfEvent*>& kept, uint32_t leadIn,
                                uint32_t songEnd, SongWarnings& warnings) {
    const auto marks = std::count_if(kept.begin(), kept.end(), [](const SmfEvent* e) { return IsAudioMark(*e); });
    if (marks >= 2) return 0;
    // A lone mark counts as the start, so just the end is added then.
    if (marks == 0) track.ControlChange(leadIn, 0, kAudioMarkController, 127);
    track.ControlChange(songEnd, 0, kAudioMarkController, 127);
    // Kept events are in file ticks and songEnd is not, so leadIn is added to compare them and
    // taken off again for the warning.
    const auto turnsAtEnd = [&](const SmfEvent* e) { return IsPageController(*e) && e->tick + leadIn >= songEnd; };
    if (std::any_of(kept.begin(), kept.end(), turnsAtEnd)) {
        warnings.AddAt(songEnd - leadIn, "a score page turn at the song's very end was dropped: no music follows it");
    }
    return songEnd;
}

// The result points into track.events, so the track must outlive it unchanged.
std::vector<const SmfEvent*> PageTurns(const SmfTrackData& track, const std::string& label, SongWarnings& warnings) {
    std::vector<const SmfEvent*> kept;
    size_t other = 0;
    const auto& events = track.events;
    for (size_t i = 0; i < events.size();) {
        size_t end = i;
        while (end < events.size() && events[end].tick == events[i].tick) ++end;
        // As the import reads a tick: the last value of each page controller counts.
        std::map<uint8_t, uint8_t> pages;
        for (size_t k = i; k < end; ++k) {
            if (IsPageController(events[k])) pages[events[k].data1] = events[k].data2;
        }
        size_t set = 0;
        // A value of 0 sets no page. Controller 20 at 0 with 21 at 5 sets one page and passes; 20
        // at 3 with 21 at 5 sets two, and 20 at 3 then at 0 sets none, so both of these are
        // dropped.
        for (const auto& [controller, value] : pages) set += value > 0 ? 1 : 0;
        const bool pageOk = pages.empty() || set == 1;
        if (!pageOk) warnings.AddAt(events[i].tick, label + ": a page turn that names no single page was dropped");
        for (size_t k = i; k < end; ++k) {
            const SmfEvent& event = events[k];
            if (!event.IsChannel()) continue;
            // An audio mark is kept even where the page turn of its tick is dropped. Dropped page
            // events stay out of `other`, as they have had their own warning.
            if (IsAudioMark(event) || (pageOk && IsPageController(event))) {
                kept.push_back(&event);
            } else if (!IsPageController(event)) {
                ++other;
            }
        }
        i = end;
    }
    if (other > 0) {
        warnings.Add(label + ": " + std::to_string(other) +
                     " events that turn no page were dropped from the score page track");
    }
    return kept;
}

}  // namespace zarn::packaging
