#pragma once
// The only way to change the active change log. An editor is built on one
// show; each editing operation takes the change log's writer lock, finds the
// selected song's log, validates a copy of the event, applies it and records
// one undoable action in that song's history. The editor also keeps the beat
// grid of the selected song and the bar texts of every song.
//
// The editor is used from one thread. Its own members have no lock: the
// editing operations change them under the change log's writer lock. The
// lock is not recursive, so code that holds it must not call the editor.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/Sources/changelog/change_log.h"
#include "core/Sources/changelog/edit_fit.h"
#include "core/Sources/changelog/editor_history.h"
#include "core/Sources/changelog/history_item.h"
#include "core/Sources/changelog/modified_click.h"
#include "core/Sources/changelog/network_path.h"
#include "core/Sources/changelog/osc_properties.h"
#include "core/Sources/changelog/output_path.h"
#include "core/Sources/changelog/sfx.h"
#include "core/Sources/changelog/sfx_properties.h"
#include "core/Sources/changelog/show_stems.h"
#include "core/Sources/changelog/song_log.h"
#include "core/Sources/changelog/stems.h"
#include "core/Sources/changelog/zarn_event.h"
#include "core/Sources/changelog/zarn_version.h"
#include "zarn_core_export.h"

namespace zarn_midi {
class ShowData;
}
namespace TL {
class Timeline;
}

namespace CL {

// Swaps the start and end of every cut, vamp, repeat, transposition, tempo
// scale, click and skip whose start lies after its end, in every song log the
// show has. Returns how many were swapped; `history`, when given, receives
// the repairs as WriteHistory text. Builds a temporary editor on the show.
ZARN_CORE_API uint32_t FixInvertedPairedEvents(const zarn_midi::ShowData& show, std::string* history = nullptr);

class ZARN_CORE_API Editor {
public:
    using TickList = std::list<uint32_t>;
    using ModifiedClickMap = std::map<std::string, std::list<ModifiedClick>>;

    // Under the writer lock: selects the change log's first song, cleans up
    // the click edits of every show song (selecting each in show order, so the
    // show's last song ends up selected), builds the tick lists and the bar
    // texts, and reads the sound-effect id counter. A show without songs, a
    // log without song logs, or a show song without a song log: std::out_of_range.
    explicit Editor(const zarn_midi::ShowData& show);
    // Copies every member, histories included; both copies edit the same
    // active change log.
    Editor(const Editor& other);
    Editor& operator=(const Editor&) = delete;
    virtual ~Editor();

    // Nothing when the number is the selected one; otherwise, under the reader
    // lock, selects the song log of exactly that number and rebuilds the tick
    // lists. std::out_of_range (selection unchanged) when the change log or
    // the show lacks the song.
    void SelectSongLogForEditing(const std::string& songNumber);
    const std::string& GetSelectedSongNumber() const { return selectedSongNumber_; }

