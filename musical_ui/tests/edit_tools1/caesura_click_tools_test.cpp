// The caesura tool's microshift and note, and the click tool's values, with
// the player's own bars and beats (a beat every 480 ticks).
#include "musical_ui/controllers/Sources/caesura_tool_controller.h"
#include "musical_ui/controllers/Sources/click_tool_controller.h"
#include "musical_ui/tests/edit_tools1/edit_tools_fixture.h"

namespace zarn::test {
namespace {

using Caesura = EditorTool<qt::CaesuraToolController>;
using Click = EditorTool<qt::ClickToolController>;

std::unique_ptr<cmn::ZarnEvent> OnlyEvent(Interface& player, char code) {
    for (auto& event : player.GetChangeLogPanelEventsForSong("1")) {
        if (event->code() == static_cast<uint8_t>(code)) return std::move(event);
    }
    return nullptr;
}

TEST_F(EditToolsFixture, CaesuraShiftRangeFollowsTheChosenBeat) {
    Load(Log());
    Caesura tool(&qml, player, record);
    tool.onCaesuraButtonClicked(TL::BarsBeats(2400, "1", 2), player->GetMinStartTickIndex());
    EXPECT_EQ(Prop(tool, "inShiftMax").toInt(), 479);
    EXPECT_TRUE(Prop(tool, "inShiftEnabled").toBool());
    EXPECT_EQ(Prop(tool, "inShift").toDouble(), 0.0);
    // The song's last entry has nothing after it.
    const int lastRow = tool.GetBarList()->rowCount() - 1;
    SetIndex(tool, "inBarInput", lastRow);
    QMetaObject::invokeMethod(Child(tool, "barAndBeatPanel"), "inBeatInputUpdateRequest", Q_ARG(QVariant, lastRow));
    tool.ConnectSignals();
    SetIndex(tool, "inBeatInput", 3);
    Settle();
    EXPECT_EQ(Prop(tool, "inShiftMax").toInt(), 0);
    EXPECT_FALSE(Prop(tool, "inShiftEnabled").toBool());
}

// A song starting inside a beat (2110): its lead-in beat (bar "1" beat 1 at
// 1920) allows no shift below the earliest start tick; any other beat does.
TEST_F(EditToolsFixture, CaesuraOnTheLeadInBeatStartsAtTheMinimumStart) {
    Load(Log(), 2110);
    const uint32_t minStart = player->GetMinStartTickIndex();
    ASSERT_GT(minStart, 1920u);
    Caesura tool(&qml, player, record);
    tool.onCaesuraButtonClicked(TL::BarsBeats(1920, "1", 1), minStart);
    Settle();
    const int expected = static_cast<int>(minStart - 1920);
    EXPECT_EQ(Prop(tool, "inShiftMin").toInt(), expected);
    EXPECT_EQ(Prop(tool, "inShift").toDouble(), expected);
    SetIndex(tool, "inBeatInput", 1);
    Settle();
    EXPECT_EQ(Prop(tool, "inShiftMin").toInt(), 0);
    EXPECT_EQ(Prop(tool, "inShift").toDouble(), 0.0);
}

TEST_F(EditToolsFixture, CaesuraShiftIsCutToAWholeTick) {
    Load(Log());
    Caesura tool(&qml, player, record);
    tool.onCaesuraButtonClicked(TL::BarsBeats(2400, "1", 2), player->GetMinStartTickIndex());
    tool.onCaesuraCreationRequest("1", "2", 2.9);
    EXPECT_EQ(record.lines, (std::vector<std::string>{"add N 2402"}));
}

struct CaesuraEditCase {
    const char* name;
    uint32_t versionTarget;
    const char* note;
};

class CaesuraEditTable : public EditToolsFixture, public ::testing::WithParamInterface<CaesuraEditCase> {};

// Editing one 37 ticks after beat 2 shows that beat and 37; OK unchanged
// leaves it there.
TEST_P(CaesuraEditTable, ShowsItsBeatShiftAndNote) {
    const CaesuraEditCase& c = GetParam();
    Load(Log().Caesura(2437, c.versionTarget, "1.caesura.1"));
    auto caesura = OnlyEvent(*player, 'N');
    ASSERT_NE(caesura, nullptr);
    Caesura tool(&qml, player, record);
    tool.onCaesuraEdit(caesura.get());
    tool.ConnectSignals();
    Settle();
    EXPECT_EQ(ChildProp(tool, "inBeatInput", "displayText").toString(), "2");
    EXPECT_EQ(Prop(tool, "inShift").toDouble(), 37.0);
    EXPECT_EQ(Prop(tool, "inShiftMax").toInt(), 479);
    EXPECT_EQ(Prop(tool, "toolNote").toString(), c.note);
    EXPECT_EQ(Prop(tool, "eventId").toString(), "1.caesura.1");
    QMetaObject::invokeMethod(tool.GetQmlObject(), "accept");
    EXPECT_EQ(record.lines, (std::vector<std::string>{"move 2437 2437"}));
}

INSTANTIATE_TEST_SUITE_P(
    Targets, CaesuraEditTable,
    ::testing::Values(CaesuraEditCase{"Both", 0, ""},
                      CaesuraEditCase{"Parlune", 1, "Note: This caesura will only occur in Parlune."},
                      CaesuraEditCase{"Kestrun", 2, "Note: This caesura will only occur in Kestrun."}),
    [](const ::testing::TestParamInfo<CaesuraEditCase>& info) { return std::string(info.param.name); });

// A change of the range refills the values the meter at its start allows and
// keeps the value chosen when it is still offered; a value the new list lacks
// gives way to the first, and the window says so. The song is in 4/4 up to
// tick 3840 and in 6/8 (a dotted-quarter click) from there.
struct ClickRefillCase {
    const char* name;
    int chosen;          // value chosen before the change
    const char* combo;   // the chooser changed
    int index;           // its new index
    QVariantList model;  // offered afterwards
    int value;           // chosen afterwards
    const char* notice = "";  // said beside the chooser
};

class ClickRefillTable : public EditToolsFixture, public ::testing::WithParamInterface<ClickRefillCase> {};

TEST_P(ClickRefillTable, KeepsTheChosenValueWhileOffered) {
    const ClickRefillCase& c = GetParam();
    Load(Log(), 0, {{0, MeterDef{4, 4, 24, 8}}, {3840, MeterDef{6, 8, 36, 8}}});
    Click tool(&qml, player, record);
    tool.onClickButtonClicked(TL::BarsBeats(2400, "1", 2), TL::BarsBeats(3360, "1", 4));
    tool.ConnectSignals();
    Settle();
    EXPECT_EQ(Prop(tool, "clickCountModel").toList(), (QVariantList{1, 2, 4, 8, 16}));
    EXPECT_EQ(Prop(tool, "clickCountIndex").toInt(), 0);
    tool.GetQmlObject()->setProperty("clickCountIndex", QVariantList({1, 2, 4, 8, 16}).indexOf(c.chosen));
    SetIndex(tool, c.combo, c.index);
    Settle();
    const QVariantList model = Prop(tool, "clickCountModel").toList();
    EXPECT_EQ(model, c.model);
    EXPECT_EQ(model.value(Prop(tool, "clickCountIndex").toInt()).toInt(), c.value);
    EXPECT_EQ(ChildProp(tool, "clickValueNotice", "text").toString(), c.notice);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ClickRefillTable,
    ::testing::Values(ClickRefillCase{"InBeatKeepsEighth", 4, "inBeatInput", 0, {1, 2, 4, 8, 16}, 4},
                      ClickRefillCase{"OutBarKeepsHalf", 16, "outBarInput", 1, {1, 2, 4, 8, 16}, 16},
                      ClickRefillCase{"OutBeatKeepsThirtySecond", 1, "outBeatInput", 1, {1, 2, 4, 8, 16}, 1},
                      ClickRefillCase{"InBarIntoSixEightKeepsQuarter", 8, "inBarInput", 2,
                                      {1, 2, 3, 4, 6, 8, 12, 24}, 8},
                      ClickRefillCase{"InBarIntoSixEightLacksHalf", 16, "inBarInput", 2,
                                      {1, 2, 3, 4, 6, 8, 12, 24}, 1,
                                      "The meter at the In position has no 1/2: 1/32 is chosen instead."}),
    [](const ::testing::TestParamInfo<ClickRefillCase>& info) { return std::string(info.param.name); });

// Editing a click: moving its end and pressing OK keeps its resolution. The
// out bar's change used to select the first value, and OK then turned an
// eighth-note click into a thirty-second-note one.
TEST_F(EditToolsFixture, ClickEditOfTheRangeKeepsTheValue) {
    Load(Log().Click(2400, 4320, 4, "1.click.1"));
    auto click = OnlyEvent(*player, 'L');
    ASSERT_NE(click, nullptr);
    Click tool(&qml, player, record);
    tool.onClickEdit(click.get());
    tool.ConnectSignals();
    Settle();
    SetIndex(tool, "outBarInput", 2);
    Settle();
    ASSERT_TRUE(QMetaObject::invokeMethod(tool.GetQmlObject(), "accept"));
    ASSERT_EQ(record.lines.size(), 1u);
    EXPECT_EQ(record.lines[0].substr(0, 14), "change L 2400-");
    EXPECT_NE(record.lines[0].find(" 4 id=1.click.1"), std::string::npos) << record.lines[0];
    const std::vector<std::string> stored = Stored('L');
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].substr(0, 7), "L 2400-");
    EXPECT_NE(stored[0].find(" 4 id=1.click.1"), std::string::npos) << stored[0];
}

