// The transport's targets, measured from the tick the GUI shows, and the
// songs' attacca bytes.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "midi/Sources/position/how_to_play.h"
#include "player_core/Sources/navigation/zarn_ext_errors.h"
#include "tests/support/changelogs/change_log_builder.h"
#include "tests/support/flow_control/flow_rig.h"

namespace {

using zarn::test::ChangeLogBuilder;
using Texts = std::vector<std::string>;

// Checks where the flow control's marker and bar commands would go, and how the songs' attacca
// bytes reach the loaded song. The tests build a change log, load it into a rig, place the GUI's
// tick with GuiAt and compare the targets worked out from that tick. Where there is no next marker
// or no further bar, the getters throw, while the matching seek commands leave the position alone.
// The attacca test writes bytes and then reloads the log, so its steps depend on their order.
ChangeLogBuilder Song() { return ChangeLogBuilder("S").Song("1", "One", 480, 9600); }

TEST(FlowNavigation, PreviousMarkerGoesToTheOneBeforeWhenPressedJustAfterOne) {
    zarn::test::FlowRig rig(Song().Marker(1000, "A").Marker(5000, "B").Build());
    struct Case {
        unsigned int gui;
        unsigned int previous;
    };
    // A marker less than 960 ticks back is skipped in favour of the one before: 5959 is 959 past B
    // and gives A, 5960 is 960 past and gives B. At 1500, A is only 500 back and nothing precedes
    // it, so the target is 0.
    const Case cases[] = {{5500, 1000}, {5959, 1000}, {5960, 5000}, {6000, 5000}, {900, 0}, {1500, 0}, {2000, 1000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gui);
        rig.GuiAt(c.gui);
        EXPECT_EQ(rig.Flow().GetSeekLeft(), c.previous);
    }
    // Tick 0 is before the song's start: the seek clamps it.
    rig.GuiAt(900);
    rig.Flow().SeekLeft();
    EXPECT_EQ(rig.Flow().GetTickIndex(), 1920u);
    EXPECT_EQ(rig.Gui().GetTickIndex(), 1920u);
}

TEST(FlowNavigation, NextMarker) {
    zarn::test::FlowRig rig(Song().Marker(1000, "A").Marker(5000, "B").Build());
    rig.GuiAt(2000);
    EXPECT_EQ(rig.Flow().GetSeekRight(), 5000u);
    rig.Flow().SeekRight();
    EXPECT_EQ(rig.Flow().GetTickIndex(), 5000u);

    // After the last marker nothing moves.
    rig.GuiAt(6000);
    rig.Flow().Seek(6000);
    // A seek leaves the jump flag set. It is cleared here so that the last check can tell whether
    // SeekRight raised it again.
    rig.Flow().ClearJump();
    EXPECT_THROW(rig.Flow().GetSeekRight(), zarn_ext::NoNextMarker);
    rig.Flow().SeekRight();
    EXPECT_EQ(rig.Flow().GetTickIndex(), 6000u);
    EXPECT_FALSE(rig.Flow().GetJump());

    zarn::test::FlowRig none(Song().Build());
    none.GuiAt(3000);
    // Without markers the two directions differ: left falls back to tick 0, right throws.
    EXPECT_EQ(none.Flow().GetSeekLeft(), 0u);
    EXPECT_THROW(none.Flow().GetSeekRight(), zarn_ext::NoNextMarker);
}

TEST(FlowNavigation, BarsWithTheSameThreshold) {
    zarn::test::FlowRig rig(Song().Build());
    struct Case {
        unsigned int gui;
        unsigned int previous;
        unsigned int next;
    };
    // Bars are 1920 ticks long. 4000 is 160 past the bar line at 3840, so previous goes to 1920;
    // 4900 is 1060 past it, so previous is 3840 itself.
    const Case cases[] = {{4000, 1920, 5760}, {4900, 3840, 5760}, {3840, 1920, 5760}, {2000, 0, 3840}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gui);
        rig.GuiAt(c.gui);
        EXPECT_EQ(rig.Flow().GetPreviousMeasureTickIndex(), c.previous);
        EXPECT_EQ(rig.Flow().GetNextMeasureTickIndex(), c.next);
    }
    // The next bar line after 9000 would be 9600, which is the song's end and no valid target.
    rig.GuiAt(9000);
    EXPECT_THROW(rig.Flow().GetNextMeasureTickIndex(), HowToPlay::SongEnd);
    rig.GuiAt(0);
    EXPECT_THROW(rig.Flow().GetPreviousMeasureTickIndex(), HowToPlay::SongBegin);
}

TEST(FlowNavigation, ThePlayersBarCommandsAtTheEdgesDoNothing) {
    zarn::test::FlowRig rig(Song().Build());
    rig.GuiAt(9000);
    EXPECT_NO_THROW(rig.Player().SeekToNextMeasure());
    rig.GuiAt(0);
    EXPECT_NO_THROW(rig.Player().SeekToPreviousMeasure());
    EXPECT_TRUE(rig.Calls().Calls().empty());

    rig.GuiAt(4900);
    rig.Player().SeekToPreviousMeasure();
    rig.Player().SeekToNextMeasure();
    EXPECT_EQ(rig.Calls().Calls(), (Texts{"Seek 3840", "Seek 5760"}));
}

TEST(FlowNavigation, Attacca) {
    zarn::test::FlowRig rig(
        Song().Song("2", "Two", 480, 9600).Attacca(1).Song("3", "Three", 480, 9600).Attacca(2).Build());
    EXPECT_FALSE(rig.Flow().SongIsAttacca("1"));
    EXPECT_TRUE(rig.Flow().SongIsAttacca("2"));
    EXPECT_TRUE(rig.Flow().SongIsNotSkip("2"));
    EXPECT_FALSE(rig.Flow().SongIsNotSkip("3"));
    EXPECT_FALSE(rig.Flow().GetCurrentSongIsAttacca());

    // Another song's byte leaves the loaded song's flag alone.
    rig.Flow().SetAttaccaState("3", 1);
    EXPECT_TRUE(rig.Flow().SongIsAttacca("3"));
    EXPECT_FALSE(rig.Flow().GetCurrentSongIsAttacca());

    // Writing 1 for the loaded song sets its flag at once, without a reload.
    rig.Player().SetAttaccaState("1", 1);
    EXPECT_TRUE(rig.Flow().GetCurrentSongIsAttacca());
    EXPECT_TRUE(rig.Player().CurrentSongIsAttacca());
    // Other values wait for the next load.
    rig.Flow().SetAttaccaState("1", 0);
    EXPECT_TRUE(rig.Flow().GetCurrentSongIsAttacca());
    rig.Flow().NotifyNewChangeLog();
    EXPECT_FALSE(rig.Flow().GetCurrentSongIsAttacca());

    EXPECT_THROW(rig.Flow().SongIsAttacca("9"), std::out_of_range);
    EXPECT_THROW(rig.Flow().SetAttaccaState("9", 1), std::out_of_range);
}

}  // namespace
