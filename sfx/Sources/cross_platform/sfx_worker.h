#pragma once
// A one-shot worker thread: Start() runs Run() once on a thread of its own;
// a stop request is a flag that Run() checks between its steps.
#include <atomic>
#include <mutex>
#include <thread>

#include "sfx_export.h"

namespace zarn::audio {

class SFX_API SfxWorker {
public:
    SfxWorker();
    SfxWorker(const SfxWorker&) = delete;
    SfxWorker& operator=(const SfxWorker&) = delete;
    // Requests stop and waits. A derived worker must do the same in its own
    // destructor: its members die before this runs.
    virtual ~SfxWorker();

    // Makes the thread. A worker starts once: a second Start throws std::logic_error.
    void Start();
    void RequestStop() { stop_ = true; }
    // The thread exists and has not been waited for.
    bool Running() const;
    // Waits for the thread to end; returns at once when there is none.
    void Wait();

protected:
    // The thread's body. What it throws is logged and ends the thread.
    virtual void Run() = 0;
    bool StopRequested() const { return stop_; }

private:
    std::atomic<bool> stop_{false};
    mutable std::mutex threadMutex_;
    std::thread thread_;
    bool started_ = false;
};

}  // namespace zarn::audio
