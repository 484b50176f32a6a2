/*
 * Parks and releases the queue thread through one shared flag.
 */
#include "midi/Sources/output/midi_thread_manager.h"

MidiThreadManager::MidiThreadManager() = default;
MidiThreadManager::~MidiThreadManager() = default;

void MidiThreadManager::Release() {
    {
        // Holding the waiter's mutex for the change keeps the wake-up from falling between its
        // check and its sleep.
        std::lock_guard lock(queueMutex_);
        queueWaiting_ = false;
    }
    queueGate_.notify_all();
}

void MidiThreadManager::AnnounceIdle() {
    {
        std::lock_guard lock(idleMutex_);
        queueWaiting_ = true;
    }
    idleGate_.notify_one();
}

void MidiThreadManager::WaitForIdle(std::unique_lock<std::mutex>& idleLock) {
    idleGate_.wait(idleLock, [&] { return queueWaiting_.load(); });
}
