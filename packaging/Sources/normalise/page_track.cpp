#include "packaging/Sources/normalise/page_track.h"

#include <map>

namespace zarn::packaging {
namespace {

bool IsPageController(const SmfEvent& event) {
    return event.Kind() == 0xB0 && event.data1 >= 20 && event.data1 <= 23;
}
bool IsAudioMark(const SmfEvent& event) { return event.Kind() == 0xB0 && event.data1 == 25; }

}  // namespace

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
        for (const auto& [controller, value] : pages) set += value > 0 ? 1 : 0;
        const bool pageOk = pages.empty() || set == 1;
        if (!pageOk) warnings.AddAt(events[i].tick, label + ": a page turn that names no single page was dropped");
        for (size_t k = i; k < end; ++k) {
            const SmfEvent& event = events[k];
            if (!event.IsChannel()) continue;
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
