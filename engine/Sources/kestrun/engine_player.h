#pragma once
// The engine's player: it renders the loaded song through the MIDI
// sequencer (stream collection -> MidiOutputWin32 ring -> synthesizer),
// driving its flow control with a FlowStepper one MIDI clock per buffer.
//
// Threads and locks:
// - The transport (GUI thread, MIDI input thread, the fader's completions,
//   the output's stopped thread) is serialised by the transport lock.
// - The output's queue thread and PrimeBuffers call Fill, which takes the
//   render lock and never the engine lock: the clock thread holds the engine
//   lock while a disarm waits for the fill to end. Nothing disarms while
//   holding the render lock, a flow-control, change-log or GUI lock.
// - The clock thread's per-clock start (ClockIsActive) sets the heard tick,
//   an atomic the GUI updater's tick source reads.
#include <atomic>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/Sources/changelog/osc.h"
#include "core/Sources/sequences/timeline_sequence.h"
#include "core/Sources/showdata/show_data.h"
#include "core/Sources/timeline/tempo.h"
#include "engine/Sources/kestrun/engine_environment.h"
#include "engine/Sources/kestrun/engine_show_control.h"
#include "engine/Sources/kestrun/engine_sink.h"
#include "engine/Sources/kestrun/fader.h"
#include "engine/Sources/kestrun/sfx_cue_track.h"
#include "engine/Sources/kestrun/sfx_cues.h"
#include "midi/Sources/clocks/standard_midi_clock.h"
#include "midi/Sources/output/midi_output_win32.h"
#include "midi/Sources/streams/midi_stream_collection.h"
#include "player_core/Sources/flow_control/flow_stepper.h"
#include "player_core/Sources/player/player.h"
#include "zarn_kestrun_export.h"

namespace ke2 {

class ZARN_KESTRUN_API EnginePlayer : public Player {
public:
    // Builds the streams (their loader starts), the clock and the output with
    // its threads, and opens the synthesizer; no song is loaded. A failure to
    // open the synthesizer is kept for ThrowIfThreadExceptions. The OSC
    // callback (may be null) is installed before any engine thread starts.
    EnginePlayer(const zarn_midi::ShowData& show, EngineEnvironment environment,
                 std::shared_ptr<zarn::PlayerOscCallback> oscCallback = nullptr);
    // Shutdown().
    ~EnginePlayer() override;

    // Player.
    double GetElapsedTime() override;
    ShowControl& GetShowControl() override { return flow_; }
    bool IsFading() override;
    bool StopIfPlaying() override;
    void LoadSong(const std::string& songNumber) override;
    bool NextSong() override;
    void Pause(bool flag) override;
    std::uint64_t Fade(std::function<void()> done, float seconds) override;
    std::uint64_t FadeTo(std::function<void()> done, float seconds, float target) override;
    bool WhileFadeIsCurrent(std::uint64_t fade, const std::function<void()>& body) override;
    void PrevSong() override;
    bool SetVolume(double volume, zarn_audio::VolumeType type) override;
    double GetVolume(zarn_audio::VolumeType type) override;
    using Player::GetVolume;
    using Player::SetVolume;
    bool Seek(unsigned int tick) override;
    void SeekLeft() override;
    void SeekRight() override;
    void PrepareForExit() override;
    void Shutdown() override;
    void Halt() override;
    void Stop() override;
    void ThrowIfThreadExceptions() override;
    double GetOutputLatency() override { return 0.0; }
    void CancelFade(bool immediately) override;
    // Also reopens the synthesizer the id names. A plain device name this
    // machine lacks warns and takes the automatic choice (the id becomes
    // empty), as at start; anything else is refused with
    // std::invalid_argument and nothing changes.
    void SetOutputDeviceUid(const char* deviceId) override;
    std::vector<zarn_audio::OutputDevice> GetOutputDevices() override;
    void JumpOverCut(unsigned int tick) override;
    void OnNewChangeLog() override;
    void Play() override;
    void StartNextRunAt(std::int64_t ns) override { nextRunAtNs_.store(ns); }

