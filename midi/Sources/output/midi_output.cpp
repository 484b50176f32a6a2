/*
 * Keeps a ring of MIDI buffers between the fill callback and playback, and sends single control
 * messages beside it. Initialize runs once, PrimeBuffers fills the ring while playback is stopped,
 * and only then does ArmPlayback succeed; DisarmPlayback ends the run and makes priming necessary
 * again. mutex_ guards the ring indices, the playback flags and the tempo table, while each buffer
 * has a mutex of its own. The queue thread and a thread for the stopped callback live until
 * ExitThreads, which the destructor also calls.
 */
#include "midi/Sources/output/midi_output.h"

#include <exception>
#include <stdexcept>
#include <utility>

#include "core/Sources/notifications/callback_dispatcher.h"
#include "core/Sources/notifications/names.h"
#include "core/Sources/notifications/zarn_log_exception.h"
#include "core/Sources/showdata/voice_event.h"
#include "kit/cout_buffer.h"
#include "kit/exceptions.h"
#include "kit/format.h"
#include "kit/stack_trace.h"
#include "midi/Sources/buffers/create_midi_buffer.h"
#include "midi/Sources/buffers/silencing.h"
#include "midi/Sources/platform/backend.h"

namespace {

constexpr unsigned kStackTraceDepth = 20;
// Status bytes with an empty channel nibble; AddOneShotEvent puts the channel in.
constexpr unsigned char kControlChange = 0xB0;
constexpr unsigned char kProgramChange = 0xC0;
constexpr unsigned char kVolume = 7;
constexpr unsigned char kPan = 10;
constexpr unsigned char kAllNotesOff = 123;
constexpr unsigned char kResetAllControllers = 121;

std::shared_ptr<MidiBuffer> MakeBuffer(unsigned char portCount, const std::string& name) {
    return std::shared_ptr<MidiBuffer>(CreateMidiBuffer(portCount, MidiOutput::kBufferBytesPerPort, name));
}

}  // namespace

// The time code callback starts as a function that does nothing, so DoTimeCodeCallback has
// something to call before SetTimeCodeCallback runs. No thread starts until Initialize.
MidiOutput::MidiOutput(FillCallback fill, DownbeatCallback downbeat, StoppedCallback stopped,
                       ClockIsActiveCallback clockIsActive, CheckCaesuraCallback checkCaesura, MidiClock& clock,
                       std::recursive_mutex* engineLock)
    : fill_(std::move(fill)),
      downbeat_(std::move(downbeat)),
      stopped_(std::move(stopped)),
      clockIsActive_(std::move(clockIsActive)),
      checkCaesura_(std::move(checkCaesura)),
      timeCode_([](double, double, double) {}),
      clock_(clock),
      engineLock_(engineLock) {
    if (engineLock_ == nullptr) throw std::invalid_argument("MidiOutput needs the engine lock.");
}

MidiOutput::~MidiOutput() {
    try {
        ExitThreads();
    } catch (...) {
        // Nothing may leave a destructor; the threads were asked to end.
    }
}

void MidiOutput::Initialize(unsigned char portCount) {
    // A filled ring shows that setup has run. A second pass would append more buffers and assign
    // over the joinable stoppedThread_, which makes the standard library terminate the program.
    if (!ring_.empty()) throw std::logic_error("MidiOutput::Initialize must run once.");
    portCount_ = portCount;
    MidiOutputPorts& ports = GetPorts();
    for (int i = 0; i < kRingSize; ++i) {
        auto buffer = MakeBuffer(portCount, kit::format("Main Buffer %d", i));
        ring_.push_back(buffer);
        ports.RegisterMidiBuffer(buffer);
    }
    allNotesOff_ = MakeBuffer(portCount, "allNotesOffBuffer");
    ports.RegisterMidiBuffer(allNotesOff_);
    // Filled once here and kept, so AllNotesOff can send the same buffer again without building
    // it; allCCsOff_ works the same way.
    AddAllNotesOff(*allNotesOff_);
    allCCsOff_ = MakeBuffer(portCount, "allCCsOffBuffer");
    ports.RegisterMidiBuffer(allCCsOff_);
    AddAllCCsOff(*allCCsOff_);
    oneShot_ = MakeBuffer(portCount, "oneShotBuffer");
    ports.RegisterMidiBuffer(oneShot_);
    // Made after the buffers because it is handed this object, whose ring must be complete by
    // then.
    queueThread_ = std::make_shared<MidiQueueThread>(*this, threadManager_);
    StartAsyncStoppedThread();
}

