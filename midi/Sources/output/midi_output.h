#pragma once
// The playing end of the MIDI sequencer. It owns a ring of four MIDI buffers
// that its queue thread keeps filled ahead of the music through the fill
// callback; a MIDI clock calls the output once per clock, and the concrete
// output (MidiOutputWin32) then sends the next buffer to its ports. The
// output arms and disarms playback with a handshake that parks the queue
// thread, sends ready-made silencing buffers, injects single messages, and
// reports the end of playback on a thread of its own.
//
// Contract with the owner (the audio engine):
// - Calling order: construct; Initialize; CreateSynthOutput; then for each
//   run: DisarmPlayback when armed, PrimeBuffers, ArmPlayback, then arm and
//   start the clock. Before destruction the clock must have stopped calling
//   the output (PrepareForExit disarms the clock).
// - The engine lock (constructor) is held for the whole of every per-clock
//   call, and DisarmPlayback, which that call makes at the end of a run or
//   at a caesura, waits for the queue thread to park. So the fill callback
//   MUST NOT take the engine lock: the queue thread calls it, and the clock
//   thread would wait for it while holding that lock.
// - The fill callback puts one MIDI clock's events into the buffer, sets its
//   tick and clock number and marks it filled (SetHasData(true)), or ends
//   the run with SetIsLastBuffer(true).
// - The stopped and downbeat callbacks run outside every lock of the output.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "kit/ptr_containers.h"
#include "midi/Sources/buffers/midi_buffer.h"
#include "midi/Sources/output/midi_queue_thread.h"
#include "midi/Sources/output/midi_thread_manager.h"
#include "midi/Sources/ports/midi_port.h"
#include "midi/Sources/position/midi_clock.h"
#include "zarn_midi_export.h"

namespace zarn_midi {
class VoiceTrack;
}

class ZARN_MIDI_API MidiOutput {
public:
    // Fills one buffer with the next MIDI clock's events (queue thread, and
    // the caller of PrimeBuffers).
    using FillCallback = std::function<void(MidiBuffer&)>;
    // The tick of a downbeat, delayed for the GUI.
    using DownbeatCallback = std::function<void(unsigned int)>;
    // Playback has ended (its own thread).
    using StoppedCallback = std::function<void()>;
    // At the start of every per-clock call, armed or not.
    using ClockIsActiveCallback = std::function<void()>;
    // True when playback must stop after the tick's buffer.
    using CheckCaesuraCallback = std::function<bool(unsigned int)>;
    using TimeCodeCallback = std::function<void(double, double, double)>;
    // The per-track operations name a track by key: port = key >> 4,
    // channel = key & 0x0F.
    using TrackValues = std::map<unsigned short, unsigned char>;

    static constexpr int kRingSize = 4;
    static constexpr unsigned short kBufferBytesPerPort = 65535;

    // engineLock must not be null (std::invalid_argument).
    MidiOutput(FillCallback fill, DownbeatCallback downbeat, StoppedCallback stopped,
               ClockIsActiveCallback clockIsActive, CheckCaesuraCallback checkCaesura, MidiClock& clock,
               std::recursive_mutex* engineLock);
    // Ends the threads if the concrete output has not.
    virtual ~MidiOutput();
    MidiOutput(const MidiOutput&) = delete;
    MidiOutput& operator=(const MidiOutput&) = delete;

    virtual void CreateSynthOutput() = 0;
    virtual void CreateKeysOutput() = 0;
    virtual void CreateAudioUnitOutput(const kit::ptr_map<unsigned short, zarn_midi::VoiceTrack>& tracks) = 0;
    // Disarms the clock and playback, waits until the queue thread has
    // parked, requires priming again and notifies "zarnPlayerDisarmedPlayback".
    virtual void DisarmPlayback();
    virtual void ResetMidiOutput();
    virtual void DecreaseGuiDelay();
    virtual void IncreaseGuiDelay();
    // Always empty.
    virtual std::vector<std::string> GetTrackManuAndSubType(unsigned short track);
    // kit::NotImplementedError "Global Reverb Not Supported".
    virtual void SetGlobalReverb(float reverb);
    virtual MidiOutputPorts& GetPorts() = 0;

    // Makes the ring, the silencing and one-shot buffers (registered with the
    // ports) and starts the queue and stopped threads. Once, first.
    void Initialize(unsigned char portCount);
    void SetTimeCodeCallback(TimeCodeCallback callback);

    // Fills the whole ring for a new run on the calling thread: the first
    // buffer is marked first. The caller's lock (if it holds it) is released
    // while the buffers fill and held again on return. While armed it prints
    // "PrimeBuffers called with playback_ enabled." and the call stack and
    // throws std::logic_error.
    void PrimeBuffers(std::unique_lock<std::recursive_mutex>& callerLock);
    // False before priming, during priming and after any disarm.
    bool ArmPlayback();
    bool PlaybackIsActive();
    bool GetPrimeBuffersInProgress();
    void Seek(unsigned int tick);
    unsigned int GetTickIndex();
    void SetBpmAtTickIndex(double beatsPerMinute, unsigned int tick);
    // Disarms the clock and clears playback without waiting for the queue thread.
    void PrepareForExit();

