#pragma once
// Holds the output's downbeat notifications back by an adjustable delay, so
// that what the GUI shows lines up with what the synthesizer plays a little
// later. Each tick is due at its signal time plus the delay in force then;
// a thread of its own calls the callback with the tick at that time, ticks
// due together in one go, in the order they were signalled.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "midi/Sources/platform/delay_timer.h"
#include "zarn_midi_export.h"

class ZARN_MIDI_API DelayedGui {
public:
    using Callback = std::function<void(unsigned int)>;

    // The longest single wait; a tick still not due then is delivered with a
    // warning rather than waited for any longer.
    static constexpr std::uint32_t kWaitTimeoutMs = 2000;

    DelayedGui(Callback callback, double secondsDelay);
    // Cancels the wait and waits for a callback in progress: no callback
    // runs after it returns. Pending ticks are dropped.
    ~DelayedGui();
    DelayedGui(const DelayedGui&) = delete;
    DelayedGui& operator=(const DelayedGui&) = delete;

    // Queues the tick, due after the delay in force now.
    void SignalDelayedCallback(unsigned int tick);
    // Takes the oldest pending tick, due or not; false when none is pending.
    bool GetNextTickIndex(unsigned int* tick);
    bool HasScheduledCallbacks();
    // Drops every pending tick: none of them reaches the callback.
    void Reset();
    double GetSecondsDelay();
    // For ticks signalled from now on.
    void SetSecondsDelay(double secondsDelay);

    // The thread's loop.
    void RunLoop();

private:
    struct PendingTick {
        unsigned int tick;
        std::int64_t dueNs;
        std::uint64_t number;  // tells a tick from a later one with the same value
    };

    bool GetShouldRun();
    void Deliver(unsigned int tick);

    std::mutex mutex_;  // guards the fields up to the pending ticks
    bool shouldRun_ = true;
    double secondsDelay_;
    std::condition_variable changed_;
    std::deque<PendingTick> pending_;
    std::uint64_t signalled_ = 0;
    midi_platform::DelayTimer timer_;
    Callback callback_;
    std::thread thread_;  // last: starts once the rest is built
};