void MidiOutput::SetTimeCodeCallback(TimeCodeCallback callback) {
    std::lock_guard lock(mutex_);
    timeCode_ = std::move(callback);
}

// Fills the whole ring from index 0. The caller's lock is released meanwhile so that other threads
// can take it, and is held again on return or throw if it was held on entry. The mutex is
// recursive and only one level is released, so a caller that has locked it twice still keeps
// others out.
void MidiOutput::PrimeBuffers(std::unique_lock<std::recursive_mutex>& callerLock) {
    {
        std::lock_guard lock(mutex_);
        if (playback_) {
            kit::CoutBuffer() << "PrimeBuffers called with playback_ enabled." << kit::endl;
            kit::PrintStackTrace(kStackTraceDepth);
            throw std::logic_error("PrimeBuffers() must only be called when playback is stopped.");
        }
        primingInProgress_ = true;
        // Both indices start level, and after kRingSize fills the fill index has wrapped round to
        // 0 again, the mark of a full ring.
        playIndex_ = 0;
        fillIndex_ = 0;
        bpmTable_.clear();
    }
    const bool heldByCaller = callerLock.owns_lock();
    if (heldByCaller) callerLock.unlock();
    // Whatever happens while filling, the caller gets its lock back and the
    // ring still needs priming.
    struct Restore {
        MidiOutput& output;
        std::unique_lock<std::recursive_mutex>& lock;
        bool held;
        bool primed = false;
        // The caller's lock is taken back before mutex_, so this thread does not wait for it while
        // holding mutex_. A throwing fill leaves primed false, and ArmPlayback keeps refusing.
        ~Restore() {
            if (held) lock.lock();
            std::lock_guard guard(output.mutex_);
            output.primingInProgress_ = false;
            if (primed) output.needsPriming_ = false;
        }
    } restore{*this, callerLock, heldByCaller};
    {
        // The buffers are named one by one, so this list has to change together with kRingSize.
        // The enclosing block frees them before Restore takes the caller's lock again.
        std::scoped_lock buffers(ring_[0]->GetMutex(), ring_[1]->GetMutex(), ring_[2]->GetMutex(),
                                 ring_[3]->GetMutex());
        for (int i = 0; i < kRingSize; ++i) {
            DoFillMidiBufferCallback(GetFillBuffer(), i == 0);
            IncrementFillBufferIndex();
        }
    }
    restore.primed = true;
}

// Returns true when already armed, and false, without throwing, while priming is running or still
// due.
bool MidiOutput::ArmPlayback() {
    std::lock_guard lock(mutex_);
    if (playback_) return true;
    if (primingInProgress_ || needsPriming_) return false;
    playback_ = true;
    // playback_ is set first, so the queue thread finds it true once it is let go.
    threadManager_.Release();
    return true;
}

// Stops the clock, then waits until the queue thread is idle before it asks for new priming, so
// that PrimeBuffers does not refill a ring still in use.
void MidiOutput::DisarmPlayback() {
    clock_.DisarmPlayback();
    {
        std::unique_lock outputLock(mutex_, std::defer_lock);
        std::unique_lock idleLock(threadManager_.GetIdleGateMutex(), std::defer_lock);
        std::lock(outputLock, idleLock);
        playback_ = false;
        // GetFillBuffer locks mutex_ a second time on this thread, which works only because mutex_
        // is recursive.
        if (!threadManager_.QueueIsWaiting() && !ring_.empty()) {
            // Wakes a queue thread that waits for this buffer to be played.
            GetFillBuffer().SetHasData(false);
            // The queue thread needs mutex_ in QueueWaitForPlayback to announce itself idle;
            // waiting with it held would block both threads.
            outputLock.unlock();
            threadManager_.WaitForIdle(idleLock);
            // std::lock must be given locks that are not yet owned, so the idle gate is released
            // before both are taken together.
            idleLock.unlock();
            std::lock(outputLock, idleLock);
        }
        needsPriming_ = true;
    }
    // Sent after both locks are gone, so a listener may call back into this object.
    notify::callbackDispatcher.Notify(notify::names::disarmedPlayback, nullptr);
}

