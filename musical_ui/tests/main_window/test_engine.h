#pragma once
// The audio engine of the GUI tests: the real engine with the loopback
// synthesizer, the manual library clock and a MIDI clock that runs only when
// stepped, and a product whose players get that environment.
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/Sources/kestrun/engine_environment.h"
#include "engine/Sources/kestrun2/ke2_audio_interface.h"
#include "kestrun2/Sources/kestrun_player_factory.h"
#include "midi/Sources/buffers/buffer_waits.h"
#include "midi/Sources/platform/error.h"
#include "tests/support/midi/clock_test_support.h"
#include "tests/support/midi/midi_test_support.h"

namespace zarn::test {

// Starting does nothing; Step runs one MIDI clock.
class SteppedMidiClock : public StandardMidiClock {
public:
    bool Step() { return AdvanceClock(); }

protected:
    void SetClockTimer(double) override {}
    void StartClock() override {}
};

class TestEngine {
public:
    // 500000 us a quarter at 24 clocks a beat: about 20.8 ms a clock.
    static constexpr std::int64_t kClockNs = 20'833'333;

    ke2::EngineEnvironment Environment() {
        ke2::EngineEnvironment environment;
        environment.makeClock = [this] {
            auto clock = std::make_unique<SteppedMidiClock>();
            midiClock_ = clock.get();
            return clock;
        };
        auto* loopback = &*loopback_;
        environment.sink = [loopback] { return loopback->OpenSynth(); };
        environment.devices = [this, loopback](const std::string& id) -> midi_platform::SynthSinkFactory {
            std::lock_guard lock(devicesMutex_);
            openedDevices_.push_back(id);
            if (const auto failing = failingDevices_.find(id); failing != failingDevices_.end()) {
                return [reason = failing->second]() -> std::unique_ptr<midi_platform::SynthSink> {
                    throw midi_platform::Error(ENODEV, reason);
                };
            }
            return [loopback] { return loopback->OpenSynth(); };
        };
        environment.listDevices = [this] {
            std::lock_guard lock(devicesMutex_);
            return outputDevices_;
        };
        return environment;
    }

    // The outputs the players offer the operator (every one plays on the
    // loopback), and the ids the players opened since they were made.
    void SetOutputDevices(std::vector<zarn_audio::OutputDevice> devices) {
        std::lock_guard lock(devicesMutex_);
        outputDevices_ = std::move(devices);
    }
    // An output that refuses to open with the platform's `reason`, as a
    // sound card that went away does.
    void FailOpening(const std::string& id, std::string reason) {
        std::lock_guard lock(devicesMutex_);
        failingDevices_[id] = std::move(reason);
    }
    std::vector<std::string> OpenedDevices() {
        std::lock_guard lock(devicesMutex_);
        return openedDevices_;
    }

    // The MIDI system the players see: input devices, injected input.
    midi_platform::LoopbackBackend& Loopback() { return *loopback_; }

    // Moves the library's time; fades and the GUI updater follow it.
    void Advance(std::chrono::nanoseconds time) { clock_->Advance(time.count()); }

    // One MIDI clock of the player's engine, with its refill waited for.
    void Step(Ke2AudioInterface& player, int count = 1) {
        for (int i = 0; i < count; ++i) {
            const std::uint64_t fills = player.Engine().GetFillCount();
            clock_->Advance(kClockNs);
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            // A start arms the clock on a thread of its own: wait for it.
            bool stepped = midiClock_ && midiClock_->Step();
            while (!stepped && midiClock_ && player.Engine().IsRunning() &&
                   std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(std::chrono::microseconds(200));
                stepped = midiClock_->Step();
            }
            if (!stepped) continue;
            while (player.Engine().GetFillCount() == fills && player.Engine().IsRunning() &&
                   std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        }
    }

private:
    midi_buffers::ScopedBufferWaits waits_{std::chrono::seconds(10), std::chrono::milliseconds(50)};
    midi_test::InstalledLoopback loopback_;
    clock_test::InstalledClock clock_;
    SteppedMidiClock* midiClock_ = nullptr;
    std::mutex devicesMutex_;
    std::vector<zarn_audio::OutputDevice> outputDevices_;
    std::vector<std::string> openedDevices_;
    std::map<std::string, std::string> failingDevices_;
};

// The engine's player facade, which can be made to fail: while `fail` is
// set, every call that reaches the engine's player throws.
class FailableAudioInterface : public Ke2AudioInterface {
public:
    using Ke2AudioInterface::Ke2AudioInterface;
    std::atomic<bool> fail{false};

protected:
    Player& GetPlayer() override {
        if (fail) throw std::runtime_error("The engine is gone.");
        return Ke2AudioInterface::GetPlayer();
    }
};

// Kestrun, its players built on the test engine.
class TestEngineProduct : public qt::KestrunPlayerFactory {
public:
    explicit TestEngineProduct(TestEngine& engine) : engine_(engine) {}

    std::unique_ptr<Interface> CreatePlayer(const QString& showFolder,
                                            std::shared_ptr<PlayerOscCallback> callback) override {
        auto player = std::make_unique<FailableAudioInterface>(
            showFolder.toStdString(), GetDataDirectory().toStdString(), std::move(callback), engine_.Environment());
        player->ThrowIfThreadExceptions();
        lastPlayer = player.get();
        return player;
    }

    FailableAudioInterface* lastPlayer = nullptr;

private:
    TestEngine& engine_;
};

}  // namespace zarn::test
