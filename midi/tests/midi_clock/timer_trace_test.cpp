// Tracing of the clock's timer requests through the log filter, and the
// failure text of a system call.
#include <gtest/gtest.h>

#include <string>

#include "kit/failure_message.h"
#include "kit/log_filter.h"
#include "midi/Sources/midi_errors.h"
#include "tests/support/midi/clock_test_support.h"

namespace {

using clock_test::ClockRig;
using clock_test::ConsoleCapture;

TEST(TimerTrace, AttemptAndSuccessArePrintedOnlyWhileTheLabelIsOn) {
    ConsoleCapture console;
    ClockRig rig;
    rig.midi().ArmPlayback(20, 24, 0.025, 0, 0);
    rig.midi().DoTimerCallback();  // the first clock, here rather than on the clock thread
    EXPECT_EQ(console.Text(), "");

    kit::SetLogFilterEnabled("timeSetEvent", true);
    kit::SetLogFilterEnabled("other", true);
    EXPECT_TRUE(kit::LogFilterEnabled("timeSetEvent"));
    rig.Fire(1);
    EXPECT_EQ(console.Text(), "attempt timeSetEvent\nsuccess timeSetEvent\n");

    kit::SetLogFilterEnabled("timeSetEvent", false);
    rig.Fire(1);
    EXPECT_EQ(console.Text(), "attempt timeSetEvent\nsuccess timeSetEvent\n");
    EXPECT_FALSE(kit::LogFilterEnabled("timeSetEvent"));
    EXPECT_TRUE(kit::LogFilterEnabled("other"));
    kit::SetLogFilterEnabled("other", false);
}

TEST(TimerTrace, FailedAttemptTracesNoSuccess) {
    ConsoleCapture console;
    ClockRig rig;
    kit::SetLogFilterEnabled("timeSetEvent", true);
    rig.timers().SetScheduleFails(true);
    rig.midi().ArmPlayback(20, 24, 0.025, 0, 0);
    EXPECT_THROW(rig.midi().DoTimerCallback(), ZarnMidiError);
    kit::SetLogFilterEnabled("timeSetEvent", false);
    const std::string text = console.Text();
    EXPECT_EQ(text.rfind("attempt timeSetEvent\n[ERROR] ", 0), 0u) << text;
    EXPECT_EQ(text.find("success"), std::string::npos) << text;
}

TEST(TimerTrace, FailureMessageNamesFileLineAndCall) {
    EXPECT_EQ(kit::CreateFailureMessage("/src/midi/clock.cpp", 42, "timeSetEvent", ""),
              "clock.cpp line 42: timeSetEvent failed.");
    EXPECT_EQ(kit::CreateFailureMessage("clock.cpp", 7, "open", "No such device"),
              "clock.cpp line 7: open failed: No such device.");
}

}  // namespace
