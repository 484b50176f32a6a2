#pragma once
// The output's fill-ahead thread "midi_queue_run": while playback is armed it
// refills each ring buffer as soon as the clock has played it, so the ring
// runs up to four MIDI clocks ahead of the sound.
#include <atomic>
#include <thread>

#include "zarn_midi_export.h"

class MidiOutput;
class MidiThreadManager;

class ZARN_MIDI_API MidiQueueThread {
public:
    // Starts the thread at once; it parks until playback is armed.
    MidiQueueThread(MidiOutput& output, MidiThreadManager& manager);
    // Joins.
    ~MidiQueueThread();
    MidiQueueThread(const MidiQueueThread&) = delete;
    MidiQueueThread& operator=(const MidiQueueThread&) = delete;

    // Asks the thread to end; it ends at its next look.
    void Exit() { exitRequested_ = true; }
    bool ShouldRun() const { return !exitRequested_; }
    // Asks it to end, wakes it wherever it waits, and joins it. Idempotent.
    void Join();
    bool IsJoined() const { return joined_; }

private:
    void Run();
    void Loop();

    MidiOutput& output_;
    MidiThreadManager& manager_;
    std::atomic<bool> exitRequested_{false};
    std::atomic<bool> joined_{false};
    std::thread thread_;  // last: starts once the rest is built
};
