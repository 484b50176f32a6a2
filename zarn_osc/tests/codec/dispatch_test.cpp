#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "tests/support/hex_bytes.h"
#include "zarn_osc/Sources/codec/osc_dispatch.h"
#include "zarn_osc/Sources/codec/osc_message.h"
#include "zarn_osc/tests/support/recording_proc_interface.h"

namespace zarn::osc {
namespace {

using test::CallLog;
using test::RecordingProcInterface;
using Arg = std::variant<int32_t, float, std::string>;

OscMessage Message(const std::string& address, const std::vector<Arg>& arguments = {}) {
    OscMessage message;
    message.address = address;
    for (const Arg& argument : arguments) {
        if (const auto* i = std::get_if<int32_t>(&argument)) {
            message.arguments.emplace_back(OscInt32(*i));
        } else if (const auto* f = std::get_if<float>(&argument)) {
            message.arguments.emplace_back(OscFloat32(*f));
        } else {
            message.arguments.emplace_back(OscString(std::get<std::string>(argument)));
        }
    }
    return message;
}

CallLog Dispatched(const OscMessage& message) {
    auto log = std::make_shared<CallLog>();
    RecordingProcInterface commands(log);
    DispatchOscMessage(message, &commands);
    return *log;
}

const char* const kContext = "\"Unable to process OSC command\"";

std::string Refused(const std::string& message) {
    return "ReportError(\"" + message + "\"," + kContext + ")";
}

struct DispatchCase {
    std::string address;
    std::vector<Arg> arguments;
    std::vector<std::string> calls;  // after CommandReceived
};

void ExpectCalls(const std::vector<DispatchCase>& cases) {
    for (const DispatchCase& c : cases) {
        std::vector<std::string> expected{"CommandReceived(" + c.address + ")"};
        expected.insert(expected.end(), c.calls.begin(), c.calls.end());
        EXPECT_EQ(Dispatched(Message(c.address, c.arguments)), expected) << c.address;
    }
}

TEST(Dispatch, TransportWordsCallTheirOperationWithShowAndSong) {
    ExpectCalls({
        {"/zarn/play", {}, {R"(Play("",""))"}},
        {"/zarn/song/12/play", {}, {R"(Play("","12"))"}},
        {"/zarn/show/my_show/song/12/play", {}, {R"(Play("my_show","12"))"}},
        {"/zarn/play/", {}, {R"(Play("",""))"}},
        {"/zarn/go", {}, {R"(Advance("",""))"}},
        {"/zarn/advance", {}, {R"(Advance("",""))"}},
        {"/zarn/stop", {}, {R"(Stop("",""))", R"(SfxStopAll(""))"}},
        {"/zarn/show/x/stop", {}, {R"(Stop("x",""))", R"(SfxStopAll(""))"}},
        {"/zarn/pause", {}, {R"(Pause("",""))"}},
        {"/zarn/nextsong", {}, {R"(NextSong("",""))"}},
        {"/zarn/prevsong", {}, {R"(PrevSong("",""))"}},
        {"/zarn/nextmarker", {}, {R"(NextMarker("",""))"}},
        {"/zarn/prevmarker", {}, {R"(PrevMarker("",""))"}},
        {"/zarn/nextbar", {}, {R"(NextBar("",""))"}},
        {"/zarn/song/4/prevbar", {}, {R"(PrevBar("","4"))"}},
        {"/zarn/event/1.vamp.2/go", {}, {R"(AdvanceEvent("","","1.vamp.2"))"}},
        {"/zarn/song/3/event/e1/advance", {}, {R"(AdvanceEvent("","3","e1"))"}},
    });
}

TEST(Dispatch, OptionalArgumentsFallBackToTheirDefaults) {
    ExpectCalls({
        {"/zarn/fadeout", {}, {R"(FadeOut("","",0.25))"}},
        {"/zarn/fadeout", {3}, {R"(FadeOut("","",3))"}},
        {"/zarn/fadeout", {std::string("slow")}, {R"(FadeOut("","",0.25))"}},
        {"/zarn/fadeto", {-6.5f, 2}, {R"(FadeTo("","",2,0.501187,false))"}},
        {"/zarn/fadeto", {-6.5f}, {R"(FadeTo("","",0.25,0.5,false))"}},
        {"/zarn/fadeto", {-6.5f, 2, 3}, {R"(FadeTo("","",0.25,0.5,false))"}},
        {"/zarn/playheadfwd", {480.0f}, {R"(PlayheadForward("","",1920))"}},
        {"/zarn/playheadfwd", {480}, {R"(PlayheadForward("","",480))"}},
        {"/zarn/playheadback", {}, {R"(PlayheadBack("","",1920))"}},
        {"/zarn/playheadback", {96}, {R"(PlayheadBack("","",96))"}},
        {"/zarn/volume", {-6.5f}, {"SetVolume(0.473151)"}},  // not truncated
        {"/zarn/song/9/volume", {}, {"SetVolume(1)"}},
        {"/zarn/volumeup", {}, {R"(ChangeVolume("","",1))"}},
        {"/zarn/volumeup", {3}, {R"(ChangeVolume("","",3))"}},
        {"/zarn/volumeup", {3, 4}, {R"(ChangeVolume("","",1))"}},  // only one argument is used
        {"/zarn/volumedown", {2.5f}, {R"(ChangeVolume("","",-2.5))"}},
    });
}

TEST(Dispatch, SoundEffectWords) {
    ExpectCalls({
        {"/zarn/sfx/3/play", {}, {R"(SfxPlay("","3"))"}},
        {"/zarn/sfx/*/stop", {}, {R"(SfxStopAll(""))"}},
        {"/zarn/show/x/sfx/3/stop", {}, {R"(SfxStop("x","3"))"}},
        {"/zarn/sfx/3/play", {1}, {}},
        {"/zarn/sfx/3/fadeto", {-6.9f, 1.5f}, {R"(SfxFadeTo("","3",0.501187,1500))"}},
        {"/zarn/sfx/3/fadeto", {-6.9f},
         {Refused("OSC sfx fadeto needs two arguments: level in dB and seconds.")}},
        {"/zarn/sfx/3/rewind", {}, {}},
    });
}

TEST(Dispatch, UnknownWordsAndEmptyCommandsCallNothingMore) {
    ExpectCalls({
        {"/zarn/PLAY", {}, {}},
        {"/zarn/song/12", {}, {}},
        {"/zarn/show/play", {}, {}},
        {"/zarn/rewind", {}, {}},
    });
}

TEST(Dispatch, FaultsGoToReportErrorUnderOneContext) {
    ExpectCalls({
        {"/zarn//play", {}, {Refused("Unknown OSC command part: ")}},
        {"/zarn/cue/1/play", {}, {Refused("Unknown OSC command part: cue")}},
        {"/Zarn/play", {}, {Refused("OSC commands to ZARN software must start with /zarn/")}},
        {"/zarn", {}, {Refused("OSC command is too short for processing.")}},
        {"/zarn/event/1.vamp.2/stop", {}, {Refused("Unknown command for OSC event command.")}},
        {"/zarn/fadeto", {std::string("x"), 2}, {Refused("Parameter does not convert to float32.")}},
        // A level that is no number changes nothing; it does not mean full volume.
        {"/zarn/volume", {std::string("loud")}, {Refused("Parameter does not convert to float32.")}},
        {"/zarn/song/9/volume", {std::string("-6"), -6.0f}, {Refused("Parameter does not convert to float32.")}},
    });
}

// Non-finite numbers and levels whose integer or gain does not exist are
// refused before any cast, so neither the dispatcher nor the player sees them.
TEST(Dispatch, RefusesNonFiniteAndOutOfRangeNumbers) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::string notFinite = Refused("Parameter is not a finite number.");
    const std::string outOfRange = Refused("Parameter is out of range.");
    ExpectCalls({
        {"/zarn/fadeto", {nan, 2}, {notFinite}},
        {"/zarn/fadeto", {-6.0f, inf}, {notFinite}},
        {"/zarn/fadeto", {3e9f, 2}, {outOfRange}},
        {"/zarn/fadeto", {-3e9f, 2}, {outOfRange}},
        {"/zarn/fadeto", {800.0f, 2}, {outOfRange}},  // 10^40 is no float
        {"/zarn/fadeto", {-2147483648.0f, 2}, {R"(FadeTo("","",2,0,false))"}},
        {"/zarn/sfx/3/fadeto", {nan, 1}, {notFinite}},
        {"/zarn/sfx/3/fadeto", {3e9f, 1}, {outOfRange}},
        {"/zarn/sfx/3/fadeto", {0.0f, 3e38f}, {outOfRange}},  // milliseconds overflow
        {"/zarn/volume", {inf}, {notFinite}},
        {"/zarn/volume", {-inf}, {notFinite}},
        {"/zarn/volume", {800.0f}, {outOfRange}},
        {"/zarn/volume", {std::numeric_limits<int32_t>::min()}, {"SetVolume(0)"}},
        {"/zarn/fadeout", {nan}, {notFinite}},
        {"/zarn/volumeup", {nan}, {notFinite}},
        {"/zarn/volumedown", {-inf}, {notFinite}},
    });
}

// A command interface whose operations fail, as the player may.
class Failing : public test::RecordingProcInterface {
public:
    using RecordingProcInterface::RecordingProcInterface;
    void Play(const std::string&, const std::string&) override { throw std::logic_error("no show loaded"); }
};

TEST(Dispatch, AFailureInsideTheInterfaceIsReported) {
    auto log = std::make_shared<CallLog>();
    Failing commands(log);
    DispatchOscMessage(Message("/zarn/play"), &commands);
    EXPECT_EQ(*log, (CallLog{"CommandReceived(/zarn/play)", Refused("no show loaded")}));
}

TEST(Dispatch, DefaultReportErrorWritesContextAndMessageToStandardError) {
    OscProcInterface silent;
    testing::internal::CaptureStderr();
    DispatchOscMessage(Message("/zarn/cue/1/play"), &silent);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Unable to process OSC command: Unknown OSC command part: cue\n");
    // Bytes of the datagram reach the terminal escaped, in one line.
    testing::internal::CaptureStderr();
    DispatchOscMessage(Message("/zarn/\x1b]0;x\x07\r\n/play"), &silent);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Unable to process OSC command: Unknown OSC command part: \\x1B]0;x\\x07\\x0D\\x0A\n");
}

