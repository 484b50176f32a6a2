// Output device ids set on a living engine, stopped or playing: a known id
// opens its synthesizer; a device name this machine lacks (a settings file
// from another machine) warns once and takes the automatic choice, as
// construction does; anything that is not a plain device name is refused and
// changes nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Sources/kestrun/engine_sink.h"
#include "engine/tests/engine/engine_rig.h"
#include "tests/support/output_capture.h"

namespace engine_test {
namespace {

enum class Outcome { Opens, FallsBack, Refused };

struct DeviceCase {
    std::string id;
    Outcome outcome;
};

void PrintTo(const DeviceCase& c, std::ostream* out) { *out << '"' << c.id << '"'; }

std::vector<DeviceCase> DeviceCases() {
    return {
        {"loopback", Outcome::Opens},
        {"fluidsynth", Outcome::Opens},
        {"", Outcome::Opens},
        {"no-such-device", Outcome::FallsBack},
        {"Studio Monitor 2 (USB)", Outcome::FallsBack},
        {"alsa_output.pci-0000_00_1f.3.analog-stereo", Outcome::FallsBack},
        {"../../etc/passwd", Outcome::Refused},
        {"/dev/snd/seq", Outcome::Refused},
        {"out\\put", Outcome::Refused},
        {"..", Outcome::Refused},
        {"bad\nname", Outcome::Refused},
        {std::string(300, 'x'), Outcome::Refused},
    };
}

int CountLines(const std::string& text, const std::string& part) {
    int count = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        if (text.substr(start, end - start).find(part) != std::string::npos) ++count;
        start = end + 1;
    }
    return count;
}

class OutputDevice : public ::testing::TestWithParam<DeviceCase> {};

TEST_P(OutputDevice, StoppedAndPlaying) {
    const DeviceCase& c = GetParam();
    for (const bool playing : {false, true}) {
        SCOPED_TRACE(playing ? "while playing" : "while stopped");
        EngineRig rig(WithSongTwo(BeatLog()));
        const std::string initial = rig.Player().GetOutputDeviceUid();
        if (playing) {
            rig.Player().Play();
            rig.Step(30);
        }
        zarn::test::OutputCapture output;
        if (c.outcome == Outcome::Refused) {
            EXPECT_THROW(rig.Player().SetOutputDeviceUid(c.id.c_str()), std::invalid_argument);
        } else {
            EXPECT_NO_THROW(rig.Player().SetOutputDeviceUid(c.id.c_str()));
        }
        output.Stop();
        switch (c.outcome) {
            case Outcome::Opens:
                EXPECT_EQ(rig.Player().GetOutputDeviceUid(), c.id);
                EXPECT_EQ(rig.DevicesOpened(), std::vector<std::string>{c.id});
                EXPECT_EQ(CountLines(output.Out(), "WARNING"), 0) << output.Out();
                break;
            case Outcome::FallsBack:
                // The automatic choice plays, as when the settings name it at
                // start; the operator's choice is kept.
                EXPECT_EQ(rig.Player().GetOutputDeviceUid(), c.id);
                EXPECT_EQ(rig.DevicesOpened(), std::vector<std::string>{""});
                EXPECT_EQ(CountLines(output.Out(), "WARNING"), 1) << output.Out();
                EXPECT_EQ(CountLines(output.Out(), "\"" + c.id + "\""), 1) << output.Out();
                break;
            case Outcome::Refused:
                EXPECT_EQ(rig.Player().GetOutputDeviceUid(), initial);
                EXPECT_TRUE(rig.DevicesOpened().empty());
                break;
        }
        if (playing) {
            // The music goes on, on whichever synthesizer is open now.
            const std::size_t blocks = rig.BlockCount();
            rig.Step(60);
            EXPECT_TRUE(rig.Engine().IsRunning());
            EXPECT_GE(rig.StruckFrom(blocks).size(), 2U);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Engine, OutputDevice, ::testing::ValuesIn(DeviceCases()),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// What the operator is offered is what the engine opens: FluidSynth on the
// default output always, the ALSA devices by their PCM names, and nothing
// it would refuse.
TEST(OutputDeviceList, EveryOfferedDeviceIsOneTheEngineKnows) {
    const std::vector<zarn_audio::OutputDevice> offered = ke2::ListOutputDevices();
    ASSERT_FALSE(offered.empty());
    EXPECT_EQ(offered.front().id, "fluidsynth");
    for (const zarn_audio::OutputDevice& device : offered) {
        SCOPED_TRACE(device.id);
        EXPECT_FALSE(device.name.empty());
        EXPECT_TRUE(ke2::IsKnownOutputDevice(device.id));
        EXPECT_NO_THROW(ke2::OutputDeviceFactory(device.id));
    }
    // A device of the same form that this machine lacks is not known: the
    // engine falls back rather than fail to open it.
    EXPECT_FALSE(ke2::IsKnownOutputDevice("fluidsynth:alsa:hw:CARD=NoSuchCard,DEV=9"));
    EXPECT_THROW(ke2::OutputDeviceFactory("fluidsynth:alsa:../x"), std::invalid_argument);
}

}  // namespace
}  // namespace engine_test

namespace engine_test {
namespace {

// What the program shows while the music plays silently: the reason of the
// sink opened last, empty once a sink that sounds is open.
TEST(OutputSilence, TheSinkOpenedLastSaysWhetherTheMusicSounds) {
    ke2::OutputDeviceFactory("loopback")();
    EXPECT_EQ(ke2::OutputSilenceReason(), "The output \"loopback\" is chosen, which plays nothing.");

    zarn::test::OutputCapture output;
    ke2::OutputDeviceFactory("")();
    output.Stop();
    const std::string reason = ke2::OutputSilenceReason();
    if (output.Out().find("the music plays silently") != std::string::npos) {
        EXPECT_EQ(reason.rfind("No audio output could be opened (", 0), 0u) << reason;
    } else {
        EXPECT_EQ(reason, "") << "a sink that sounds ends the silence";
    }
}

}  // namespace
}  // namespace engine_test

namespace engine_test {
namespace {

// A chosen output whose device refuses to open: the refusal is said in the
// device's words (the output layer's report, which names its own functions,
// goes to the console), the choice is kept, and the music goes on, silently,
// with that reason.
TEST(OutputUnavailable, TheDevicesReasonIsSaidAndTheMusicGoesOnSilently) {
    for (const bool playing : {false, true}) {
        SCOPED_TRACE(playing ? "while playing" : "while stopped");
        EngineRig rig(WithSongTwo(BeatLog()));
        if (playing) {
            rig.Player().Play();
            rig.Step(30);
        }
        rig.Loopback().FailOpenSynth(19);
        zarn::test::OutputCapture output;
        std::string said;
        try {
            rig.Player().SetOutputDeviceUid("fluidsynth");
            ADD_FAILURE() << "the refused output was not reported";
        } catch (const ke2::OutputUnavailable& refused) {
            said = refused.what();
        }
        output.Stop();
        rig.Loopback().FailOpenSynth(0);
        EXPECT_EQ(said.rfind("The audio output could not be opened: ", 0), 0u) << said;
        EXPECT_EQ(said.find("()"), std::string::npos) << said;
        // The console keeps a line of its own for the log.
        EXPECT_NE(output.Out().find("the chosen output did not open"), std::string::npos) << output.Out();
        EXPECT_EQ(ke2::OutputSilenceReason(), said);
        EXPECT_EQ(rig.Player().GetOutputDeviceUid(), "fluidsynth");
        if (playing) {
            const std::uint64_t fills = rig.Engine().GetFillCount();
            rig.Step(60);
            EXPECT_TRUE(rig.Engine().IsRunning());
            EXPECT_GT(rig.Engine().GetFillCount(), fills);
        }
    }
}

}  // namespace
}  // namespace engine_test
