// The beat grid of the selected song, the bar texts of every song, and the
// queries on them. Every query that steps along a table stays inside it.
#include <algorithm>
#include <iterator>
#include <memory>
#include <set>
#include <stdexcept>

#include "core/Sources/changelog/active_change_log.h"
#include "core/Sources/changelog/editable_sequence.h"
#include "core/Sources/changelog/editor.h"
#include "core/Sources/changelog/sfx.h"
#include "core/Sources/changelog/sfx_ambient.h"
#include "core/Sources/showdata/show_data.h"
#include "core/Sources/timeline/display_strings.h"
#include "core/Sources/timeline/tick_lists.h"
#include "kit/map_at.h"

namespace CL {
namespace {

// Adds the song's end only when the list is empty or stops short of it, so a table that already
// reaches the end gets no duplicate and stays ascending.
void CloseWith(Editor::TickList& ticks, uint32_t end) {
    if (ticks.empty() || ticks.back() < end) ticks.push_back(end);
}

// Needs an ascending table. `next` is the first tick above t, so `previous` is the last one at or
// below it. A t below the first tick, or an empty table, throws; a t past the last tick gets the
// last tick.
uint32_t Nearest(const Editor::TickList& ticks, uint32_t t) {
    const auto next = std::upper_bound(ticks.begin(), ticks.end(), t);
    if (next == ticks.begin()) throw std::logic_error("beatTickIt should never be begin().");
    const uint32_t previous = *std::prev(next);
    if (t == previous) return t;
    // A tie goes up: with ticks 480 and 960, t=719 gives 480 (239 against 241), while t=720 gives
    // 960 (240 against 240).
    if (next != ticks.end() && *next != 0 && t - previous >= *next - t) return *next;
    return previous;
}

// The kind word of a suggested event id; null for a kind that has none.
const char* IdWord(unsigned char code) {
    switch (code) {
        case Vamp::evt_code: return "vamp.";
        case Repeat::evt_code: return "repeat.";
        case Cut::evt_code: return "cut.";
        case Transpose::evt_code: return "transpose.";
        case TempoScale::evt_code: return "temposcale.";
        case Marker::evt_code: return "marker.";
        case Click::evt_code: return "click.";
        case Fermata::evt_code: return "skip.";
        case Caesura::evt_code: return "caesura.";
        case Osc::evt_code: return "osc.";
        case Sfx::evt_code: return "sfx.";
        case SfxAmbient::evt_code: return "ambient.";
        default: return nullptr;
    }
}

}  // namespace

// `beats` depends on the song's clicks and meters as well as its bars, while `timelineBeats` comes
// from the bars alone and does not move when a click is edited. Both are closed with the end tick,
// so the end of the song is itself a place an event can be aligned to.
Editor::TickTables Editor::BuildTickTables_(const std::string& songNumber, const SongLog& songLog) const {
    const zarn_midi::SongData& song = showData_.GetSongData(songNumber);
    const TL::Timeline& timeline = song.GetTimeline();
    const uint32_t end = timeline.GetMidiEndTicks();
    TickTables tables;
    tables.beats = TL::CreateBeatTicks(timeline.GetBarsBeats(), songLog.GetClicks(), timeline.GetMeters(), end,
                                       song.GetPulsesPerQuarterNote());
    tables.timelineBeats = TL::CreateBeatTicks(timeline.GetBarsBeats(), end);
    CloseWith(tables.beats, end);
    CloseWith(tables.timelineBeats, end);
    tables.bars = TL::CreateBarTicks(timeline.GetBarsBeats(), end);
    return tables;
}

// The log passed in must be the selected song's: the timeline is looked up by the selected number,
// the clicks come from the argument. Run it again after any change to the clicks, or alignment
// goes on using the old grid.
void Editor::CreateBeatTickIndices_(const SongLog& songLog) {
    TickTables tables = BuildTickTables_(selectedSongNumber_, songLog);
    beatTicks_ = std::move(tables.beats);
    timelineBeatTicks_ = std::move(tables.timelineBeats);
    barTicks_ = std::move(tables.bars);
}

void Editor::LoadBarStrings_() {
    barStrings_.clear();
    barStringTicks_.clear();
    for (const auto& [number, song] : showData_.GetSongs()) {
        auto& texts = barStrings_[number];
        auto& ticks = barStringTicks_[number];
        for (const TL::BarsBeats& entry : song->GetTimeline().GetBarsBeats()) {
            // The end hint makes appending cheap while the entries ascend. A later entry on the
            // same tick replaces the earlier text.
            texts.insert_or_assign(texts.end(), entry.abs_time(), as_string(entry));
            if (entry.beat_number() == 1) {
                // Each bar is filed under two spellings, both leading to its first beat, so
                // GetBarTickIndex takes either. If a spelling occurs twice in a song, the last one
                // wins.
                ticks.insert_or_assign(bar_number_only(entry), entry.abs_time());
                ticks.insert_or_assign(entry.bar_number(), entry.abs_time());
            }
        }
    }
}

uint32_t Editor::GetBeatAlignedTickIndex_(uint32_t t) const { return Nearest(beatTicks_, t); }

uint32_t Editor::GetTimelineBeatAlignedTickIndex_(uint32_t t) const { return Nearest(timelineBeatTicks_, t); }

// Answers the last beat strictly before t: with ticks 0, 480 and 960, both 700 and 960 give 480.
// At or before the first beat the answer is that first beat, so it is not always smaller than t;
// an empty table gives 0.
uint32_t Editor::GetOneBeatBefore(uint32_t t) const {
    if (beatTicks_.empty()) return 0;
    const auto atOrAbove = std::lower_bound(beatTicks_.begin(), beatTicks_.end(), t);
    if (atOrAbove == beatTicks_.begin()) return beatTicks_.front();
    return *std::prev(atOrAbove);
}

// Steps along the table from t, which need not be on a beat, and stops at the first or last tick.
// With ticks 0, 480 and 960 and t=700, -1 gives 480, 1 gives 960, and 2 also gives 960.
uint32_t Editor::GetTickIndexOfBeatBeforeOrAfter(uint32_t t, int steps, const TickList& ticks) {
    if (ticks.empty()) return 0;
    if (steps == 0) return t;
    if (steps < 0) {
        auto it = std::lower_bound(ticks.begin(), ticks.end(), t);
        // Negated in 64 bits because the smallest int has no positive counterpart in int.
        for (int64_t left = -int64_t{steps}; left > 0 && it != ticks.begin(); --left) --it;
        return it == ticks.end() ? ticks.back() : *it;
    }
    auto it = std::upper_bound(ticks.begin(), ticks.end(), t);
    // upper_bound already stands one beat after t, so only steps - 1 moves remain.
    for (int left = steps - 1; left > 0 && it != ticks.end(); --left) ++it;
    return it == ticks.end() ? ticks.back() : *it;
}

namespace {
// The first cut, in sequence order, that holds the tick.
const Cut* CutHolding(const SongLog& songLog, uint32_t t) {
    for (const Cut& cut : songLog.GetCuts()) {
        // The end is exclusive: a cut from 960 to 1920 holds 960 and 1919 but not 1920.
        if (cut.start() <= t && t < cut.end()) return &cut;
    }
    return nullptr;
}
}  // namespace

// A tick inside a cut is moved to the beat before that cut; any other tick comes back unchanged.
// With beats every 480 and a cut from 960 to 1920, 1000 gives 480 and 1920 stays.
uint32_t Editor::GetTickIndexNotBoundedByExistingCut(uint32_t t) const {
    ActiveChangeLogShared lock;
    const std::shared_ptr<const SongLog> songLog = lock.Get().GetSongLog(selectedSongNumber_);
    const Cut* cut = CutHolding(*songLog, t);
    return cut ? GetOneBeatBefore(cut->start()) : t;
}

// Steps back one beat first and tests the result, so it can land in a cut that t itself is clear
// of. With beats every 480 and a cut from 960 to 1920, t=1920 steps to 1440, which is cut, and the
// answer is 480.
uint32_t Editor::GetTickIndexNotBoundedByCutAndOneBeatBefore(uint32_t t) const {
    ActiveChangeLogShared lock;
    const std::shared_ptr<const SongLog> songLog = lock.Get().GetSongLog(selectedSongNumber_);
    const uint32_t before = GetOneBeatBefore(t);
    const Cut* cut = CutHolding(*songLog, before);
    return cut ? GetOneBeatBefore(cut->start()) : before;
}

uint32_t Editor::GetTicksPerQuarterNote() const {
    return showData_.GetSongData(selectedSongNumber_).GetPulsesPerQuarterNote();
}

// The star shows on which side of the named entry the tick lies: after the text when t is past the
// entry, before it when t is ahead of it. With entries at 0 and 480, t=100 gives the first text
// and a star; t=240 is a tie and gives a star and the second text.
std::string Editor::GetBarString(const std::string& songNumber, uint32_t t) const {
    const auto& texts = kit::MapAt(barStrings_, songNumber);
    if (texts.empty()) return {};
    const auto next = texts.upper_bound(t);
    if (next == texts.begin()) return "*" + next->second;  // before the first entry
    const auto previous = std::prev(next);
    if (previous->first == t) return previous->second;
    if (next == texts.end() || t - previous->first < next->first - t) return previous->second + "*";
    return "*" + next->second;
}

uint32_t Editor::GetBarTickIndex(const std::string& songNumber, const std::string& bar) const {
    const auto& ticks = kit::MapAt(barStringTicks_, songNumber);
    return kit::MapAt(ticks, bar);
}

// Answers the last entry at or below t. Before the first entry it answers that first entry, which
// is then above t.
uint32_t Editor::GetBarBeatFloorTick(const std::string& songNumber, uint32_t t) const {
    const auto& texts = kit::MapAt(barStrings_, songNumber);
    if (texts.empty()) return 0;
    const auto next = texts.upper_bound(t);
    if (next == texts.begin()) return next->first;
    return std::prev(next)->first;
}

// Unlike GetBarBeatFloorTick, an unknown song, an empty table or a tick before the first entry
// gives no value. A 0 can also be the floor itself, when that entry stands at tick 0.
std::optional<uint32_t> Editor::GetLowerBarBeatTickOrZeroIfExact(const std::string& songNumber, uint32_t t) const {
    const auto song = barStrings_.find(songNumber);
    if (song == barStrings_.end() || song->second.empty()) return std::nullopt;
    const auto& texts = song->second;
    if (texts.contains(t)) return 0;
    const auto next = texts.upper_bound(t);
    if (next == texts.begin()) return std::nullopt;
    return std::prev(next)->first;
}

std::string Editor::GetSuggestedEventIdAtTick(uint32_t, unsigned char code) {
    ActiveChangeLogExclusive lock;
    ChangeLog& changeLog = lock.Get();
    // This test comes before the kind is looked up, so without the advanced features an unknown
    // code gives an empty id and does not throw.
    if (code != Osc::evt_code && !changeLog.HasAdvancedFeatures()) return {};
    const char* word = IdWord(code);
    if (word == nullptr) throw std::runtime_error("Unknown Edit Type for Suggesting eventId.");
    const std::string prefix = selectedSongNumber_ + "." + word;
    const std::shared_ptr<SongLog> songLog = changeLog.GetSongLog(selectedSongNumber_);
    return VisitEditableSequence(*songLog, code, [&prefix](const auto& sequence) {
        std::set<std::string> taken;
        for (const auto& event : sequence) taken.insert(event.EventId());
        // Counting starts one above the number of stored events and goes up past taken ids. In
        // song 12, three vamps ending in 1, 2 and 4 start the count at 4, which is taken, so the
        // answer is 12.vamp.5.
        size_t n = sequence.size() + 1;
        while (taken.contains(prefix + std::to_string(n))) ++n;
        return prefix + std::to_string(n);
    });
}

std::map<std::string, const cmn::ZarnEvent*> Editor::GetEventsByEventId() {
    return GetEventsByEventId(selectedSongNumber_);
}

// The map holds plain pointers and owns no event, and the lock taken here ends with the call.
std::map<std::string, const cmn::ZarnEvent*> Editor::GetEventsByEventId(const std::string& songNumber) {
    ActiveChangeLogExclusive lock;
    return lock.Get().GetSongLog(songNumber)->GetEventsByEventId();
}

}  // namespace CL
