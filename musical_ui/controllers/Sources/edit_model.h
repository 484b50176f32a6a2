#pragma once
// The edit state of the song being edited, shared by the timeline and edit
// controllers of one loaded show: which song log receives the edits, the
// selected event, whether the change log has unsaved or unshared edits, and
// the song's events and markers. The controllers read and write the fields
// directly; every writer of a flag or of the selection sends the matching
// notification on notify::callbackDispatcher right after the assignment.
// GUI thread only.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "musical_ui/controllers/Sources/marker_entry.h"

namespace cmn {
class ZarnEvent;
}

namespace zarn {
class ShowManager;
}

namespace zarn::qt {

class BarsBeatsEventSequence;

class EditModel {
public:
    // Selects the current song's log for editing and reads whether the
    // change log's version is shared yet (which pauses the player).
    EditModel(std::shared_ptr<ShowManager> showManager, bool oscEnabled);

    std::vector<MarkerEntry> RefreshMarkers();
    std::vector<std::unique_ptr<cmn::ZarnEvent>>& RefreshEvents();
    std::string GetBarString(int tick);
    // Replaces barsBeats with an index of the current song's bars and beats;
    // when building fails the old index stays and the error propagates.
    void RefreshBarsBeats();
    unsigned int GetSongAudioEndTick();
    // Equal by value to one of `events`; an OSC event never while OSC is off.
    bool ContainsEvent(const cmn::ZarnEvent& event) const;
    // Keeps the pointer when it is one of the events (by value) or markers
    // (by pointer); otherwise clears the selection.
    void SetSelectedEvent(const cmn::ZarnEvent* event);
    // Deletes a copy of the selected event through the editor, then clears
    // the selection.
    void DeleteSelectedEvent();

    // Assign and announce, for the flags' writers. Needing no save (a load or
    // a save) marks the editor's history position as the saved one; needing
    // one is an edit that no undo takes back (attacca, OSC peers), so it
    // stays unsaved until the next save.
    void SetChangeLogNeedsSave(bool value);
    void SetChangeLogNeedsUpload(bool value);
    // After a reload for an edit, undo or redo through the editor's history:
    // unsaved exactly when the history stands elsewhere than at the saved
    // position, or an edit outside the history came since. A reload that
    // moved the history nowhere is no edit.
    void NoteHistoryEdit();

    std::shared_ptr<ShowManager> showManager;
    const cmn::ZarnEvent* selectedEvent = nullptr;
    bool changeLogNeedsSave = false;
    bool changeLogNeedsUpload = false;
    std::string currentSongNumber;
    std::vector<std::unique_ptr<cmn::ZarnEvent>> events;
    std::vector<const cmn::ZarnEvent*> markers;
    std::unordered_map<int, int> markerRowByTick;
    bool oscEnabled = false;
    std::shared_ptr<BarsBeatsEventSequence> barsBeats;

private:
    using HistoryPosition = std::map<std::string, std::uint64_t>;
    HistoryPosition CurrentHistoryPosition() const;
    void AnnounceNeedsSave(bool value);

    bool IsHiddenOsc(const cmn::ZarnEvent& event) const;
    void AnnounceSelection();

    HistoryPosition savedHistoryPosition_;
    // An edit outside the history since the last load or save.
    bool unrecordedEdits_ = false;
};

}  // namespace zarn::qt