    // Editing operations on the selected song. Each takes the writer lock.
    // The event argument is a value held by the caller; every operation but
    // AddEvent works on the stored event equal to it and throws
    // CL::EditorEventNotFound, changing nothing, when there is none. A kind
    // the editor does not edit: std::logic_error "Unsupported event code: <n>".
    // The returned reference is the stored event, valid until its sequence
    // next changes. With Fit::Whole (a tool's OK) an edit whose range the
    // rules would cut back (an overlap, a straddled cut, repeat or vamp, a
    // click over a meter change) is refused instead, naming what it meets;
    // the default lets them cut it back.
    const cmn::ZarnEvent& AddEvent(const cmn::ZarnEvent& event, Fit fit = Fit::Trim);
    void DeleteEvent(const cmn::ZarnEvent& event);
    // Keeps the length: the end moves by as much as the start.
    const cmn::ZarnEvent& MoveEvent(const cmn::ZarnEvent& event, uint32_t start);
    const cmn::ZarnEvent& TrimEvent(const cmn::ZarnEvent& event, uint32_t start, uint32_t end);
    // adjustLeft / adjustRight let validation widen a zero-length region by
    // one beat to the left or right (a drag on the timeline).
    const cmn::ZarnEvent& EditEventStartEndValues(const cmn::ZarnEvent& event, const uint32_t& start,
                                                  const uint32_t& end, bool adjustLeft, bool adjustRight,
                                                  Fit fit = Fit::Trim);
    // Value edits are not validated and do not re-sort the sequence; a kind
    // without that value ignores it and the action is still recorded. A click
    // value that gives no MIDI clocks per click in the meter in force (0 or
    // less, or shorter than a clock) is refused with CL::EditorEditNotAllowed.
    // A value the change-log file cannot hold (not finite, or a tempo scale
    // whose float view would not be) is refused with std::invalid_argument.
    const cmn::ZarnEvent& EditEventIntValue(const cmn::ZarnEvent& event, int value);
    const cmn::ZarnEvent& EditEventFloatValue(const cmn::ZarnEvent& event, double value);
    const cmn::ZarnEvent& EditEventStringValue(const cmn::ZarnEvent& event, const std::string& value);
    const cmn::ZarnEvent& EditEventOscPropertyValues(const cmn::ZarnEvent& event, const OscProperties& properties);
    // Volume, reverb and pan that are not finite: std::invalid_argument.
    const cmn::ZarnEvent& EditEventSFXPropertyValues(const cmn::ZarnEvent& event, const SfxProperties& properties);
    // The stored event equal to `event` becomes `changed`: its start, end
    // and values together, as one edit tool's OK sets them. The whole is judged at once, so a click's new range is judged
    // with the value chosen with it, and recorded as one action: one undo
    // takes all of it back. A refusal changes nothing. Another kind in
    // `changed`: std::invalid_argument; values the change-log file cannot
    // hold: std::invalid_argument, as for the value edits.
    const cmn::ZarnEvent& ChangeEvent(const cmn::ZarnEvent& event, const cmn::ZarnEvent& changed,
                                      Fit fit = Fit::Trim);

    // Undo and redo of the selected song, under the writer lock; neither
    // validates nor records. Returns the items of the action replayed. Nothing
    // to undo or redo: CL::EditorHistoryNoActionError. An item whose event is
    // not stored: CL::EditorEventNotFound; the song log and the stacks stay
    // as they were.
    HistoryAction Undo();
    HistoryAction Redo();
    // These create the selected song's (empty) history when it has none.
    bool CanUndo();
    bool CanRedo();
    bool CanUndoAnySong() const;
    // Each song's place in its undo history, songs without undoable actions
    // left out: equal positions mean the logs are as they were, so undoing
    // back to the saved position is being saved again.
    std::map<std::string, std::uint64_t> GetHistoryPosition() const;
    // The newest undo action of the selected song and the codes it touched
    // (GetAffectedCodes); "There are no actions to undo." when there is none.
    HistoryAction GetEditedEvents();
    std::vector<int> GetEditedCodes();
    // Every song's undo actions as text: "Edits to song <n>", an action block
    // per action, oldest first, and an empty line.
    void WriteHistory(std::ostream& out) const;

    // Show-wide sound effects: each add, edit and delete is one undoable
    // action of the selected song's history (the song on screen when the
    // operator made it), so Undo and the unsaved mark follow them as they
    // follow the cues. Output paths and OSC peers are not recorded. None is
    // refused for a read-only change log.
    // A copy of the sound effect is appended and returned. An empty event id:
    // CL::EditorEditNotAllowed "A new SFX cannot be created without an event Id.".
    const Sfx& AddSoundEffect(const Sfx& soundEffect);
    // The first equal one; CL::EditorEventNotFound when none is.
    void DeleteSoundEffect(const Sfx& soundEffect);
    const Sfx& EditSoundEffectSFXPropertyValues(const Sfx& soundEffect, const SfxProperties& properties);
    // The next number for a sound-effect id, consumed, at least three digits ("001").
    std::string GetNextSfxEventIdSuffix();
    // "sfx." and the next number, not consumed.
    std::string PreviewNextSfxEventId() const;
    // A copy taken under the lock: a reference would outlive a change-log switch.
    OutputPathMapT GetOutputPathMap() const;
    // Adds or replaces the output path with that id.
    void SetOutputPath(const OutputPath& path);
    // Removes the output path with that id, if there is one.
    void DeleteOutputPath(const OutputPath& path);
    // The production's stems (stems.h, show_stems.h). Each add and move is
    // one undoable action of the selected song's history, as the show-wide
    // sound effects are. Refusals are CL::EditorEditNotAllowed in words and
    // change nothing.
    StemAssignment GetStems() const;
    // The show's tracks with their stems, and the stems that get a pair.
    std::vector<StemTrack> GetStemTracks() const;
    std::vector<std::string> GetSoundingStems() const;
    // A new, empty stem; refused as NewStemProblem says (empty, taken, ...).
    void AddStem(const std::string& name);
    // Moves a track of the show into a stem it has; back in its default stem
    // the track is no longer counted as moved. An unknown track or stem is
    // refused; a move to where the track already is records nothing.
    void MoveTrackToStem(std::uint16_t trackId, const std::string& stem);
    NetworkPathVectorT GetNetworks() const;
    void UpdateNetworks(const NetworkPathVectorT& networks);
    cmn::ZARNVersion GetVersion() const;
    bool ChangelogIsReadOnly() const { return readOnly_; }
    void CreateEventIdsForAllSequences(bool onlyMissing);

