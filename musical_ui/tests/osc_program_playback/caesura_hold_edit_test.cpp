// The show holds at the Finale's caesura; the director edits meanwhile (a
// marker, a tempo change, an Undo) and then gives one GO, from the window or
// as "/zarn/advance": the music goes on past the caesura, as it does without
// the edit. Played through the real window and engine on the held clock.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "musical_ui/tests/main_window/window_edit_steps.h"
#include "musical_ui/tests/osc_program/osc_fixture.h"

namespace zarn::test {
namespace {

// The Finale (song 3): 6/8 from bar 1 at 1440, a caesura at bar 5 (7200),
// a dotted-quarter beat of 720 ticks.
constexpr unsigned int kFinaleCaesura = 7200;
constexpr unsigned int kFinaleBeat = 720;

struct CaesuraHoldEdit {
    const char* name;
    // Made while the show holds.
    std::function<void(WindowEditSteps&, Ke2AudioInterface&)> edit;
    // Made before playing, so the edit while holding has something to undo.
    bool editFirst = false;
};

enum class Go { Play, Advance };

void PrintTo(const CaesuraHoldEdit& edit, std::ostream* out) { *out << edit.name; }
void PrintTo(Go go, std::ostream* out) { *out << (go == Go::Play ? "Play" : "Advance"); }

class CaesuraHold : public OscFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(OpenListening());
        Emit(window, "nextSong");
        Emit(window, "nextSong");
        ASSERT_EQ(Player().GetCurrentSongNumber(), "3");
        // The window edits the song it shows: the edit tools must find the
        // Finale there.
        ASSERT_TRUE(DrainBus());
    }

    // Plays from a beat before the caesura until the show holds there.
    void PlayToTheHold() {
        Player().Seek(kFinaleCaesura - kFinaleBeat);
        ASSERT_TRUE(DrainBus());
        Emit(window, "play");
        ASSERT_TRUE(Is(PlayerState::Playing));
        ASSERT_NO_FATAL_FAILURE(StepUntilHeld());
        ASSERT_EQ(Player().GetTickIndex(), kFinaleCaesura);
    }

