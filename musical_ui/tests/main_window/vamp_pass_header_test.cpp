// The window's header on every pass of a vamp, played on the test engine's
// held clock: a vamp over bars 1-3 with a transposition of +2 from 3|03 to
// its end. On each pass the header reads "+0" in bars 1 to 3|02, as the
// music plays them as written there, and "+2" from 3|03.
#include <gtest/gtest.h>

#include <QString>
#include <string>
#include <vector>

#include "core/Sources/changelog/editor.h"
#include "musical_ui/tests/edit_tools1/tools_main_window_fixture.h"

namespace zarn::test {
namespace {

constexpr uint32_t kSpanStart = 6720;  // 3|03
constexpr uint32_t kVampEnd = 7680;    // 4|01

TEST_F(ToolsMainWindowFixture, TheHeaderReadsTheTranspositionThatSoundsOnEveryPassOfAVamp) {
    OpenWith(Log().Vamp(1920, kVampEnd, 3).Transpose(kSpanStart, kVampEnd, 2));
    CL::Editor* editor = Player().GetChangeLogEditor();
    ASSERT_NE(editor, nullptr);
    Emit(window, "play");
    ASSERT_TRUE(Is(PlayerState::Playing));

    int passes = 1;
    uint32_t last = 0;
    // Half a beat a step (12 clocks), over three passes of twelve beats.
    for (int step = 0; step < 80 && passes <= 3; ++step) {
        engine.Step(Player(), 12);
        const uint32_t tick = SettledTick();
        if (tick < last) ++passes;
        last = tick;
        const QString bar = QString::fromStdString(editor->GetBarString("1", editor->GetBarBeatFloorTick("1", tick)));
        // The header once the updater has shown this place.
        ASSERT_TRUE(WaitUntil([&] {
            DrainBus();
            return Property("measure").toString() + "|" + Property("beat").toString() == bar;
        })) << "the header never showed " << bar.toStdString() << "; it shows "
            << (Property("measure").toString() + "|" + Property("beat").toString()).toStdString();
        const std::string expected = kSpanStart <= tick && tick < kVampEnd ? "+2" : "+0";
        EXPECT_EQ(Property("transpose").toString().toStdString(), expected)
            << "pass " << passes << " at " << bar.toStdString();
    }
    EXPECT_GE(passes, 3) << "the vamp was not played three times";
}

}  // namespace
}  // namespace zarn::test
