#pragma once
// Starts each delayed cue send when it is due, from one waiting thread of
// its own, so that a delay never holds a send thread: a burst of cues at one
// position goes out together, and no cue waits for another's delay.
#include <QThread>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace zarn {

class CueSendTimer {
public:
    using Clock = std::chrono::steady_clock;

    CueSendTimer();
    // Sends not yet due are dropped: they belonged to music that was left.
    ~CueSendTimer();
    CueSendTimer(const CueSendTimer&) = delete;
    CueSendTimer& operator=(const CueSendTimer&) = delete;

    // Calls `start` on the timer's thread once `due` has come; sends due at
    // the same moment start in the order they were given.
    void StartAt(Clock::time_point due, std::function<void()> start);

private:
    void Run_();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::multimap<Clock::time_point, std::function<void()>> waiting_;
    bool stopping_ = false;
    std::unique_ptr<QThread> thread_;
};

}  // namespace zarn
