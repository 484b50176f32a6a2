#pragma once
// The flow control of one player: it turns the current song's change log into
// the decisions the audio engine takes while it renders (where vamps,
// repeats and skip regions start and end, when to jump back, where a cut is
// jumped over, where the music holds at a caesura and how the beats before
// it are counted down) and what the GUI's status line says. The engine
// derives the concrete class, supplies GetHowToPlay and drives it.
//
// Locks: the state lock guards every field unless said otherwise; a seek
// takes the seek lock and the state lock together (kit::TwoLocks). Both are
// recursive.
#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "core/Sources/changelog/osc.h"
#include "core/Sources/changelog/song_log.h"
#include "core/Sources/changelog/zarn_event.h"
#include "core/Sources/showdata/show_data.h"
#include "core/Sources/showdata/song_data.h"
#include "kit/lock_collection.h"
#include "midi/Sources/position/how_to_play.h"
#include "midi/Sources/timecode/time_code_converter.h"
#include "player_core/Sources/flow_control/caesura_counter.h"
#include "player_core/Sources/flow_control/countdown_caesura.h"
#include "player_core/Sources/flow_control/find_next_control_event_result.h"
#include "player_core/Sources/flow_control/flow_control_observer.h"
#include "player_core/Sources/flow_control/loop_event_list.h"
#include "player_core/Sources/osc/player_osc_callback.h"
#include "player_core/Sources/player/active_song_number.h"
#include "zarn_player_core_export.h"

class FlowStepper;

class ZARN_PLAYER_CORE_API ShowControl {
public:
    // The events that begin at one tick, sorted by end tick. The map holds
    // its own copies, so an edit of the change log cannot leave it pointing
    // at freed events before the next reload.
    using ControlEventList = std::vector<std::shared_ptr<const cmn::ZarnEvent>>;
    using ControlEventMap = std::map<uint32_t, ControlEventList>;

    // No song is loaded until LoadSong. The OSC callback is a new
    // InitializingOscCallback.
    ShowControl(ActiveSongNumber& activeSongNumber, const zarn_midi::ShowData& showData);
    ShowControl(const ShowControl&) = delete;
    ShowControl& operator=(const ShowControl&) = delete;

    // Virtual operations in slot order.
    virtual ~ShowControl();
    // Clears the playback state, seeks to the song's start and resets the
    // GUI updater; the result is Seek's.
    virtual bool FullReset();
    // False.
    virtual bool GetConductorMode();
    // The loaded song's MIDI end and start tick.
    virtual unsigned int GetEndTickIndex();
    virtual unsigned int GetStartTickIndex();
    // Loads the song of the active song number.
    virtual void LoadSong();
    // Rebuilds the flow-control data from the active change log.
    virtual void NotifyNewChangeLog();
    // The engine stopped at the held caesura.
    virtual void OnCaesuraStop();
    virtual void ResetGuiUpdate();
    // Repositions the flow control; true when the tick lay in a cut and the
    // player was told to jump past it.
    virtual bool Seek(unsigned int tick);
    // 1.0 unless OSC processing is on; then the song's cue volume at the tick.
    virtual double VolumeAtTick(const std::string& songNumber, unsigned int tick);
    virtual double VolumeAtTick(unsigned int tick);
    // Does nothing.
    virtual void ReceivedSeekFromUser();

    // Loading.
    void LoadNewChangeLog();

    // Advance, loops and Continue.
    // At a loop end (the current tick is the first region's end): jumps back
    // to its start, or ends it when its count is reached; several regions
    // ending at one tick are handled in turn.
    void ProcessLoopEventsAtCurrentTickIndex();
    // The operator's Continue while playing: leaves a skip region (seeking
    // to its end), or releases the next caesura (unless a vamp ends first),
    // or lets the first vamp play to its end once more. A released caesura
    // that was held is no longer pending.
    void FlowControlExit();
    // Sends the vamp indication and queues the status line at the current tick.
    void CheckForRemainingVampRepeatOrFermata();

