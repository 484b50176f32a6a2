// What every tool does with its bar and beat choosers, on the cut tool (in
// and out): presets from timeline positions, the beat lists, the suggested
// event id of a new event.
#include "musical_ui/controllers/Sources/cut_tool_controller.h"
#include "musical_ui/tests/edit_tools1/edit_tools_fixture.h"

namespace zarn::test {
namespace {

using Cut = EditorTool<qt::CutToolController>;

struct Position {
    uint32_t tick;
    const char* bar;
    uint32_t beat;
    TL::BarsBeats Entry() const { return TL::BarsBeats(tick, bar, beat); }
};

struct PresetCase {
    const char* name;
    uint32_t midiStart;
    Position start;
    Position end;
    int inBar, inBeat, outBar, outBeat;
    QVariantList outBeats;
};

class PresetTable : public EditToolsFixture, public ::testing::WithParamInterface<PresetCase> {};

TEST_P(PresetTable, ChoosersShowThePositions) {
    const PresetCase& c = GetParam();
    Load(Log(), c.midiStart);
    Cut tool(&qml, player, record);
    tool.onCutButtonClicked(c.start.Entry(), c.end.Entry());
    EXPECT_TRUE(Prop(tool, "visible").toBool());
    EXPECT_EQ(ChildProp(tool, "inBarInput", "currentIndex").toInt(), c.inBar);
    EXPECT_EQ(ChildProp(tool, "inBeatInput", "currentIndex").toInt(), c.inBeat);
    EXPECT_EQ(ChildProp(tool, "outBarInput", "currentIndex").toInt(), c.outBar);
    EXPECT_EQ(ChildProp(tool, "outBeatInput", "currentIndex").toInt(), c.outBeat);
    EXPECT_EQ(ChildProp(tool, "outBeatInput", "model").toList(), c.outBeats);
}

// Bars from the start 1920: row 0 "1" (1920-3360), row 1 "2" (3840-5280), ...
INSTANTIATE_TEST_SUITE_P(
    Positions, PresetTable,
    ::testing::Values(
        PresetCase{"SameBar", 0, {2400, "1", 2}, {3360, "1", 4}, 0, 1, 0, 3, {1, 2, 3, 4}},
        PresetCase{"LaterBarIndexIsBeatMinusOne", 0, {2400, "1", 2}, {6240, "3", 2}, 0, 1, 2, 1, {1, 2, 3, 4}},
        // The out combo copies the in combo when the end lies before the start.
        PresetCase{"EndBeforeStart", 0, {4320, "2", 2}, {2400, "1", 2}, 1, 1, 0, 1, {1, 2, 3, 4}},
        PresetCase{"BarNotListed", 0, {0, "99", 3}, {0, "99", 3}, 0, 0, 0, 0, {1, 2, 3, 4}},
        // A start inside beat 4 of bar "0": row 0 is that lead-in beat alone,
        // found by its place in the row.
        PresetCase{"PartialFirstBar", 1900, {1440, "0", 4}, {2400, "1", 2}, 0, 0, 1, 1, {1, 2, 3, 4}}),
    [](const ::testing::TestParamInfo<PresetCase>& info) { return std::string(info.param.name); });

TEST_F(EditToolsFixture, ChoosingABarRefillsItsBeatList) {
    Load(Log(), 0, {{0, MeterDef{4, 4, 24, 8}}, {3840, MeterDef{3, 4, 24, 8}}});
    Cut tool(&qml, player, record);
    tool.onCutButtonClicked(TL::BarsBeats(2400, "1", 2), TL::BarsBeats(2400, "1", 2));
    tool.ConnectSignals();
    QObject* panel = Child(tool, "barAndBeatPanel");
    QMetaObject::invokeMethod(panel, "inBeatInputUpdateRequest", Q_ARG(QVariant, 1));
    QMetaObject::invokeMethod(panel, "outBeatInputUpdateRequest", Q_ARG(QVariant, 0));
    EXPECT_EQ(ChildProp(tool, "inBeatInput", "model").toList(), (QVariantList{1, 2, 3}));
    EXPECT_EQ(ChildProp(tool, "outBeatInput", "model").toList(), (QVariantList{1, 2, 3, 4}));
}

// A new event takes the editor's suggestion at each change of the in bar;
// an edited one keeps its own id.
TEST_F(EditToolsFixture, InBarChangeSuggestsTheIdOnlyWhileCreating) {
    Load(Log().Marker(9600, "Z", "1.marker.1").Cut(4800, 5760, "1.cut.1"));
    Cut creating(&qml, player, record);
    creating.onCutButtonClicked(TL::BarsBeats(2400, "1", 2), TL::BarsBeats(2880, "1", 3));
    Settle();
    const QString suggested = Prop(creating, "eventId").toString();
    EXPECT_TRUE(suggested.startsWith("1.cut.")) << suggested.toStdString();
    creating.GetQmlObject()->setProperty("eventId", "typed");
    SetIndex(creating, "inBarInput", 2);
    Settle();
    EXPECT_EQ(Prop(creating, "eventId").toString(), suggested);

    const auto cuts = player->GetChangeLogPanelEventsForSong("1");
    const cmn::ZarnEvent* cut = nullptr;
    for (const auto& e : cuts) if (e->code() == 'B') cut = e.get();
    ASSERT_NE(cut, nullptr);
    Cut editing(&qml, player, record);
    editing.onCutEdit(const_cast<cmn::ZarnEvent*>(cut));
    SetIndex(editing, "inBarInput", 3);
    Settle();
    EXPECT_TRUE(Prop(editing, "isEdit").toBool());
    EXPECT_EQ(Prop(editing, "eventId").toString(), "1.cut.1");
}

// A bar name that comes again (bars "0", "1", "2", "1", "3", ...): an event
// in the second occurrence is preset there, and OK without changes leaves it
// where it is.
TEST_F(EditToolsFixture, RepeatedBarNameKeepsItsOccurrence) {
    Load(Log().Cut(6240, 7200), 0, {}, {"0", "1", "2", "1", "3"});
    const auto events = player->GetChangeLogPanelEventsForSong("1");
    ASSERT_EQ(events.size(), 1u);
    Cut tool(&qml, player, record);
    tool.onCutEdit(events.front().get());
    tool.ConnectSignals();
    EXPECT_EQ(ChildProp(tool, "inBarInput", "currentIndex").toInt(), 2);
    EXPECT_EQ(ChildProp(tool, "outBarInput", "currentIndex").toInt(), 2);
    QMetaObject::invokeMethod(tool.GetQmlObject(), "accept");
    EXPECT_EQ(record.lines, (std::vector<std::string>{"move 6240 7200"}));
    EXPECT_EQ(Stored('B'), (std::vector<std::string>{"B 6240-7200 0 id=1.cut.1"}));
}

}  // namespace
}  // namespace zarn::test
