// A range tool's OK on an existing event: its range and value handed on as
// one edit, judged by the editor as a whole.
#include <QSignalSpy>

#include "musical_ui/controllers/Sources/range_tools.h"
#include "musical_ui/tests/edit_tools2/range_tools_fixture.h"

namespace zarn::test {
namespace {

struct ChangeCase {
    const char* name;
    std::function<void(ChangeLogBuilder&)> add;
    char code;
    // The window's request: in bar, in beat, out bar, out beat, count.
    const char* inBar;
    int inBeat;
    const char* outBar;
    int outBeat;
    int count;
    std::vector<std::string> edits;
    std::vector<std::string> stored;
};

class ChangeTable : public EditToolsFixture, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(ChangeTable, EditsRangeAndValueAsOne) {
    const ChangeCase& c = GetParam();
    ChangeLogBuilder log = Log();
    c.add(log);
    Load(log);
    auto event = FirstEvent(*player, c.code);
    ASSERT_NE(event, nullptr);
    auto tool = MakeRangeTool(c.code, &qml, player, record);
    const qt::RangeToolKind& kind = tool->Kind();
    ASSERT_TRUE(QMetaObject::invokeMethod(tool.get(), kind.editSlot, Q_ARG(cmn::ZarnEvent*, event.get())));
    QSignalSpy updated(tool.get(), &qt::EditToolController::valuesUpdated);
    const bool invoked =
        kind.value == qt::RangeValue::None
            // The skip window's beats arrive as text.
            ? QMetaObject::invokeMethod(tool.get(), kind.changeSlot, Q_ARG(QVariant, c.inBar),
                                        Q_ARG(QVariant, QString::number(c.inBeat)), Q_ARG(QVariant, c.outBar),
                                        Q_ARG(QVariant, QString::number(c.outBeat)))
            : QMetaObject::invokeMethod(tool.get(), kind.changeSlot, Q_ARG(QString, c.inBar), Q_ARG(int, c.inBeat),
                                        Q_ARG(QString, c.outBar), Q_ARG(int, c.outBeat), Q_ARG(int, c.count));
    ASSERT_TRUE(invoked);
    EXPECT_EQ(record.lines, c.edits);
    EXPECT_EQ(Stored(c.code), c.stored);
    EXPECT_EQ(updated.count(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ChangeTable,
    ::testing::Values(
        // OK without changes still sends the edit, with equal values.
        ChangeCase{"VampUnchanged",
                   [](ChangeLogBuilder& log) { log.Vamp(2400, 4800, 0, "v"); },
                   '@', "1", 2, "2", 3, 0,
                   {"change @ 2400-4800 0 id=v"},
                   {"@ 2400-4800 0 id=v"}},
        ChangeCase{"VampMovedAndCounted",
                   [](ChangeLogBuilder& log) { log.Vamp(2400, 4800, 0, "v"); },
                   '@', "2", 1, "3", 3, 3,
                   {"change @ 3840-6720 3 id=v"},
                   {"@ 3840-6720 3 id=v"}},
        ChangeCase{"Transpose",
                   [](ChangeLogBuilder& log) { log.Transpose(2400, 4800, 2, "t"); },
                   'C', "1", 2, "2", 3, -6,
                   {"change C 2400-4800 -6 id=t"},
                   {"C 2400-4800 -6 id=t"}},
        ChangeCase{"TempoIsAFloatEdit",
                   [](ChangeLogBuilder& log) { log.TempoScale(2400, 4800, 1.25, "d"); },
                   'D', "1", 2, "2", 4, 120,
                   {"change D 2400-5280 120.00% id=d"},
                   {"D 2400-5280 120.00% id=d"}},
        ChangeCase{"Repeat",
                   [](ChangeLogBuilder& log) { log.Repeat(2400, 4800, 2, "r"); },
                   'A', "1", 2, "2", 3, 500,
                   {"change A 2400-4800 500 id=r"},
                   {"A 2400-4800 500 id=r"}},
        // No value; the beats arrive as text.
        ChangeCase{"SkipMovesOnly",
                   [](ChangeLogBuilder& log) { log.Fermata(2400, 4800, "s"); },
                   'M', "1", 3, "2", 1, 9,
                   {"change M 2880-3840 0 id=s"},
                   {"M 2880-3840 0 id=s"}},
        // The range is refused (a repeat holds exactly that region): the new
        // count goes with it, and the vamp stays as it was.
        ChangeCase{"RefusedRangeRefusesTheValueWithIt",
                   [](ChangeLogBuilder& log) { log.Vamp(1920, 3840, 4, "v").Repeat(3840, 5760, 2, "r"); },
                   '@', "2", 1, "3", 1, 5,
                   {"refused change @ 3840-5760 5 id=v"},
                   {"@ 1920-3840 4 id=v"}}),
    [](const ::testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.name); });

// A start before the song's start (2110) is raised; the end is not.
TEST_F(EditToolsFixture, ChangeRaisesTheStartButNotTheEnd) {
    Load(Log().Vamp(2400, 4800, 4, "v"), 2110);
    auto vamp = FirstEvent(*player, '@');
    RecordedTool<qt::VampToolController> tool(&qml, player, record);
    tool.onVampEdit(vamp.get());
    tool.onVampChangeRequest("1", 1, "1", 4, 4);
    ASSERT_FALSE(record.lines.empty());
    EXPECT_EQ(record.lines.front(), "change @ 2110-3360 4 id=v");
}

// Select All: first bar and last bar, the first beat of the first bar and
// the last beat of the last bar, whatever beat lists the combos held; the new
// in point asks for a fresh id.
TEST_F(EditToolsFixture, SelectAllTakesTheWholeSong) {
    Load(Log().Vamp(1920, 3840, 0, "v"));
    RecordedTool<qt::TempoToolController> tool(&qml, player, record);
    tool.onTempoButtonClicked(TL::BarsBeats(4320, "2", 2), TL::BarsBeats(6240, "3", 2));
    tool.ConnectSignals();
    Settle();
    tool.GetQmlObject()->setProperty("eventId", "stale");
    ASSERT_TRUE(QMetaObject::invokeMethod(Child(tool, "barAndBeatPanel"), "selectAll"));
    Settle();
    const int lastRow = tool.GetBarList()->rowCount() - 1;
    EXPECT_EQ(ChildProp(tool, "inBarInput", "currentIndex").toInt(), 0);
    EXPECT_EQ(ChildProp(tool, "outBarInput", "currentIndex").toInt(), lastRow);
    EXPECT_EQ(ChildProp(tool, "inBeatInput", "currentIndex").toInt(), 0);
    EXPECT_EQ(ChildProp(tool, "outBeatInput", "currentIndex").toInt(),
              ChildProp(tool, "outBeatInput", "count").toInt() - 1);
    EXPECT_EQ(ChildProp(tool, "outBeatInput", "count").toInt(),
              tool.GetBarList()->getBeats(lastRow).value<QList<uint>>().size());
    EXPECT_EQ(ChildProp(tool, "inBeatInput", "count").toInt(),
              tool.GetBarList()->getBeats(0).value<QList<uint>>().size());
    const std::string suggested = player->GetChangeLogEditor()->GetSuggestedEventIdAtTick(1920, 'D');
    EXPECT_EQ(Prop(tool, "eventId").toString().toStdString(), suggested);
    EXPECT_NE(Prop(tool, "eventId").toString(), "stale");
}

}  // namespace
}  // namespace zarn::test
