#pragma once
// A Ke2AudioInterface on a builder-made show, driven clock by clock: the MIDI
// clock is manual (starting does nothing; Step runs one clock), the layer's
// time is the fake clock (each step moves it one clock time), and the
// synthesizer is the test loopback's recording sink.
//
// The show: songs "1" and "2", ppqn 480, 4/4, 125 bpm (20 ms a MIDI clock),
// MIDI start 1920, end 15360, a note on every beat k (key 36 + k); song "1"
// on channel 0, song "2" on channel 1.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/Sources/changelog/change_log.h"
#include "engine/Sources/kestrun/engine_sink.h"
#include "engine/Sources/kestrun2/ke2_audio_interface.h"
#include "midi/Sources/buffers/buffer_waits.h"
#include "player_core/Sources/flow_control/flow_control_observer.h"
#include "player_core/Sources/osc/player_osc_callback.h"
#include "tests/support/changelogs/change_log_builder.h"
#include "tests/support/midi/clock_test_support.h"
#include "tests/support/midi/midi_test_support.h"
#include "tests/support/shows/show_builder.h"
#include "tests/support/shows/show_folder.h"
#include "tests/support/temp_dir.h"

namespace engine_test {

constexpr std::int64_t kClockNs = 20'000'000;  // 125 bpm, 24 clocks a beat
constexpr std::uint32_t kTempo = 480'000;      // microseconds per quarter

// How long a test waits for another thread (the fader, the queue thread) to
// reach a state. Only a failing test waits this long; a loaded machine may
// take seconds for what an idle one does at once.
constexpr std::chrono::seconds kPatience{30};

// Polls until `done` holds or the limit passes; whether it holds.
inline bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = kPatience) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

class ManualMidiClock : public StandardMidiClock {
public:
    // One MIDI clock; false when the chain ended (disarmed or not armed).
    bool Step() { return AdvanceClock(); }

protected:
    void SetClockTimer(double) override {}
    void StartClock() override {}
};

// A note on every beat from the song's start (tick 1920) to its end.
inline zarn::test::SongDef BeatSong(const std::string& number, std::uint16_t channel, std::uint32_t length = 15360,
                                    std::uint32_t tempo = kTempo) {
    zarn::test::SongDef song{number, "Song " + number, 480, length};
    song.tempos = {{0, tempo}};
    zarn::test::TrackDef track;
    track.id = channel;
    track.name = "Beat";
    for (std::uint32_t k = 4; k < length / 480; ++k) {
        track.events.push_back(zarn::test::NoteOn(k * 480, static_cast<std::uint8_t>(36 + k)));
        track.events.push_back(zarn::test::NoteOff(k * 480 + 240, static_cast<std::uint8_t>(36 + k)));
    }
    song.tracks = {track};
    return song;
}

// A change log of the two songs; `events` adds to song "1".
inline zarn::test::ChangeLogBuilder BeatLog() {
    return zarn::test::ChangeLogBuilder("S").Song("1", "Song 1", 480, 15360);
}
inline CL::ChangeLog WithSongTwo(zarn::test::ChangeLogBuilder log) {
    return log.Song("2", "Song 2", 480, 15360).Build();
}

// Files of a show folder besides its show data and change log: path inside
// the folder ("sfx/door.wav") -> bytes.
using ShowFiles = std::map<std::string, std::string>;

// Writes the show and a data folder whose settings choose the loopback sink.
class ShowFolders {
public:
    explicit ShowFolders(const CL::ChangeLog& log,
                         const std::vector<zarn::test::SongDef>& songs = {BeatSong("1", 0), BeatSong("2", 1)},
                         const ShowFiles& files = {}) {
        zarn::test::WriteShowDataFile(show_.path(), "S.showdata", zarn::test::BuildShow("S", songs));
        zarn::test::WriteChangeLogFile(show_.path(), "S-1.0.logdata", log);
        for (const auto& [name, bytes] : files) {
            const std::filesystem::path path = show_.path() / name;
            std::filesystem::create_directories(path.parent_path());
            std::ofstream(path, std::ios::binary) << bytes;
        }
        std::ofstream(data_.file("general_settings.zarn")) << "[General]\ndefaultOutputDeviceString=loopback\n";
    }
    std::string Show() const { return show_.path().string(); }
    std::string Data() const { return data_.path().string(); }

private:
    zarn::test::TempDir show_;
    zarn::test::TempDir data_;
};

struct Note {
    int key;
    std::int64_t clock;  // MIDI clocks since the fake clock's start
    int channel;
};

// A key on one channel of one output port.
struct Voice {
    int port;
    int channel;
    int key;
    auto operator<=>(const Voice&) const = default;
};

inline void PrintTo(const Voice& voice, std::ostream* out) {
    *out << "port " << voice.port << " channel " << voice.channel << " key " << voice.key;
}

