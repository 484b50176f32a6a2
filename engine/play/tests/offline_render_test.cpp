// The console player's offline render against its real-time run: the same
// notes in the same order at the same times of the music, the caesura's
// hold and the vamp's passes included. The sink records each note-on with
// the library clock's time when it was played: the wall clock in real time,
// the render's clock offline.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/Sources/notifications/gui_dispatcher.h"
#include "demo/Sources/demo_show.h"
#include "engine/Sources/kestrun/render_clock.h"
#include "engine/Sources/kestrun2/ke2_audio_interface.h"
#include "engine/play/pacing.h"
#include "engine/play/show_run.h"
#include "midi/Sources/platform/clock.h"
#include "player_core/Sources/gui_update/gui_update.h"
#include "tests/support/changelogs/change_log_builder.h"
#include "tests/support/shows/show_builder.h"
#include "tests/support/shows/show_folder.h"
#include "tests/support/temp_dir.h"

namespace kestrun_play {
namespace {

namespace fs = std::filesystem;

struct NoteOn {
    std::int64_t ns;  // since the first note-on
    int channel;
    int key;
};

// Keeps every note-on with the library clock's time.
class RecordingSink : public midi_platform::SynthSink {
public:
    explicit RecordingSink(std::shared_ptr<std::vector<NoteOn>> notes) : notes_(std::move(notes)) {}
    int Prepare(const midi_platform::Block&) override { return 0; }
    int Unprepare(const midi_platform::Block&) override { return 0; }
    int Send(const midi_platform::Block& block, midi_platform::BlockDone onDone) override {
        const std::int64_t now = midi_platform::NowNs();
        {
            std::lock_guard lock(mutex_);
            for (std::uint32_t i = 0; i < block.count; ++i) {
                const std::uint32_t word = block.records[i].event;
                if (midi_platform::IsCallbackRecord(block.records[i])) continue;
                if ((word & 0xF0) != 0x90 || (word >> 16 & 0x7F) == 0) continue;
                notes_->push_back({now, static_cast<int>(word & 0x0F), static_cast<int>(word >> 8 & 0x7F)});
            }
        }
        if (onDone) onDone(block);
        return 0;
    }
    int Restart() override { return 0; }
    void Stop() override {}
    std::uintptr_t Handle() const override { return reinterpret_cast<std::uintptr_t>(this); }
    void SetGain(float) override {}

private:
    std::mutex mutex_;
    std::shared_ptr<std::vector<NoteOn>> notes_;
};

// Plays the show as kestrun_play does, offline or in real time, for at most
// `seconds` of music; the note-ons, timed from the first.
std::vector<NoteOn> PlayAndRecord(const fs::path& show, bool offline, std::optional<double> seconds = {},
                                  bool oneSong = false) {
    zarn::test::TempDir data;
    auto notes = std::make_shared<std::vector<NoteOn>>();
    std::optional<ke2::RenderClock> render;
    if (offline) render.emplace();
    ke2::EngineEnvironment environment = render ? render->Environment() : ke2::EngineEnvironment{};
    environment.sink = [notes] { return std::make_unique<RecordingSink>(notes); };
    BusListener bus;
    bus.Listen();
    std::unique_ptr<Pacing> pacing = std::make_unique<WallPacing>();
    if (render) {
        pacing = std::make_unique<RenderPacing>(*render, [&bus] {
            gui::GetGuiUpdate().UpdateAll();
            bus.CatchUp();
        });
    }
    Options options;
    options.seconds = seconds;
    options.oneSong = oneSong;
    std::atomic<bool> interrupted{false};
    {
        zarn::Ke2AudioInterface player(show.string(), data.path().string(), nullptr, std::move(environment));
        player.ThrowIfThreadExceptions();
        if (render) render->Follow(player.Engine());
        PlayShow(player, options, bus, *pacing, interrupted);
        player.Shutdown();
    }
    notify::guiDispatcher.Shutdown();
    for (std::size_t i = notes->size(); i-- > 0;) (*notes)[i].ns -= notes->front().ns;
    return *notes;
}

constexpr std::int64_t kMs = 1'000'000;

// A real-time run plays the same notes in the same order; its timing is the
// wall clock's and the machine's (a busy machine wakes it late), so only the
// offline render's timing is checked, against the music's own grid.
void ExpectSameMusic(const std::vector<NoteOn>& offline, const std::vector<NoteOn>& realTime) {
    ASSERT_EQ(offline.size(), realTime.size());
    for (std::size_t i = 0; i < offline.size(); ++i) {
        SCOPED_TRACE("note-on " + std::to_string(i));
        EXPECT_EQ(offline[i].channel, realTime[i].channel);
        EXPECT_EQ(offline[i].key, realTime[i].key);
    }
}

// Two songs at 250 bpm (240 ms a beat), a note on every beat from bar 2
// (key 48 + beat): song 1 with an open vamp over bar 2 and a caesura on the
// second beat of bar 3, song 2 one bar of notes.
void WriteFlowShow(const fs::path& folder) {
    const auto song = [](const std::string& number, std::uint32_t length) {
        zarn::test::SongDef def{number, "Song " + number, 480, length};
        def.tempos = {{0, 240'000}};
        zarn::test::TrackDef track;
        track.id = number == "1" ? 0 : 1;
        track.name = "Beat";
        for (std::uint32_t k = 4; k < length / 480; ++k) {
            track.events.push_back(zarn::test::NoteOn(k * 480, static_cast<std::uint8_t>(48 + k)));
            track.events.push_back(zarn::test::NoteOff(k * 480 + 240, static_cast<std::uint8_t>(48 + k)));
        }
        def.tracks = {track};
        return def;
    };
    zarn::test::ChangeLogBuilder log("F");
    log.Song("1", "Song 1", 480, 5760).Vamp(1920, 3840, 0).Caesura(4800).Song("2", "Song 2", 480, 3840);
    fs::create_directories(folder);
    zarn::test::WriteShowDataFile(folder, "F.showdata", zarn::test::BuildShow("F", {song("1", 5760), song("2", 3840)}));
    zarn::test::WriteChangeLogFile(folder, "F-1.0.logdata", log.Build());
}

TEST(OfflineRender, PlaysTheFlowOfAShowAsTheRealTimeRunDoes) {
    zarn::test::TempDir work;
    WriteFlowShow(work.path() / "flow");
    const std::vector<NoteOn> offline = PlayAndRecord(work.path() / "flow", true);

    // Bar 2 twice (the vamp released on its second pass), bar 3 to the
    // caesura, the hold, the rest of bar 3, then song 2's bar.
    std::vector<int> keys;
    for (const NoteOn& note : offline) keys.push_back(note.key);
    EXPECT_EQ(keys, (std::vector<int>{52, 53, 54, 55, 52, 53, 54, 55, 56, 57, 58, 59, 52, 53, 54, 55}));
    // On the beat grid of the music, to the nanosecond of the grid's rounding;
    // the hold is two seconds, counted from the console's first look at it.
    ASSERT_EQ(offline.size(), 16u);
    constexpr std::int64_t kBeat = 240 * kMs;
    for (std::size_t i = 1; i < 10; ++i) EXPECT_NEAR(offline[i].ns, static_cast<std::int64_t>(i) * kBeat, 2) << i;
    const std::int64_t hold = offline[10].ns - offline[9].ns - kBeat;
    EXPECT_GE(hold, 2000 * kMs);
    EXPECT_LE(hold, 2000 * kMs + 2 * 20 * kMs) << "a hold of two seconds and at most two looks";
    for (std::size_t i = 11; i < 12; ++i) EXPECT_NEAR(offline[i].ns - offline[i - 1].ns, kBeat, 2) << i;
    for (std::size_t i = 13; i < 16; ++i) EXPECT_NEAR(offline[i].ns - offline[i - 1].ns, kBeat, 2) << i;

    const std::vector<NoteOn> realTime = PlayAndRecord(work.path() / "flow", false);
    ExpectSameMusic(offline, realTime);
}

// One song is the first song alone: its notes, then the run ends where the
// show would take the next song.
TEST(OfflineRender, OneSongEndsWithTheFirstSong) {
    zarn::test::TempDir work;
    WriteFlowShow(work.path() / "flow");
    const std::vector<NoteOn> song = PlayAndRecord(work.path() / "flow", true, std::nullopt, true);
    std::vector<int> keys;
    for (const NoteOn& note : song) keys.push_back(note.key);
    EXPECT_EQ(keys, (std::vector<int>{52, 53, 54, 55, 52, 53, 54, 55, 56, 57, 58, 59}));
}

// The demo's threads (song hand-over, attacca, vamps, holds) leave nothing
// to chance: two renders give the same notes at the same times, and its
// opening seconds are what the real-time run plays.
TEST(OfflineRender, RendersTheDemoTheSameEveryTimeAndAsItPlaysInRealTime) {
    zarn::test::TempDir work;
    zarn::demo::WriteDemoShow((work.path() / "demo").string());
    const std::vector<NoteOn> first = PlayAndRecord(work.path() / "demo", true);
    const std::vector<NoteOn> second = PlayAndRecord(work.path() / "demo", true);
    ASSERT_GT(first.size(), 100u);
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        ASSERT_EQ(first[i].ns, second[i].ns) << i;
        ASSERT_EQ(first[i].key, second[i].key) << i;
    }

    // Three seconds of the wall clock may end a note sooner or later than
    // three of the render: the notes both played are the same.
    std::vector<NoteOn> opening = PlayAndRecord(work.path() / "demo", true, 3.0);
    std::vector<NoteOn> realTime = PlayAndRecord(work.path() / "demo", false, 3.0);
    ASSERT_GT(opening.size(), 5u);
    ASSERT_GT(realTime.size(), 5u);
    const std::size_t both = std::min(opening.size(), realTime.size());
    opening.resize(both);
    realTime.resize(both);
    ExpectSameMusic(opening, realTime);
}

}  // namespace
}  // namespace kestrun_play
