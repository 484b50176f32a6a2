#pragma once
// One change in an editor action: copies of an event before and after it.
// Both set: a modification; only `edited`: a creation; only `original`: a
// deletion. The copies are taken when the change is recorded, so later edits
// of the song log never reach them.
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "core/Sources/changelog/stems.h"
#include "core/Sources/changelog/zarn_event.h"
#include "zarn_core_export.h"

namespace CL {

struct HistoryItem {
    std::shared_ptr<cmn::ZarnEvent> original;
    std::shared_ptr<cmn::ZarnEvent> edited;
    // Where the event stood among the events of its kind on its start tick
    // (0 for the first), before and after the change. At one tick the order
    // is what the operator sees and the order in which cues go out, so undo
    // and redo put an event back at its place; without one it goes first.
    std::optional<std::size_t> originalPlace;
    std::optional<std::size_t> editedPlace;
    // A show-wide sound effect (an instance the song cues are made from),
    // kept in the change log's own list rather than in a song log.
    bool showWide = false;
    // A change of the stems (no event): the whole assignment before and
    // after, both set.
    std::shared_ptr<const StemAssignment> stemsBefore = nullptr;
    std::shared_ptr<const StemAssignment> stemsAfter = nullptr;
};

// The items of one undoable action, in the order they were recorded.
using HistoryAction = std::vector<HistoryItem>;

// The event codes the items touch, as ints: the code of `original`, then of
// `edited`, item by item; a code equal to the one just before it is dropped,
// then the rest is sorted ascending. A kind may still occur more than once
// (vamp, cut, vamp gives '@', '@', 'B'); callers only test for membership.
ZARN_CORE_API std::vector<int> GetAffectedCodes(const HistoryAction& items);

}  // namespace CL