bool MidiOutput::PlaybackIsActive() {
    std::lock_guard lock(mutex_);
    return playback_;
}

bool MidiOutput::GetPrimeBuffersInProgress() {
    std::lock_guard lock(mutex_);
    return primingInProgress_;
}

void MidiOutput::Seek(unsigned int tick) {
    std::lock_guard lock(mutex_);
    tickIndex_ = tick;
}

unsigned int MidiOutput::GetTickIndex() {
    std::lock_guard lock(mutex_);
    return tickIndex_;
}

// Also moves the current tick. PrimeBuffers clears the table, so entries made before it do not
// survive.
void MidiOutput::SetBpmAtTickIndex(double beatsPerMinute, unsigned int tick) {
    std::lock_guard lock(mutex_);
    bpmTable_[tick] = beatsPerMinute;
    tickIndex_ = tick;
}

// Unlike DisarmPlayback, it neither waits for the queue thread nor asks for new priming.
void MidiOutput::PrepareForExit() {
    clock_.DisarmPlayback();
    std::lock_guard lock(mutex_);
    playback_ = false;
}

void MidiOutput::ResetMidiOutput() {}
void MidiOutput::DecreaseGuiDelay() {}
void MidiOutput::IncreaseGuiDelay() {}

std::vector<std::string> MidiOutput::GetTrackManuAndSubType(unsigned short) { return {}; }

void MidiOutput::SetGlobalReverb(float) { throw kit::NotImplementedError("Global Reverb Not Supported"); }

// Sends a prepared buffer as it stands, without a reset. std::lock takes both mutexes without a
// fixed order, so this cannot deadlock with the one-shot senders, which need mutex_ too.
void MidiOutput::SendSpecialBuffer(MidiBuffer& buffer) {
    std::unique_lock bufferLock(buffer.GetMutex(), std::defer_lock);
    std::unique_lock outputLock(mutex_, std::defer_lock);
    std::lock(bufferLock, outputLock);
    GetPorts().SendMidiBuffer(buffer);
}

void MidiOutput::AllNotesOff() { SendSpecialBuffer(*allNotesOff_); }
void MidiOutput::AllCCsOff() { SendSpecialBuffer(*allCCsOff_); }

// Track 0x25 means port 2, channel 5, so status 0xB0 goes out as 0xB5; with two ports it is
// refused, as 2 >= 2. The caller must hold the mutex of oneShot_ and have reset it.
bool MidiOutput::AddOneShotEvent(unsigned short track, unsigned char status, unsigned char data1,
                                 unsigned char data2) {
    // The port is the key's high twelve bits: a port the buffers do not have
    // must not wrap round to a port they do.
    const unsigned port = track >> 4;
    if (port >= portCount_) {
        kit::CoutBuffer() << "WARNING: track " << track << " names output port " << port << ", but there are "
                          << static_cast<int>(portCount_) << " ports; the message is not sent." << kit::endl;
        return false;
    }
    oneShot_->AddEventToBuffer(static_cast<unsigned char>(port),
                               zarn_midi::VoiceEvent(0, static_cast<std::uint8_t>(status | (track & 0x0F)), data1,
                                                     data2));
    return true;
}

void MidiOutput::SendOneShot(unsigned short track, unsigned char kind, unsigned char data1, unsigned char data2) {
    std::unique_lock outputLock(mutex_, std::defer_lock);
    std::unique_lock bufferLock(oneShot_->GetMutex(), std::defer_lock);
    std::lock(outputLock, bufferLock);
    // oneShot_ is reused for each message, so its mutex stays held from the reset until the send
    // returns.
    oneShot_->Reset();
    if (!AddOneShotEvent(track, kind, data1, data2)) return;
    oneShot_->DoneAddingEventsToBuffer();
    GetPorts().SendMidiBuffer(*oneShot_);
}