    // The GUI updater's tick source: the heard tick, true when it changed.
    bool ReadHeardTick(unsigned int* tick);
    unsigned int GetHeardTick() const { return heardTick_.load(); }
    // The heard tick and the MIDI library's clock (ns) when it was stored:
    // where the music stood at a stated moment.
    struct HeardAt {
        unsigned int tick = 0;
        std::int64_t ns = 0;
        // The clock started the tick's music then; false for a place set by
        // a stop, a hold or a jump.
        bool sounding = false;
    };
    HeardAt GetHeardAt();
    EngineShowControl& Flow() { return flow_; }
    double GetFadeGain() { return fader_.GetGain(); }
    // The sink master gain now: output x cue x fade, clamped to 0-1.
    float GetSinkGain() { return tap_->GetGain(); }
    // Voice records the synthesizer has played.
    std::uint64_t GetRecordCount() const { return tap_->GetRecordCount(); }
    // Buffers filled since construction.
    std::uint64_t GetFillCount() const { return fills_.load(); }
    // How long the last buffer fill took, in nanoseconds.
    std::int64_t GetLastFillNanoseconds() const { return lastFillNs_.load(); }
    StandardMidiClock& Clock() { return *clock_; }
    // Also told of the flow control's statuses and vamp indications while a
    // run's stepper lives (null: nobody). Must outlive its installation.
    void SetFlowObserver(FlowControlObserver* observer) { flowObserver_.store(observer); }
    // Where the song's sound-effect cues go (null: nowhere, one warning).
    void SetSfxCues(std::shared_ptr<SfxCues> cues) { sfxTrack_->SetCues(std::move(cues)); }
    SfxCueTrack& SfxTrack() { return *sfxTrack_; }
    bool IsShutDown() const { return shutDown_.load(); }
    // A run is armed and its clock going.
    bool IsRunning() const { return running_.load(); }
    // For a render that moves the clock itself: nothing that the clock's
    // last step asked of the engine's threads is still under way. A started
    // run has run its first clock (on the clock's thread), the ring is
    // refilled while a run plays, and a run that ended by itself (at a
    // caesura or the song's end) has been wound up, the next song loaded.
    bool IsQuiet();

private:
    enum class RunEnd { None, Caesura, EndOfSong };
    struct BufferInfo {
        unsigned int tick = 0;
        unsigned int end = 0;
        std::uint64_t fill = 0;  // the run's fill count when it was filled
    };
    // The OSC cues of a buffer filled but not yet heard, and their song.
    struct UnheardCues {
        std::uint64_t fill = 0;
        std::string song;
        std::vector<CL::Osc> cues;
    };
    // Cues heard together, of one song.
    struct HeardCues {
        std::string song;
        std::vector<CL::Osc> cues;
    };

    void Fill(MidiBuffer& buffer);
    void FillBuffer_(MidiBuffer& buffer);
    bool FillSpans_(MidiBuffer& buffer);
    void OnClockIsActive();
    // The operator cancelled the hold after the ring had been filled up to
    // it: the buffers that would end the run are filled with the music after
    // the caesura instead, before the next of them plays. Clock thread,
    // engine lock held.
    void PlayThroughCancelledHold_();
    void OnStopped();
    // Disarms the output and the clock; never with the render lock held.
    // The cues of the buffers not yet heard are dropped with them.
    void Disarm_();
    // The cues of the buffers up to the fill count, in order, by song;
    // infoMutex_ held.
    std::vector<HeardCues> TakeCuesHeardBy_(std::uint64_t fill);
    void HandOver_(const std::vector<HeardCues>& heard);
    // Under renderLock_: the cues collected for the buffer being filled,
    // kept with the song they belong to (an attacca changes it mid-buffer).
    void KeepUnheardCues_(std::vector<CL::Osc>& cues);
    // All notes off on every output port, at once.
    void SilenceAllPorts_();
    // The clock's timing statistics of the run that ended, to the GUI's
    // debug message and the log.
    void PublishClockReport_();
    // Primes the ring at the flow control's tick, arms and starts the clock.
    void StartRun_();
    // Where the heard music ends, after a disarm.
    unsigned int HeardEnd_();
    void LoadSong_(const std::string& songNumber);
    // Next and previous song: a player that was not stopped stops as the
    // operator's Stop would, then the song loads.
    void ChangeSong_(const std::string& songNumber);
    // The next (+1) or previous (-1) song that is not skipped; empty: none.
    std::string Neighbour_(int direction);
    bool SwitchToAttaccaSong_();
    void ApplyGain_();
    // Marks the buffer as the run's last, with nothing in it heard.
    void EndRunIn_(MidiBuffer& buffer);
    // The heard tick, for the GUI updater; SetHeard_ also has the window
    // show it while nothing plays.
    // `sounding`: the clock starts the tick's music now (not a place set
    // by a stop, a hold or a jump).
    void StoreHeard_(unsigned int tick, bool sounding = false);
    void SetHeard_(unsigned int tick);
    void OpenSynth_(const midi_platform::SynthSinkFactory& factory);
    // OpenSynth_ for the operator's choice. When the device does not open,
    // a silent sink that says why plays instead, and OutputUnavailable.
    void OpenChosenSynth_(const midi_platform::SynthSinkFactory& factory);
    // An id this engine can open: built in, or among the devices it offers.
    bool KnowsOutputDevice_(const std::string& deviceId);
    MidiStream& Stream_();
    unsigned int TicksPerClock_();
    // The tempo map of the song being filled (empty without one).
    const TL::TimelineSequence<TL::Tempo>& SongTempos_();

