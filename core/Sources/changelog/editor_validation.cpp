// The rule set every validated edit passes before the song log changes:
// beat alignment, zero-length widening, the region rules and the rules of
// single kinds. Cuts and clicks have their own files.
#include <cstdint>
#include <limits>

#include "core/Sources/changelog/edit_refusals.h"
#include "core/Sources/changelog/editable_sequence.h"
#include "core/Sources/changelog/editor.h"
#include "core/Sources/changelog/editor_exceptions.h"
#include "core/Sources/changelog/region_rules.h"
#include "core/Sources/timeline/timeline.h"

namespace CL {

// The candidate is adjusted in place, so after a successful call it holds the ticks to store.
// Alignment comes first because the later rules must judge the final ticks. `stored` is the
// event's own entry in the log, which must not count as a clash with itself.
void Editor::ValidateEdit_(cmn::ZarnEvent& candidate, SongLog& songLog, const cmn::ZarnEvent* stored,
                           bool adjustLeft, bool adjustRight, Fit fit) {
    if (readOnly_) throw EditorEditNotAllowed(refusals::kReadOnly);

    const uint8_t code = candidate.code();
    switch (code) {
        // The beat grid is itself built from the clicks, so a click is aligned to the timeline's
        // own beats instead.
        case Click::evt_code: AlignEventWithTimelineBarsBeats_(candidate); break;
        // Cues and caesuras sit where the operator put them, between beats too.
        case Sfx::evt_code:
        case SfxAmbient::evt_code:
        case Osc::evt_code:
        case Caesura::evt_code: break;
        default: AlignEventWithBeat_(candidate); break;
    }

    if (!candidate.IsPairedEvent()) {
        ValidateNonPairedEvent_(candidate, songLog, stored);
        if (code == Caesura::evt_code) ValidateCaesura_(candidate);
        return;
    }

    // Alignment can empty a short region: with beats every 480, 490 to 500 becomes 480 to 480, and
    // widening to the right makes it 480 to 960. This is why widening follows alignment.
    WidenZeroLength_(candidate, adjustLeft, adjustRight);
    if (candidate.end() < candidate.start()) throw EditorEditNotAllowed(refusals::kEndBeforeStart);

    // Judged whole, the candidate never changes from here on: the first rule
    // that would cut it back refuses it, naming the event it meets.
    RefuseWhole refuseWhole;
    if (fit == Fit::Whole) {
        refuseWhole = [this, &candidate](const cmn::ZarnEvent& other, Clash clash) {
            throw EditorEditNotAllowed(ClashRefusal(NameRegion_(candidate), NameRegion_(other), clash));
        };
    }
    // A cut leaves here because the rules below fit a region against the existing cuts.
    if (code == Cut::evt_code) {
        ValidateCut_(candidate, songLog, stored, refuseWhole);
        return;
    }
    ValidatePairedExceptCut_(candidate, songLog, stored, refuseWhole);
    switch (code) {
        case Vamp::evt_code:
        case Repeat::evt_code: ValidateVampOrRepeat_(candidate, songLog, refuseWhole); break;
        case Click::evt_code: ValidateClick_(candidate, songLog, fit); break;
        case TempoScale::evt_code: ValidateTempoScale_(candidate); break;
        default: break;
    }
}

// Each end is rounded by itself, so a region shorter than a beat can come out with no length.
void Editor::AlignEventWithBeat_(cmn::ZarnEvent& event) const {
    event.start(GetBeatAlignedTickIndex_(event.start()));
    if (event.IsPairedEvent()) event.end(GetBeatAlignedTickIndex_(event.end()));
}

void Editor::AlignEventWithTimelineBarsBeats_(cmn::ZarnEvent& event) const {
    event.start(GetTimelineBeatAlignedTickIndex_(event.start()));
    if (event.IsPairedEvent()) event.end(GetTimelineBeatAlignedTickIndex_(event.end()));
}

// Moves one end by one beat, and the left side wins when both flags are set. With neither flag an
// empty region is refused.
void Editor::WidenZeroLength_(cmn::ZarnEvent& candidate, bool adjustLeft, bool adjustRight) const {
    if (candidate.start() != candidate.end()) return;
    const uint32_t t = candidate.start();
    // At the first (last) beat there is no beat to widen to: the query
    // answers with the tick itself, and the region would stay empty.
    if (adjustLeft) {
        // From t - 1 the step lands on the beat before t: for t=960 with beats every 480, the
        // search from 959 finds 960 and steps back to 480. Tick 0 is kept out because t - 1 would
        // wrap around.
        const uint32_t before = t > 0 ? GetTickIndexOfBeatBeforeOrAfter(t - 1, -1, beatTicks_) : t;
        if (before >= t) throw EditorEditNotAllowed(refusals::kZeroLength);
        candidate.start(before);
    } else if (adjustRight) {
        // The same to the right: t=480 searches from 481 and finds 960. The largest tick is kept
        // out because t + 1 would wrap to 0.
        const uint32_t after =
            t < std::numeric_limits<uint32_t>::max() ? GetTickIndexOfBeatBeforeOrAfter(t + 1, 1, beatTicks_) : t;
        if (after <= t) throw EditorEditNotAllowed(refusals::kZeroLength);
        candidate.end(after);
    } else {
        throw EditorEditNotAllowed(refusals::kZeroLength);
    }
}

void Editor::ValidateNonPairedEvent_(cmn::ZarnEvent& candidate, const SongLog& songLog,
                                     const cmn::ZarnEvent* stored) {
    const uint32_t tick = candidate.abs_time();
    for (const Cut& cut : songLog.GetCuts()) {
        // A point on a cut's first tick is refused, one on its end tick is allowed.
        if (cut.start() <= tick && tick < cut.end()) throw EditorEditNotAllowed(refusals::kPointInCut);
    }
    // Only the first one on the tick counts: the one being moved may stay.
    const auto refuseSecondOnTick = [&](const auto& sequence, const char* refusal) {
        for (const cmn::ZarnEvent& event : sequence) {
            if (event.abs_time() != tick) continue;
            // Compared by address, so `stored` must point at the element in the sequence and not
            // at a copy. When it is null, any event of the kind on the tick refuses the candidate.
            if (&event != stored) throw EditorEditNotAllowed(refusal);
            return;
        }
    };
    if (candidate.code() == Marker::evt_code) refuseSecondOnTick(songLog.GetMarkers(), refusals::kMarkerExists);
    if (candidate.code() == Caesura::evt_code) refuseSecondOnTick(songLog.GetCaesuras(), refusals::kCaesuraExists);
}

void Editor::ValidatePairedExceptCut_(cmn::ZarnEvent& candidate, const SongLog& songLog,
                                      const cmn::ZarnEvent* stored, const RefuseWhole& refuseWhole) {
    const SongLog::CutSequence& cuts = songLog.GetCuts();
    // No stored event is passed, since the candidate is not a cut and cannot meet itself among
    // them.
    detail::FitWithoutPartialOverlap(cuts, candidate, nullptr, refuseWhole);
    for (const Cut& cut : cuts) {
        // Runs after the fit, which may have moved the candidate's ends. With a cut from 480 to
        // 1920, a region from 960 to 1440 is refused, and so is one with exactly the cut's ticks;
        // one from 0 to 2400 passes this test.
        if (cut.start() <= candidate.start() && candidate.end() <= cut.end()) {
            throw EditorEditNotAllowed(refusals::kInsideCut);
        }
    }
    VisitEditableSequence(songLog, candidate.code(), [&](const auto& sequence) {
        // Repeats are held to the partial-overlap rule among themselves, the other kinds to the
        // no-overlap rule. Here `stored` matters, because the event's own entry is in this
        // sequence.
        if (candidate.code() == Repeat::evt_code) {
            detail::FitWithoutPartialOverlap(sequence, candidate, stored, refuseWhole);
        } else {
            detail::FitWithoutOverlap(sequence, candidate, stored, refuseWhole);
        }
    });
}

// Vamps and repeats are checked against each other in both directions, so the rule holds whichever
// was placed first. The null stands for the stored event, which is in its own kind's sequence and
// not in this one.
void Editor::ValidateVampOrRepeat_(cmn::ZarnEvent& candidate, const SongLog& songLog,
                                   const RefuseWhole& refuseWhole) {
    if (candidate.code() == Vamp::evt_code) {
        detail::FitWithoutPartialOverlap(songLog.GetRepeats(), candidate, nullptr, refuseWhole);
    }
    if (candidate.code() == Repeat::evt_code) {
        detail::FitWithoutPartialOverlap(songLog.GetVamps(), candidate, nullptr, refuseWhole);
    }
}

// The texts come from the selected song, and an end that is off a bar entry carries GetBarString's
// star.
NamedRegion Editor::NameRegion_(const cmn::ZarnEvent& event) const {
    return {event.code(), GetBarString(selectedSongNumber_, event.start()),
            GetBarString(selectedSongNumber_, event.end())};
}

void Editor::ValidateCaesura_(cmn::ZarnEvent& candidate) {
    const uint32_t songStart = GetActiveTimeline().GetSongStartTickIndex(GetTicksPerQuarterNote());
    // The start tick itself is refused too: with a start at 480, 480 fails and 481 passes.
    if (candidate.abs_time() <= songStart) throw EditorEditNotAllowed(refusals::kCaesuraAtSongStart);
}

void Editor::ValidateTempoScale_(cmn::ZarnEvent& candidate) {
    // A temporary TempoScale is built from the candidate to use that kind's own range check; the
    // candidate is left unchanged.
    if (!TempoScale(candidate).ValueWithinRange()) throw EditorEditNotAllowed(refusals::kTempoScale);
}

}  // namespace CL
