// Edits through the real main window on a song whose start lies inside a
// beat (the beat at 1920, the start at 2110 or later): the editor may store
// an event elsewhere than asked, and what the operator set must survive.
#include "core/Sources/changelog/osc_properties.h"
#include "musical_ui/tests/edit_tools1/tools_main_window_fixture.h"

namespace zarn::test {
namespace {

class LeadInEdits : public ToolsMainWindowFixture {
protected:
    // The first stored event of the kind opened in its tool, as Edit does;
    // the tool's window once its choosers have settled.
    QObject* EditFirst(char code) {
        auto event = StoredEvent(code);
        EXPECT_NE(event, nullptr);
        if (!event) return nullptr;
        controller->onEditButton(event.get());
        QObject* toolWindow = ToolWindow(static_cast<unsigned char>(code));
        EXPECT_NE(toolWindow, nullptr);
        Settle();
        return toolWindow;
    }
};

struct CountCase {
    const char* name;
    char code;
    const char* changeSignal;
    int count;
};

class LeadInCounts : public LeadInEdits, public ::testing::WithParamInterface<CountCase> {};

// The range chosen from the lead-in beat is raised to the song's start; the
// count set in the same OK applies to the event as the change log stored it.
TEST_P(LeadInCounts, ARangeRaisedToTheStartKeepsItsNewCount) {
    const CountCase& c = GetParam();
    ChangeLogBuilder log = Log();
    if (c.code == '@') log.Vamp(2400, 4800, 2, "v");
    if (c.code == 'A') log.Repeat(2400, 4800, 2, "r");
    OpenWith(log, 2110);
    QObject* toolWindow = EditFirst(c.code);
    ASSERT_NE(toolWindow, nullptr);
    ASSERT_TRUE(QMetaObject::invokeMethod(toolWindow, c.changeSignal, Q_ARG(QString, "1"), Q_ARG(int, 1),
                                          Q_ARG(QString, "2"), Q_ARG(int, 3), Q_ARG(int, c.count)));
    Settle();
    auto stored = StoredEvent(c.code);
    ASSERT_NE(stored, nullptr);
    EXPECT_LT(stored->start(), 2400u);
    EXPECT_EQ(stored->end(), 4800u);
    EXPECT_EQ(stored->int_value(), c.count);
}

INSTANTIATE_TEST_SUITE_P(Kinds, LeadInCounts,
                         ::testing::Values(CountCase{"Vamp", '@', "changeVampRequest", 5},
                                           CountCase{"Repeat", 'A', "changeRepeatRequest", 7}),
                         [](const auto& info) { return std::string(info.param.name); });

struct CueCase {
    const char* name;
    uint32_t songStart;
    uint32_t cue;
    double shift;  // from the cue's beat
};

class LeadInCues : public LeadInEdits, public ::testing::WithParamInterface<CueCase> {};

// The tool opens with the cue's own shift, and OK without changes leaves the
// cue on its tick.
TEST_P(LeadInCues, AnUnchangedOkKeepsTheCuesTick) {
    const CueCase& c = GetParam();
    OpenWith(Log().Osc(c.cue, "NETWORK1", "/go", "cue"), c.songStart);
    QObject* toolWindow = EditFirst('S');
    ASSERT_NE(toolWindow, nullptr);
    EXPECT_EQ(toolWindow->property("inShift").toDouble(), c.shift);
    EXPECT_LE(toolWindow->property("inShiftMin").toInt(), c.shift);
    ASSERT_TRUE(QMetaObject::invokeMethod(toolWindow, "accept"));
    Settle();
    auto stored = StoredEvent('S');
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->start(), c.cue);
    EXPECT_EQ(stored->osc_properties().Message(), "/go");
}

INSTANTIATE_TEST_SUITE_P(Cues, LeadInCues,
                         ::testing::Values(CueCase{"AfterTheStart", 2380, 2437, 37.0},
                                           CueCase{"OnTheLeadInBeatBeforeTheStart", 2860, 2437, 37.0},
                                           CueCase{"StartInsideTheCuesBeat", 2110, 2437, 37.0}),
                         [](const auto& info) { return std::string(info.param.name); });

// A cue moved onto the lead-in beat is still raised to the song's start.
TEST_F(LeadInEdits, AMovedCueIsRaisedToTheStart) {
    OpenWith(Log().Osc(4800, "NETWORK1", "/go", "cue"), 2110);
    QObject* toolWindow = EditFirst('S');
    ASSERT_NE(toolWindow, nullptr);
    ASSERT_TRUE(QMetaObject::invokeMethod(toolWindow, "changeRequest", Q_ARG(QString, "1"), Q_ARG(int, 1),
                                          Q_ARG(QString, "/go"), Q_ARG(QString, "NETWORK1"), Q_ARG(double, 5.0)));
    Settle();
    auto stored = StoredEvent('S');
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->start(), 2110u);
}

}  // namespace
}  // namespace zarn::test
