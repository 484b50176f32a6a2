#pragma once
// The player facade: the one object through which the program drives a show.
// It is built for one show folder and one settings folder, finds the show's
// files, makes the newest change log the process-wide active change log,
// loads the show data, owns the change-log editor, the score page map and the
// MIDI objects (message dispatcher, command bindings, time-code controller)
// and forwards transport calls and queries to the engine's Player.
//
// Interface is abstract. The engine's subclass supplies:
//   - GetPlayer(): its Player; asked anew by every transport call and query.
//     The Player needs the show data: create it after Initialize(), from
//     GetShowData().
//   - GetSongNamesBySongNumber() and GetCurrentStartTickIndex().
//   - DoOscProcessing(bool) and SetOscControlDefaultPort(unsigned short),
//     whose base bodies throw MethodNotImplemented.
//   - installs the process-wide gui::GuiUpdate over its player
//     (gui::SetGuiUpdate) before the program calls Pause, Stop, LoadSong,
//     GetTickIndex, UpdateOnce or Shutdown.
// and must:
//   - call Initialize() once, right after construction and before any query;
//   - call DetachMidiCommands() first in its destructor, before its Player
//     goes: the MIDI commands call GetPlayer() from the MIDI input thread,
//     and the base destructor runs only after the subclass is gone;
//   - answer GetPlayer() by throwing until its Player exists: the commands
//     are live from the end of the base constructor (the bindings reconnect
//     a saved MIDI source), and the MIDI input thread logs what they throw.
// LoadShowData() and LoadChangeLogEditor() may be overridden; a new show data
// object invalidates the editor, so LoadChangeLogEditor must follow it.
//
// Locks: the active change log's reader lock for most change-log reads, its
// writer lock for GetMarkers/GetMarkersUnique, SetAttacca's store, version
// changes and saves. It is not recursive: callers must not hold it.
//
// Threads: the constructor names the calling thread "Parent" (the program's
// GUI thread) and everything is called from there, except the eight MIDI
// commands, which run Play, Pause(false), Stop, NextSong, PrevSong,
// SeekRight, SeekLeft and Continue on the MIDI input thread.
#include <cstdint>
#include <functional>
#include <istream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "core/Sources/changelog/editor.h"
#include "core/Sources/changelog/network_path.h"
#include "core/Sources/changelog/output_path.h"
#include "core/Sources/changelog/song_log.h"
#include "core/Sources/changelog/zarn_event.h"
#include "core/Sources/changelog/zarn_version.h"
#include "core/Sources/sequences/timeline_sequence.h"
#include "core/Sources/showdata/show_data.h"
#include "core/Sources/timeline/bars_beats.h"
#include "core/Sources/timeline/timeline.h"
#include "kit/strings.h"
#include "midi/Sources/commands/command_tables.h"
#include "midi/Sources/commands/midi_commands.h"
#include "midi/Sources/commands/midi_endpoints.h"
#include "midi/Sources/input/midi_message_dispatcher.h"
#include "midi/Sources/timecode/midi_time_code_controller.h"
#include "player_core/Sources/commands/command_relay.h"
#include "player_core/Sources/commands/player_command.h"
#include "player_core/Sources/interface/interface_errors.h"
#include "player_core/Sources/player/player.h"
#include "player_core/Sources/player/volume_type.h"
#include "zarn_player_core_export.h"

class ZARN_PLAYER_CORE_API Interface {
public:
    // Removes the eight MIDI commands; waits for one being delivered. Also
    // the program's, before it lets a player go in a show switch.
    void DetachMidiCommands();
    using SongNameMap = std::map<std::string, std::string, kit::NumericStringCompare>;
    using PageMap = std::map<uint32_t, std::pair<std::string, uint32_t>>;
    using EventList = std::vector<std::unique_ptr<cmn::ZarnEvent>>;
    using EventsBySong = std::map<std::string, EventList>;
    using LogMap = std::map<std::string, std::string, kit::NumericStringCompare>;

