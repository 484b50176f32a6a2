// Markers and the change-log panel's events, handed out as owned copies
// (GetMarkers alone points into the active change log).
#include <algorithm>
#include <memory>
#include <tuple>

#include "core/Sources/changelog/active_change_log.h"
#include "core/Sources/changelog/caesura_version_target.h"
#include "core/Sources/changelog/sfx.h"
#include "core/Sources/changelog/sfx_ambient.h"
#include "player_core/Sources/interface/interface.h"

namespace {

template <class Sequence>
void AppendCopies(Interface::EventList& events, const Sequence& sequence) {
    for (const auto& event : sequence) events.push_back(std::make_unique<std::decay_t<decltype(event)>>(event));
}

// Caesuras and OSC cues are single-tick events: both keys are their tick.
std::pair<uint32_t, uint32_t> StartEnd(const cmn::ZarnEvent& event) {
    if (event.code() == CL::Caesura::evt_code || event.code() == CL::Osc::evt_code) {
        return {event.abs_time(), event.abs_time()};
    }
    return {event.start(), event.end()};
}

}  // namespace

Interface::EventList Interface::Markers_(const std::string& songNumber) {
    const std::string number = songNumber.empty() ? GetCurrentSongNumber() : songNumber;
    ActiveChangeLogExclusive lock;
    EventList markers;
    AppendCopies(markers, lock.Get().GetSongLog(number)->GetMarkers());
    return markers;
}

std::vector<const cmn::ZarnEvent*> Interface::GetMarkers(std::string songNumber) {
    const std::string number = songNumber.empty() ? GetCurrentSongNumber() : songNumber;
    ActiveChangeLogExclusive lock;
    std::vector<const cmn::ZarnEvent*> markers;
    for (const CL::Marker& marker : lock.Get().GetSongLog(number)->GetMarkers()) markers.push_back(&marker);
    return markers;
}

Interface::EventList Interface::GetMarkersUnique(const std::string& songNumber) { return Markers_(songNumber); }

Interface::EventsBySong Interface::GetMarkersForAllSongs() {
    EventsBySong markers;
    for (const auto& [number, name] : GetSongNamesBySongNumber()) markers[number] = GetMarkersUnique(number);
    return markers;
}

Interface::EventList Interface::PanelEvents_(const std::string& songNumber) {
    ActiveChangeLogShared lock;
    const std::shared_ptr<const CL::SongLog> songLog = lock.Get().GetSongLog(songNumber);
    EventList events;
    AppendCopies(events, songLog->GetVamps());
    AppendCopies(events, songLog->GetRepeats());
    AppendCopies(events, songLog->GetCuts());
    AppendCopies(events, songLog->GetTranspositions());
    AppendCopies(events, songLog->GetTempoScales());
    AppendCopies(events, songLog->GetClicks());
    const uint32_t ignored = CL::GetCaesuraIgnoredVersionTarget();
    for (const CL::Caesura& caesura : songLog->GetCaesuras()) {
        if (caesura.VersionTarget() != ignored) events.push_back(std::make_unique<CL::Caesura>(caesura));
    }
    AppendCopies(events, songLog->GetFermatas());
    AppendCopies(events, songLog->GetOscs());
    AppendCopies(events, songLog->GetSfxs());
    AppendCopies(events, songLog->GetSfxAmbients());
    return events;
}

Interface::EventList Interface::GetChangeLogPanelEvents() { return GetChangeLogPanelEvents(GetCurrentSongNumber()); }

Interface::EventList Interface::GetChangeLogPanelEvents(const std::string& songNumber) {
    EventList events = PanelEvents_(songNumber);
    std::stable_sort(events.begin(), events.end(), [](const auto& a, const auto& b) {
        return std::make_tuple(a->abs_time(), a->code()) < std::make_tuple(b->abs_time(), b->code());
    });
    return events;
}

Interface::EventList Interface::GetChangeLogPanelEventsForSong(const std::string& songNumber) {
    EventList events = PanelEvents_(songNumber);
    std::stable_sort(events.begin(), events.end(), [](const auto& a, const auto& b) {
        return std::make_tuple(StartEnd(*a), a->code()) < std::make_tuple(StartEnd(*b), b->code());
    });
    return events;
}

Interface::EventsBySong Interface::GetChangeLogPanelEventsForAllSongs() {
    EventsBySong events;
    for (const auto& [number, name] : GetSongNamesBySongNumber())
        events[number] = GetChangeLogPanelEventsForSong(number);
    return events;
}
