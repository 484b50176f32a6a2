#pragma once
// A MIDI output with no engine: a fake fill callback that numbers the buffers
// it fills (fill n plays note-on n on port 0 at tick n * kTicksPerClock), a
// record of every callback, the test loopback as synthesizer, and a MIDI
// clock on the test timer service and the manual clock. Tests either call
// ProcessMidiClock themselves or run the clock's chain of timers.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "core/Sources/showdata/voice_event.h"
#include "midi/Sources/buffers/buffer_waits.h"
#include "midi/Sources/clocks/standard_midi_clock_impl.h"
#include "midi/Sources/output/midi_output_win32.h"
#include "midi/Sources/platform/loopback_backend.h"
#include "midi/Sources/platform/test_timer_service.h"
#include "tests/support/midi/clock_test_support.h"
#include "tests/support/midi/midi_test_support.h"

namespace output_test {

constexpr std::uint32_t kTicksPerClock = 20;
constexpr double kBpm = 120.0;
// Two seconds of one MIDI clock at 120 bpm, 24 clocks per beat.
constexpr double kClockTime = 60.0 / (kBpm * 24);

// The event word a loopback records for note-on n on port 0.
inline std::uint32_t NoteWord(int n) { return 0x90u | static_cast<std::uint32_t>(n % 128) << 8 | 100u << 16; }

// What the fake fill does for fill number n; the default plays note n.
struct FillPlan {
    int lastAt = -1;                       // this fill ends the run
    int clocksPerBeat = 24;                // clock number = n % clocksPerBeat
    std::set<std::uint32_t> caesuraTicks;  // check caesura says true here

    static FillPlan LastAt(int n) {
        FillPlan plan;
        plan.lastAt = n;
        return plan;
    }
    static FillPlan ClocksPerBeat(int clocks) {
        FillPlan plan;
        plan.clocksPerBeat = clocks;
        return plan;
    }
    static FillPlan CaesuraAt(std::uint32_t tick) {
        FillPlan plan;
        plan.caesuraTicks = {tick};
        return plan;
    }
};

class OutputRig {
public:
    struct Fill {
        int number;
        std::string buffer;
        bool first;
        bool priming;
    };

    // setUp runs on the loopback before the output starts its threads.
    explicit OutputRig(unsigned char ports = 3, FillPlan plan = {}, bool connect = true,
                       const std::function<void(midi_platform::LoopbackBackend&)>& setUp = {})
        : plan_(std::move(plan)),
          timers_(std::make_shared<midi_platform::TestTimerService>(clock_.shared())),
          midiClock_(timers_) {
        if (setUp) setUp(*loopback_);
        output_ = std::make_unique<MidiOutputWin32>(
            ports, [this](MidiBuffer& b) { OnFill(b); }, [this](unsigned t) { OnDownbeat(t); },
            [this] { OnStopped(); }, [this] { OnClockIsActive(); }, [this](unsigned t) { return OnCheckCaesura(t); },
            midiClock_, &engineLock_);
        output_->Initialize(ports);
        if (connect) output_->CreateSynthOutput();
    }
    ~OutputRig() { output_.reset(); }

    MidiOutputWin32& output() { return *output_; }
    midi_platform::LoopbackBackend& loopback() { return *loopback_; }
    clock_test::InstalledClock& clock() { return clock_; }
    midi_platform::TestTimerService& timers() { return *timers_; }
    StandardMidiClockImpl& midiClock() { return midiClock_; }
    std::recursive_mutex& engineLock() { return engineLock_; }
    void Destroy() { output_.reset(); }

    // PrimeBuffers as the engine calls it, with the engine lock held.
    void Prime() {
        std::unique_lock lock(engineLock_);
        {
            std::lock_guard guard(mutex_);
            priming_ = true;
        }
        output_->PrimeBuffers(lock);
        std::lock_guard guard(mutex_);
        priming_ = false;
    }
    void PrimeAndArm() {
        Prime();
        ASSERT_TRUE(output_->ArmPlayback());
    }
    void Clock(int count = 1) {
        for (int i = 0; i < count; ++i) output_->ProcessMidiClock(kBpm);
    }
    // The clock's chain: arm it at tick 0 and start it (the first clock runs
    // on the clock's thread), then fire the timers for the other clocks.
    void RunClockChain(int clocks) {
        midiClock_.ArmPlayback(kTicksPerClock, 24, kClockTime, 0, 0);
        const std::uint64_t calls = timers_->CallCount();
        midiClock_.ContinuousMode();
        ASSERT_TRUE(timers_->WaitForCalls(calls + 2)) << "the first clock did not run";
        for (int i = 1; i < clocks; ++i) ASSERT_TRUE(timers_->FireNext()) << "no timer for clock " << i;
    }