    // Beat, bar and tick queries. A query that would step past either end of
    // its table answers from the nearest end.
    // The tick `steps` entries before (steps < 0, counted from the first
    // entry at or above t) or after (steps > 0, from the first entry above t)
    // a tick; t for 0 steps, 0 for an empty list.
    static uint32_t GetTickIndexOfBeatBeforeOrAfter(uint32_t t, int steps, const TickList& ticks);
    // Under the reader lock: a tick inside a cut of the selected song becomes
    // the beat before that cut.
    uint32_t GetTickIndexNotBoundedByExistingCut(uint32_t t) const;
    // The beat before t, moved out of a cut the same way.
    uint32_t GetTickIndexNotBoundedByCutAndOneBeatBefore(uint32_t t) const;
    uint32_t GetTicksPerQuarterNote() const;
    // The bar/beat text at a tick of a song ("0012|03"); between entries the
    // nearer one with "*" on the side of the tick ("0012|03*", "*0012|04").
    // Unknown song: std::out_of_range "invalid map<K, T> key".
    std::string GetBarString(const std::string& songNumber, uint32_t t) const;
    // The tick of a downbeat named by its bar ("12") or its zero-filled bar
    // ("0012"); unknown song or bar: std::out_of_range "invalid map<K, T> key".
    uint32_t GetBarTickIndex(const std::string& songNumber, const std::string& bar) const;
    // The last bar/beat entry at or before t (the first entry before them all).
    uint32_t GetBarBeatFloorTick(const std::string& songNumber, uint32_t t) const;
    // 0 on an entry, else the last entry before t; empty for an unknown song
    // or a tick before every entry.
    std::optional<uint32_t> GetLowerBarBeatTickOrZeroIfExact(const std::string& songNumber, uint32_t t) const;
    // Under the writer lock: "<song>.<kind>.<n>", n the first free number
    // after the count of the kind's events; "" for every kind but OSC cues
    // when the change log has no advanced features. A kind without an id word:
    // std::runtime_error "Unknown Edit Type for Suggesting eventId.".
    std::string GetSuggestedEventIdAtTick(uint32_t t, unsigned char code);
    // Under the writer lock: the selected song's events by id; the pointers
    // are valid until the song log next changes.
    std::map<std::string, const cmn::ZarnEvent*> GetEventsByEventId();
    // The same for the song of that number, whichever song is selected:
    // the selection follows a song change only once the window has heard
    // of it. Throws std::out_of_range for a song the change log lacks.
    std::map<std::string, const cmn::ZarnEvent*> GetEventsByEventId(const std::string& songNumber);
    // The click edits the clean-up at construction removed or changed, by song.
    ModifiedClickMap GetModifiedClickEdits() const { return modifiedClickEdits_; }

protected:
    friend uint32_t FixInvertedPairedEvents(const zarn_midi::ShowData& show, std::string* history);

