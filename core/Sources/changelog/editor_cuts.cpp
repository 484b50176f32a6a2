// The rules of cuts and the hole a cut punches in the events it covers.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/Sources/changelog/edit_refusals.h"
#include "core/Sources/changelog/editable_sequence.h"
#include "core/Sources/changelog/editor.h"
#include "core/Sources/changelog/editor_exceptions.h"
#include "core/Sources/changelog/region_rules.h"

namespace CL {
namespace {

// Ranged events: an event reaching into the cut from one side loses that
// part, one inside it goes, one spanning it stays as it is.
template <class Sequence>
void PunchRanged(Sequence& sequence, uint32_t cs, uint32_t ce, EditorHistory& history) {
    using Kind = SequenceKind<Sequence>;
    // A snapshot first: the sequence changes while the hole is punched. The
    // whole sequence is scanned, since nested repeats end out of start order.
    std::vector<Kind> touched;
    // Inverted events (from an old file) are left for FixInvertedPairedEvents.
    for (const Kind& event : sequence) {
        if (event.start() <= event.end() && event.end() > cs && event.start() < ce) touched.push_back(event);
    }
    for (const Kind& event : touched) {
        const auto stored = std::find_if(sequence.begin(), sequence.end(),
                                         [&event](const Kind& s) { return s.operator==(event); });
        if (stored == sequence.end()) continue;
        const bool startsBefore = event.start() < cs;
        const bool endsAfter = event.end() > ce;
        if (startsBefore && endsAfter) continue;
        if (startsBefore) {
            stored->end(cs);
            history.RecordModified(event, *stored);
        } else if (endsAfter) {
            stored->start(ce);
            history.RecordModified(event, *stored);
        } else {
            sequence.erase(stored);
            history.RecordDeleted(event);
        }
    }
}

template <class Sequence>
void PunchPoints(Sequence& sequence, uint32_t cs, uint32_t ce, EditorHistory& history) {
    using Kind = SequenceKind<Sequence>;
    std::vector<Kind> inside;
    for (const Kind& event : sequence) {
        if (cs <= event.abs_time() && event.abs_time() < ce) inside.push_back(event);
    }
    for (const Kind& event : inside) {
        const auto stored = std::find_if(sequence.begin(), sequence.end(),
                                         [&event](const Kind& s) { return s.operator==(event); });
        if (stored == sequence.end()) continue;
        sequence.erase(stored);
        history.RecordDeleted(event);
    }
}

}  // namespace

void Editor::ValidateCut_(cmn::ZarnEvent& candidate, SongLog& songLog, const cmn::ZarnEvent* stored) {
    const SongLog::CutSequence& cuts = songLog.GetCuts();
    detail::FitWithoutOverlap(cuts, candidate, stored);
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
