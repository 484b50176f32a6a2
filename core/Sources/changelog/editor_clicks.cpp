// The click rule, and the clean-up of stored click edits at construction
// that runs it over every song.
#include <algorithm>
#include <cstdint>
#include <memory>

#include "core/Sources/changelog/edit_refusals.h"
#include "core/Sources/changelog/editor.h"
#include "core/Sources/changelog/editor_exceptions.h"
#include "core/Sources/showdata/show_data.h"
#include "core/Sources/timeline/meter_in_force.h"
#include "core/Sources/timeline/timeline.h"

namespace CL {
namespace {

// The meter that governs a click: the one in force at its start, or the
// first one for a click that starts before every meter. Null without meters.
const TL::Meter* ClickMeter(const TL::TimelineSequence<TL::Meter>& meters, uint32_t start) {
    const TL::Meter* meter = TL::MeterInForce(meters, start);
    if (meter == nullptr && meters.size() > 0) meter = &meters.front();
    return meter;
}

// MIDI clocks per click of a click value (its length in notated 32nds) in a
// meter; 0 when the value gives less than one clock. In 64 bits, so a large
// value does not wrap around to a small one.
uint64_t ClocksPerClick(int value, const TL::Meter& meter) {
    const uint64_t quarter = meter.notated_32_per_quarter();
    if (value <= 0 || quarter == 0) return 0;
    return static_cast<uint64_t>(value) * 24u / quarter;
}

bool OnBeat(const Editor::TickList& beats, uint32_t t) { return std::binary_search(beats.begin(), beats.end(), t); }

}  // namespace

bool Editor::ValidateClick_(cmn::ZarnEvent& click, const SongLog& songLog, Fit fit) {
    const TL::TimelineSequence<TL::Meter>& meters = GetActiveTimeline().GetMeters();
    const TL::Meter* meter = ClickMeter(meters, click.start());
    // No meter, no clocks per click, or fewer than 24 ticks to a quarter (no
    // whole tick per clock): the clicks cannot be counted, and the beat grid
    // could not place them.
    const uint64_t clocks = meter != nullptr ? ClocksPerClick(click.int_value(), *meter) : 0;
    const uint32_t tickUnit = songLog.GetPulsesPerQuarterNote() / 24u;
    if (clocks == 0 || tickUnit == 0) throw EditorEditNotAllowed(refusals::kClickLength);

    // A click never spans a meter change: it ends at the first one inside it.
    bool cutBack = false;
    for (const TL::Meter& change : meters) {
        if (change.abs_time() > click.end()) break;
        if (click.start() < change.abs_time() && change.abs_time() < click.end()) {
            if (fit == Fit::Whole) {
                throw EditorEditNotAllowed(
                    MeterChangeRefusal(NameRegion_(click), GetBarString(selectedSongNumber_, change.abs_time())));
            }
            click.end(change.abs_time());
            cutBack = true;
            break;
        }
    }

    const uint32_t start = click.start();
    const uint32_t end = click.end();
    const auto wholeClicks = [&](uint32_t ticks) { return (ticks / tickUnit) % clocks == 0; };
    // Every bar's share of the click holds whole clicks. The share after the
    // last bar line of the table has no closing bar line and is not checked.
    uint32_t pieceStart = start;
    for (const uint32_t bar : barTicks_) {
        if (bar <= start) continue;
        const uint32_t pieceEnd = std::min(bar, end);
        if (!wholeClicks(pieceEnd - pieceStart)) throw EditorEditNotAllowed(refusals::kClickPieces);
        if (bar >= end) break;
        pieceStart = bar;
    }
    if (!wholeClicks(end - start)) throw EditorEditNotAllowed(refusals::kClickLength);
    return cutBack;
}

void Editor::RemoveBadClickEdits_(ChangeLog& changeLog) {
    for (const auto& [number, song] : showData_.GetSongs()) {
        const std::shared_ptr<SongLog> songLog = changeLog.GetSongLog(number);
        DoSelectSongLogForEditing_(number, *songLog);
        const SongLog::ClickSequence clicks = songLog->GetClicks();
        for (const Click& click : clicks) {
            // An inverted click has no region to check; FixInvertedPairedEvents
            // repairs it, and it must still be there to be repaired.
            if (click.end() < click.start()) continue;
            Click candidate(click);
            bool cutBack = false;
            try {
                cutBack = ValidateClick_(candidate, *songLog);
            } catch (const EditorEditNotAllowed& refusal) {
                modifiedClickEdits_[number].push_back({candidate, refusal.what()});
                DeleteEvent_(click, *songLog);
                continue;
            }
            // Off the beat: reported, and kept where it is; a tick before the
            // first beat counts as off the beat rather than stopping the show
            // from opening.
            const bool offBeat = !OnBeat(timelineBeatTicks_, click.start()) || !OnBeat(timelineBeatTicks_, click.end());
            if (!cutBack && !offBeat) continue;
            modifiedClickEdits_[number].push_back(
                {candidate, offBeat ? refusals::kClickOffBeat : refusals::kClickCutAtMeter});
            if (!cutBack) continue;
            cmn::ZarnEvent& stored = FindEvent_(click, *songLog);
            stored.start(candidate.start());
            stored.end(candidate.end());
            FinishEdit_(SortEditedVector_(candidate, *songLog), *songLog);
        }
    }
}

void Editor::RefuseClickValueWithoutClocks_(const cmn::ZarnEvent& click, int value) const {
    if (value <= 0) throw EditorEditNotAllowed(refusals::kClickLength);
    const TL::Meter* meter = ClickMeter(GetActiveTimeline().GetMeters(), click.start());
    if (meter == nullptr) return;  // no meter: the beat grid adds no subdivisions
    if (ClocksPerClick(value, *meter) == 0) throw EditorEditNotAllowed(refusals::kClickLength);
}

}  // namespace CL