    // Caesuras.
    // Caesura reached and not post.
    bool HasPendingCaesura();
    void ResetCaesuraState(unsigned int tick);
    unsigned int GetCaesuraTickIndex();
    // The music stopped at the caesura at the tick and holds there: the stop
    // used it up, so the next start plays on.
    bool HoldsAtUsedCaesura(unsigned int tick);
    // A rebuild's seek back to the caesura the music held at armed it again:
    // it is used up once more, as the stop at it used it.
    void KeepHoldUsedAt(unsigned int tick);

    // Jumps and ticks, under the state lock.
    bool GetJump();
    bool GetJumpForVampRepeatOrCut();
    // Clears both jump flags.
    void ClearJump();
    bool GetFermataCanceledCaesura();
    void ClearFermataCanceledCaesura();
    unsigned int GetLastSeekTickIndex();
    unsigned int GetTickIndex();
    bool GetCurrentSongIsAttacca();
    FindNextControlEventResult GetFindNextControlEventResult();

    // Transport targets, measured from the GUI's tick.
    unsigned int GetSeekLeft();
    unsigned int GetSeekRight();
    void SeekLeft();
    void SeekRight();
    unsigned int GetNextMeasureTickIndex();
    unsigned int GetPreviousMeasureTickIndex();
    // The song's start tick rounded down to a MIDI clock.
    unsigned int GetMinStartTickIndex();

    // Attacca byte of a song log: 0 play on, 1 attacca, 2 skip the song.
    void SetAttaccaState(const std::string& songNumber, unsigned char value);
    bool SongIsAttacca(const std::string& songNumber);
    bool SongIsNotSkip(const std::string& songNumber);

    // OSC cues. Installing a callback over the InitializingOscCallback hands
    // it every stored cue, in order, with its delay. An empty pointer is
    // refused with std::invalid_argument. Both take the state lock.
    void SetOscCallback(std::shared_ptr<zarn::PlayerOscCallback> callback);
    std::shared_ptr<zarn::PlayerOscCallback> GetOscCallback();
    void DoOscProcessing(bool on);

    // Tells the observer of every status queued and vamp indication sent;
    // null removes it. The observer must outlive its installation.
    void SetObserver(FlowControlObserver* observer) { observer_.store(observer); }
    FlowControlObserver* GetObserver() const { return observer_.load(); }

    // Show time of the loaded song's ticks.
    double ConvertTickIndexToSeconds(unsigned int tick);
    std::pair<double, double> GetTimeCodeSecondsPair(unsigned int tick);

protected:
    // Virtual operations in slot order, continued.
    virtual void ResetControlVariables();
    // The front caesura's count at the current tick (-1 off its countdown
    // beats); std::logic_error when the caesura queue is empty.
    virtual int GetCaesuraCountdown();
    virtual HowToPlay& GetHowToPlay() = 0;
    // The front caesura's tick; std::logic_error when the queue is empty.
    virtual unsigned int GetFirstCaesuraStackTickIndex();
    virtual void FinishLoadingSongLog_();
    // Here: the tick unchanged.
    virtual unsigned int GetCaesuraTickIndexAlignedWithClock(unsigned int tick);
    // The loaded song's MIDI start and end tick; both 0 without a song.
    virtual void LoadStartAndEndTickIndices();
    // The handle lets a derived class release and re-take the caller's locks;
    // the base ignores it.
    virtual void SetJump(unsigned int tick, const kit::LockInterface& locks, bool loop);

    // For the engine (FlowStepper drives them).
    // What lies in [tick, limit): the result is GetFindNextControlEventResult.
    void FindNextControlEventOnAdvance(unsigned int tick, unsigned int limit);
    // (the tick lies in a cut, the cut's end).
    std::pair<bool, unsigned int> FindNextControlEventOnSeek(unsigned int tick, bool skipCaesuraCheck);
    unsigned int RecoverySeek(unsigned int tick);
    bool HasCutAtTickIndex(unsigned int tick, unsigned int* end);
    bool HasCaesuraAtTickIndex(unsigned int tick);
    void DoSkipAhead(unsigned int tick);
    void TriggerOsc_(unsigned int from, unsigned int to, int delay);
    // The loaded song's cues in [from, to), in tick order.
    std::vector<CL::Osc> OscCuesBetween_(unsigned int from, unsigned int to);
    // Hands the cues to the OSC callback with the delay, in order.
    void DeliverOscCues_(const std::vector<CL::Osc>& cues, unsigned int delay);
    // The same for cues of the given song.
    void DeliverSongOscCues_(const std::vector<CL::Osc>& cues, unsigned int delay, const std::string& songNumber);

