// The rules of cuts and the hole a cut punches in the events it covers.
#include <cstddef>
#include <cstdint>
#include <map>

#include "core/Sources/changelog/edit_refusals.h"
#include "core/Sources/changelog/editable_sequence.h"
#include "core/Sources/changelog/editor.h"
#include "core/Sources/changelog/editor_exceptions.h"
#include "core/Sources/changelog/region_rules.h"

namespace CL {
namespace {

// One pass over a sequence: `punch` may change an event in place (recording
// it) and returns true to remove it, which is recorded here. The events that
// stay keep their order; the whole sequence is scanned, since nested repeats
// end out of start order. `punch` also gets the event's place on its tick
// before the pass, which undo, replaying the items in order, puts it back at.
template <class Sequence, class Punch>
void PunchSequence(Sequence& sequence, EditorHistory& history, Punch&& punch) {
    std::map<uint32_t, size_t> onTick;
    size_t kept = 0;
    for (size_t i = 0; i < sequence.size(); ++i) {
        const size_t place = onTick[sequence[i].start()]++;
        if (punch(sequence[i], place)) {
            history.RecordDeleted(sequence[i], place);
            continue;
        }
        if (kept != i) sequence[kept] = sequence[i];
        ++kept;
    }
    sequence.erase(sequence.begin() + static_cast<std::ptrdiff_t>(kept), sequence.end());
}

// Ranged events: an event reaching into the cut from one side loses that
// part, one inside it goes, one spanning it stays as it is.
template <class Sequence>
void PunchRanged(Sequence& sequence, uint32_t cs, uint32_t ce, EditorHistory& history) {
    using Kind = SequenceKind<Sequence>;
    PunchSequence(sequence, history, [&](Kind& event, size_t place) {
        // Outside the cut, or inverted (from an old file; FixInvertedPairedEvents
        // repairs those).
        if (event.end() <= cs || event.start() >= ce || event.end() < event.start()) return false;
        const bool startsBefore = event.start() < cs;
        const bool endsAfter = event.end() > ce;
        if (startsBefore && endsAfter) return false;
        if (!startsBefore && !endsAfter) return true;
        const Kind before(event);
        if (startsBefore) {
            event.end(cs);
            history.RecordModified(before, event, place, place);
        } else {
            // Its place among the events starting at the cut's end is not
            // known until the pass ends: redo puts it first there.
            event.start(ce);
            history.RecordModified(before, event, place);
        }
        return false;
    });
}

template <class Sequence>
void PunchPoints(Sequence& sequence, uint32_t cs, uint32_t ce, EditorHistory& history) {
    using Kind = SequenceKind<Sequence>;
    PunchSequence(sequence, history,
                  [&](const Kind& event, size_t) { return cs <= event.abs_time() && event.abs_time() < ce; });
}

}  // namespace

void Editor::ValidateCut_(cmn::ZarnEvent& candidate, SongLog& songLog, const cmn::ZarnEvent* stored,
                          const RefuseWhole& refuseWhole) {
    const SongLog::CutSequence& cuts = songLog.GetCuts();
    detail::FitWithoutOverlap(cuts, candidate, stored, refuseWhole);
    // Two cuts that touch would play as one: the operator joins them instead.
    // The cut being edited (the one ending where the stored cut ends) may.
    for (const Cut& cut : cuts) {
        if (stored != nullptr && cut.end() == stored->end()) continue;
        if (cut.end() == candidate.start()) throw EditorEditNotAllowed(refusals::kStartsWhereCutEnds);
        if (cut.start() == candidate.end()) throw EditorEditNotAllowed(refusals::kEndsWhereCutStarts);
    }
    // Last, so that a refusal above leaves the song log as it was.
    PunchHoleForCut_(Cut(candidate), songLog);
}

void Editor::PunchHoleForCut_(const Cut& cut, SongLog& songLog) {
    EditorHistory& history = GetActiveHistory();
    const uint32_t cs = cut.start();
    const uint32_t ce = cut.end();
    PunchRanged(songLog.GetVamps(), cs, ce, history);
    PunchRanged(songLog.GetRepeats(), cs, ce, history);
    PunchRanged(songLog.GetTranspositions(), cs, ce, history);
    PunchRanged(songLog.GetTempoScales(), cs, ce, history);
    PunchRanged(songLog.GetFermatas(), cs, ce, history);
    PunchPoints(songLog.GetMarkers(), cs, ce, history);
    PunchPoints(songLog.GetCaesuras(), cs, ce, history);
}

}  // namespace CL