    // Constructs the MIDI objects from the settings folder (the command
    // bindings reconnect their saved source), names the calling thread
    // "Parent", records both folders in `directories`, logs worker-thread
    // exceptions to "zarn.threaderr" in the settings folder, scans the show
    // folder, makes its newest change log that reads active (the newer ones
    // that do not read are kept in GetSkippedChangeLogs; no file is touched)
    // and registers the eight MIDI commands. NoShowData "Cannot locate
    // showdata file", NoChangeLog "Cannot locate change log file." (in that
    // order), or NoChangeLog listing every change log and why it did not read.
    Interface(const std::string& showDirectory, const std::string& settingsDirectory);
    Interface(const Interface&) = delete;
    Interface& operator=(const Interface&) = delete;

    // Virtual operations in slot order.
    // Removes the MIDI commands first, then releases the members in reverse
    // order (the command bindings save their settings file).
    virtual ~Interface();
    // kit::NotImplementedError here: the program reads the score itself.
    virtual std::unique_ptr<std::istream> GetScoreTar();
    virtual void SetOutputDeviceUid(const char* deviceId);
    virtual std::string GetOutputDeviceUid();
    // The player's GetOutputDevices.
    virtual std::vector<zarn_audio::OutputDevice> GetOutputDevices();
    // The output volume (VolumeType::Output).
    virtual bool SetVolume(double volume);
    virtual bool SetVolume(double volume, zarn_audio::VolumeType type);
    virtual double GetVolume();
    virtual double GetVolume(zarn_audio::VolumeType type);
    virtual SongNameMap GetSongNamesBySongNumber() = 0;
    // MethodNotImplemented here; the engine's subclass does the work.
    virtual void SetOscControlDefaultPort(unsigned short port);
    virtual void DoOscProcessing(bool on);
    // The first playable tick of the current song.
    virtual unsigned int GetCurrentStartTickIndex() = 0;
    // Ids 2 to 9: the MIDI commands the program offers.
    virtual std::map<unsigned char, std::string> GetCommandNames();
    // Connects the MIDI input source with that index and rebinds the learned
    // commands. std::out_of_range for an index outside 0-255, MidiPortError
    // "Invalid MIDI source." for an index that is no source.
    virtual void SetMidiSource(int index);

    // Life cycle.
    // Before the program releases the player: MIDI commands removed first (a
    // delivery in progress finishes), then the player halts, the GUI updater
    // quits, the player shuts down, the MIDI input closes and the time-code
    // settings are saved.
    void Shutdown();
    void PrepareForExit();
    std::string GetModifiedClickEditLog();
    std::string GetTempoScaleWarnings();
    unsigned int GetInvertedLoopEventCount() const { return invertedLoopEventCount_; }
    std::string GetInvertedLoopEventDescription() const { return invertedLoopEventDescription_; }
    // The change logs newer than the loaded one that did not read, newest
    // first, each with its reason in words.
    struct SkippedChangeLog {
        std::string fileName;
        std::string reason;
    };
    const std::vector<SkippedChangeLog>& GetSkippedChangeLogs() const { return skippedChangeLogs_; }
    std::string GetShowDirectory() const;
    std::string GetShowDataFilename() const { return showDataFilename_; }
    std::string GetScoreFilename() const { return scoreFilename_; }
    std::string GetSettingsFilename() const;

    // The one path of the operator's decisions (each transport call below
    // is one): the relay, if any, admits it and is told of it with the
    // moment it takes effect (its lead later), and it is carried out then;
    // without a relay it is carried out at once. `done` is a fade's
    // completion. Refused: {false, 0}.
    struct CommandResult {
        bool done = false;
        std::uint64_t fade = 0;  // Fade, FadeTo: the fade's id
    };
    CommandResult Execute(zarn::PlayerCommand command, std::function<void()> done = {});
    // A decision the machine this one follows took: carried out as it is,
    // without the relay.
    CommandResult ApplyFromPeer(const zarn::PlayerCommand& command, std::function<void()> done = {});
    // An edit of the change log as an operator's decision: refused, with the
    // log untouched, where Execute would refuse the reload (a machine that
    // follows another); else made on the editor and then the player follows
    // the edited log through Execute. False when refused.
    bool EditChangeLog(const std::function<void(CL::Editor&)>& edit);
    // Whether an edit of this machine's operator would be taken now: false
    // on a machine that follows another (its log is its leader's).
    bool AdmitsOwnEdit();
    // Null: every decision is admitted and goes nowhere else.
    void SetCommandRelay(std::shared_ptr<zarn::CommandRelay> relay);
    // The current song, the tick the GUI shows and the steady clock now.
    zarn::EffectiveTime EffectiveTimeNow();