    std::vector<Fill> Fills() {
        std::lock_guard lock(mutex_);
        return fills_;
    }
    int FillCount() {
        std::lock_guard lock(mutex_);
        return static_cast<int>(fills_.size());
    }
    // Queue-thread fills of a buffer whose last fill had not been played.
    int RefillsOfUnplayed() {
        std::lock_guard lock(mutex_);
        return refillsOfUnplayed_;
    }
    bool WaitForFills(int count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return static_cast<int>(fills_.size()) >= count; });
    }
    std::vector<unsigned> Downbeats() {
        std::lock_guard lock(mutex_);
        return downbeats_;
    }
    bool WaitForDownbeats(std::size_t count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return downbeats_.size() >= count; });
    }
    int StoppedCount() {
        std::lock_guard lock(mutex_);
        return stopped_;
    }
    bool WaitForStopped(int count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return stopped_ >= count; });
    }
    int ClockIsActiveCount() {
        std::lock_guard lock(mutex_);
        return clockIsActive_;
    }
    // Runs inside the stopped callback, on the stopped thread.
    void SetStoppedHook(std::function<void()> hook) {
        std::lock_guard lock(mutex_);
        stoppedHook_ = std::move(hook);
    }
    // Runs inside every fill, before the fake fill's work.
    void SetFillHook(std::function<void(MidiBuffer&)> hook) {
        std::lock_guard lock(mutex_);
        fillHook_ = std::move(hook);
    }

    // The event words of every block sent on a port, in order.
    std::vector<std::uint32_t> SentWords(unsigned char port) {
        std::vector<std::uint32_t> words;
        for (const auto& block : loopback_->SentBlocks()) {
            if (block.port != port) continue;
            for (const auto& record : block.records) words.push_back(record.event);
        }
        return words;
    }
    // The note numbers that played, in order (note-on words with velocity 100).
    std::vector<int> PlayedNotes() {
        std::vector<int> notes;
        for (std::uint32_t word : SentWords(0)) {
            if ((word & 0xFF) == 0x90 && (word >> 16) == 100) notes.push_back(static_cast<int>(word >> 8 & 0x7F));
        }
        return notes;
    }

private:
    bool Played(int number) {
        for (int note : PlayedNotes()) {
            if (note == number % 128) return true;
        }
        return false;
    }

    void OnFill(MidiBuffer& buffer) {
        std::function<void(MidiBuffer&)> hook;
        int n = 0;
        {
            std::lock_guard lock(mutex_);
            hook = fillHook_;
            n = static_cast<int>(fills_.size());
            const std::string name = buffer.GetName();
            if (!priming_) {
                auto previous = lastFillOf_.find(name);
                if (previous != lastFillOf_.end() && !Played(previous->second)) ++refillsOfUnplayed_;
            }
            lastFillOf_[name] = n;
            fills_.push_back({n, name, buffer.GetIsFirstBuffer(), priming_});
        }
        if (hook) hook(buffer);
        buffer.AddEventToBuffer(0, zarn_midi::VoiceEvent(0, 0x90, static_cast<std::uint8_t>(n % 128), 100));
        buffer.DoneAddingEventsToBuffer();
        buffer.SetTickIndex(static_cast<unsigned>(n) * kTicksPerClock);
        buffer.SetClockNumber(n % plan_.clocksPerBeat);
        if (n == plan_.lastAt) {
            buffer.SetIsLastBuffer(true);
        } else {
            buffer.SetHasData(true);
        }
        changed_.notify_all();
    }
    void OnDownbeat(unsigned tick) {
        {
            std::lock_guard lock(mutex_);
            downbeats_.push_back(tick);
        }
        changed_.notify_all();
    }
    void OnStopped() {
        std::function<void()> hook;
        {
            std::lock_guard lock(mutex_);
            hook = stoppedHook_;
        }
        if (hook) hook();
        {
            std::lock_guard lock(mutex_);
            ++stopped_;
        }
        changed_.notify_all();
    }
    void OnClockIsActive() {
        std::lock_guard lock(mutex_);
        ++clockIsActive_;
    }
    bool OnCheckCaesura(unsigned tick) {
        std::lock_guard lock(mutex_);
        return plan_.caesuraTicks.contains(tick);
    }

    // A slow machine must not turn a late fill into a skipped clock; the
    // quarantine wait stays short.
    midi_buffers::ScopedBufferWaits waits_{std::chrono::seconds(10), std::chrono::milliseconds(50)};
    midi_test::InstalledLoopback loopback_;
    clock_test::InstalledClock clock_;
    FillPlan plan_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Fill> fills_;
    std::map<std::string, int> lastFillOf_;
    int refillsOfUnplayed_ = 0;
    bool priming_ = false;
    std::vector<unsigned> downbeats_;
    int stopped_ = 0;
    int clockIsActive_ = 0;
    std::function<void()> stoppedHook_;
    std::function<void(MidiBuffer&)> fillHook_;
    std::shared_ptr<midi_platform::TestTimerService> timers_;
    StandardMidiClockImpl midiClock_;
    std::recursive_mutex engineLock_;
    std::unique_ptr<MidiOutputWin32> output_;
};

}  // namespace output_test
