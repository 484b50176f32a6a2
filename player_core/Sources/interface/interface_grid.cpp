// Bars, beats, clicks and score pages of the facade.
#include <stdexcept>

#include "core/Sources/changelog/active_change_log.h"
#include "kit/map_at.h"
#include "player_core/Sources/interface/bars_beats_grid.h"
#include "player_core/Sources/interface/interface.h"

std::vector<TL::BarsBeats> Interface::BarsBeatsGrid_(const std::string& songNumber, bool withClicks) {
    const zarn_midi::SongData& song = showData_->GetSongData(songNumber);
    const TL::Timeline& timeline = song.GetTimeline();
    ActiveChangeLogShared lock;
    const std::vector<TL::BarsBeats>& barsBeats = timeline.GetBarsBeats().events();
    if (!withClicks) return barsBeats;
    const CL::SongLog::ClickSequence& clicks = lock.Get().GetSongLog(songNumber)->GetClicks();
    if (clicks.size() == 0) return barsBeats;
    return zarn::facade::LayClicksOverBarsBeats(barsBeats, clicks.events(), timeline.GetMeters(),
                                                song.GetPulsesPerQuarterNote());
}

TL::TimelineSequence<TL::BarsBeats> Interface::GetBarsBeats(std::string songNumber, bool withClicks) {
    TL::TimelineSequence<TL::BarsBeats> sequence;
    const std::vector<TL::BarsBeats> grid = BarsBeatsGrid_(songNumber, withClicks);
    sequence.reserve(grid.size());
    for (const TL::BarsBeats& entry : grid) sequence.push_back(entry);
    return sequence;
}

TL::TimelineSequence<TL::BarsBeats> Interface::GetBarsBeats(std::string songNumber) {
    return GetBarsBeats(std::move(songNumber), true);
}

TL::BarsBeats Interface::GetBarBeatByTick(unsigned int tick, bool withClicks, bool nearest) {
    return zarn::facade::FindBarBeat(BarsBeatsGrid_(GetCurrentSongNumber(), withClicks), tick, nearest);
}

TL::BarsBeats Interface::GetBarBeatByTick(unsigned int tick) { return GetBarBeatByTick(tick, true, true); }

TL::BarsBeats Interface::GetBarBeatLeftByTick(unsigned int tick) { return GetBarBeatByTick(tick, true, false); }

unsigned int Interface::GetAvailableShiftAfterBarBeat(unsigned int tick, bool withClicks) {
    return zarn::facade::AvailableShiftAfter(BarsBeatsGrid_(GetCurrentSongNumber(), withClicks), tick);
}

std::string Interface::GetBarString(unsigned int tick) { return GetBarString(GetCurrentSongNumber(), tick); }

std::string Interface::GetBarString(const std::string& songNumber, unsigned int tick) {
    return editor_->GetBarString(songNumber, tick);
}

std::vector<int> Interface::GetClickValues(unsigned int tick, unsigned int) {
    return CurrentSongData_().GetTimeline().GetAllowedClickValuesAtTickIndex(tick);
}

int Interface::GetClickValueAt(unsigned int tick) {
    const std::string songNumber = GetCurrentSongNumber();
    const TL::Timeline& timeline = showData_->GetSongData(songNumber).GetTimeline();
    ActiveChangeLogShared lock;
    return zarn::facade::ClickValueAt(lock.Get().GetSongLog(songNumber)->GetClicks().events(), timeline.GetMeters(),
                                      tick);
}

std::pair<std::string, uint32_t> Interface::LookupPage(unsigned int page) {
    return kit::MapAt(pageMap_, page);
}