    // Transport: each is a decision on the command path.
    void Play();
    // With a caesura pending and the player not faded only the caesura is
    // cancelled; otherwise the player and the GUI updater pause.
    void Pause(bool flag);
    void Stop();
    void Continue();
    void FlowControlExit();
    void NextSong();
    void PrevSong();
    void Seek(unsigned int tick);
    void SeekRight();
    void SeekLeft();
    void SeekToNextMeasure();
    void SeekToPreviousMeasure();
    // What a jump to a bar came to: done; not done as the current song has
    // no such bar; or refused on the command path (a machine that follows
    // another takes no decision of its own). True only when done.
    struct BarJump {
        enum class Outcome { Done, NoSuchBar, Refused };
        Outcome outcome = Outcome::NoSuchBar;
        explicit operator bool() const { return outcome == Outcome::Done; }
    };
    BarJump SeekToBar(std::string barText);
    void LoadSong(std::string songNumber);
    // Plays again when the player was playing.
    void LoadSongAtTime(std::string songNumber, unsigned int tick);
    // After a cut was added: a playhead inside it moves to the beat before.
    void MovePlayheadOutOfCut(unsigned int start, unsigned int end);
    // Both return the fade's id (Player::Fade).
    std::uint64_t Fade(std::function<void()> done, float seconds);
    std::uint64_t FadeTo(std::function<void()> done, float seconds, float target);
    // Player::WhileFadeIsCurrent.
    bool WhileFadeIsCurrent(std::uint64_t fade, const std::function<void()>& body);
    void CancelFade();
    void SetTempoScale(double scale);
    void SetTransposition(int semitones);

    // Player state and position.
    unsigned char GetState();
    bool GetIsStopped();
    bool GetIsPlaying();
    bool GetIsPaused();
    bool GetIsFaded();
    bool IsStopped();
    double GetElapsedTime();
    unsigned int GetMinStartTickIndex();
    // The playhead the GUI shows.
    unsigned int GetTickIndex();
    // Every GUI value sent once.
    void UpdateOnce();
    std::string GetCurrentSongNumber();

    // Songs; an unknown song number fails as the show data fails.
    std::string GetActualSongNumber(const std::string& songNumber);
    bool SongExists(const std::string& songNumber);
    unsigned int GetSongLength(std::string songNumber);
    unsigned int GetSongStartTickIndex(std::string songNumber);
    unsigned int GetSongAudioStartTick(const std::string& songNumber);
    unsigned int GetSongAudioEndTick(const std::string& songNumber);
    // The current song's timeline with its tempos thinned for drawing.
    TL::Timeline GetTimeline();
    // Into the active change log: valid until it is replaced.
    const CL::SongLog* GetSongLog();
    unsigned char GetAttacca(std::string songNumber);
    void SetAttacca(std::string songNumber, unsigned char value);
    void PrintTimeline(std::string songNumber);

    // Bars, beats, clicks and pages. Each bars-and-beats query rebuilds the
    // grid of the current song with its click edits.
    TL::TimelineSequence<TL::BarsBeats> GetBarsBeats(std::string songNumber, bool withClicks);
    TL::TimelineSequence<TL::BarsBeats> GetBarsBeats(std::string songNumber);
    TL::BarsBeats GetBarBeatByTick(unsigned int tick, bool withClicks, bool nearest);
    TL::BarsBeats GetBarBeatByTick(unsigned int tick);
    TL::BarsBeats GetBarBeatLeftByTick(unsigned int tick);
    unsigned int GetAvailableShiftAfterBarBeat(unsigned int tick, bool withClicks);
    std::string GetBarString(unsigned int tick);
    std::string GetBarString(const std::string& songNumber, unsigned int tick);
    // The second argument has no effect.
    std::vector<int> GetClickValues(unsigned int tick, unsigned int unused);
    int GetClickValueAt(unsigned int tick);
    // (song number, tick) of a score page; std::out_of_range "invalid map<K,
    // T> key" for a page the score does not have.
    std::pair<std::string, uint32_t> LookupPage(unsigned int page);

