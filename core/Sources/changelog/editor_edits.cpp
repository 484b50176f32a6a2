// The editing operations of the selected song and the helpers that find,
// insert, remove and re-sort stored events.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <memory>
#include <stdexcept>

#include "core/Sources/changelog/active_change_log.h"
#include "core/Sources/changelog/copy_zarn_event.h"
#include "core/Sources/changelog/editable_sequence.h"
#include "core/Sources/changelog/editor.h"
#include "core/Sources/changelog/editor_checks.h"
#include "core/Sources/changelog/editor_exceptions.h"

namespace CL {

// Compares with the stored kind's own equality, so the caller's event must still carry the stored
// values: look it up before changing anything. Of several equal events the first is returned. The
// reference points into the song's sequence, so inserting, erasing or sorting there can leave it
// on another event or on none.
cmn::ZarnEvent& Editor::FindEvent_(const cmn::ZarnEvent& event, SongLog& songLog) {
    return VisitEditableSequence(songLog, event.code(), [&](auto& sequence) -> cmn::ZarnEvent& {
        for (auto& stored : sequence) {
            if (stored.operator==(event)) return stored;
        }
        throw EditorEventNotFound();
    });
}

// Places the copy before the first stored event that starts at or after it, which makes it the
// first on its tick. With starts 10, 20, 20, 30 and a new event at 20, index is 1 and the result
// is 10, new 20, 20, 20, 30.
cmn::ZarnEvent& Editor::AddEvent_(const cmn::ZarnEvent& event, SongLog& songLog) {
    return VisitEditableSequence(songLog, event.code(), [&](auto& sequence) -> cmn::ZarnEvent& {
        using Kind = SequenceKind<decltype(sequence)>;
        const uint32_t start = event.start();
        const auto place = std::find_if(sequence.begin(), sequence.end(),
                                        [start](const Kind& stored) { return stored.start() >= start; });
        // Kept as an index because push_back may invalidate the iterator. The rotate then carries
        // the appended event from the end to this index and leaves the order of the others
        // unchanged.
        const auto index = place - sequence.begin();
        sequence.push_back(Kind(event));
        std::rotate(sequence.begin() + index, sequence.end() - 1, sequence.end());
        return sequence[static_cast<size_t>(index)];
    });
}

// Counts the events that share the start tick and come earlier in the sequence; history items
// store this number. The match is by address, so the argument must be a reference into this
// sequence: a copy, however equal, ends in the throw.
std::size_t Editor::PlaceAtTick_(const cmn::ZarnEvent& stored, SongLog& songLog) {
    return VisitEditableSequence(songLog, stored.code(), [&](auto& sequence) -> std::size_t {
        const uint32_t start = stored.start();
        std::size_t place = 0;
        for (const auto& element : sequence) {
            if (&element == &stored) return place;
            if (element.start() == start) ++place;
        }
        throw EditorEventNotFound();
    });
}

// Counterpart of PlaceAtTick_: puts an event back behind as many events of its tick as stood
// before it. Without a place it falls back to AddEvent_, which puts it first. With starts 10, 20,
// 20, 30, an event at 20 with place 1 lands between the two 20s. A place larger than the number of
// events on the tick puts it after the last of them.
cmn::ZarnEvent& Editor::InsertAtPlace_(const cmn::ZarnEvent& event, SongLog& songLog,
                                       std::optional<std::size_t> place) {
    if (!place) return AddEvent_(event, songLog);
    return VisitEditableSequence(songLog, event.code(), [&](auto& sequence) -> cmn::ZarnEvent& {
        using Kind = SequenceKind<decltype(sequence)>;
        const uint32_t start = event.start();
        auto at = std::find_if(sequence.begin(), sequence.end(),
                               [start](const Kind& stored) { return stored.start() >= start; });
        std::size_t before = 0;
        for (auto it = at; it != sequence.end() && before < *place; ++it) {
            // Events on other ticks are stepped over rather than ending the walk, so the count
            // covers the same events as PlaceAtTick_, which also scans without assuming that a
            // tick's events are adjacent.
            if (it->start() != start) continue;
            ++before;
            at = it + 1;
        }
        const auto index = at - sequence.begin();
        sequence.push_back(Kind(event));
        std::rotate(sequence.begin() + index, sequence.end() - 1, sequence.end());
        return sequence[static_cast<size_t>(index)];
    });
}

// Removes the first equal event only, so duplicates go one call at a time. A reference to the
// stored event is no longer usable afterwards, which is why callers that still need its values
// pass a copy.
void Editor::DeleteEvent_(const cmn::ZarnEvent& event, SongLog& songLog) {
    VisitEditableSequence(songLog, event.code(), [&](auto& sequence) {
        const auto found = std::find_if(sequence.begin(), sequence.end(),
                                        [&](const auto& stored) { return stored.operator==(event); });
        if (found == sequence.end()) throw EditorEventNotFound();
        sequence.erase(found);
    });
}

// Sorts the whole sequence, then looks the event up again, since sorting moves elements between
// slots. Pass an equal copy, not the stored element: a reference into the sequence would name
// whatever landed in that slot. The sort is stable, so events that compare as equivalent keep
// their order.
cmn::ZarnEvent& Editor::SortEditedVector_(const cmn::ZarnEvent& event, SongLog& songLog) {
    VisitEditableSequence(songLog, event.code(), [](auto& sequence) {
        using Kind = SequenceKind<decltype(sequence)>;
        std::stable_sort(sequence.begin(), sequence.end(), [](const Kind& a, const Kind& b) {
            return a.operator<(static_cast<const cmn::ZarnEvent&>(b));
        });
    });
    return FindEvent_(event, songLog);
}

// Reads only the code of the event, so a copy of a deleted event serves as well. Call it after the
// sequence has its final content, because the beat ticks are rebuilt from the song log.
void Editor::FinishEdit_(const cmn::ZarnEvent& event, const SongLog& songLog) {
    if (event.code() == Click::evt_code) CreateBeatTickIndices_(songLog);
}

const cmn::ZarnEvent& Editor::AddEvent(const cmn::ZarnEvent& event, Fit fit) {
    const std::shared_ptr<cmn::ZarnEvent> candidate = CopyZarnEvent(event);
    if (candidate->code() == Sfx::evt_code || candidate->code() == SfxAmbient::evt_code) {
        detail::RefuseNonFiniteProperties(candidate->sfx_properties());
    }
    ActiveChangeLogExclusive lock;
    const std::shared_ptr<SongLog> songLog = lock.Get().GetSongLog(selectedSongNumber_);
    EditorHistory& history = GetActiveHistory();
    // Opened before validation, because validating a cut can itself record changes to the events
    // it covers; those then belong to the same action as the new cut.
    history.BeginAction();
    ValidateEdit_(*candidate, *songLog, nullptr, false, false, fit);
    cmn::ZarnEvent& stored = AddEvent_(*candidate, *songLog);
    // Validation may have changed the candidate, such as a click cut back at a meter change, so
    // the item records the validated values and not the caller's.
    history.RecordCreated(*candidate, PlaceAtTick_(stored, *songLog));
    history.CommitAction();
    FinishEdit_(stored, *songLog);
    return stored;
}

void Editor::DeleteEvent(const cmn::ZarnEvent& event) {
    // A copy first: the caller may hand over the stored event itself, which
    // the removal destroys.
    const std::shared_ptr<cmn::ZarnEvent> deleted = CopyZarnEvent(event);
    ActiveChangeLogExclusive lock;
    const std::shared_ptr<SongLog> songLog = lock.Get().GetSongLog(selectedSongNumber_);
    EditorHistory& history = GetActiveHistory();
    // The place can only be counted while the event is still in the sequence. A missing event
    // throws here, before anything is removed or recorded.
    const std::size_t place = PlaceAtTick_(FindEvent_(*deleted, *songLog), *songLog);
    DeleteEvent_(*deleted, *songLog);
    history.BeginAction();
    history.RecordDeleted(*deleted, place);
    history.CommitAction();
    FinishEdit_(*deleted, *songLog);
}

// Keeps the length of a paired event by shifting its end with its start: 100 to 300 moved to 150
// ends at 300 + 150 - 100 = 350. Other events pass an end of 0.
const cmn::ZarnEvent& Editor::MoveEvent(const cmn::ZarnEvent& event, uint32_t start) {
    uint32_t end = 0;
    if (event.IsPairedEvent()) {
        // Signed 64-bit arithmetic, so that an end past the 32-bit range, or below zero for an
        // inverted event, is refused instead of wrapping around.
        const int64_t moved = int64_t{event.end()} + int64_t{start} - int64_t{event.start()};
        if (moved < 0 || moved > int64_t{UINT32_MAX}) {
            throw std::out_of_range("The moved event would end outside the song.");
        }
        end = static_cast<uint32_t>(moved);
    }
    return ChangeStartEnd_(event, start, end, false, false, Fit::Trim);
}

const cmn::ZarnEvent& Editor::TrimEvent(const cmn::ZarnEvent& event, uint32_t start, uint32_t end) {
    return ChangeStartEnd_(event, start, end, false, false, Fit::Trim);
}

const cmn::ZarnEvent& Editor::EditEventStartEndValues(const cmn::ZarnEvent& event, const uint32_t& start,
                                                      const uint32_t& end, bool adjustLeft, bool adjustRight,
                                                      Fit fit) {
    return ChangeStartEnd_(event, start, end, adjustLeft, adjustRight, fit);
}

// Shared path of moving, trimming and editing both ends. The candidate carries the wanted range
// through validation, which may adjust it, while the copy of the old event finds the stored one
// and becomes the old side of the history item.
const cmn::ZarnEvent& Editor::ChangeStartEnd_(const cmn::ZarnEvent& event, uint32_t start, uint32_t end,
                                              bool adjustLeft, bool adjustRight, Fit fit) {
    const std::shared_ptr<cmn::ZarnEvent> candidate = CopyZarnEvent(event);
    const std::shared_ptr<cmn::ZarnEvent> previous = CopyZarnEvent(event);
    candidate->start(start);
    candidate->end(end);
    ActiveChangeLogExclusive lock;
    const std::shared_ptr<SongLog> songLog = lock.Get().GetSongLog(selectedSongNumber_);
    EditorHistory& history = GetActiveHistory();
    history.BeginAction();
    cmn::ZarnEvent& stored = FindEvent_(*previous, *songLog);
    const std::size_t placeBefore = PlaceAtTick_(stored, *songLog);
    ValidateEdit_(*candidate, *songLog, &stored, adjustLeft, adjustRight, fit);
    // Taken from the candidate and not from the parameters, since validation may have shortened
    // the range.
    stored.start(candidate->start());
    stored.end(candidate->end());
    // The stored event now equals the candidate; sorting moves it.
    cmn::ZarnEvent& sorted = SortEditedVector_(*candidate, *songLog);
    history.RecordModified(*previous, sorted, placeBefore, PlaceAtTick_(sorted, *songLog));
    history.CommitAction();
    FinishEdit_(sorted, *songLog);
    return sorted;
}

// Shared path of the edits that leave start and end alone; it does not run ValidateEdit_. The
// setter runs before the action is opened, so a setter that throws records nothing. It must throw
// before it changes the event, as nothing here restores the old value.
const cmn::ZarnEvent& Editor::EditValue_(const cmn::ZarnEvent& event,
                                         const std::function<void(cmn::ZarnEvent&)>& set, bool resort) {
    // Copied before anything changes: the caller may hand over the stored
    // event itself, and the item must keep its old value.
    const std::shared_ptr<cmn::ZarnEvent> previous = CopyZarnEvent(event);
    ActiveChangeLogExclusive lock;
    const std::shared_ptr<SongLog> songLog = lock.Get().GetSongLog(selectedSongNumber_);
    EditorHistory& history = GetActiveHistory();
    cmn::ZarnEvent& stored = FindEvent_(*previous, *songLog);
    const std::size_t placeBefore = PlaceAtTick_(stored, *songLog);
    set(stored);
    history.BeginAction();
    if (!resort) {
        history.RecordModified(*previous, stored, placeBefore, placeBefore);
        history.CommitAction();
        FinishEdit_(stored, *songLog);
        return stored;
    }
    // The sort needs a separate copy to search for, because it may move another event into the
    // slot that stored refers to.
    const std::shared_ptr<cmn::ZarnEvent> edited = CopyZarnEvent(stored);
    cmn::ZarnEvent& sorted = SortEditedVector_(*edited, *songLog);
    history.RecordModified(*previous, sorted, placeBefore, PlaceAtTick_(sorted, *songLog));
    history.CommitAction();
    FinishEdit_(sorted, *songLog);
    return sorted;
}

const cmn::ZarnEvent& Editor::EditEventIntValue(const cmn::ZarnEvent& event, int value) {
    // A tempo scale keeps its factor in the same bits.
    if (event.code() == TempoScale::evt_code) detail::RefuseNonFiniteValue(std::bit_cast<float>(value));
    return EditValue_(
        event,
        [this, value](cmn::ZarnEvent& stored) {
            // Checked inside the setter because the meter depends on the stored start. With 32
            // notated 32nds to a quarter, a value of 1 gives 1 * 24 / 32 = 0 clocks and is refused
            // before the value is written.
            if (stored.code() == Click::evt_code) RefuseClickValueWithoutClocks_(stored, value);
            stored.int_value(value);
        },
        false);
}

const cmn::ZarnEvent& Editor::EditEventFloatValue(const cmn::ZarnEvent& event, double value) {
    // Also refuses finite doubles beyond the float range, such as 1e39.
    detail::RefuseNonFiniteValue(value);
    return EditValue_(event, [value](cmn::ZarnEvent& stored) { stored.float_value(value); }, false);
}

const cmn::ZarnEvent& Editor::EditEventStringValue(const cmn::ZarnEvent& event, const std::string& value) {
    return EditValue_(event, [&value](cmn::ZarnEvent& stored) { stored.value(value); }, false);
}

const cmn::ZarnEvent& Editor::EditEventOscPropertyValues(const cmn::ZarnEvent& event,
                                                         const OscProperties& properties) {
    return EditValue_(event, [&properties](cmn::ZarnEvent& stored) { stored.osc_properties(properties); }, true);
}

const cmn::ZarnEvent& Editor::EditEventSFXPropertyValues(const cmn::ZarnEvent& event,
                                                         const SfxProperties& properties) {
    detail::RefuseNonFiniteProperties(properties);
    return EditValue_(event, [&properties](cmn::ZarnEvent& stored) { stored.sfx_properties(properties); }, true);
}

// Replaces every field at once, whereas the other edits change a range or one value. Both events
// must be of one kind, because the code selects the sequence that is searched and written.
const cmn::ZarnEvent& Editor::ChangeEvent(const cmn::ZarnEvent& event, const cmn::ZarnEvent& changed, Fit fit) {
    if (changed.code() != event.code()) {
        throw std::invalid_argument("An event can only be changed into an event of its own kind.");
    }
    const std::shared_ptr<cmn::ZarnEvent> candidate = CopyZarnEvent(changed);
    const std::shared_ptr<cmn::ZarnEvent> previous = CopyZarnEvent(event);
    if (candidate->code() == TempoScale::evt_code) detail::RefuseNonFiniteValue(candidate->float_value());
    if (candidate->code() == Sfx::evt_code || candidate->code() == SfxAmbient::evt_code) {
        detail::RefuseNonFiniteProperties(candidate->sfx_properties());
    }
    ActiveChangeLogExclusive lock;
    const std::shared_ptr<SongLog> songLog = lock.Get().GetSongLog(selectedSongNumber_);
    EditorHistory& history = GetActiveHistory();
    history.BeginAction();
    cmn::ZarnEvent& stored = FindEvent_(*previous, *songLog);
    const std::size_t placeBefore = PlaceAtTick_(stored, *songLog);
    ValidateEdit_(*candidate, *songLog, &stored, false, false, fit);
    // Assigns through the concrete kind, since assigning through the base reference would copy
    // only the base part. Comparing addresses picks exactly the stored event, even when an equal
    // duplicate exists.
    VisitEditableSequence(*songLog, candidate->code(), [&](auto& sequence) {
        using Kind = SequenceKind<decltype(sequence)>;
        for (Kind& element : sequence) {
            if (&element == &stored) element = Kind(*candidate);
        }
    });
    cmn::ZarnEvent& sorted = SortEditedVector_(*candidate, *songLog);
    history.RecordModified(*previous, *candidate, placeBefore, PlaceAtTick_(sorted, *songLog));
    history.CommitAction();
    FinishEdit_(sorted, *songLog);
    return sorted;
}

// Takes no lock of its own and skips ValidateEdit_, so the caller answers for both the access and
// the range. Each call forms its own history action.
void Editor::TrimEventWithoutValidation_(SongLog& songLog, const cmn::ZarnEvent& event, uint32_t start,
                                         uint32_t end) {
    const std::shared_ptr<cmn::ZarnEvent> previous = CopyZarnEvent(event);
    EditorHistory& history = GetActiveHistory();
    history.BeginAction();
    cmn::ZarnEvent& stored = FindEvent_(*previous, songLog);
    const std::size_t placeBefore = PlaceAtTick_(stored, songLog);
    stored.start(start);
    stored.end(end);
    const std::shared_ptr<cmn::ZarnEvent> edited = CopyZarnEvent(stored);
    cmn::ZarnEvent& sorted = SortEditedVector_(*edited, songLog);
    history.RecordModified(*previous, sorted, placeBefore, PlaceAtTick_(sorted, songLog));
    history.CommitAction();
    FinishEdit_(sorted, songLog);
}

}  // namespace CL