    // The stored event equal to `event` (compared as its own kind);
    // CL::EditorEventNotFound when there is none.
    cmn::ZarnEvent& FindEvent_(const cmn::ZarnEvent& event, SongLog& songLog);
    // Inserts before the first event that does not start earlier, so a new
    // event goes before those on its tick; returns the stored copy.
    cmn::ZarnEvent& AddEvent_(const cmn::ZarnEvent& event, SongLog& songLog);
    // The stored event's place among the events of its kind that start on
    // its tick (0 for the first); `stored` is an element of its sequence.
    std::size_t PlaceAtTick_(const cmn::ZarnEvent& stored, SongLog& songLog);
    // Inserts at that place among the events on the event's tick (after the
    // last of them when there are fewer); without a place, as AddEvent_.
    cmn::ZarnEvent& InsertAtPlace_(const cmn::ZarnEvent& event, SongLog& songLog, std::optional<std::size_t> place);
    // Removes the first equal event; CL::EditorEventNotFound when there is none.
    void DeleteEvent_(const cmn::ZarnEvent& event, SongLog& songLog);
    // Stable-sorts the event's sequence and returns the stored event equal to it.
    cmn::ZarnEvent& SortEditedVector_(const cmn::ZarnEvent& event, SongLog& songLog);
    // Rebuilds the tick lists when the event is a click.
    void FinishEdit_(const cmn::ZarnEvent& event, const SongLog& songLog);
    // Sets start and end and records the change, without validation; the
    // caller holds the writer lock.
    void TrimEventWithoutValidation_(SongLog& songLog, const cmn::ZarnEvent& event, uint32_t start, uint32_t end);
    // Stores the number and rebuilds the tick lists from that song's log and
    // timeline; on failure (a song the show lacks) nothing changes.
    void DoSelectSongLogForEditing_(const std::string& songNumber, const SongLog& songLog);
    // The selected song's history, created when missing.
    EditorHistory& GetActiveHistory();
    const TL::Timeline& GetActiveTimeline() const;

    // The three tick lists of the selected song; `songLog` supplies the clicks.
    void CreateBeatTickIndices_(const SongLog& songLog);
    void LoadBarStrings_();
    // The nearest tick of beatTicks_ (of timelineBeatTicks_); at equal
    // distance the later one. A tick before the table: std::logic_error
    // "beatTickIt should never be begin().".
    uint32_t GetBeatAlignedTickIndex_(uint32_t t) const;
    uint32_t GetTimelineBeatAlignedTickIndex_(uint32_t t) const;
    // The greatest tick of beatTicks_ below t; the first tick when none is.
    uint32_t GetOneBeatBefore(uint32_t t) const;
    // sfxEventIdSuffix_ := the largest number ending a show-wide sound-effect
    // id; ids that do not end in "." and a non-negative decimal are skipped.
    void InitializeSfxEventIdSuffix(const ChangeLog& changeLog);

    // Validation. ValidateEdit_ runs the whole rule set on a candidate, a
    // copy of the event as the operator wants it: it may move the candidate's
    // start and end and, for a cut, punch the cut's hole (recording into the
    // current action of the selected song's history); it refuses with
    // CL::EditorEditNotAllowed. `stored` is the stored event being edited,
    // null for a new one; rules comparing the candidate with its own kind
    // skip it. Until the last rule has passed only the candidate changes.
    void ValidateEdit_(cmn::ZarnEvent& candidate, SongLog& songLog, const cmn::ZarnEvent* stored, bool adjustLeft,
                       bool adjustRight, Fit fit = Fit::Trim);
    // Start (and end, for a ranged kind) to the nearest tick of beatTicks_
    // (of timelineBeatTicks_); a tick before the table: std::logic_error.
    void AlignEventWithBeat_(cmn::ZarnEvent& event) const;
    void AlignEventWithTimelineBarsBeats_(cmn::ZarnEvent& event) const;
    // Markers, caesuras, sound effects and OSC cues: not inside a cut, and no
    // second marker (caesura) on a tick.
    void ValidateNonPairedEvent_(cmn::ZarnEvent& candidate, const SongLog& songLog, const cmn::ZarnEvent* stored);
    // Ranged kinds but cuts: not inside a cut, trimmed where they straddle
    // one, then fitted among their own kind.
    // `refuseWhole` (here and below): refuse where a rule would trim.
    void ValidatePairedExceptCut_(cmn::ZarnEvent& candidate, const SongLog& songLog, const cmn::ZarnEvent* stored,
                                  const RefuseWhole& refuseWhole = {});
    // Cuts: fitted among the cuts, never touching one, then the hole punched.
    void ValidateCut_(cmn::ZarnEvent& candidate, SongLog& songLog, const cmn::ZarnEvent* stored,
                      const RefuseWhole& refuseWhole = {});
    // A vamp may nest in a repeat and a repeat may hold vamps, but neither
    // may straddle the other.
    void ValidateVampOrRepeat_(cmn::ZarnEvent& candidate, const SongLog& songLog, const RefuseWhole& refuseWhole = {});
    // Not on or before the song start (the previous song's attacca decides that).
    void ValidateCaesura_(cmn::ZarnEvent& candidate);
    // A factor from 0.5 to 2.0, both included; NaN is outside.
    virtual void ValidateTempoScale_(cmn::ZarnEvent& candidate);
    // The click rule: cut back at the first meter change inside the click,
    // then whole clicks in every bar piece and in the whole length. Throws to
    // refuse, returns true when the click was cut back; with Fit::Whole one
    // that would be cut back is refused instead.
    bool ValidateClick_(cmn::ZarnEvent& click, const SongLog& songLog, Fit fit = Fit::Trim);
    // Shortens or removes the vamps, repeats, transpositions, tempo scales
    // and skips the cut covers in part or whole, and removes the markers and
    // caesuras inside it, recording each change in the current action.
    void PunchHoleForCut_(const Cut& cut, SongLog& songLog);
    // The clean-up at construction: selects every show song in show order and
    // removes or adjusts the clicks the click rule refuses or cuts back,
    // keeping a CL::ModifiedClick for each, and for each click off the beat.
    // Nothing is recorded in a history.
    void RemoveBadClickEdits_(ChangeLog& changeLog);
    void ValidateSoundEffect_(const Sfx& soundEffect) const;
    // A click value that gives no MIDI clocks per click in the meter in force
    // at the click would stop the beat grid from advancing: refused.
    void RefuseClickValueWithoutClocks_(const cmn::ZarnEvent& click, int value) const;

