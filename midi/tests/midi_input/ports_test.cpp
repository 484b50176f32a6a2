// Input ports over the platform layer, the source list without the system's
// own ports, and the diagnostic texts.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <system_error>
#include <vector>

#include "midi/Sources/commands/midi_endpoints.h"
#include "midi/Sources/midi_errors.h"
#include "midi/Sources/ports/midi_diagnostics.h"
#include "midi/Sources/ports/midi_input_port_win32.h"
#include "midi/Sources/ports/midi_ports.h"
#include "tests/support/midi/midi_test_support.h"

namespace {

using midi_test::InstalledLoopback;

// Gives the ports a valid callback where a test looks at their state and not at messages.
void Ignore(MidiInputPortWin32*, std::uint8_t, std::uint8_t, std::uint8_t) {}

TEST(MidiInputPorts, ListEveryDeviceUnopenedByNameInUtf8) {
    InstalledLoopback loop({"Keyboard", "Flügel – Ü", "Pads"});
    const auto ports = GetMidiInputPorts();
    ASSERT_EQ(ports.size(), 3u);
    EXPECT_EQ(ports[1]->GetDisplayName(), "Flügel – Ü");
    EXPECT_EQ(ports[2]->GetPortIndex(), 2);
    EXPECT_EQ(ports[2]->GetUniqueId(), 0);
    // Listing reads names and indexes without opening a device, so it does not take devices away
    // from other programs.
    EXPECT_EQ(loop->OpenInputCount(), 0u);
    EXPECT_TRUE(GetMidiOutputPorts().empty());
    EXPECT_EQ(GetMidiInputPortNames(), (std::vector<std::string>{"Keyboard", "Flügel – Ü", "Pads"}));
    // Index 7 lies past the three devices. Building the port still succeeds, and the name is a
    // fixed text instead of an exception.
    EXPECT_EQ(MidiInputPortWin32(7).GetDisplayName(), "Not a valid input device.");
}

TEST(MidiInputPorts, OpenAndStartFailuresBecomePortErrors) {
    // expected is the name of the failing step, the decimal error code and the system's text for
    // it, for example "midiInOpen: 16 " followed by the text for EBUSY.
    struct Case {
        const char* label;
        int openCode;
        int startCode;
        unsigned char device;
        std::string expected;
    };
    // The wording of system messages depends on the C library, so it is looked up at run time,
    // while the numbers 16, 19 and 13 are written out as Linux defines them.
    const auto text = [](int code) { return std::generic_category().message(code); };
    const Case cases[] = {
        {"open", EBUSY, 0, 0, "midiInOpen: 16 " + text(EBUSY)},
        {"missing device", 0, 0, 9, "midiInOpen: 19 " + text(ENODEV)},
        {"start", 0, EACCES, 0, "midiInStart: 13 " + text(EACCES)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        InstalledLoopback loop({"Keyboard"});
        loop->FailOpenInput(c.openCode);
        loop->FailStartInput(c.startCode);
        try {
            // The constructor opens the device and Start starts it, so the first two cases throw
            // here and the third on the next line.
            MidiInputPortWin32 port(c.device, &Ignore, nullptr);
            port.Start();
            ADD_FAILURE() << "no error";
        } catch (const MidiPortError& e) {
            EXPECT_EQ(e.what(), c.expected);
        }
        // Checked after the try block, when the port has been destroyed. In the start case the
        // device had been opened, so this shows that it is closed again.
        EXPECT_EQ(loop->OpenInputCount(), 0u) << "nothing stays open";
    }
}

TEST(MidiInputPorts, RunningOnlyBetweenStartAndKillIt) {
    InstalledLoopback loop({"Keyboard"});
    // The target is just a pointer handed back by GetCallbackTarget; the address of loop serves as
    // a recognisable value.
    MidiInputPortWin32 port(0, &Ignore, &loop);
    EXPECT_EQ(port.GetCallbackTarget(), &loop);
    // The device is open from construction on, yet the port does not count as running until Start.
    EXPECT_EQ(loop->OpenInputCount(), 1u);
    EXPECT_FALSE(port.GetIsRunning());
    port.Start();
    EXPECT_TRUE(port.GetIsRunning());
    // KillIt both ends the running state and closes the device.
    port.KillIt();
    EXPECT_FALSE(port.GetIsRunning());
    EXPECT_EQ(loop->OpenInputCount(), 0u);
    port.KillIt();  // twice is harmless
}

TEST(MidiEndpoints, TheSystemsOwnPortsAreLeftOutButKeepTheirPlaces) {
    // The names probe the filter: "ZARN In", "ZARNIE" and "IAC Driver ZARN Bus 1" go, while "My
    // ZARN" and the plain "IAC Driver Bus 1" stay. Containing the word is therefore not enough to
    // be left out, and a longer word starting with it is.
    InstalledLoopback loop({"Keyboard", "ZARN In", "IAC Driver ZARN Bus 1", "My ZARN", "ZARNIE", "IAC Driver Bus 1"});
    EXPECT_EQ(GetNonZarnMidiSources(),
              (std::vector<MidiEndPoint>{{0, "Keyboard"}, {3, "My ZARN"}, {5, "IAC Driver Bus 1"}}));
    // Validity is judged by the index in the full device list, not by the position in the filtered
    // one: 3 is valid although just three sources remain, 1 and 4 are filtered out, and 6 is past
    // the end.
    EXPECT_TRUE(IsValidNonZarnSourceIndex(3));
    EXPECT_FALSE(IsValidNonZarnSourceIndex(1));
    EXPECT_FALSE(IsValidNonZarnSourceIndex(4));
    EXPECT_FALSE(IsValidNonZarnSourceIndex(6));
    EXPECT_TRUE(GetNonZarnMidiDestinations().empty());
    EXPECT_FALSE(IsValidNonZarnDestinationIndex(0));
}

TEST(MidiEndpoints, UniqueIdsAreZeroAndMapToTheFirstPort) {
    InstalledLoopback loop({"Keyboard", "Pads"});
    EXPECT_EQ(GetUniqueIdFromIndex(1), 0);
    // Both devices have id 0, so an id cannot tell them apart and the lookup settles on index 0.
    EXPECT_EQ(GetIndexFromUniqueId(0), 0);
    midi_test::ConsoleCapture console;
    // A failed lookup also returns 0, the same as a successful one; the line on the error stream
    // is what tells them apart. The expected text follows the order of these two calls.
    EXPECT_EQ(GetIndexFromUniqueId(5), 0);
    EXPECT_EQ(GetUniqueIdFromIndex(9), 0);
    EXPECT_EQ(console.Err(), "Unable to get index from unique id.\nUnable to get unique midi id from index.\n");
}

TEST(MidiDiagnostics, CodeAndTechnologyTexts) {
    EXPECT_EQ(GetMidiErrorAsString(64), "MIDIERR_UNPREPARED header not prepared");
    EXPECT_EQ(GetMidiErrorAsString(12),
              "MMSYSERR_HANDLEBUSY handle being used simultaneously on another thread (eg callback)");
    EXPECT_EQ(GetMidiErrorAsString(30), "Unknown error code 30");
    // 0 gets no success text; it is reported as unknown like any other code without an entry.
    EXPECT_EQ(GetMidiErrorAsString(0), "Unknown error code 0");
    midi_platform::OutputDeviceCaps caps;
    caps.technology = 7;
    EXPECT_EQ(GetTechnologyAsString(caps), "MOD_SWSYNTH: Software synthesizer.");
    // 8 is the first value past the software synthesizer's 7, and is reported by number.
    caps.technology = 8;
    EXPECT_EQ(GetTechnologyAsString(caps), "Unknown wTechnology value: 8");
}

TEST(MidiDiagnostics, DeviceSummary) {
    InstalledLoopback loop;
    EXPECT_EQ(CreateMidiDeviceSummary(), "There are no available devices for midi output.");

    midi_platform::OutputDeviceCaps synth;
    // The numeric fields all differ, so two fields swapped in the output would show. The channel
    // mask is printed in decimal: 0xFFFF becomes 65535.
    synth.manufacturerId = 1;
    synth.productId = 2;
    synth.driverVersion = 3;
    synth.name = "Soft Synth é";
    synth.technology = 7;
    synth.voices = 64;
    synth.notes = 128;
    synth.channelMask = 0xFFFF;
    synth.support = 5;
    loop->SetOutputDevices({synth});
    const std::string device =
        "MIDI device index: 0\n"
        "Midi Output Device:\n"
        "  Manufacturer Identifier: 1\n"
        "  Product Identifier: 2\n"
        "  Driver Version: 3\n"
        "  Product Name: Soft Synth é\n"
        "  Type: MOD_SWSYNTH: Software synthesizer.\n"
        "  Voices: 64\n"
        "  Notes: 128\n"
        "  ChannelMask: 65535\n"
        "  Support: 5\n";
    // The device text already ends in a line break, and the summary adds two more after it.
    EXPECT_EQ(CreateMidiDeviceSummary(), "Device info for 1 MIDI devices.\n" + device + "\n\n");
    // One device exists, so index 4 is out of range; the function returns the error as text and
    // does not throw.
    EXPECT_EQ(GetMidiOutDeviceInformation(4),
              "Unable to retrieve device capabilities for midi device 4\n"
              "Error reported: MMSYSERR_BADDEVICEID device ID out of range\n");
    // This one takes a system error number, unlike GetMidiErrorAsString, which takes the MMSYSERR
    // and MIDIERR codes.
    EXPECT_EQ(GetMidiOutErrorText(EBUSY), std::generic_category().message(EBUSY));
}

}  // namespace
