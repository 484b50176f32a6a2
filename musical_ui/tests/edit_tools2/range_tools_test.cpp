// What the five range tools hand to the editor and what the change log then
// holds; how a stored event's value comes back into its window.
#include <QSignalSpy>

#include "core/Sources/changelog/tempo_scale.h"
#include "musical_ui/controllers/Sources/range_tools.h"
#include "musical_ui/tests/edit_tools2/range_tools_fixture.h"

namespace zarn::test {
namespace {

// The window's request, through the tool's own named slot.
void Request(qt::RangeToolController& tool, bool change, QVariant startBar, QVariant startBeat, QVariant endBar,
             QVariant endBeat, int count) {
    // The tool's kind record names the slots and says whether a value goes with the range, so one
    // helper can drive all five tools.
    const qt::RangeToolKind& kind = tool.Kind();
    const char* slot = change ? kind.changeSlot : kind.createSlot;
    // The slot is found by name and argument types at run time, so the lists here must match its
    // signature: a mismatch compiles and only makes invokeMethod return false. A kind without a
    // value gets four QVariants and count is dropped; the others get bars as QString and beats as
    // int.
    const bool invoked =
        kind.value == qt::RangeValue::None
            ? QMetaObject::invokeMethod(&tool, slot, Q_ARG(QVariant, startBar), Q_ARG(QVariant, startBeat),
                                        Q_ARG(QVariant, endBar), Q_ARG(QVariant, endBeat))
            : QMetaObject::invokeMethod(&tool, slot, Q_ARG(QString, startBar.toString()),
                                        Q_ARG(int, startBeat.toInt()), Q_ARG(QString, endBar.toString()),
                                        Q_ARG(int, endBeat.toInt()), Q_ARG(int, count));
    // A fatal assertion leaves only this helper. The calling test runs on to its own checks,
    // already marked as failed.
    ASSERT_TRUE(invoked) << slot;
}

// The code picks both the tool and the stored events to compare. 'A' has no case of its own in
// MakeRangeTool and reaches the repeat tool through the default.
struct CreateCase {
    const char* name;
    char code;
    int count;
    // The request as the tool handed it on, before the editor aligns it; the stored text is read
    // from the log afterwards, so the two differ in their start.
    const char* added;
    const char* stored;
};

class CreateTable : public EditToolsFixture, public ::testing::WithParamInterface<CreateCase> {};

// The song starts at 2110, inside bar "1" beat 1 (1920): the tool raises the
// start to it and leaves the end where it was chosen; the editor then aligns
// the stored start with its beat.
TEST_P(CreateTable, StoresTheKindsEventWithItsValue) {
    const CreateCase& c = GetParam();
    Load(Log(), 2110);
    auto tool = MakeRangeTool(c.code, &qml, player, record);
    QSignalSpy updated(tool.get(), &qt::EditToolController::valuesUpdated);
    // Bar "1" beat 1 is tick 1920, which becomes 2110. Bar "2" beat 1 is four beats of 480 later,
    // 3840, and passes unchanged.
    Request(*tool, false, "1", 1, "2", 1, c.count);
    EXPECT_EQ(record.lines, (std::vector<std::string>{c.added}));
    EXPECT_EQ(Stored(c.code), (std::vector<std::string>{c.stored}));
    // Creating an event does not emit valuesUpdated; a change request on an existing one does.
    EXPECT_EQ(updated.count(), 0);
}

// The skip row passes 7 and expects 0, which shows that its count goes nowhere. A tempo of 100
// percent alters nothing but must still make an event.
INSTANTIATE_TEST_SUITE_P(
    Tools, CreateTable,
    ::testing::Values(CreateCase{"Skip", 'M', 7, "add M 2110-3840 0", "M 1920-3840 0"},
                      CreateCase{"EndlessVamp", '@', 0, "add @ 2110-3840 0", "@ 1920-3840 0"},
                      CreateCase{"Vamp", '@', 8, "add @ 2110-3840 8", "@ 1920-3840 8"},
                      CreateCase{"Transpose", 'C', -3, "add C 2110-3840 -3", "C 1920-3840 -3"},
                      CreateCase{"Tempo", 'D', 105, "add D 2110-3840 105.00%", "D 1920-3840 105.00%"},
                      CreateCase{"TempoUnchanged", 'D', 100, "add D 2110-3840 100.00%", "D 1920-3840 100.00%"},
                      CreateCase{"Repeat", 'A', 500, "add A 2110-3840 500", "A 1920-3840 500"}),
    [](const ::testing::TestParamInfo<CreateCase>& info) { return std::string(info.param.name); });

// Guards the rounding on the way back. 105 becomes the float 1.05, really about 1.04999995, so
// cutting 104.999995 down to a whole number would give 104.
TEST(TempoPercent, EveryPercentOpensAsItselfAfterStorage) {
    for (int percent = 50; percent <= 200; ++percent) {
        // Widening to double keeps the float's error, so the round trip is tested with the inexact
        // factor.
        const CL::TempoScale stored(0, 1920, "", static_cast<double>(qt::TempoFactorOfPercent(percent)));
        EXPECT_EQ(qt::PercentOfTempoFactor(stored.float_value()), percent);
    }
    // Exact comparison is right here, since a float holds 1.0 without error.
    EXPECT_EQ(qt::TempoFactorOfPercent(100), 1.0f);
}

// Each row must add its event at 2400-4800 with the id "1.x.1", because the test body checks that
// range and id for all rows.
struct PresetCase {
    const char* name;
    std::function<void(ChangeLogBuilder&)> add;
    char code;
    // The number and its shown text are checked apart, as they can differ: an endless vamp is 0
    // but reads as the infinity sign, and a skip is 0 with an empty text.
    int intValue;
    QString value;
};

class PresetTable : public EditToolsFixture, public ::testing::WithParamInterface<PresetCase> {};

TEST_P(PresetTable, OpensWithTheStoredRangeAndValue) {
    const PresetCase& c = GetParam();
    ChangeLogBuilder log = Log();
    c.add(log);
    Load(log);
    auto event = FirstEvent(*player, c.code);
    ASSERT_NE(event, nullptr);
    auto tool = MakeRangeTool(c.code, &qml, player, record);
    ASSERT_TRUE(QMetaObject::invokeMethod(tool.get(), tool->Kind().editSlot, Q_ARG(cmn::ZarnEvent*, event.get())));
    Settle();
    EXPECT_TRUE(Prop(*tool, "isEdit").toBool());
    EXPECT_EQ(Prop(*tool, "intValue").toInt(), c.intValue);
    EXPECT_EQ(Prop(*tool, "value").toString(), c.value);
    EXPECT_EQ(Prop(*tool, "eventId").toString(), "1.x.1");
    EXPECT_TRUE(Prop(*tool, "visible").toBool());
    // 2400 is one beat after bar "1" at 1920, hence beat 2; 4800 is two beats after bar "2" at
    // 3840, hence beat 3.
    EXPECT_EQ(ChildProp(*tool, "inBarInput", "displayText").toString(), "1");
    EXPECT_EQ(ChildProp(*tool, "inBeatInput", "displayText").toString(), "2");
    EXPECT_EQ(ChildProp(*tool, "outBarInput", "displayText").toString(), "2");
    EXPECT_EQ(ChildProp(*tool, "outBeatInput", "displayText").toString(), "3");
}

PresetCase TempoRow(const char* name, double factor, int percent) {
    // The factor is captured by value because the lambda runs inside the test, long after this
    // function has returned.
    return PresetCase{name, [factor](ChangeLogBuilder& log) { log.TempoScale(2400, 4800, factor, "1.x.1"); }, 'D',
                      percent, QString::number(percent)};
}

// A stored count outside the window's range opens unchanged. The tempo rows
// hold factors that a float keeps a little below the percent (1.05, 0.53,
// ...): they must not open one percent lower.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PresetTable,
    ::testing::Values(
        PresetCase{"EndlessVamp", [](ChangeLogBuilder& log) { log.Vamp(2400, 4800, 0, "1.x.1"); }, '@', 0,
                   QStringLiteral("\u221e")},
        PresetCase{"Vamp", [](ChangeLogBuilder& log) { log.Vamp(2400, 4800, 12, "1.x.1"); }, '@', 12, "12"},
        PresetCase{"Transpose", [](ChangeLogBuilder& log) { log.Transpose(2400, 4800, -3, "1.x.1"); }, 'C', -3,
                   "-3"},
        PresetCase{"RepeatOutOfRange", [](ChangeLogBuilder& log) { log.Repeat(2400, 4800, 0, "1.x.1"); }, 'A', 0,
                   "0"},
        PresetCase{"Skip", [](ChangeLogBuilder& log) { log.Fermata(2400, 4800, "1.x.1"); }, 'M', 0, ""},
        TempoRow("Tempo100", 1.0, 100), TempoRow("Tempo105", 1.05, 105), TempoRow("Tempo53", 0.53, 53),
        TempoRow("Tempo59", 0.59, 59), TempoRow("Tempo106", 1.06, 106), TempoRow("Tempo117", 1.17, 117),
        TempoRow("Tempo118", 1.18, 118), TempoRow("Tempo250", 2.5, 250)),
    [](const ::testing::TestParamInfo<PresetCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zarn::test