    // Steps the held clock until the run stops at a hold (paused there).
    void StepUntilHeld() {
        for (int i = 0; i < 400 && !Is(PlayerState::Paused); ++i) {
            engine.Step(Player());
            Process(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(Is(PlayerState::Paused)) << "the show did not hold";
        ASSERT_TRUE(DrainBus());
    }

    // Steps the held clock while the music plays; true once it is heard a
    // beat past the caesura.
    bool PlaysPastTheCaesura() {
        for (int i = 0; i < 200 && Player().Engine().GetHeardTick() < kFinaleCaesura + kFinaleBeat; ++i) {
            if (!Is(PlayerState::Playing)) return false;
            engine.Step(Player());
            Process(std::chrono::milliseconds(1));
        }
        return Player().Engine().GetHeardTick() >= kFinaleCaesura + kFinaleBeat;
    }

    void Give(Go go) {
        if (go == Go::Play) {
            Emit(window, "play");
        } else {
            Send(QStringLiteral("/zarn/advance"));
        }
    }

    WindowEditSteps steps{window, controller};
};

class HeldAtTheCaesura : public CaesuraHold, public ::testing::WithParamInterface<std::tuple<CaesuraHoldEdit, Go>> {};

TEST_P(HeldAtTheCaesura, OneGoPlaysOn) {
    const auto& [edit, go] = GetParam();
    if (edit.editFirst) {
        ASSERT_NO_FATAL_FAILURE(steps.MakeWithTool('D', "tempoButtonPressed", 8640, 10560));
        ASSERT_TRUE(DrainBus());
        ASSERT_TRUE(steps.BarEnabled("undoButtonControl")) << "the tempo change was not made";
    }
    ASSERT_NO_FATAL_FAILURE(PlayToTheHold());
    if (edit.edit) {
        ASSERT_NO_FATAL_FAILURE(edit.edit(steps, Player()));
        ASSERT_TRUE(DrainBus());
        // A new edit can be undone; an Undo undid the only one.
        ASSERT_EQ(steps.BarEnabled("undoButtonControl"), !edit.editFirst) << "the edit was not made on the Finale";
    }
    ASSERT_TRUE(Is(PlayerState::Paused));
    ASSERT_EQ(Player().GetTickIndex(), kFinaleCaesura) << "the edit moved the playhead";

    Give(go);
    ASSERT_TRUE(WaitUntil([&] { return Is(PlayerState::Playing); })) << "the GO did not start the music";
    EXPECT_TRUE(PlaysPastTheCaesura()) << "held again at " << Player().GetTickIndex();
}

const CaesuraHoldEdit kHoldEdits[] = {
    {"NoEdit", nullptr},
    {"Marker",
     [](WindowEditSteps& steps, Ke2AudioInterface&) { steps.MakeWithTool('E', "markerButtonPressed", kFinaleCaesura); }},
    {"TempoChange",
     [](WindowEditSteps& steps, Ke2AudioInterface&) {
         steps.MakeWithTool('D', "tempoButtonPressed", 8640, 10560);
     }},
    {"Undo",
     [](WindowEditSteps& steps, Ke2AudioInterface&) {
         ASSERT_TRUE(steps.BarEnabled("undoButtonControl"));
         steps.ClickBar("undoButtonControl");
     },
     true},
};

INSTANTIATE_TEST_SUITE_P(EditsAndGos, HeldAtTheCaesura,
                         ::testing::Combine(::testing::ValuesIn(kHoldEdits), ::testing::Values(Go::Play, Go::Advance)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "Then" +
                                    (std::get<1>(info.param) == Go::Play ? "Play" : "Advance");
                         });

// While the show holds, a tool's OK is judged whole as when stopped: a
// transposition over one already there is refused with its reason in the
// window, nothing of either is cut, and the show still holds.
TEST_F(CaesuraHold, AnOverlappingTranspositionIsRefusedWholeWhileHeld) {
    const auto transpositions = [&] {
        std::vector<std::pair<uint32_t, uint32_t>> spans;
        for (const auto& event : Player().GetChangeLogPanelEventsForSong("3")) {
            if (event->code() == 'C') spans.emplace_back(event->start(), event->end());
        }
        return spans;
    };
    ASSERT_NO_FATAL_FAILURE(steps.MakeWithTool('C', "transposeButtonPressed", 8640, 10560));
    ASSERT_TRUE(DrainBus());
    const auto before = transpositions();
    ASSERT_EQ(before.size(), 1u) << "the first transposition was not made";
    ASSERT_NO_FATAL_FAILURE(PlayToTheHold());

    ASSERT_NO_FATAL_FAILURE(steps.MakeWithTool('C', "transposeButtonPressed", 2880, 10560));
    ASSERT_TRUE(DrainBus());
    EXPECT_EQ(steps.DialogTitle(), "Edit Failed");
    const QString text = controller->GetMessageDialog()->GetQmlObject()->property("text").toString();
    EXPECT_TRUE(text.contains("would overlap the transposition from")) << text.toStdString();
    EXPECT_EQ(transpositions(), before);
    EXPECT_TRUE(Is(PlayerState::Paused));
    EXPECT_EQ(Player().GetTickIndex(), kFinaleCaesura);
}

// A seek onto the caesura while the show holds there arms it again, as any
// seek onto a caesura does: the first Play holds at once, the next plays on.
TEST_F(CaesuraHold, ASeekOntoTheCaesuraHoldsAgainOnce) {
    ASSERT_NO_FATAL_FAILURE(PlayToTheHold());
    Player().Seek(kFinaleCaesura);
    ASSERT_TRUE(DrainBus());
    Emit(window, "play");
    ASSERT_NO_FATAL_FAILURE(StepUntilHeld());
    EXPECT_EQ(Player().GetTickIndex(), kFinaleCaesura);
    Emit(window, "play");
    EXPECT_TRUE(PlaysPastTheCaesura());
}

}  // namespace
}  // namespace zarn::test