TEST(HandleDatagram, DecodesAndDispatchesOrWritesTheCodecMessageAndCallsNothing) {
    struct Case {
        const char* hex;
        CallLog calls;
        std::string errors;
    };
    const Case cases[] = {
        {"2f 7a 61 72 6e 2f 73 74 6f 70 00 00", {"CommandReceived(/zarn/stop)", R"(Stop("",""))", R"(SfxStopAll(""))"}, ""},
        {"2f 61 00 01", {}, "The OSC string /a does not contain proper pad to extend the string to a multiple of 4.\n"},
        {"23 62 75 6e 64 6c 65 00", {}, "OSC Bundle detected. OSC Bundles unsupported at this time.\n"},
        {"2f 7a 61 72 6e 2f 70 6c 61 79 00 00 2c 62 00 00", {}, "Unsupported or unknown OSC Type.\n"},
        // Control bytes of a malformed datagram: one escaped line.
        {"2f 1b 5b 9b 4a 0a 00 01", {},
         "The OSC string /\\x1B[\\x9BJ\\x0A does not contain proper pad to extend the string to a multiple of 4.\n"},
    };
    for (const Case& c : cases) {
        auto log = std::make_shared<CallLog>();
        RecordingProcInterface commands(log);
        std::ostringstream errors;
        const std::string bytes = zarn::test::HexToString(c.hex);
        HandleOscDatagram(bytes.data(), bytes.size(), &commands, errors);
        EXPECT_EQ(*log, c.calls) << c.hex;
        EXPECT_EQ(errors.str(), c.errors) << c.hex;
    }
}

}  // namespace
}  // namespace zarn::osc
