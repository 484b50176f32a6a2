// The "JACK" output as the Audio Manager offers it and the player takes it:
// listed by name while a server runs, unavailable with the reason while none
// does, and a choice of it without a server keeps the output that plays.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "core/Sources/changelog/editor.h"
#include "engine/Sources/kestrun/engine_sink.h"
#include "engine/tests/engine/engine_rig.h"
#include "tests/support/jack/jack_test_server.h"

namespace engine_test {
namespace {

// Points this process's JACK clients at a server for the scope.
class JackServerScope {
public:
    explicit JackServerScope(const std::string& name) { ::setenv("JACK_DEFAULT_SERVER", name.c_str(), 1); }
    ~JackServerScope() { ::unsetenv("JACK_DEFAULT_SERVER"); }
};

std::string JackRow() {
    for (const zarn_audio::OutputDevice& device : ke2::ListOutputDevices()) {
        if (device.id == "jack") return device.name;
    }
    return "";
}

constexpr const char kNoServer[] =
    "No JACK server is running (this program never starts one: start it with qjackctl, jackd or PipeWire's pw-jack).";

TEST(JackOutput, IsListedByNameWhileAServerRunsAndUnavailableWithTheReasonWhileNone) {
    zarn::test::JackTestServer server;
    ASSERT_TRUE(server.Running()) << server.Problem();
    {
        JackServerScope scope(server.Name());
        EXPECT_EQ(JackRow(), "JACK");
        EXPECT_EQ(ke2::JackOutputProblem(), "");
    }
    JackServerScope none(server.Name() + "_none");
    EXPECT_EQ(JackRow(), std::string("JACK (unavailable: ") + kNoServer + ")");
    EXPECT_TRUE(ke2::IsKnownOutputDevice("jack"));
}

TEST(JackOutput, ChosenWithoutAServerTheOutputThatPlaysStaysAndTheReasonIsSaid) {
    JackServerScope none("zarn_no_such_server");
    EngineRig rig(WithSongTwo(BeatLog()));
    const std::string initial = rig.Player().GetOutputDeviceUid();
    try {
        rig.Player().SetOutputDeviceUid("jack");
        ADD_FAILURE() << "JACK was taken without a server";
    } catch (const ke2::OutputUnavailable& refused) {
        EXPECT_EQ(std::string(refused.what()), std::string("JACK cannot play: ") + kNoServer + " The output stays as it was.");
    }
    EXPECT_EQ(rig.Player().GetOutputDeviceUid(), initial);
    EXPECT_TRUE(rig.DevicesOpened().empty());
}

// An edit of the stems reaches a JACK output at once: it opens again with the
// new layout's ports. An edit that leaves the stems as they were, and any
// edit while a stereo output plays the mix, opens nothing again.
TEST(JackOutput, AnEditOfTheStemsOpensTheJackOutputAgain) {
    zarn::test::JackTestServer server;
    ASSERT_TRUE(server.Running()) << server.Problem();
    JackServerScope scope(server.Name());
    const std::function<void(CL::Editor&)> newStem = [](CL::Editor& editor) { editor.AddStem("Pit"); };
    const std::function<void(CL::Editor&)> transposition = [](CL::Editor& editor) {
        editor.SelectSongLogForEditing("1");
        editor.AddEvent(CL::Transpose(960, 1920, "", 2));
    };
    const struct {
        const char* name;
        const char* output;
        std::function<void(CL::Editor&)> edit;
        std::vector<std::string> opened;  // after the output was chosen
    } cases[] = {
        {"a new stem on JACK", "jack", newStem, {"jack", "jack"}},
        {"a transposition on JACK", "jack", transposition, {"jack"}},
        {"a new stem on the stereo output", "fluidsynth", newStem, {"fluidsynth"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EngineRig rig(WithSongTwo(BeatLog()));
        rig.Player().SetOutputDeviceUid(c.output);
        rig.Player().Play();
        rig.Step(10);
        ASSERT_TRUE(rig.Player().EditChangeLog(c.edit));
        EXPECT_EQ(rig.DevicesOpened(), c.opened);
        EXPECT_EQ(rig.Player().GetOutputDeviceUid(), c.output);
    }
}

}  // namespace
}  // namespace engine_test