// Packs one event per track into a single send. With a controller number of 0 or more, the map's
// value is the second data byte; a negative one makes it the first, as a program change needs. A
// track with no matching port is skipped and the others still go out.
void MidiOutput::SendOneShotMap(const TrackValues& values, unsigned char kind, int controller,
                                bool outputLockLast) {
    std::unique_lock outputLock(mutex_, std::defer_lock);
    std::unique_lock bufferLock(oneShot_->GetMutex(), std::defer_lock);
    if (outputLockLast) {
        // Leaves mutex_ free for other threads while the events are gathered; it is taken only for
        // the send.
        bufferLock.lock();
    } else {
        std::lock(outputLock, bufferLock);
    }
    oneShot_->Reset();
    for (const auto& [track, value] : values) {
        if (controller >= 0) {
            AddOneShotEvent(track, kind, static_cast<unsigned char>(controller), value);
        } else {
            AddOneShotEvent(track, kind, value, 0);
        }
    }
    oneShot_->DoneAddingEventsToBuffer();
    if (outputLockLast) outputLock.lock();
    GetPorts().SendMidiBuffer(*oneShot_);
}

void MidiOutput::SetTrackVolume(unsigned short track, unsigned char value) {
    SendOneShot(track, kControlChange, kVolume, value);
}

void MidiOutput::SetTrackPan(unsigned short track, unsigned char value) {
    SendOneShot(track, kControlChange, kPan, value);
}

void MidiOutput::SetTrackProgramId(unsigned short track, unsigned char program) {
    SendOneShot(track, kProgramChange, program, 0);
}

void MidiOutput::SendAllNotesOff(unsigned short track) {
    // Two separate sends, since each SendOneShot empties the shared buffer first.
    SendOneShot(track, kControlChange, kAllNotesOff, 0);
    SendOneShot(track, kControlChange, kResetAllControllers, 0);
}

void MidiOutput::SetAllTracksVolume(const TrackValues& values) {
    SendOneShotMap(values, kControlChange, kVolume, true);
}

void MidiOutput::SetAllTracksPan(const TrackValues& values) { SendOneShotMap(values, kControlChange, kPan, true); }

void MidiOutput::SetAllTracksProgramId(const TrackValues& programs) {
    SendOneShotMap(programs, kProgramChange, -1, false);
}

// mutex_ covers only the lookup, not the returned buffer; its contents need the buffer's own
// mutex.
MidiBuffer& MidiOutput::GetFillBuffer() {
    std::lock_guard lock(mutex_);
    return *ring_.at(static_cast<std::size_t>(fillIndex_));
}

MidiBuffer& MidiOutput::GetPlayBuffer() {
    std::lock_guard lock(mutex_);
    return *ring_.at(static_cast<std::size_t>(playIndex_));
}

MidiBuffer& MidiOutput::GetQueuedBuffer(int places) {
    std::lock_guard lock(mutex_);
    // % keeps the sign in C++, so a negative offset needs the second step: with four buffers, play
    // index 0 and places -1, -1 + 4 gives 3, the last buffer.
    const int index = ((playIndex_ + places) % kRingSize + kRingSize) % kRingSize;
    return *ring_.at(static_cast<std::size_t>(index));
}

int MidiOutput::GetFillBufferIndex() {
    std::lock_guard lock(mutex_);
    return fillIndex_;
}

int MidiOutput::GetPlayBufferIndex() {
    std::lock_guard lock(mutex_);
    return playIndex_;
}

void MidiOutput::IncrementFillBufferIndex() {
    std::lock_guard lock(mutex_);
    fillIndex_ = (fillIndex_ + 1) % kRingSize;
}

void MidiOutput::IncrementPlayBufferIndex() {
    std::lock_guard lock(mutex_);
    playIndex_ = (playIndex_ + 1) % kRingSize;
}

void MidiOutput::QueueWaitForPlayback(const MidiQueueThread& thread) {
    std::unique_lock outputLock(mutex_, std::defer_lock);
    std::unique_lock queueLock(threadManager_.GetQueueGateMutex(), std::defer_lock);
    // The queue gate is held from the test of playback_ up to the wait, while mutex_ is released
    // in between so that ArmPlayback and DisarmPlayback can go on.
    std::lock(outputLock, queueLock);
    if (playback_) return;
    threadManager_.AnnounceIdle();
    outputLock.unlock();
    // The predicate also ends the wait when the thread is told to stop, so it can be joined
    // without playback ever being armed.
    threadManager_.WaitForRelease(queueLock, [&] { return !thread.ShouldRun(); });
}