    // Markers and change-log panel events; an empty song means the current one.
    std::vector<const cmn::ZarnEvent*> GetMarkers(std::string songNumber);
    EventList GetMarkersUnique(const std::string& songNumber);
    EventsBySong GetMarkersForAllSongs();
    // Sorted by tick, then event code.
    EventList GetChangeLogPanelEvents();
    EventList GetChangeLogPanelEvents(const std::string& songNumber);
    // Sorted by start, end, then event code.
    EventList GetChangeLogPanelEventsForSong(const std::string& songNumber);
    EventsBySong GetChangeLogPanelEventsForAllSongs();

    // Change log.
    // Replaced by SetChangelogFilename and LoadChangeLogEditor.
    CL::Editor* GetChangeLogEditor() { return editor_.get(); }
    // After an edit: the player rebuilds its flow control from the change
    // log; a playhead now inside a cut moves before it.
    void LoadNewChangeLog();
    // The change log in use, edits included, as its file would hold it (for
    // a machine that plays in step with this one); empty for a log this
    // program may not write.
    std::vector<uint8_t> ChangeLogBytes();
    // The change log of the machine this one follows, after its edit: read
    // whole and checked against the show before anything is replaced, then
    // the player follows it as after an edit here. A log that does not read
    // or lacks a song of the show throws and leaves everything as it was.
    void TakeChangeLogFromPeer(const std::vector<uint8_t>& bytes);
    std::string GetChangelogFilename() const;
    // Makes another change-log file of the show folder active. Only a plain
    // file name is accepted (std::invalid_argument otherwise). The player
    // stays halted; the caller fetches the new editor.
    void SetChangelogFilename(std::string fileName);
    // Each saves the active change log as a new file of the raised version in
    // its save folder and returns the version text. A failed save restores
    // the previous version.
    std::string SaveChangelog(int majorVersion, int minorVersion);
    std::string SaveChangelog(bool newMajor);
    std::string SaveChangelogCopy();
    // Version text ("3.4") to file name.
    LogMap GetLogMap() const;
    std::string GetLogVersion();
    void SetLogVersion(std::string version);
    std::string GetShowName();
    std::string GetCustomerName();
    // Copies: a reference would outlive a change-log switch.
    CL::NetworkPathVectorT GetNetworks();
    // std::invalid_argument "No such network ID".
    CL::NetworkPath GetNetwork(const std::string& networkId);
    CL::OutputPathMapT GetOutputPathMap();
    void onAddOutputhPath(const CL::OutputPath& path);
    void onRemoveOutputhPath(const CL::OutputPath& path);

    // MIDI input and commands.
    std::vector<MidiEndPoint> GetMidiSources();
    std::vector<MidiEndPoint> GetMidiDestinations();
    bool HasMidiSource();
    // The operator's text when the MIDI command settings file could not be
    // read at start; empty otherwise.
    std::string GetMidiCommandsLoadProblem() const;
    // Writes the MIDI command bindings to their settings file now; throws
    // kit::IoError naming the file when it cannot be written.
    void SaveMidiCommands();
    unsigned char GetConnectedSourceIndex();
    std::vector<int> GetAllowedCommandStatuses();
    std::map<unsigned char, midi_commands::LearnedCommand> GetLearnedCommands();
    void LearnMidiCommand(unsigned char commandId);
    bool IsMidiCommandLearning(unsigned char commandId);
    void SetMidiCommand(unsigned char commandId, unsigned char statusType, unsigned char channel, unsigned char data1);
    void UnsetMidiCommand(unsigned char commandId);

    // MIDI time code.
    void ActivateMidiTimeCode();
    void CancelMidiTimeCode();
    bool GetMidiTimeCodeIsActive();
    unsigned int GetMidiTimeCodeOutputPortIndex();
    void SetMidiTimeCodeOutputPortIndex(unsigned int index);
    bool GetHasMidiTimeCodeOutputPortIndex();
    unsigned char GetFrameRate();
    // std::logic_error for a rate outside 0-3.
    void SetFrameRate(unsigned char rate);
    // std::logic_error "Unsupported frame rate." for an unknown name.
    void SetFrameRateFromString(const std::string& text);
    std::string GetFrameRateAsString();
    std::vector<std::string> GetFrameRateStrings();

protected:
    // Virtual operations in slot order, continued.
    // A MIDI source is open and Conduct Beat is learned.
    virtual bool GetHasConductBeat();
    // Replaces the editor; the old one is deleted once the new one stands.
    virtual void LoadChangeLogEditor();
    // After an edit, once the player follows the new change log: what the
    // engine prepares for the change log's events (its sound files) follows.
    virtual void ChangeLogEdited() {}
    // Replaces the show data from the show-data file; the old object is
    // deleted once the new one stands.
    virtual void LoadShowData();
    virtual Player& GetPlayer() = 0;

