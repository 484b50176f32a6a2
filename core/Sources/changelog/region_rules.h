#pragma once
// The rules that fit a candidate region among the events of one sequence.
// Each may move the candidate's start or end, or refuse the edit; only the
// candidate changes, never the sequence. Given a `refuseWhole`, a rule calls
// it (and it throws) where it would move the candidate: an edit judged whole
// is made as asked or refused, never cut back.
#include "core/Sources/changelog/edit_fit.h"
#include "core/Sources/changelog/edit_refusals.h"
#include "core/Sources/changelog/editor_exceptions.h"
#include "core/Sources/changelog/zarn_event.h"

namespace CL::detail {

// Calls `step` for every element but `skip` that overlaps the candidate's
// region, in sequence order. The region is re-read for every element, since a
// step may change it. The whole sequence is scanned: repeats nest, so their
// ends are not in start order and a search on the ends would miss some.
template <class Sequence, class Step>
void WalkRegion(const Sequence& sequence, const cmn::ZarnEvent& candidate, const cmn::ZarnEvent* skip, Step&& step) {
    for (const cmn::ZarnEvent& x : sequence) {
        if (&x == skip) continue;
        if (x.end() <= candidate.start() || x.start() >= candidate.end()) continue;
        step(x);
    }
}

// No two events of the sequence may overlap: the candidate is cut back to
// the gap it starts in, and refused when an element covers its rest.
template <class Sequence>
void FitWithoutOverlap(const Sequence& sequence, cmn::ZarnEvent& candidate, const cmn::ZarnEvent* skip,
                       const CL::RefuseWhole& refuseWhole = {}) {
    WalkRegion(sequence, candidate, skip, [&candidate, &refuseWhole](const cmn::ZarnEvent& x) {
        if (refuseWhole) refuseWhole(x, Clash::Overlaps);
        if (x.start() > candidate.start()) {
            candidate.end(x.start());
        } else if (x.end() >= candidate.end()) {
            throw EditorEditNotAllowed(refusals::kEclipsed);
        } else {
            candidate.start(x.end());
        }
    });
}

// Events may nest but not straddle each other: a straddling candidate loses
// the part it shares, and one on exactly the same region is refused.
template <class Sequence>
void FitWithoutPartialOverlap(const Sequence& sequence, cmn::ZarnEvent& candidate, const cmn::ZarnEvent* skip,
                              const CL::RefuseWhole& refuseWhole = {}) {
    WalkRegion(sequence, candidate, skip, [&candidate, &refuseWhole](const cmn::ZarnEvent& x) {
        const uint32_t start = candidate.start();
        const uint32_t end = candidate.end();
        if (x.start() < start && start < x.end() && x.end() < end) {
            if (refuseWhole) refuseWhole(x, Clash::Straddles);
            candidate.start(x.end());
        } else if (start < x.start() && x.start() < end && end < x.end()) {
            if (refuseWhole) refuseWhole(x, Clash::Straddles);
            candidate.end(x.start());
        } else if (x.start() == start && x.end() == end) {
            throw EditorEditNotAllowed(refusals::kSameRegion);
        }
    });
}

}  // namespace CL::detail
