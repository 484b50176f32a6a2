// A seek while the music plays (a marker or the ruler clicked, Next Marker, a
// score page chosen): the updater's next round must show what is in force at
// the target, not keep what the window showed before the jump.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gui_bus.h"
#include "gui_update_fixture.h"
#include "player_core/Sources/gui_update/gui_update.h"

namespace player_test {
namespace {

std::optional<std::string> Text(const char* text) { return std::string(text); }

constexpr unsigned int kCoda = 8640;  // where meter, key and page change

// Song "1": 6/8 in C major on page 1 up to the coda, then 4/4 in G major on
// page 2; 100 quarters a minute throughout.
class GuiUpdateSeek : public ::testing::Test {
protected:
    void SetUp() override {
        update = std::make_unique<TestableGuiUpdate>(player, source.Source(), sleeper.Sleeper());
        update->SetData(*log.GetSongLog("1"), show.GetSongData("1").GetTimeline(), 480);
        Round(2000);  // playing in the first part
        bus.Drain();
    }
    void TearDown() override {
        update->Quit();
        sleeper.Open();
    }

    void Round(unsigned int tick) {
        source.Append(tick);
        update->SendGuiUpdate();
        ASSERT_TRUE(source.WaitForCalls(++rounds));
    }

    // The last text (or value) of that kind the window was sent, if any.
    static std::optional<std::string> Last(const std::vector<GuiEvent>& events, int type) {
        std::optional<std::string> last;
        for (const GuiEvent& e : events) {
            if (e.type == type) last = type == kPageNum ? std::to_string(e.value) : e.text;
        }
        return last;
    }

    zarn_midi::ShowData show = zarn::test::BuildShow(
        "Show", {zarn::test::SongDef{.number = "1",
                                     .name = "Finale",
                                     .ppqn = 480,
                                     .length = 16000,
                                     .meters = {{0, {6, 8, 36, 8}}, {kCoda, {4, 4, 24, 8}}},
                                     .tempos = {{0, 600000}},
                                     .keys = {{0, {0, 0}}, {kCoda, {1, 0}}},
                                     .pages = {{0, 1}, {kCoda, 2}}}});
    CL::ChangeLog log = zarn::test::ChangeLogBuilder("Show").Song("1", "Finale", 480, 16000).Build();
    zarn::test::CallLog calls;
    zarn::test::RecordingPlayer player{show, calls};
    GuiBus bus;
    ScriptedTickSource source;
    StepSleeper sleeper;
    std::unique_ptr<TestableGuiUpdate> update;
    std::size_t rounds = 0;
};

TEST_F(GuiUpdateSeek, AJumpWhilePlayingShowsWhatIsInForceAtTheTarget) {
    struct Case {
        const char* name;
        std::vector<unsigned int> ticks;  // what the engine reports after the jump
    };
    const Case cases[] = {
        {"the engine is already there", {kCoda + 60, kCoda + 120}},
        {"one late report from before the jump", {2100, kCoda + 60, kCoda + 120}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        update->Seek(2000);
        Round(2000);
        bus.Drain();

        update->Seek(kCoda);
        for (unsigned int tick : c.ticks) Round(tick);
        const std::vector<GuiEvent> events = bus.Drain();
        EXPECT_EQ(Last(events, kMeter), Text("4/4"));
        EXPECT_EQ(Last(events, kTempo), Text("100.00"));
        EXPECT_EQ(Last(events, kKey), Text("G Major"));
        EXPECT_EQ(Last(events, kPageNum), Text("2"));
    }
}

TEST_F(GuiUpdateSeek, AJumpWithinOnePartKeepsWhatStands) {
    update->Seek(2400);
    Round(2460);
    const std::vector<GuiEvent> events = bus.Drain();
    // What the window shows already is sent once more at most, and unchanged.
    EXPECT_EQ(Last(events, kMeter).value_or("6/8"), "6/8");
    EXPECT_EQ(Last(events, kKey).value_or("C Major"), "C Major");
    EXPECT_EQ(Last(events, kPageNum).value_or("1"), "1");
}

}  // namespace
}  // namespace player_test