    // Once, by the subclass, before any query: show data, inverted-event
    // repair, editor, page map.
    void Initialize();
    // Adds every score page of the show data; a page that occurs again maps
    // to its last occurrence (songs in show order).
    void LoadPageNumbers();
    // For overrides of the two loads: each puts the new object in place,
    // then deletes the old one.
    void ReplaceShowData(std::unique_ptr<zarn_midi::ShowData> showData);
    void ReplaceChangeLogEditor(std::unique_ptr<CL::Editor> editor);

    zarn_midi::ShowData& GetShowData() { return *showData_; }
    MidiMessageDispatcher& GetMidiMessageDispatcher() { return midiMessageDispatcher_; }
    MidiTimeCodeController& GetMidiTimeCodeController() { return midiTimeCodeController_; }
    void SetVersionTarget(long target);

private:
    // Cleans up the click edits (keeping what it changed for the report) and
    // repairs the inverted events of the active change log.
    void RepairChangeLog_();
    const zarn_midi::SongData& CurrentSongData_();
    std::vector<TL::BarsBeats> BarsBeatsGrid_(const std::string& songNumber, bool withClicks);
    EventList PanelEvents_(const std::string& songNumber);
    EventList Markers_(const std::string& songNumber);
    // Sets the version as `raise` says, saves, records the new file; restores
    // the version when the save fails.
    std::string SaveRaised_(const std::function<void(cmn::ZARNVersion&)>& raise);
    void RegisterMidiCommands_();
    CommandResult Carry_(const zarn::PlayerCommand& command, std::function<void()> done);
    // Tries the change logs from the newest down; the first that reads
    // becomes active.
    void LoadNewestReadableChangeLog_(const std::string& showDirectory);
    // With the show data loaded: a change log that lacks a song of the show
    // (another show's, or damaged) is passed over like one that does not
    // read, for the next older one that reads and fits.
    void KeepNewestFittingChangeLog_();
    using VersionsNewestFirst = std::map<cmn::ZARNVersion, std::string>::reverse_iterator;
    // Takes the newest change log from `from` on that reads (and, with
    // checkSongs, has every song of the show data); each one passed over is
    // kept with its reason. NoChangeLog when none is left.
    void TakeNewestUsableChangeLog_(const std::string& showDirectory, VersionsNewestFirst from, bool checkSongs);
    // "" when the log has a song log for every song of the show data, else
    // the reason in words.
    std::string SongsMissingFrom_(const CL::ChangeLog& log) const;
    [[noreturn]] void ThrowNoChangeLogRead_() const;

    // Members in this order: the command bindings refer to the dispatcher,
    // so they are declared after it and destroyed before it.
    std::string changelogFilename_;
    std::map<cmn::ZARNVersion, std::string> changeLogFilesByVersion_;
    std::unique_ptr<zarn_midi::ShowData> showData_;
    std::string showDataFilename_;
    std::unique_ptr<CL::Editor> editor_;
    std::string scoreFilename_;
    PageMap pageMap_;
    MidiMessageDispatcher midiMessageDispatcher_;
    midi_commands::MidiCommands midiCommands_;
    MidiTimeCodeController midiTimeCodeController_;
    uint32_t invertedLoopEventCount_ = 0;
    std::string invertedLoopEventDescription_;
    // The click edits the clean-up changed or removed when the active change
    // log was loaded, before the facade's editor was built.
    CL::Editor::ModifiedClickMap loadModifiedClickEdits_;
    std::vector<SkippedChangeLog> skippedChangeLogs_;
    std::mutex relayMutex_;  // a leaf: the relay is called outside it
    std::shared_ptr<zarn::CommandRelay> relay_;
};