    // Sent at once, from any thread.
    void AllNotesOff();
    void AllCCsOff();
    void SetTrackVolume(unsigned short track, unsigned char value);
    void SetTrackPan(unsigned short track, unsigned char value);
    void SetTrackProgramId(unsigned short track, unsigned char program);
    // Control change 123, then 121, value 0: two sends.
    void SendAllNotesOff(unsigned short track);
    void SetAllTracksVolume(const TrackValues& values);
    void SetAllTracksPan(const TrackValues& values);
    void SetAllTracksProgramId(const TrackValues& programs);

    // The ring, for the queue thread and the per-clock work.
    MidiBuffer& GetFillBuffer();
    MidiBuffer& GetPlayBuffer();
    // The buffer `places` after the play buffer in playing order (0: the
    // play buffer itself), places taken modulo the ring's size.
    MidiBuffer& GetQueuedBuffer(int places);
    int GetFillBufferIndex();
    int GetPlayBufferIndex();
    void IncrementFillBufferIndex();
    void IncrementPlayBufferIndex();
    // Parks the queue thread while playback is not armed and it is not asked to end.
    void QueueWaitForPlayback(const MidiQueueThread& thread);

    std::recursive_mutex& GetMutex() { return mutex_; }
    // Clocks that found their buffer not filled in time and played nothing.
    std::uint64_t GetMissedClockCount() const { return missedClocks_; }

protected:
    friend class MidiQueueThread;

    // Resets the buffer, marks it first when asked, and calls fill.
    void DoFillMidiBufferCallback(MidiBuffer& buffer, bool first);
    void DoDownbeatCallback(unsigned int tick);
    void DoStoppedCallback();
    void DoClockIsActiveCallback();
    bool DoCheckCaesuraCallback(unsigned int tick);
    // An exception of the callback is reported through ZarnLogException.
    void DoTimeCodeCallback(double a, double b, double c);
    // One end of playback for the stopped thread to report.
    void SignalAsyncStoppedCallback();
    // Ends both threads and leaves the play buffer marked filled, so that a
    // per-clock call waiting for it goes on. Idempotent.
    void ExitThreads();
    void StartAsyncStoppedThread();
    void MidiRestart();
    // Both threads have ended.
    bool ThreadsJoined();

    MidiClock& GetClock() { return clock_; }
    std::recursive_mutex& GetEngineLock() { return *engineLock_; }
    MidiBuffer& GetAllNotesOffBuffer() { return *allNotesOff_; }
    MidiBuffer& GetAllCCsOffBuffer() { return *allCCsOff_; }
    void CountMissedClock() { ++missedClocks_; }
    // Under the output's lock.
    bool IsArmed() const { return playback_; }

private:
    void RunAsyncStoppedThread();
    void MarkPlayBufferFilled();
    // One message for the track's port, sent at once.
    void SendOneShot(unsigned short track, unsigned char kind, unsigned char data1, unsigned char data2);
    // The entries as one send; the output's lock is taken only to send when
    // outputLockLast (volume and pan).
    void SendOneShotMap(const TrackValues& values, unsigned char kind, int controller, bool outputLockLast);
    // False, with a warning, for a track whose port the buffers do not have.
    bool AddOneShotEvent(unsigned short track, unsigned char status, unsigned char data1, unsigned char data2);
    void SendSpecialBuffer(MidiBuffer& buffer);

    std::recursive_mutex mutex_;
    FillCallback fill_;
    DownbeatCallback downbeat_;
    StoppedCallback stopped_;
    ClockIsActiveCallback clockIsActive_;
    CheckCaesuraCallback checkCaesura_;
    TimeCodeCallback timeCode_;
    MidiClock& clock_;
    std::recursive_mutex* engineLock_;
    std::vector<std::shared_ptr<MidiBuffer>> ring_;
    std::shared_ptr<MidiBuffer> allNotesOff_;
    std::shared_ptr<MidiBuffer> allCCsOff_;
    std::shared_ptr<MidiBuffer> oneShot_;
    unsigned char portCount_ = 0;
    int playIndex_ = 0;
    int fillIndex_ = 0;
    bool playback_ = false;
    // Kept for one run: cleared by PrimeBuffers.
    std::unordered_map<std::uint32_t, double> bpmTable_;
    unsigned int tickIndex_ = 0;
    // The stopped thread. Ends of playback are counted, so that none is lost
    // while the thread is busy and a stray wake-up reports nothing.
    bool stoppedExit_ = false;  // under stoppedMutex_
    unsigned pendingStops_ = 0;  // under stoppedMutex_
    std::thread stoppedThread_;
    std::mutex stoppedMutex_;
    std::condition_variable stoppedCondition_;
    // Before the queue thread, which uses it until it is joined.
    MidiThreadManager threadManager_;
    std::shared_ptr<MidiQueueThread> queueThread_;
    bool primingInProgress_ = false;
    bool needsPriming_ = true;
    std::atomic<std::uint64_t> missedClocks_{0};
    bool threadsExited_ = false;
};