    // Without a lock.
    unsigned int GetLastJumpTargetTickIndex() const { return lastJumpTargetTickIndex_; }
    unsigned int GetPreJumpTickIndex() const { return preJumpTickIndex_; }
    void SetTickIndex(unsigned int tick) { tickIndex_ = tick; }

    // Caesura queue and status line.
    bool AdvanceToCaesura(unsigned int limit, int64_t bound);
    void ExpireOutOfRangeCaesuras(unsigned int tick);
    bool SendCounts();
    bool SendCaesuraCount();
    // To the GUI updater's status queue and the observer, outside the state lock.
    void QueueStatus_(const std::string& type, int count, unsigned int tick);
    // The status of the loop in force ("Vamp", "Repeat" or "Skip" with its
    // count), or "" and 0 when none; state lock held.
    void LoopStatus_(std::string* type, int* count);
    // False when a vamp or repeat the playhead is in loops back at or before
    // the caesura on this pass, so the pass never reaches it; state lock
    // held.
    bool CaesuraComesOnThisPass_(unsigned int tick, unsigned int caesura) const;
    void DoRepeatOff();
    void DoExpireFermata();

    // Fields, in this order.
    std::recursive_mutex stateLock_;
    ActiveSongNumber& activeSongNumber_;
    const zarn_midi::SongData* songData_ = nullptr;
    const zarn_midi::ShowData& showData_;
    // The caesura the music holds at.
    uint32_t caesuraTickIndex_ = 0;
    CaesuraCounter caesuraCounter_;
    // Caesuras whose countdown has begun; the front one is next.
    std::deque<CountdownCaesura> caesuraQueue_;
    bool caesuraReached_ = false;
    bool caesuraPost_ = false;
    bool seekToCaesura_ = false;
    uint32_t seekToCaesuraTickIndex_ = 0;
    // The skip region being played (a copy), or null.
    std::shared_ptr<const cmn::ZarnEvent> activeFermata_;
    LoopEventList loopEvents_;
    ControlEventMap controlEventMap_;
    // Copies of the song's cues, by tick.
    std::vector<CL::Osc> oscCues_;
    uint32_t tickIndex_ = 0;
    uint32_t lastSeekTickIndex_ = 0;
    uint32_t preJumpTickIndex_ = 0;
    uint32_t lastJumpTargetTickIndex_ = 0;
    std::shared_ptr<zarn::PlayerOscCallback> oscCallback_;
    std::atomic<bool> oscProcessing_{false};
    bool currentSongIsAttacca_ = false;
    bool fermataActive_ = false;
    bool fermataCanceledCaesura_ = false;
    bool jump_ = false;
    bool jumpForVampRepeatOrCut_ = false;
    uint32_t startTickIndex_ = 0;
    uint32_t endTickIndex_ = 0;
    FindNextControlEventResult findNextControlEventResult_;
    std::recursive_mutex seekLock_;
    TimeCodeConverter timeCodeConverter_;
    std::atomic<FlowControlObserver*> observer_{nullptr};

private:
    // Plays the engine's part of the flow control through the operations above.
    friend class FlowStepper;

    // To the GUI bus and the observer, under the state lock.
    void SendVampIndication_(bool on);
    bool GetFermata();
    unsigned int FindFirstNonCut_(unsigned int tick);
    void SetDataOnGuiAndHowToPlay_(const CL::SongLog& songLog);
    void BuildPairedEventMap_(const CL::SongLog& songLog);
    void BuildOscEventStructures_(const CL::SongLog& songLog);
    void DoFindNextControlEventOnAdvance_(unsigned int tick, unsigned int limit);
    bool DetectCaesuraAtTickIndex_(unsigned int tick);
    bool InsertLoopEvent_(const std::shared_ptr<const cmn::ZarnEvent>& event);
    void DoFlowControlExit_();
};
