// The time-code controller: its settings file, byte for byte, what a
// damaged file leaves, and what the GUI is told.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Sources/common/file_io.h"
#include "midi/Sources/timecode/midi_time_code_controller.h"
#include "midi/tests/timecode/timecode_test_support.h"
#include "tests/support/hex_bytes.h"
#include "tests/support/temp_dir.h"

namespace {

using timecode_test::ConsoleCapture;
using timecode_test::GuiRecorder;
using Event = GuiRecorder::Event;

const std::string kHeaderHex = "14 4D 69 64 69 54 69 6D 65 43 6F 64 65 53 65 74 74 69 6E 67 73";  // 20, "MidiTimeCodeSettings"
const std::string kLoadFailed = "MidiTimeCodeController::MidiTimeCodeController::LoadFromFile failed with ";

std::string FileHex(const std::string& path) {
    const std::vector<uint8_t> bytes = zarn::ReadBinaryFile(path);
    return timecode_test::Hex(bytes.data(), bytes.size());
}

struct Settings {
    bool active;
    bool hasPort;
    unsigned port;
    FrameRate rate;
};

void ExpectSettings(const MidiTimeCodeController& c, const Settings& s) {
    EXPECT_EQ(c.GetIsActive(), s.active);
    EXPECT_EQ(c.GetHasOutputPortIndex(), s.hasPort);
    EXPECT_EQ(c.GetOutputPortIndex(), s.port);
    EXPECT_EQ(c.GetFrameRate(), s.rate);
}

class TimeCodeControllerTest : public ::testing::Test {
protected:
    zarn::test::TempDir dir;
    std::string path = dir.file("midiTimeCodeSettings");
    GuiRecorder gui;
};

TEST_F(TimeCodeControllerTest, WithoutAFileTheDefaultsHoldSilently) {
    ConsoleCapture console;
    MidiTimeCodeController controller(path);
    ExpectSettings(controller, {false, false, 0, FrameRate::Fps30});
    EXPECT_EQ(console.Out(), "");
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(gui.Drain().empty());
}

TEST_F(TimeCodeControllerTest, ChangesReachTheGuiAndShutdownSavesThemByteForByte) {
    MidiTimeCodeController controller(path);
    controller.SetOutputPortIndex(3);
    EXPECT_TRUE(controller.GetHasOutputPortIndex());
    EXPECT_EQ(controller.GetOutputPortIndex(), 3u);
    // Without a sender no port is opened and nothing is announced.
    EXPECT_TRUE(gui.Drain().empty());

    controller.SetFrameRate(FrameRate::Fps2997Drop);
    EXPECT_EQ(gui.Drain(), (std::vector<Event>{{GuiRecorder::kFrameRate, 0, "29.97 fps drop"}}));
    // Nothing is written before Shutdown.
    EXPECT_FALSE(std::filesystem::exists(path));

    controller.Shutdown();
    EXPECT_EQ(FileHex(path), kHeaderHex + " 00 01 03 00 00 00 02");
    EXPECT_EQ(gui.Drain(), (std::vector<Event>{{GuiRecorder::kActiveState, 0, ""}}));

    ConsoleCapture console;
    MidiTimeCodeController reloaded(path);
    ExpectSettings(reloaded, {false, true, 3, FrameRate::Fps2997Drop});
    EXPECT_EQ(console.Out(), "");
}

TEST_F(TimeCodeControllerTest, TheActivatedStateNeverSurvivesALoad) {
    zarn::test::TempDir files;
    const std::string written = files.write("s", zarn::test::HexToString(kHeaderHex + " 01 01 00 01 00 00 00"));
    MidiTimeCodeController controller(written);
    ExpectSettings(controller, {false, true, 256, FrameRate::Fps24});
    controller.ActivateMidiTimeCode();
    EXPECT_FALSE(controller.GetIsActive());
    // Cancelling while inactive still tells the GUI.
    controller.CancelMidiTimeCode();
    EXPECT_EQ(gui.Drain(), (std::vector<Event>{{GuiRecorder::kActiveState, 0, ""}}));
    // The callbacks lead nowhere without a sender.
    controller.SetMidiTimeCodeInterval(1.0, 2.0, 1.0);
    controller.SendMidiTimeCodeWithSeconds(1.0);
}

TEST_F(TimeCodeControllerTest, DamagedFilesKeepWhatWasReadBeforeTheDamage) {
    struct Case {
        std::string name;
        std::string hex;
        std::string console;  // the expected line, or its start
        Settings settings;
    };
    const Case cases[] = {
        // The command bindings' file, put in the wrong place.
        {"wrong header", "14 4D 69 64 69 43 6F 6D 6D 61 6E 64 73 53 65 74 74 69 6E 67 73 00 01 03 00 00 00 02",
         kLoadFailed + "Unrecognized command settings file.\n", {false, false, 0, FrameRate::Fps30}},
        {"empty", "", kLoadFailed, {false, false, 0, FrameRate::Fps30}},
        {"cut in the port index", kHeaderHex + " 01 01 03 00", kLoadFailed, {false, true, 0, FrameRate::Fps30}},
        {"cut after the active byte", kHeaderHex + " 01", kLoadFailed, {false, false, 0, FrameRate::Fps30}},
        {"cut before the rate", kHeaderHex + " 00 01 07 00 00 00", kLoadFailed, {false, true, 7, FrameRate::Fps30}},
        {"unknown rate", kHeaderHex + " 00 01 05 00 00 00 09", "WARNING: ", {false, true, 5, FrameRate::Fps30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zarn::test::TempDir files;
        const std::string file = files.write("midiTimeCodeSettings", zarn::test::HexToString(c.hex));
        ConsoleCapture console;
        MidiTimeCodeController controller(file);
        ExpectSettings(controller, c.settings);
        const std::string out = console.Out();
        EXPECT_EQ(out.rfind(c.console, 0), 0u) << out;
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    }
}

TEST_F(TimeCodeControllerTest, AnUnknownRateIsRefusedAndNeverSaved) {
    MidiTimeCodeController controller(path);
    controller.SetFrameRate(FrameRate::Fps25);
    gui.Drain();
    try {
        controller.SetFrameRate(static_cast<FrameRate>(4));
        ADD_FAILURE() << "no error";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Unsupported frame rate");
    }
    EXPECT_EQ(controller.GetFrameRate(), FrameRate::Fps25);
    EXPECT_EQ(ConvertFrameRateToString(controller.GetFrameRate()), "25 fps");
    EXPECT_TRUE(gui.Drain().empty());
    controller.Shutdown();
    EXPECT_EQ(FileHex(path), kHeaderHex + " 00 00 00 00 00 00 01");
}

TEST_F(TimeCodeControllerTest, AnUnwritablePathIsReportedAndTheCancelStillRuns) {
    // A folder that is a file: not even root can write below it.
    const std::string blocked = dir.write("blocked", "x") + "/midiTimeCodeSettings";
    MidiTimeCodeController controller(blocked);
    ConsoleCapture console;
    controller.Shutdown();
    EXPECT_EQ(console.Out(), "WARNING: SaveToFile error: " + blocked + " is not writable.\n");
    EXPECT_EQ(gui.Drain(), (std::vector<Event>{{GuiRecorder::kActiveState, 0, ""}}));
}

TEST_F(TimeCodeControllerTest, ASecondSaveReplacesTheFileAndLeavesNoTemporary) {
    {
        MidiTimeCodeController controller(path);
        controller.SetOutputPortIndex(9);
        controller.Shutdown();
    }
    const std::string before = FileHex(path);
    MidiTimeCodeController controller(path);
    controller.SetFrameRate(FrameRate::Fps24);
    controller.Shutdown();
    EXPECT_EQ(FileHex(path), kHeaderHex + " 00 01 09 00 00 00 00");
    EXPECT_NE(FileHex(path), before);
    // No temporary file is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

}  // namespace
