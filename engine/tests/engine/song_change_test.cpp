// Next and previous song leave the player as Stop followed by the song change
// would: the stop is announced before the new song, the GUI updater pauses,
// and nothing more sounds.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "engine/tests/engine/engine_rig.h"
#include "player_core/Sources/gui_update/gui_update.h"
#include "tests/support/midi/gui_event_recorder.h"

namespace engine_test {
namespace {

constexpr int kStoppedEvent = 1;
constexpr int kSongLoadedEvent = 2;

using Event = zarn::test::GuiEventRecorder::Event;

// The GUI updater's pause flag, which only the updater and its kind may read.
struct GuiPausePeek : gui::GuiUpdate {
    static bool Paused(gui::GuiUpdate& update) { return (update.*(&GuiPausePeek::GetIsPaused))(); }
};

struct SongChangeCase {
    std::string name;
    std::function<CL::ChangeLog()> log;
    // Brings the player on song `from` into the state; true: it was not stopped.
    std::function<bool(EngineRig&)> prepare;
    bool next;
};

void PrintTo(const SongChangeCase& c, std::ostream* out) { *out << c.name; }

bool Playing(EngineRig& rig) {
    rig.Player().Play();
    rig.Step(30);
    return true;
}
bool Paused(EngineRig& rig) {
    Playing(rig);
    rig.Player().Pause(false);
    return true;
}
bool Faded(EngineRig& rig) {
    Playing(rig);
    rig.Player().Fade([] {}, 0.0f);
    EXPECT_EQ(rig.Player().GetState(), static_cast<unsigned char>(PlayerState::Faded));
    return true;
}
bool HeldAtACaesura(EngineRig& rig) {
    rig.Player().Play();
    EXPECT_TRUE(rig.StepUntilState(PlayerState::Paused, 200));
    return true;
}
bool Stopped(EngineRig& rig) {
    Playing(rig);
    rig.Player().Stop();
    return false;
}

CL::ChangeLog PlainLog() { return WithSongTwo(BeatLog()); }
CL::ChangeLog CaesuraLog() { return WithSongTwo(BeatLog().Caesura(2880)); }

std::vector<SongChangeCase> SongChangeCases() {
    std::vector<SongChangeCase> cases;
    for (const bool next : {true, false}) {
        const std::string way = next ? "next song " : "previous song ";
        cases.push_back({way + "while playing", PlainLog, Playing, next});
        cases.push_back({way + "while faded out", PlainLog, Faded, next});
        cases.push_back({way + "while paused", PlainLog, Paused, next});
        cases.push_back({way + "while stopped", PlainLog, Stopped, next});
    }
    // Song 2 has no caesura: the hold is on song 1, reached going forward.
    cases.push_back({"next song while held at a caesura", CaesuraLog, HeldAtACaesura, true});
    return cases;
}

class SongChange : public ::testing::TestWithParam<SongChangeCase> {};

TEST_P(SongChange, LeavesThePlayerAsStopThenTheSongChangeWould) {
    const SongChangeCase& c = GetParam();
    zarn::test::GuiEventRecorder events(true);
    notify::guiDispatcher.RegisterEventType(notify::names::playback_stopped, kStoppedEvent);
    notify::guiDispatcher.RegisterEventType(notify::names::songLoaded, kSongLoadedEvent);
    EngineRig rig(c.log());
    const std::string from = c.next ? "1" : "2";
    const std::string to = c.next ? "2" : "1";
    if (!c.next) rig.Player().LoadSong(from);
    const bool wasGoing = c.prepare(rig);
    events.Drain();

    if (c.next) {
        rig.Player().NextSong();
    } else {
        rig.Player().PrevSong();
    }

    std::vector<Event> expected;
    if (wasGoing) expected.emplace_back(kStoppedEvent, 0);
    expected.emplace_back(kSongLoadedEvent, 0, to);
    EXPECT_EQ(events.Drain(), expected);
    EXPECT_EQ(rig.Player().GetCurrentSongNumber(), to);
    EXPECT_EQ(rig.Player().GetState(), static_cast<unsigned char>(PlayerState::Stopped));
    EXPECT_TRUE(GuiPausePeek::Paused(gui::GetGuiUpdate())) << "the GUI updater still runs";
    const std::size_t notes = rig.Notes().size();
    rig.Step(30);
    EXPECT_EQ(rig.Notes().size(), notes) << "something still plays";
}

INSTANTIATE_TEST_SUITE_P(Engine, SongChange, ::testing::ValuesIn(SongChangeCases()),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// The end of a run is reported from the output's own thread, which waits
// for the transport. A seek that starts a new run first (the operator
// clicked the timeline as the song ended) must not have that report applied
// to the new run: it would mark it stopped while it plays, and its own end
// would then take no next song.
TEST(SongEnd, AReportOfAnEndedRunLeavesTheRunAfterItPlaying) {
    EngineRig rig(WithSongTwo(BeatLog()));
    const unsigned int end = rig.Player().GetSongLength("1");
    rig.Player().Seek(end - 4 * 20);
    rig.Player().Play();
    rig.Step(2);
    // A fade of no length completes at once on this thread, with the
    // transport held: the run's end is played meanwhile, and its report waits.
    bool ended = false;
    rig.Player().FadeTo(
        [&] {
            for (int i = 0; i < 50 && !ended; ++i) ended = !rig.StepClock();
            rig.Player().Seek(end - 24 * 20);
        },
        0.0f, 1.0f);
    ASSERT_TRUE(ended) << "the run did not end";
    ASSERT_TRUE(rig.Engine().IsRunning());
    EXPECT_EQ(rig.Player().GetCurrentSongNumber(), "1");

    // The new run plays to the song's end, and the show takes the next song
    // once the output's thread has reported that end.
    for (int i = 0; i < 60 && rig.Engine().IsRunning(); ++i) rig.Step();
    WaitFor([&] { return rig.Player().GetCurrentSongNumber() != "1"; });
    EXPECT_EQ(rig.Player().GetCurrentSongNumber(), "2") << "the song's end took no next song";
}

// At an attacca the next song takes over where the music is filled, a few
// clocks before the last of the song before is heard. Meanwhile the player
// is at the new song's start: a Pause there stays in the new song's start,
// never at the old song's ticks, which in the new song lie near its end.
TEST(AttaccaJoin, APauseAsTheNextSongTakesOverStaysAtItsStart) {
    EngineRig rig(WithSongTwo(BeatLog().Attacca(1)));
    const unsigned int end = rig.Player().GetSongLength("1");
    const unsigned int nextStart = rig.Player().GetSongStartTickIndex("2");
    rig.Player().Seek(end - 12 * 20);
    rig.Player().Play();
    for (int i = 0; i < 24 && rig.Player().GetCurrentSongNumber() == "1"; ++i) rig.Step();
    ASSERT_EQ(rig.Player().GetCurrentSongNumber(), "2");
    EXPECT_LT(rig.Engine().GetHeardTick(), end - 4 * 20) << "the old song's ticks are taken for the new one's";

    rig.Player().Pause(false);
    EXPECT_EQ(rig.Player().GetCurrentSongNumber(), "2");
    EXPECT_LT(rig.Engine().Flow().GetTickIndex(), nextStart + 480) << "the Pause went to the old song's place";
    EXPECT_LT(rig.Player().GetTickIndex(), nextStart + 480);
}

}  // namespace
}  // namespace engine_test
