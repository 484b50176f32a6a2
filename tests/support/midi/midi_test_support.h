#pragma once
// Helpers of the MIDI tests: a loopback backend installed for one test,
// recorders for both notification buses, console capture and a watchdog that
// turns a deadlock into a failure.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/Sources/notifications/callback_dispatcher.h"
#include "core/Sources/notifications/event_observer.h"
#include "core/Sources/notifications/gui_dispatcher.h"
#include "core/Sources/notifications/names.h"
#include "midi/Sources/midi_message.h"
#include "midi/Sources/platform/backend.h"
#include "midi/Sources/platform/loopback_backend.h"
#include "tests/support/midi/gui_event_recorder.h"

// Readable failure output for MIDI messages.
inline void PrintTo(const MIDIMessage& m, std::ostream* out) {
    char text[16];
    std::snprintf(text, sizeof text, "%02X %02X %02X", m.status, m.data1, m.data2);
    *out << text;
}

namespace midi_test {

// A loopback with the given input devices, installed as the process's
// backend for the lifetime of the object.
class InstalledLoopback {
public:
    explicit InstalledLoopback(std::vector<std::string> inputs = {})
        : loopback_(midi_platform::LoopbackBackend::Create()), scope_(loopback_) {
        loopback_->SetInputDevices(std::move(inputs));
    }
    midi_platform::LoopbackBackend& operator*() const { return *loopback_; }
    midi_platform::LoopbackBackend* operator->() const { return loopback_.get(); }

private:
    std::shared_ptr<midi_platform::LoopbackBackend> loopback_;
    midi_platform::ScopedBackend scope_;
};

// Ends the process when the guarded code does not finish in time: a deadlock
// cannot be joined, so failing is the only way to report it.
class Watchdog {
public:
    Watchdog(std::chrono::seconds limit, std::string what)
        : thread_([this, limit, what = std::move(what)] {
              std::unique_lock lock(mutex_);
              if (!done_changed_.wait_for(lock, limit, [&] { return done_; })) {
                  std::cerr << "Watchdog: " << what << " did not finish in time (deadlock)" << std::endl;
                  std::_Exit(3);
              }
          }) {}
    ~Watchdog() {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        done_changed_.notify_all();
        thread_.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable done_changed_;
    bool done_ = false;
    std::thread thread_;
};

// A one-shot signal between threads.
class Latch {
public:
    void Set() {
        {
            std::lock_guard lock(mutex_);
            set_ = true;
        }
        changed_.notify_all();
    }
    bool Wait(std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, limit, [&] { return set_; });
    }
    bool IsSet() {
        std::lock_guard lock(mutex_);
        return set_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool set_ = false;
};

// Records notifications of notify::callbackDispatcher by name, with the thread
// they arrived on.
class CallbackRecorder {
public:
    struct Call {
        std::string name;
        std::thread::id thread;
    };
    explicit CallbackRecorder(const std::vector<std::string>& names) {
        for (const auto& name : names) {
            notify::callbackDispatcher.AddCallback(this, name, [this, name](void*) {
                std::lock_guard lock(mutex_);
                calls_.push_back({name, std::this_thread::get_id()});
                changed_.notify_all();
            });
        }
    }
    ~CallbackRecorder() { notify::callbackDispatcher.RemoveCallbacksForTarget(this); }

    std::vector<Call> Calls() {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (const auto& c : Calls()) names.push_back(c.name);
        return names;
    }
    bool WaitFor(std::size_t count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return calls_.size() >= count; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Call> calls_;
};

// The MIDI command events the GUI receives from notify::guiDispatcher.
class GuiRecorder : public zarn::test::GuiEventRecorder {
public:
    static constexpr int kLearned = 16;
    static constexpr int kCanceled = 17;
    static constexpr int kActivity = 18;
    static constexpr int kGuiDelay = 19;
    static constexpr int kSourceConnected = 30;
    static constexpr int kException = 31;

    GuiRecorder() : GuiEventRecorder(false) {
        notify::EventObserver::RegisterLearnedMIDICommand(kLearned);
        notify::EventObserver::RegisterMIDICommandCanceled(kCanceled);
        notify::EventObserver::RegisterSourceConnected(kSourceConnected);
        notify::EventObserver::RegisterGuiDelayMessage(kGuiDelay);
        notify::EventObserver::RegisterExceptionInThread(kException);
    }
};

// What kit::CoutBuffer and std::cerr write while the object lives.
class ConsoleCapture {
public:
    ConsoleCapture() : out_(std::cout.rdbuf(outText_.rdbuf())), err_(std::cerr.rdbuf(errText_.rdbuf())) {}
    ~ConsoleCapture() {
        std::cout.rdbuf(out_);
        std::cerr.rdbuf(err_);
    }
    std::string Out() const { return outText_.str(); }
    std::string Err() const { return errText_.str(); }

private:
    std::ostringstream outText_;
    std::ostringstream errText_;
    std::streambuf* out_;
    std::streambuf* err_;
};

inline std::size_t CountOf(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (auto pos = text.find(part); pos != std::string::npos; pos = text.find(part, pos + part.size())) ++count;
    return count;
}

}  // namespace midi_test
