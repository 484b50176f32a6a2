// "/zarn/event/<id>/go" on a show that kestrun_make_show made from MIDI
// files, as a director makes one: the vamps and caesuras added to its change
// log are addressed by their ids and act in their own song, as on the demo
// show. Real datagrams reach the real window's OSC server.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "core/Sources/changelog/caesura.h"
#include "core/Sources/changelog/editor.h"
#include "core/Sources/changelog/vamp.h"
#include "musical_ui/tests/osc_program/made_show.h"
#include "musical_ui/tests/osc_program/osc_fixture.h"
#include "player_core/Sources/player/player_state.h"

namespace zarn::test {
namespace {

namespace fs = std::filesystem;

constexpr unsigned int kBar = kMadeBar;

// Where a song's events lie: the song's start tick plus whole bars.
struct Placed {
    unsigned int songStart = 0;
    unsigned int vampStart = 0;
    unsigned int vampEnd = 0;
    unsigned int caesura = 0;
};

class MadeShowEvents : public OscFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(MakeShowOfThreeSongs(dataFolder, home.path()));
        ASSERT_NO_FATAL_FAILURE(AddEvents());
        ASSERT_NO_FATAL_FAILURE(OpenListening());
        DismissMessages();
        ASSERT_EQ(Player().GetCurrentSongNumber(), "1");
    }

    // Songs 1 and 2 each get a vamp over bars 3-4 and a caesura at bar 6,
    // with the ids the edit windows suggest, saved as the window saves.
    void AddEvents() {
        Ke2AudioInterface player((fs::path(dataFolder) / kMadeShowName).string(), dataFolder, nullptr,
                                 engine.Environment());
        CL::Editor* editor = player.GetChangeLogEditor();
        ASSERT_NE(editor, nullptr);
        for (const std::string song : {"1", "2"}) {
            Placed at;
            at.songStart = player.GetSongStartTickIndex(song);
            at.vampStart = at.songStart + 2 * kBar;
            at.vampEnd = at.songStart + 4 * kBar;
            at.caesura = at.songStart + 5 * kBar;
            editor->SelectSongLogForEditing(song);
            editor->AddEvent(CL::Vamp(at.vampStart, at.vampEnd,
                                      editor->GetSuggestedEventIdAtTick(at.vampStart, CL::Vamp::evt_code), 0));
            editor->AddEvent(
                CL::Caesura(at.caesura, editor->GetSuggestedEventIdAtTick(at.caesura, CL::Caesura::evt_code), 1));
            placed.push_back(at);
        }
        player.SaveChangelog(false);
        player.Shutdown();
    }

    // Runs the engine until `done` holds; false when it never does.
    bool PlayUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 2000 && !done(); ++i) {
            engine.Step(Player(), 4);
            Process(std::chrono::milliseconds(2));
        }
        return done();
    }

    std::vector<Placed> placed;
};

struct GoCase {
    const char* name;
    const char* song;  // the song the show stands on, stopped at its top
    const char* id;
};

void PrintTo(const GoCase& c, std::ostream* out) { *out << c.name; }

class EventGo : public MadeShowEvents, public ::testing::WithParamInterface<GoCase> {};

// A vamp's GO with the playhead elsewhere jumps to the vamp's end and plays
// on in the same song.
TEST_P(EventGo, AVampsGoJumpsToItsEndAndPlaysOn) {
    const GoCase& c = GetParam();
    if (std::string(c.song) != "1") Player().LoadSong(c.song);
    ASSERT_TRUE(DrainBus());
    const Placed& at = placed[std::string(c.song) == "1" ? 0 : 1];
    Send(QStringLiteral("/zarn/event/%1/go").arg(c.id));
    ASSERT_TRUE(WaitUntil([&] { return Player().GetIsPlaying() || Player().GetCurrentSongNumber() != c.song; }));
    EXPECT_EQ(Player().GetCurrentSongNumber(), c.song);
    ASSERT_TRUE(Is(PlayerState::Playing));
    ASSERT_TRUE(PlayUntil([&] { return Player().GetTickIndex() > at.vampEnd; }))
        << "tick " << Player().GetTickIndex();
    EXPECT_LT(Player().GetTickIndex(), at.caesura);
    EXPECT_EQ(Player().GetCurrentSongNumber(), c.song);
    Player().Stop();
}

INSTANTIATE_TEST_SUITE_P(Vamps, EventGo,
                         ::testing::Values(GoCase{"FirstSong", "1", "1.vamp.1"},
                                           GoCase{"SecondSong", "2", "2.vamp.1"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A GO that arrives together with the command that took its song acts in
// that song: the event is looked for in the song the show stands on.
TEST_F(MadeShowEvents, AGoRightAfterASongChangeFindsItsEventInTheNewSong) {
    QUdpSocket sender;
    for (const char* text : {"/zarn/nextsong", "/zarn/event/2.vamp.1/go"}) {
        sender.writeDatagram(osc::OscUdpClient::TextToPacket(QString::fromLatin1(text)), QHostAddress::LocalHost,
                             oscPort);
    }
    sender.waitForBytesWritten(1000);
    ASSERT_TRUE(WaitUntil([&] { return Player().GetIsPlaying(); })) << "song " << Player().GetCurrentSongNumber();
    EXPECT_EQ(Player().GetCurrentSongNumber(), "2");
    ASSERT_TRUE(PlayUntil([&] { return Player().GetTickIndex() > placed[1].vampEnd; }))
        << "tick " << Player().GetTickIndex();
    EXPECT_LT(Player().GetTickIndex(), placed[1].caesura);
    Player().Stop();
}

// A caesura's GO from elsewhere takes the playhead to it and holds there;
// a second GO goes on from it.
TEST_F(MadeShowEvents, ACaesurasGoHoldsAtItAndASecondGoGoesOn) {
    const Placed& at = placed[0];
    Send("/zarn/event/1.caesura.1/go");
    ASSERT_TRUE(PlayUntil([&] { return Is(PlayerState::Paused) || Player().GetCurrentSongNumber() != "1"; }));
    EXPECT_EQ(Player().GetCurrentSongNumber(), "1");
    ASSERT_TRUE(Is(PlayerState::Paused)) << "state " << static_cast<int>(Player().GetState());
    EXPECT_EQ(SettledTick(), at.caesura);

    Send("/zarn/event/1.caesura.1/go");
    ASSERT_TRUE(PlayUntil([&] { return Player().GetTickIndex() > at.caesura + kBar / 2; }))
        << "tick " << Player().GetTickIndex() << ", state " << static_cast<int>(Player().GetState());
    EXPECT_EQ(Player().GetCurrentSongNumber(), "1");
    Player().Stop();
}

}  // namespace
}  // namespace zarn::test