// What the flow control showed while the engine ran: statuses and vamp
// indications, repeats collapsed.
class FlowRecorder : public FlowControlObserver {
public:
    void OnStatusQueued(const std::string& type, int count, unsigned int tick) override {
        std::lock_guard lock(mutex_);
        raw_.push_back({type.empty() ? std::string() : type + " " + std::to_string(count), tick});
    }
    void OnVampIndication(bool on) override {
        std::lock_guard lock(mutex_);
        if (vamps_.empty() || vamps_.back() != on) vamps_.push_back(on);
    }
    // The status line as it changed. The engine may correct a status the
    // flow control queued at the same tick a moment before: the correction
    // stands.
    std::vector<std::string> Statuses() {
        std::lock_guard lock(mutex_);
        std::vector<std::pair<std::string, unsigned int>> merged;
        for (const auto& entry : raw_) {
            if (!merged.empty() && merged.back().second == entry.second) {
                merged.back() = entry;
            } else {
                merged.push_back(entry);
            }
        }
        std::vector<std::string> statuses;
        for (const auto& entry : merged) {
            if (statuses.empty() || statuses.back() != entry.first) statuses.push_back(entry.first);
        }
        return statuses;
    }
    std::vector<bool> Vamps() {
        std::lock_guard lock(mutex_);
        return vamps_;
    }

private:
    std::mutex mutex_;
    std::vector<std::pair<std::string, unsigned int>> raw_;
    std::vector<bool> vamps_;
};

// OSC cues handed over, with their delays.
class OscRecorder : public zarn::PlayerOscCallback {
public:
    struct Cue {
        unsigned int tick;
        unsigned int delay;
    };
    void ExecuteEvent(const CL::Osc&, unsigned int) override {}
    void EnqueueEvent(const CL::Osc& cue, unsigned int delay) override {
        {
            std::lock_guard lock(mutex_);
            cues_.push_back({cue.abs_time(), delay});
        }
        handed_.notify_all();
    }
    std::vector<Cue> Cues() {
        std::lock_guard lock(mutex_);
        return cues_;
    }
    // False when fewer than `count` cues were handed over within the limit.
    bool WaitCues(std::size_t count, std::chrono::milliseconds limit) {
        std::unique_lock lock(mutex_);
        return handed_.wait_for(lock, limit, [&] { return cues_.size() >= count; });
    }

private:
    std::mutex mutex_;
    std::condition_variable handed_;
    std::vector<Cue> cues_;
};

class EngineRig {
public:
    // `timers`: the engine's timer service (its sound-effect cues run on it);
    // null: the process's.
    // `songs`: the show's songs (default: two beat songs); `files`: more
    // files of the show folder, there before it loads.
    explicit EngineRig(const CL::ChangeLog& log, std::shared_ptr<midi_platform::TimerService> timers = nullptr,
                       const std::vector<zarn::test::SongDef>& songs = {BeatSong("1", 0), BeatSong("2", 1)},
                       const ShowFiles& files = {})
        : folders_(log, songs, files) {
        ke2::EngineEnvironment environment;
        environment.timers = std::move(timers);
        environment.makeClock = [this] {
            auto clock = std::make_unique<ManualMidiClock>();
            midiClock_ = clock.get();
            return clock;
        };
        auto loopback = &*loopback_;
        environment.sink = [this, loopback] {
            RecordSinkPorts();
            return loopback->OpenSynth();
        };
        // Output device ids set later: any id the engine would open plays
        // into the same recording sink; the ids asked for are kept.
        environment.devices = [this, loopback](const std::string& id) -> midi_platform::SynthSinkFactory {
            ke2::OutputDeviceFactory(id);  // refuses as the real choice does
            std::lock_guard lock(devicesMutex_);
            devicesOpened_.push_back(id);
            return [this, loopback] {
                RecordSinkPorts();
                return loopback->OpenSynth();
            };
        };
        player_ = std::make_unique<zarn::Ke2AudioInterface>(folders_.Show(), folders_.Data(), osc_,
                                                            std::move(environment));
        Engine().SetFlowObserver(&flow_);
    }
    ~EngineRig() { player_.reset(); }

    zarn::Ke2AudioInterface& Player() { return *player_; }
    ke2::EnginePlayer& Engine() { return player_->Engine(); }

