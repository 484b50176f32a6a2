#pragma once
// The handshake between the engine and the output's queue thread. While
// playback is not armed the queue thread parks at the queue gate; before it
// parks it announces at the idle gate that it is idle, which a disarm waits
// for. Both waits look at the state after every wake-up.
#include <atomic>
#include <condition_variable>
#include <mutex>

#include "zarn_midi_export.h"

class ZARN_MIDI_API MidiThreadManager {
public:
    MidiThreadManager();
    ~MidiThreadManager();
    MidiThreadManager(const MidiThreadManager&) = delete;
    MidiThreadManager& operator=(const MidiThreadManager&) = delete;

    // Under the queue gate's mutex: not waiting, and every parked thread wakes.
    void Release();
    // Under the idle gate's mutex: waiting, and the disarm waiting for it wakes.
    void AnnounceIdle();
    bool QueueIsWaiting() const { return queueWaiting_; }

    std::mutex& GetQueueGateMutex() { return queueMutex_; }
    std::mutex& GetIdleGateMutex() { return idleMutex_; }
    // With the queue gate's mutex held: parks until released or until stop
    // returns true (looked at after every wake-up).
    template <typename Stop>
    void WaitForRelease(std::unique_lock<std::mutex>& queueLock, Stop stop) {
        queueGate_.wait(queueLock, [&] { return !queueWaiting_ || stop(); });
    }
    // With the idle gate's mutex held: waits until the queue thread has parked.
    void WaitForIdle(std::unique_lock<std::mutex>& idleLock);

private:
    // Written under one of the two mutexes, read under the other: atomic.
    std::atomic<bool> queueWaiting_{true};
    std::mutex queueMutex_;
    std::condition_variable queueGate_;
    std::mutex idleMutex_;
    std::condition_variable idleGate_;
};