struct ClickEditCase {
    const char* name;
    int value;
    int index;
    uint32_t end = 4320;
    const char* notice = "";  // said beside the chooser
};

class ClickEditTable : public EditToolsFixture, public ::testing::WithParamInterface<ClickEditCase> {};

// The click's own value is chosen when offered, else the first one, and the
// window says so; the preset's own chooser changes, arriving late, keep it.
TEST_P(ClickEditTable, SelectsItsValue) {
    const ClickEditCase& c = GetParam();
    Load(Log().Click(2400, c.end, c.value, "1.click.1"));
    auto click = OnlyEvent(*player, 'L');
    ASSERT_NE(click, nullptr);
    Click tool(&qml, player, record);
    tool.onClickEdit(click.get());
    tool.ConnectSignals();
    Settle();
    EXPECT_EQ(Prop(tool, "title").toString(), "Edit Click Resolution");
    EXPECT_EQ(Prop(tool, "clickCountIndex").toInt(), c.index);
    EXPECT_EQ(ChildProp(tool, "clickValueNotice", "text").toString(), c.notice);
}

INSTANTIATE_TEST_SUITE_P(Values, ClickEditTable,
                         ::testing::Values(ClickEditCase{"Quarter", 8, 3}, ClickEditCase{"Eighth", 4, 2},
                                           ClickEditCase{"NotOffered", 12, 0, 4560,
                                                         "The meter at the In position has no 3/8: 1/32 is "
                                                         "chosen instead."}),
                         [](const ::testing::TestParamInfo<ClickEditCase>& info) { return std::string(info.param.name); });

// The click tool lists the plain beats, the others the click-subdivided ones.
TEST_F(EditToolsFixture, OnlyTheClickToolListsPlainBeats) {
    Load(Log().Click(1920, 3840, 4));
    Click click(&qml, player, record);
    Caesura caesura(&qml, player, record);
    EXPECT_EQ(click.GetBarList()->getBeats(0).value<QList<uint>>().size(), 4);
    EXPECT_GT(caesura.GetBarList()->getBeats(0).value<QList<uint>>().size(), 4);
}

}  // namespace
}  // namespace zarn::test
