// Undo and redo of the selected song, and the text of every song's history.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "core/Sources/changelog/active_change_log.h"
#include "core/Sources/changelog/codes.h"
#include "core/Sources/changelog/editable_sequence.h"
#include "core/Sources/changelog/change_log.h"
#include "core/Sources/changelog/sfx.h"
#include "core/Sources/changelog/editor.h"
#include "kit/format.h"

namespace CL {

// Replays one show-wide item: `removed` goes out, `inserted` goes in, and either may be null. The
// effect is found by comparing values, because the history holds copies and not the stored
// objects.
void Editor::ReplayShowWide_(ChangeLog& changeLog, const cmn::ZarnEvent* removed, const cmn::ZarnEvent* inserted,
                             std::optional<std::size_t> place) {
    auto& effects = changeLog.GetSoundEffectsToEdit();
    if (removed) {
        const Sfx wanted(*removed);
        const auto found = std::find_if(effects.begin(), effects.end(),
                                        [&](const std::unique_ptr<Sfx>& stored) { return *stored == wanted; });
        if (found == effects.end()) throw EditorEventNotFound();
        effects.erase(found);
    }
    if (inserted) {
        // The place counts the list after the removal. Changing B in A, B, C at place 1 leaves A,
        // C and puts the new B back between them. A missing place, or one past the end, appends.
        const std::size_t at = std::min(place.value_or(effects.size()), effects.size());
        effects.insert(effects.begin() + static_cast<std::ptrdiff_t>(at), std::make_unique<Sfx>(*inserted));
    }
}

// Replays an action in either direction: undo takes out each item's edited form and puts the
// original back, redo does the reverse.
void Editor::ReplayUndo_(ChangeLog& changeLog, SongLog& songLog, const HistoryAction& items, bool redo) {
    // A replay that meets an event it cannot find must change nothing: the
    // sequences it touches are kept aside and put back on failure.
    std::set<uint8_t> kinds;
    for (const HistoryItem& item : items) {
        // Show-wide effects live in the change log, not in the song's sequences, and are kept
        // aside separately below.
        if (item.showWide) continue;
        if (item.original) kinds.insert(item.original->code());
        if (item.edited) kinds.insert(item.edited->code());
    }
    std::vector<std::function<void()>> restore;
    restore.push_back([&changeLog, kept = changeLog.GetStems()]() { changeLog.SetStems(kept); });
    if (std::any_of(items.begin(), items.end(), [](const HistoryItem& item) { return item.showWide; })) {
        ChangeLog::SoundEffectVector copy;
        for (const auto& effect : changeLog.GetSoundEffects()) copy.push_back(std::make_unique<Sfx>(*effect));
        // std::function needs a copyable callable, and a vector of unique_ptr cannot be copied.
        // The deep copy is therefore held through a shared_ptr.
        auto kept = std::make_shared<ChangeLog::SoundEffectVector>(std::move(copy));
        restore.push_back([&changeLog, kept]() { changeLog.GetSoundEffectsToEdit() = std::move(*kept); });
    }
    for (const uint8_t kind : kinds) {
        VisitEditableSequence(songLog, kind, [&restore](auto& sequence) {
            // The sequence is captured by reference and its contents by copy, so the closure can
            // write the old contents back in place.
            restore.push_back([&sequence, copy = sequence]() { sequence = copy; });
        });
    }
    try {
        for (const HistoryItem& item : items) {
            const std::shared_ptr<cmn::ZarnEvent>& removed = redo ? item.original : item.edited;
            const std::shared_ptr<cmn::ZarnEvent>& inserted = redo ? item.edited : item.original;
            if (item.stemsBefore && item.stemsAfter) {
                changeLog.SetStems(redo ? *item.stemsAfter : *item.stemsBefore);
                continue;
            }
            if (item.showWide) {
                ReplayShowWide_(changeLog, removed.get(), inserted.get(), redo ? item.editedPlace : item.originalPlace);
                continue;
            }
            // A modification has both forms. The old one leaves before the new one enters, so the
            // two are not stored side by side.
            if (removed) DeleteEvent_(*removed, songLog);
            if (inserted) InsertAtPlace_(*inserted, songLog, redo ? item.editedPlace : item.originalPlace);
        }
    } catch (...) {
        // The bare rethrow below keeps the exception's own type, so a caller can still tell
        // EditorEventNotFound from a refusal.
        for (const std::function<void()>& put_back : restore) put_back();
        throw;
    }
}

// The action is only peeked at before the replay and popped after it, so a failed replay leaves it
// on the undo stack. With nothing to undo, PeekUndo throws before the log is touched.
HistoryAction Editor::Undo() {
    ActiveChangeLogExclusive lock;
    const std::shared_ptr<SongLog> songLog = lock.Get().GetSongLog(selectedSongNumber_);
    EditorHistory& history = GetActiveHistory();
    // This has to be a copy: PopUndo moves the action out of the slot that PeekUndo refers to.
    HistoryAction items = history.PeekUndo();
    ReplayUndo_(lock.Get(), *songLog, items, false);
    history.PopUndo();
    // The replay may have changed clicks, from which the beat grid is built.
    CreateBeatTickIndices_(*songLog);
    return items;
}

// Mirrors Undo. PopRedo also returns the action's id to the undo stack, so the song's history
// position is again what it was before the undo.
HistoryAction Editor::Redo() {
    ActiveChangeLogExclusive lock;
    const std::shared_ptr<SongLog> songLog = lock.Get().GetSongLog(selectedSongNumber_);
    EditorHistory& history = GetActiveHistory();
    HistoryAction items = history.PeekRedo();
    ReplayUndo_(lock.Get(), *songLog, items, true);
    history.PopRedo();
    CreateBeatTickIndices_(*songLog);
    return items;
}

bool Editor::CanUndo() { return GetActiveHistory().CanUndo(); }
bool Editor::CanRedo() { return GetActiveHistory().CanRedo(); }

bool Editor::CanUndoAnySong() const {
    for (const auto& [song, history] : histories_) {
        if (history.CanUndo()) return true;
    }
    return false;
}

std::map<std::string, std::uint64_t> Editor::GetHistoryPosition() const {
    std::map<std::string, std::uint64_t> position;
    for (const auto& [song, history] : histories_) {
        // A song with nothing to undo is left out, so one never edited and one undone completely
        // compare equal. If an edit gets id 7, undoing it drops the song from the map, redoing it
        // brings 7 back, and a new edit instead gets a higher id.
        if (history.Position() != 0) position.emplace(song, history.Position());
    }
    return position;
}

// Answers a copy of the newest undoable action; with an empty undo stack it throws
// EditorHistoryNoActionError, which GetEditedCodes passes on.
HistoryAction Editor::GetEditedEvents() { return GetActiveHistory().PeekUndo(); }

std::vector<int> Editor::GetEditedCodes() { return GetAffectedCodes(GetEditedEvents()); }

std::string Editor::EventLine_(const std::string& songNumber, const cmn::ZarnEvent& event) const {
    const auto bar = [&](uint32_t tick) {
        // A song without loaded bar texts gets empty ones, so the line is still written with its
        // raw ticks.
        return barStrings_.contains(songNumber) ? GetBarString(songNumber, tick) : std::string();
    };
    const uint32_t start = event.start();
    const uint32_t end = event.end();
    // The code is widened to unsigned because that is what %x reads; a code of 26 is written as
    // 0x1a.
    return codes::EditName(event.code()) + ":  code=0x" + kit::format("%x", unsigned{event.code()}) +
           ", start=" + bar(start) + " (" + std::to_string(start) + "), end=" + bar(end) + " (" +
           std::to_string(end) + "), value=" + event.value();
}

// Only the undo stacks are written, so an action that has been undone does not appear until it is
// redone. A song whose stack is empty still gets its heading.
void Editor::WriteHistory(std::ostream& out) const {
    for (const auto& [song, history] : histories_) {
        out << "Edits to song " << song << '\n';
        for (const HistoryAction& action : history.UndoActions()) {
            out << "  HistoryAction:\n  {\n";
            for (const HistoryItem& item : action) {
                out << "    HistoryItem " << (item.showWide ? "(show-wide) " : "");
                // Tested first because a stems item carries neither an original nor an edited
                // event, and none of the branches below would describe it.
                if (item.stemsBefore && item.stemsAfter) {
                    out << "stems changed\n";
                } else if (item.original && item.edited) {
                    out << "modified:\n      Original:\n        " << EventLine_(song, *item.original)
                        << "\n      Edited:\n        " << EventLine_(song, *item.edited) << '\n';
                } else if (item.edited) {
                    out << "created:\n      " << EventLine_(song, *item.edited) << '\n';
                } else if (item.original) {
                    out << "deleted:\n      " << EventLine_(song, *item.original) << '\n';
                }
            }
            out << "  }\n";
        }
        out << '\n';
    }
    out.flush();
}

}  // namespace CL
