// The show as played, written to a MIDI file by the console player's offline
// run: read back, each port holds what the loopback sink records of the same
// run, message for message, in order, at the same times; the bars are named
// in the order they played, a vamp's bar once a pass; and a file that cannot
// be written is not there at all.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Sources/common/file_io.h"
#include "core/Sources/notifications/gui_dispatcher.h"
#include "demo/Sources/demo_show.h"
#include "engine/Sources/kestrun/render_clock.h"
#include "engine/Sources/kestrun2/ke2_audio_interface.h"
#include "engine/play/bar_watch.h"
#include "engine/play/midi_render.h"
#include "engine/play/pacing.h"
#include "engine/play/show_run.h"
#include "midi/Sources/platform/clock.h"
#include "midi/Sources/platform/loopback_backend.h"
#include "player_core/Sources/gui_update/gui_update.h"
#include "tests/support/changelogs/change_log_builder.h"
#include "tests/support/played_midi/played_midi.h"
#include "tests/support/shows/show_builder.h"
#include "tests/support/shows/show_folder.h"
#include "tests/support/temp_dir.h"

namespace kestrun_play {
namespace {

namespace fs = std::filesystem;
using zarn::test::PlayedMessage;

// Plays the show as kestrun_play does offline, its sink made by `sink`, with
// the bars named on `markers` when it is given.
void PlayOffline(const fs::path& show, midi_platform::SynthSinkFactory sink, int vampPasses = 2,
                 std::shared_ptr<MarkerLog> markers = nullptr) {
    zarn::test::TempDir data;
    ke2::RenderClock render;
    ke2::EngineEnvironment environment = render.Environment();
    environment.sink = std::move(sink);
    BusListener bus;
    bus.Listen();
    std::optional<BarWatch> bars;
    if (markers) bars.emplace(markers);
    zarn::Ke2AudioInterface* playing = nullptr;
    RenderPacing pacing(render, [&] {
        gui::GetGuiUpdate().UpdateAll();
        bus.CatchUp();
        if (bars && playing != nullptr) bars->Look(*playing);
    });
    Options options;
    options.vampPasses = vampPasses;
    std::atomic<bool> interrupted{false};
    {
        zarn::Ke2AudioInterface player(show.string(), data.path().string(), nullptr, std::move(environment));
        player.ThrowIfThreadExceptions();
        render.Follow(player.Engine());
        playing = &player;
        PlayShow(player, options, bus, pacing, interrupted);
        playing = nullptr;
        player.Shutdown();
    }
    notify::guiDispatcher.Shutdown();
}

// What the loopback sink records of an offline run, port by port: each
// message at its block's time plus its delta time, from the sink's opening.
std::map<int, std::vector<PlayedMessage>> RecordOnLoopback(const fs::path& show) {
    const auto loopback = midi_platform::LoopbackBackend::Create();
    std::int64_t opened = 0;
    PlayOffline(show, [&] {
        opened = midi_platform::NowNs();
        return loopback->OpenSynth();
    });
    std::map<int, std::vector<PlayedMessage>> ports;
    for (const auto& block : loopback->SentBlocks()) {
        std::vector<PlayedMessage>& port = ports[block.port];
        for (const midi_platform::ShortEvent& record : block.records) {
            const auto at = static_cast<std::uint64_t>((block.ns - opened) / 1000 + record.deltaTime);
            const auto byte = [&](int shift) { return static_cast<std::uint8_t>(record.event >> shift & 0xFF); };
            const bool oneDataByte = (byte(0) & 0xF0) == 0xC0 || (byte(0) & 0xF0) == 0xD0;
            port.push_back({at, byte(0), byte(8), oneDataByte ? std::uint8_t{0} : byte(16)});
        }
    }
    return ports;
}

zarn::test::PlayedMidi RenderToMidi(const fs::path& show, const fs::path& file, int vampPasses = 2) {
    const auto outcome = std::make_shared<RenderOutcome>();
    const auto markers = std::make_shared<MarkerLog>();
    PlayOffline(show, CompletedMidiFactory(file.string(), outcome, markers), vampPasses, markers);
    EXPECT_EQ(outcome->Failure(), "");
    return zarn::test::ReadPlayedMidi(file);
}

// Two songs at 250 bpm (240 ms a beat), a note on every beat from bar 1
// (key 48 + beat) on port 1 channel 1 and, a beat's half later, key 72 + beat
// on port 2 channel 3. Song 1's bars are named "12", "12A", "13": an open
// vamp over "12" and a caesura on the second beat of "12A"; song 2 plays one
// bar.
void WriteFlowShow(const fs::path& folder) {
    const auto song = [](const std::string& number, std::uint32_t length) {
        zarn::test::SongDef def{number, "Song " + number, 480, length};
        def.tempos = {{0, 240'000}};
        if (number == "1") def.barNames = {"11", "12", "12A", "13"};
        zarn::test::TrackDef beat;
        beat.id = 0;
        beat.name = "Beat";
        zarn::test::TrackDef offbeat;
        offbeat.id = 1 << 4 | 2;
        offbeat.name = "Offbeat";
        for (std::uint32_t k = 4; k < length / 480; ++k) {
            const auto key = static_cast<std::uint8_t>(48 + k);
            beat.events.push_back(zarn::test::NoteOn(k * 480, key));
            beat.events.push_back(zarn::test::NoteOff(k * 480 + 200, key));
            offbeat.events.push_back(zarn::test::NoteOn(k * 480 + 240, static_cast<std::uint8_t>(key + 24)));
            offbeat.events.push_back(zarn::test::NoteOff(k * 480 + 400, static_cast<std::uint8_t>(key + 24)));
        }
        def.tracks = {beat, offbeat};
        return def;
    };
    zarn::test::ChangeLogBuilder log("F");
    log.Song("1", "Song 1", 480, 7680).Vamp(1920, 3840, 0).Caesura(4320).Song("2", "Song 2", 480, 3840);
    fs::create_directories(folder);
    zarn::test::WriteShowDataFile(folder, "F.showdata", zarn::test::BuildShow("F", {song("1", 7680), song("2", 3840)}));
    zarn::test::WriteChangeLogFile(folder, "F-1.0.logdata", log.Build());
}

// Microseconds to the file's ticks (milliseconds) and back: what the file
// can hold of a time.
std::uint64_t AsWritten(std::uint64_t microseconds) { return (microseconds + 500) / 1000 * 1000; }

TEST(MidiRender, EachPortHoldsWhatTheLoopbackSinkRecordsInOrderAtItsTimes) {
    zarn::test::TempDir work;
    zarn::demo::WriteDemoShow((work.path() / "demo").string());
    WriteFlowShow(work.path() / "flow");
    struct Show {
        const char* name;
        std::vector<int> ports;
    };
    for (const Show& show : {Show{"demo", {0}}, Show{"flow", {0, 1}}}) {
        SCOPED_TRACE(show.name);
        const fs::path folder = work.path() / show.name;
        const zarn::test::PlayedMidi played = RenderToMidi(folder, work.path() / (std::string(show.name) + ".mid"));
        EXPECT_EQ(played.format, 1);
        EXPECT_EQ(played.tempos, (std::vector<std::uint32_t>{MidiFileSink::kMicrosecondsPerQuarter}));
        EXPECT_EQ(played.trackPorts, show.ports) << "a track per port, in port order";

        std::map<int, std::vector<PlayedMessage>> recorded = RecordOnLoopback(folder);
        ASSERT_EQ(recorded.size(), show.ports.size());
        for (auto& [port, messages] : recorded) {
            SCOPED_TRACE("port " + std::to_string(port));
            for (PlayedMessage& message : messages) message.microseconds = AsWritten(message.microseconds);
            const std::vector<PlayedMessage>& written = played.ports.at(port);
            ASSERT_GT(messages.size(), 20u);
            ASSERT_EQ(written.size(), messages.size());
            for (std::size_t i = 0; i < messages.size(); ++i) {
                ASSERT_EQ(written[i], messages[i]) << "message " << i << ": " << written[i].microseconds << " us, "
                                                   << int{written[i].status} << " " << int{written[i].data1};
            }
        }
    }
}

// The vamp over bar "12" plays N passes: the file names "12" N times, the
// bar's four beats sound N times on both ports, and after them comes "12A"
// with the caesura's hold and song 2's bar.
TEST(MidiRender, AVampPlayedNPassesShowsItsBarNTimes) {
    zarn::test::TempDir work;
    WriteFlowShow(work.path() / "flow");
    for (const int passes : {1, 3}) {
        SCOPED_TRACE(std::to_string(passes) + " passes");
        const zarn::test::PlayedMidi played =
            RenderToMidi(work.path() / "flow", work.path() / (std::to_string(passes) + ".mid"), passes);
        std::vector<std::string> song1(static_cast<std::size_t>(passes), "12");
        song1.insert(song1.end(), {"12A", "13"});
        EXPECT_EQ(zarn::test::BarsOfSong(played, "1"), song1);
        EXPECT_EQ(zarn::test::BarsOfSong(played, "2"), (std::vector<std::string>{"1"}));

        std::vector<int> beats;
        for (const PlayedMessage& note : zarn::test::NoteOns(played.ports.at(0))) beats.push_back(note.data1);
        std::vector<int> expected;
        for (int pass = 0; pass < passes; ++pass) expected.insert(expected.end(), {52, 53, 54, 55});
        expected.insert(expected.end(), {56, 57, 58, 59, 60, 61, 62, 63, 52, 53, 54, 55});
        EXPECT_EQ(beats, expected);
        EXPECT_EQ(zarn::test::NoteOns(played.ports.at(1)).size(), expected.size()) << "the offbeats on port 2";

        // Each bar is named where its first beat sounds, or a look before it
        // where a run starts (the song's start, after the hold), and never
        // after it.
        const std::vector<PlayedMessage> notes = zarn::test::NoteOns(played.ports.at(0));
        ASSERT_EQ(played.bars.size(), song1.size() + 1);
        constexpr std::uint64_t kLook = 20'000;
        for (std::size_t bar = 0; bar < played.bars.size(); ++bar) {
            EXPECT_LE(played.bars[bar].microseconds, notes[4 * bar].microseconds) << "bar " << bar;
            EXPECT_GE(played.bars[bar].microseconds + kLook, notes[4 * bar].microseconds) << "bar " << bar;
        }
    }
}

// The file appears only whole, at Finish, through a temporary file renamed
// into place: a folder gone or a named pipe at the path leaves no file (and
// the pipe a pipe); a regular file there is replaced.
TEST(MidiFileSink, IsWrittenWholeOrNotAtAll) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& folder, const fs::path& file)> before;  // before Finish
        bool written;
    };
    const Case cases[] = {
        {"a new file", [](const fs::path&, const fs::path&) {}, true},
        {"a regular file there", [](const fs::path&, const fs::path& file) { std::ofstream(file) << "old"; }, true},
        {"the folder gone", [](const fs::path& folder, const fs::path&) { fs::remove_all(folder); }, false},
        {"a named pipe at the path",
         [](const fs::path&, const fs::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zarn::test::TempDir work;
        const fs::path folder = work.path() / "out";
        fs::create_directories(folder);
        const fs::path file = folder / "show.mid";
        MidiFileSink sink(file.string(), 2, nullptr);
        const midi_platform::ShortEvent note{0, 0, 0x90 | 60 << 8 | 100 << 16};
        ASSERT_EQ(sink.Send({&note, 1, 1, nullptr}, {}), 0);
        ASSERT_FALSE(fs::exists(file) && fs::is_regular_file(file) && fs::file_size(file) > 3)
            << "written before Finish";
        c.before(folder, file);
        const fs::file_type before = fs::symlink_status(file).type();
        if (c.written) {
            sink.Finish();
            const zarn::test::PlayedMidi played = zarn::test::ReadPlayedMidi(file);
            EXPECT_EQ(played.trackPorts, (std::vector<int>{0, 1}));
            EXPECT_EQ(played.ports.at(1), (std::vector<PlayedMessage>{{0, 0x90, 60, 100}}));
        } else {
            EXPECT_THROW(sink.Finish(), zarn::FileWriteError);
            EXPECT_EQ(fs::symlink_status(file).type(), before) << "what was there is untouched";
            if (fs::exists(folder)) {
                EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator{}), 1)
                    << "a temporary file is left";
            }
        }
        EXPECT_EQ(sink.Send({&note, 1, 0, nullptr}, {}), EBADF) << "nothing is kept after the file is written";
    }
}

}  // namespace
}  // namespace kestrun_play