// Does not lock the buffer itself; PrimeBuffers holds its mutex around the call. An exception from
// the fill callback passes to the caller.
void MidiOutput::DoFillMidiBufferCallback(MidiBuffer& buffer, bool first) {
    buffer.Reset();
    if (first) buffer.SetIsFirstBuffer();
    fill_(buffer);
}

void MidiOutput::DoDownbeatCallback(unsigned int tick) { downbeat_(tick); }
void MidiOutput::DoStoppedCallback() { stopped_(); }
void MidiOutput::DoClockIsActiveCallback() { clockIsActive_(); }
bool MidiOutput::DoCheckCaesuraCallback(unsigned int tick) { return checkCaesura_(tick); }

void MidiOutput::DoTimeCodeCallback(double a, double b, double c) {
    TimeCodeCallback callback;
    {
        std::lock_guard lock(mutex_);
        // Calling a copy outside the lock keeps mutex_ free during the callback, and a replacement
        // set meanwhile cannot destroy the function being run.
        callback = timeCode_;
    }
    try {
        callback(a, b, c);
    } catch (const std::exception& e) {
        ZarnLogException(e.what(), __FILE__, __LINE__);
    } catch (...) {
        ZarnLogException("Unknown exception.", __FILE__, __LINE__);
    }
}

void MidiOutput::SignalAsyncStoppedCallback() {
    {
        std::lock_guard lock(stoppedMutex_);
        // A count, not a flag, so two signals before the thread wakes still give two callbacks.
        ++pendingStops_;
    }
    stoppedCondition_.notify_one();
}

void MidiOutput::StartAsyncStoppedThread() {
    stoppedThread_ = std::thread([this] { RunAsyncStoppedThread(); });
}

void MidiOutput::RunAsyncStoppedThread() {
    midi_platform::SetCurrentThreadName("MidiOutput::AsyncStoppedThread");
    try {
        std::unique_lock lock(stoppedMutex_);
        for (;;) {
            stoppedCondition_.wait(lock, [&] { return stoppedExit_ || pendingStops_ > 0; });
            // Exit is tested before the count, so stops still pending at shutdown are dropped.
            if (stoppedExit_) return;
            --pendingStops_;
            // Released around the callback so that SignalAsyncStoppedCallback never waits for it
            // to finish.
            lock.unlock();
            DoStoppedCallback();
            lock.lock();
        }
    } catch (const std::exception& e) {
        ZarnLogException(e.what(), __FILE__, __LINE__);
    } catch (...) {
        ZarnLogException("Unknown exception.", __FILE__, __LINE__);
    }
}

void MidiOutput::MidiRestart() {}

// Later calls return at once, so the destructor may follow an explicit call. It must not run on
// the stopped thread, which cannot join itself.
void MidiOutput::ExitThreads() {
    {
        std::lock_guard lock(mutex_);
        if (threadsExited_) return;
        threadsExited_ = true;
        playback_ = false;
    }
    {
        std::lock_guard lock(stoppedMutex_);
        stoppedExit_ = true;
    }
    notify::callbackDispatcher.RemoveCallbacksForTarget(this);
    // Frees a per-clock call that waits for the play buffer.
    MarkPlayBufferFilled();
    if (queueThread_) {
        queueThread_->Exit();
        queueThread_->Join();
        // Joining cleared the fill buffer's flag to wake the thread; when
        // that buffer is the play buffer, it must be set again.
        MarkPlayBufferFilled();
    }
    stoppedCondition_.notify_all();
    if (stoppedThread_.joinable()) stoppedThread_.join();
}

void MidiOutput::MarkPlayBufferFilled() {
    // The ring is empty when Initialize never ran, and GetPlayBuffer would then throw from at().
    if (ring_.empty()) return;
    MidiBuffer& buffer = GetPlayBuffer();
    std::lock_guard lock(buffer.GetMutex());
    buffer.SetHasData(true);
}

// Also true before Initialize, when neither thread exists.
bool MidiOutput::ThreadsJoined() {
    return (!queueThread_ || queueThread_->IsJoined()) && !stoppedThread_.joinable();
}