    // One MIDI clock: the fake time moves one clock time, the clock runs,
    // and the queue thread's refill is waited for.
    void Step(int count = 1) {
        for (int i = 0; i < count; ++i) {
            const std::uint64_t fills = Engine().GetFillCount();
            clock_->Advance(kClockNs);
            if (!midiClock_->Step()) continue;
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (Engine().GetFillCount() == fills && Engine().IsRunning() &&
                   std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        }
    }
    // One MIDI clock without waiting for the refill; false once the clock is
    // disarmed (a run ended, or none is armed).
    bool StepClock() {
        clock_->Advance(kClockNs);
        return midiClock_->Step();
    }
    // Steps until the state is reached (or the limit).
    bool StepUntilState(PlayerState state, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (WaitState(state, std::chrono::milliseconds(0))) return true;
            Step();
        }
        return WaitState(state, kPatience);
    }
    bool WaitState(PlayerState state, std::chrono::milliseconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        do {
            if (player_->GetState() == static_cast<unsigned char>(state)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } while (std::chrono::steady_clock::now() < deadline);
        return player_->GetState() == static_cast<unsigned char>(state);
    }

    std::vector<Note> Notes() {
        std::vector<Note> notes;
        for (const auto& block : loopback_->SentBlocks()) {
            for (const auto& record : block.records) {
                const std::uint32_t word = record.event;
                if ((word & 0xF0) != 0x90 || ((word >> 16) & 0x7F) == 0) continue;
                notes.push_back({static_cast<int>(word >> 8 & 0x7F), (block.ns - clock_test::kStart) / kClockNs,
                                 static_cast<int>(word & 0x0F)});
            }
        }
        return notes;
    }
    // The note offs (and note-ons of velocity 0) that ended no sounding key,
    // in the order they went out: such a release missed the key its note-on
    // went out on, which stays on (or it cuts another note short).
    std::vector<Voice> StrayReleases() {
        std::set<Voice> sounding;
        std::vector<Voice> strays;
        for (const auto& block : loopback_->SentBlocks()) {
            for (const auto& record : block.records) {
                const std::uint32_t word = record.event;
                const int status = static_cast<int>(word & 0xF0);
                const Voice voice{block.port, static_cast<int>(word & 0x0F), static_cast<int>(word >> 8 & 0x7F)};
                const int value = static_cast<int>(word >> 16 & 0x7F);
                if (status == 0x90 && value > 0) {
                    sounding.insert(voice);
                } else if ((status == 0x80 || status == 0x90) && sounding.erase(voice) == 0) {
                    strays.push_back(voice);
                }
            }
        }
        return strays;
    }
    // The keys sounding once the first `blocks` blocks were played (all of
    // them by default): a note-on starts a key, its note-off (or a note-on of
    // velocity 0) ends it, and all notes off or all sound off (controllers
    // 123, 120) end every key of the channel.
    std::set<Voice> Sounding(std::size_t blocks = SIZE_MAX) {
        std::set<Voice> sounding;
        const auto sent = loopback_->SentBlocks();
        for (std::size_t b = 0; b < sent.size() && b < blocks; ++b) {
            for (const auto& record : sent[b].records) {
                const std::uint32_t word = record.event;
                const int status = static_cast<int>(word & 0xF0);
                const Voice voice{sent[b].port, static_cast<int>(word & 0x0F), static_cast<int>(word >> 8 & 0x7F)};
                const int value = static_cast<int>(word >> 16 & 0x7F);
                if (status == 0x90 && value > 0) {
                    sounding.insert(voice);
                } else if (status == 0x80 || status == 0x90) {
                    sounding.erase(voice);
                } else if (status == 0xB0 && (voice.key == 123 || voice.key == 120)) {
                    std::erase_if(sounding, [&](const Voice& v) {
                        return v.port == voice.port && v.channel == voice.channel;
                    });
                }
            }
        }
        return sounding;
    }
    // The keys struck (note-on, velocity above 0) from block `from` on.
    std::set<Voice> StruckFrom(std::size_t from) {
        std::set<Voice> struck;
        const auto sent = loopback_->SentBlocks();
        for (std::size_t b = from; b < sent.size(); ++b) {
            for (const auto& record : sent[b].records) {
                const std::uint32_t word = record.event;
                if ((word & 0xF0) == 0x90 && (word >> 16 & 0x7F) > 0) {
                    struck.insert({sent[b].port, static_cast<int>(word & 0x0F), static_cast<int>(word >> 8 & 0x7F)});
                }
            }
        }
        return struck;
    }
    std::size_t BlockCount() { return loopback_->SentBlocks().size(); }
    // Output device ids the engine opened a synthesizer for after its start.
    std::vector<std::string> DevicesOpened() {
        std::lock_guard lock(devicesMutex_);
        return devicesOpened_;
    }
    // The output ports each synthesizer was opened for, in order.
    std::vector<unsigned> SinkPortsOpened() {
        std::lock_guard lock(devicesMutex_);
        return sinkPorts_;
    }
    midi_platform::LoopbackBackend& Loopback() { return *loopback_; }
    clock_test::InstalledClock& Time() { return clock_; }
    FlowRecorder& Flow() { return flow_; }
    OscRecorder& Osc() { return *osc_; }

private:
    void RecordSinkPorts() {
        std::lock_guard lock(devicesMutex_);
        sinkPorts_.push_back(midi_platform::OpeningSinkPorts());
    }

    midi_buffers::ScopedBufferWaits waits_{std::chrono::seconds(10), std::chrono::milliseconds(50)};
    midi_test::InstalledLoopback loopback_;
    clock_test::InstalledClock clock_;
    ShowFolders folders_;
    ManualMidiClock* midiClock_ = nullptr;
    FlowRecorder flow_;
    std::shared_ptr<OscRecorder> osc_ = std::make_shared<OscRecorder>();
    std::mutex devicesMutex_;
    std::vector<std::string> devicesOpened_;
    std::vector<unsigned> sinkPorts_;
    std::unique_ptr<zarn::Ke2AudioInterface> player_;
};

}  // namespace engine_test