    bool readOnly_ = false;
    const zarn_midi::ShowData& showData_;
    std::string selectedSongNumber_;
    std::map<std::string, EditorHistory> histories_;
    TickList beatTicks_;
    TickList timelineBeatTicks_;
    TickList barTicks_;
    uint32_t sfxEventIdSuffix_ = 0;
    ModifiedClickMap modifiedClickEdits_;
    std::map<std::string, std::map<uint32_t, std::string>> barStrings_;
    std::map<std::string, std::map<std::string, uint32_t>> barStringTicks_;

private:
    struct TickTables {
        TickList beats;
        TickList timelineBeats;
        TickList bars;
    };
    TickTables BuildTickTables_(const std::string& songNumber, const SongLog& songLog) const;
    // The frame of MoveEvent, TrimEvent and EditEventStartEndValues.
    const cmn::ZarnEvent& ChangeStartEnd_(const cmn::ZarnEvent& event, uint32_t start, uint32_t end, bool adjustLeft,
                                          bool adjustRight, Fit fit);
    // The region as the operator's refusals name it.
    NamedRegion NameRegion_(const cmn::ZarnEvent& event) const;
    // The frame of the value and property edits: `set` changes the stored event.
    const cmn::ZarnEvent& EditValue_(const cmn::ZarnEvent& event, const std::function<void(cmn::ZarnEvent&)>& set,
                                     bool resort);
    void ReplayUndo_(ChangeLog& changeLog, SongLog& songLog, const HistoryAction& items, bool redo);
    // One action of the selected song's history holding one show-wide change.
    void RecordShowWide_(const Sfx* before, const Sfx* after, std::size_t place);
    // One action of the selected song's history holding a change of the stems.
    void RecordStems_(ChangeLog& changeLog, const StemAssignment& after);
    // Removes `removed` from the change log's show-wide effects and puts
    // `inserted` at `place` (the end when past it); either may be null.
    static void ReplayShowWide_(ChangeLog& changeLog, const cmn::ZarnEvent* removed, const cmn::ZarnEvent* inserted,
                                std::optional<std::size_t> place);
    std::string EventLine_(const std::string& songNumber, const cmn::ZarnEvent& event) const;
    // A zero-length region widened by one beat to the left or right as the
    // flags ask; refused without a flag or without a beat on that side.
    void WidenZeroLength_(cmn::ZarnEvent& candidate, bool adjustLeft, bool adjustRight) const;
};

}  // namespace CL