    const zarn_midi::ShowData& show_;
    EngineEnvironment environment_;
    EngineShowControl flow_;
    std::shared_ptr<SinkTap> tap_ = std::make_shared<SinkTap>();
    std::unique_ptr<MidiStreamCollection> streams_;
    std::unique_ptr<StandardMidiClock> clock_;
    std::recursive_mutex engineLock_;
    std::recursive_mutex transportLock_;
    std::recursive_mutex renderLock_;
    std::unique_ptr<MidiOutputWin32> output_;
    std::exception_ptr startupError_;
    // On the environment's timers; made before any engine thread.
    std::unique_ptr<SfxCueTrack> sfxTrack_;

    std::atomic<FlowControlObserver*> flowObserver_{nullptr};
    // Lives as long as the player: the flow control may call its observer
    // from other threads while a stepper is being replaced.
    std::unique_ptr<FlowStepReporter> reporter_;
    // Under renderLock_.
    std::unique_ptr<FlowStepper> stepper_;
    MidiStream* stream_ = nullptr;
    bool firstBuffer_ = true;
    bool attaccaPending_ = false;
    RunEnd runEnd_ = RunEnd::None;
    // Under transportLock_: the song change under way is the one the end of
    // a song makes by itself.
    bool songEndedByItself_ = false;
    int lastTransposition_ = 0;
    double lastClockTime_ = 0.0;
    unsigned int runClockTick_ = 0;
    unsigned int lastFillEnd_ = 0;
    std::uint64_t fillSeq_ = 0;
    std::map<const MidiBuffer*, BufferInfo> bufferInfo_;  // also read by the clock thread

    std::mutex infoMutex_;  // bufferInfo_ between the fill and the clock thread
    // Under infoMutex_. A cue goes to the OSC callback when its buffer is
    // heard, never when it is rendered: a stop, pause or jump in between
    // means its music, and so the cue, was not heard.
    std::deque<UnheardCues> unheardCues_;
    // Under infoMutex_: the run's buffers may still be heard (false from the
    // disarm on, so a clock already under way hears nothing more).
    bool hearing_ = false;
    // Under infoMutex_: the fill count of the run's first buffer of the song
    // an attacca went on to; the buffers before it hold earlier songs.
    std::uint64_t attaccaFill_ = 0;
    std::atomic<std::uint64_t> fills_{0};
    std::atomic<std::int64_t> lastFillNs_{0};
    std::atomic<unsigned int> heardTick_{0};
    std::atomic<unsigned int> heardEnd_{0};
    std::atomic<bool> heardChanged_{true};
    std::atomic<bool> shutDown_{false};
    std::atomic<bool> running_{false};
    std::atomic<std::int64_t> nextRunAtNs_{0};

    std::mutex heardAtMutex_;  // a leaf
    HeardAt heardAt_;

    std::mutex volumeMutex_;
    double outputVolume_ = 1.0;
    double cueVolume_ = 1.0;
    Fader fader_;  // last but one: its thread applies the gain through the tap
};

}  // namespace ke2
