// The seams where edits are checked against the rules, and the clean-up of
// click edits at construction that runs the click rule over every song. The
// rules themselves are not here yet: every edit passes.
#include <cstdint>
#include <memory>

#include "core/Sources/changelog/editor.h"
#include "core/Sources/changelog/editor_exceptions.h"
#include "core/Sources/showdata/show_data.h"
#include "core/Sources/timeline/meter_in_force.h"
#include "core/Sources/timeline/timeline.h"

namespace CL {

void Editor::ValidateEdit_(cmn::ZarnEvent&, SongLog&, const cmn::ZarnEvent*, bool, bool) {}

void Editor::ValidateTempoScale_(cmn::ZarnEvent&) {}

bool Editor::ValidateClick_(cmn::ZarnEvent&, const SongLog&) { return false; }

void Editor::RemoveBadClickEdits_(ChangeLog& changeLog) {
    for (const auto& [number, song] : showData_.GetSongs()) {
        const std::shared_ptr<SongLog> songLog = changeLog.GetSongLog(number);
        DoSelectSongLogForEditing_(number, *songLog);
        const SongLog::ClickSequence clicks = songLog->GetClicks();
        for (const Click& click : clicks) {
            Click candidate(click);
            bool cutBack = false;
            try {
                cutBack = ValidateClick_(candidate, *songLog);
            } catch (const EditorEditNotAllowed& refusal) {
                modifiedClickEdits_[number].push_back({candidate, refusal.what()});
                DeleteEvent_(click, *songLog);
                continue;
            }
            if (!cutBack) continue;
            modifiedClickEdits_[number].push_back(
                {candidate, "Click start and/or end were adjusted to align with a meter boundary."});
            cmn::ZarnEvent& stored = FindEvent_(click, *songLog);
            stored.start(candidate.start());
            stored.end(candidate.end());
            FinishEdit_(SortEditedVector_(candidate, *songLog), *songLog);
        }
    }
}

void Editor::RefuseClickValueWithoutClocks_(const cmn::ZarnEvent& click, int value) const {
    static const char kRefusal[] = "Click edit must evenly divide into edit length.";
    if (value <= 0) throw EditorEditNotAllowed(kRefusal);
    const TL::TimelineSequence<TL::Meter>& meters = GetActiveTimeline().GetMeters();
    const TL::Meter* meter = TL::MeterInForce(meters, click.start());
    if (meter == nullptr && meters.size() > 0) meter = &meters.front();
    if (meter == nullptr) return;  // no meter: the beat grid adds no subdivisions
    const uint64_t quarter = meter->notated_32_per_quarter();
    if (quarter == 0 || uint64_t(value) * 24u / quarter == 0) throw EditorEditNotAllowed(kRefusal);
}

}  // namespace CL
