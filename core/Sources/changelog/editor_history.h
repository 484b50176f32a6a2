#pragma once
// One song's undo and redo stacks, used only by CL::Editor. An operation
// begins an action, records its items and commits it once; committing clears
// the redo stack, so a redo is possible only right after undos. There is no
// limit on the number of actions. Not exported: it is defined here whole.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <utility>

#include "core/Sources/changelog/copy_zarn_event.h"
#include "core/Sources/changelog/editor_exceptions.h"
#include "core/Sources/changelog/history_item.h"
#include "core/Sources/changelog/zarn_event.h"

namespace CL {

class EditorHistory {
public:
    void BeginAction() { currentAction_.clear(); }
    // The places are the event's among those of its kind on its start tick
    // (HistoryItem), where the caller knows them.
    void RecordCreated(const cmn::ZarnEvent& event, std::optional<std::size_t> place = std::nullopt) {
        currentAction_.push_back({nullptr, CopyZarnEvent(event), std::nullopt, place});
    }
    void RecordDeleted(const cmn::ZarnEvent& event, std::optional<std::size_t> place = std::nullopt) {
        currentAction_.push_back({CopyZarnEvent(event), nullptr, place, std::nullopt});
    }
    void RecordModified(const cmn::ZarnEvent& before, const cmn::ZarnEvent& after,
                        std::optional<std::size_t> placeBefore = std::nullopt,
                        std::optional<std::size_t> placeAfter = std::nullopt) {
        currentAction_.push_back({CopyZarnEvent(before), CopyZarnEvent(after), placeBefore, placeAfter});
    }
    // A change of a show-wide sound effect: `before` null for a creation,
    // `after` null for a deletion; its place is its index in the change
    // log's list.
    void RecordShowWide(const cmn::ZarnEvent* before, const cmn::ZarnEvent* after, std::size_t place) {
        currentAction_.push_back({before ? CopyZarnEvent(*before) : nullptr, after ? CopyZarnEvent(*after) : nullptr,
                                  place, place, true});
    }
    void RecordStems(const StemAssignment& before, const StemAssignment& after) {
        HistoryItem item;
        item.stemsBefore = std::make_shared<const StemAssignment>(before);
        item.stemsAfter = std::make_shared<const StemAssignment>(after);
        currentAction_.push_back(std::move(item));
    }
    // Pushes the current action on the undo stack and empties the redo
    // stack; the current action keeps its items until the next BeginAction.
    void CommitAction() {
        undoActions_.push_back(currentAction_);
        undoIds_.push_back(NextActionId());
        redoActions_.clear();
        redoIds_.clear();
    }

    // The newest action of each stack; CL::EditorHistoryNoActionError
    // "There are no actions to undo." ("... redo.") when the stack is empty.
    const HistoryAction& PeekUndo() const { return Newest(undoActions_, kNoUndo); }
    const HistoryAction& PeekRedo() const { return Newest(redoActions_, kNoRedo); }
    // The newest action, moved to the other stack.
    HistoryAction PopUndo() {
        HistoryAction action = MoveNewest(undoActions_, redoActions_, kNoUndo);
        MoveNewestId(undoIds_, redoIds_);
        return action;
    }
    HistoryAction PopRedo() {
        HistoryAction action = MoveNewest(redoActions_, undoActions_, kNoRedo);
        MoveNewestId(redoIds_, undoIds_);
        return action;
    }
    // Where the song's log stands in its history: the id of the newest action
    // undo would take back, 0 before any. An id is never given twice in the
    // process, so equal positions mean equal logs.
    std::uint64_t Position() const { return undoIds_.empty() ? 0 : undoIds_.back(); }

    bool CanUndo() const { return !undoActions_.empty(); }
    bool CanRedo() const { return !redoActions_.empty(); }
    // Oldest first.
    const std::deque<HistoryAction>& UndoActions() const { return undoActions_; }

private:
    static constexpr const char* kNoUndo = "There are no actions to undo.";
    static constexpr const char* kNoRedo = "There are no actions to redo.";

    static const HistoryAction& Newest(const std::deque<HistoryAction>& stack, const char* empty) {
        if (stack.empty()) throw EditorHistoryNoActionError(empty);
        return stack.back();
    }
    static HistoryAction MoveNewest(std::deque<HistoryAction>& from, std::deque<HistoryAction>& to,
                                    const char* empty) {
        if (from.empty()) throw EditorHistoryNoActionError(empty);
        to.push_back(std::move(from.back()));
        from.pop_back();
        return to.back();
    }

    static std::uint64_t NextActionId() {
        static std::atomic<std::uint64_t> next{0};
        return ++next;
    }
    static void MoveNewestId(std::deque<std::uint64_t>& from, std::deque<std::uint64_t>& to) {
        to.push_back(from.back());
        from.pop_back();
    }

    HistoryAction currentAction_;
    std::deque<HistoryAction> undoActions_;
    std::deque<HistoryAction> redoActions_;
    // The actions' ids, in step with the two stacks.
    std::deque<std::uint64_t> undoIds_;
    std::deque<std::uint64_t> redoIds_;
};

}  // namespace CL
