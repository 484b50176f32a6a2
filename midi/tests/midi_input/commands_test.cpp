// The command bindings over a loopback input: learning, binding, the source,
// the end-to-end road of a command, and the settings file.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/Sources/common/file_io.h"
#include "core/Sources/notifications/names.h"
#include "kit/exceptions.h"
#include "midi/Sources/commands/midi_commands.h"
#include "midi/Sources/midi_errors.h"
#include "tests/support/midi/midi_test_support.h"
#include "tests/support/hex_bytes.h"
#include "tests/support/temp_dir.h"

namespace {

using midi_commands::LearnedCommand;
using midi_commands::MidiCommands;
using midi_test::GuiRecorder;
using midi_test::InstalledLoopback;
using Event = GuiRecorder::Event;

// The file with no source and no bindings: a length byte of 0x14 (20), 20 header bytes, one byte
// telling whether there is a source, four bytes of source index and two of record count. That
// makes 1 + 20 + 1 + 4 + 2 = 28 bytes.
constexpr const char* kEmptyFile = "14 4D69646943 6F6D6D616E6473 53657474696E6773 00 00000000 0000";

// Every test gets its own folder and dispatcher. Both outlive the MidiCommands objects, which are
// locals of the test bodies, so the dispatcher handed to them is still there when they close.
class CommandsTest : public ::testing::Test {
protected:
    std::string SettingsPath() const { return dir_.file("midiCommandSettings"); }
    std::string FileHex() const { return HexOf(SettingsPath()); }
    // Two uppercase digits a byte with nothing between them, the form Compact gives the expected
    // text. The buffer holds the two digits and the closing zero.
    static std::string HexOf(const std::string& path) {
        const auto bytes = zarn::ReadBinaryFile(path);
        std::string hex;
        for (const auto b : bytes) {
            char text[3];
            std::snprintf(text, sizeof text, "%02X", b);
            hex += text;
        }
        return hex;
    }
    // Removes the spaces that group the fields in the expected files. The case of the letters is
    // left alone, so expected text must be written in capitals to match HexOf.
    static std::string Compact(std::string hex) {
        std::erase(hex, ' ');
        return hex;
    }
    // Has to run before MidiCommands is constructed, because the constructor is what loads the
    // file.
    void WriteFile(const std::string& hex) const {
        zarn::WriteBinaryFile(zarn::test::HexToBytes(hex), SettingsPath());
    }

    zarn::test::TempDir dir_;
    MidiMessageDispatcher dispatcher_;
};

TEST_F(CommandsTest, FirstStartWritesAnEmptyFileOf28Bytes) {
    InstalledLoopback loop({"Keyboard"});
    {
        midi_test::ConsoleCapture console;
        MidiCommands commands(dispatcher_, SettingsPath());
        EXPECT_FALSE(commands.HasMidiSource());
        EXPECT_TRUE(commands.GetLearnedCommands().empty());
        EXPECT_EQ(console.Out(), "") << "a missing file is no warning";
    }
    // Looked at after the block because the bindings save when they are destroyed.
    EXPECT_EQ(FileHex(), Compact(kEmptyFile));
    EXPECT_EQ(zarn::ReadBinaryFile(SettingsPath()).size(), 28u);
}

TEST_F(CommandsTest, EndToEndACommandArrivesOnTheInputThread) {
    InstalledLoopback loop({"Keyboard", "Pads", "ZARN In", "Drum Pad"});
    // Created before the connection is made, so that the notification of the connect is recorded
    // too and its place before the command can be checked.
    midi_test::CallbackRecorder recorder({notify::names::midiCommandPlay, notify::names::midiSourceConnected});
    MidiCommands commands(dispatcher_, SettingsPath());
    // The arguments are command id, status, channel counted from 0, and first data byte. Command 2
    // is thus bound to 90 3C, whatever the velocity, as long as it is not 0.
    commands.SetMidiCommand(2, 0x90, 0, 0x3C);
    // The index counts every source, also "ZARN In" at 2, which cannot be connected. "Drum Pad" is
    // therefore 3 and not 2.
    commands.ConnectSourceByIndex(3);
    EXPECT_TRUE(commands.HasMidiSource());
    EXPECT_EQ(commands.GetConnectedSourceIndex(), 3);

    loop->Inject(0, {0x90, 0x3C, 0x64});  // another device
    loop->InjectForeign({0x90, 0x3C, 0x64});
    loop->Inject(3, {0x90, 0x3C, 0x64});
    // Injected bytes are delivered on another thread. Without this wait the recorder could be read
    // before the command has arrived.
    loop->WaitUntilDelivered();
    const auto calls = recorder.Calls();
    // One call for the connect and one for the note from source 3. The same note sent twice from
    // elsewhere must add nothing.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].name, "midiSourceConnected");
    EXPECT_EQ(calls[1].name, "midiCommandPlay");
    // The callback runs directly on the thread that delivers the input, so whatever listens to a
    // command must expect to be called there.
    EXPECT_EQ(calls[1].thread, loop->DeliveryThreadId());
}

TEST_F(CommandsTest, LearningTakesAMessageFromAnotherCommand) {
    InstalledLoopback loop({"Keyboard"});
    GuiRecorder gui;
    MidiCommands commands(dispatcher_, SettingsPath());
    commands.ConnectSourceByIndex(0);
    commands.SetMidiCommand(4, 0x90, 0, 0x3C);
    // Drops the events of the binding made above, so that the later comparison sees those of the
    // learn alone.
    gui.Drain();

    commands.LearnMidiCommandNoAssign(2);
    EXPECT_TRUE(commands.IsMidiCommandLearning(2));
    loop->Inject(0, {0x90, 0x3C, 0x00});  // velocity 0 does not complete a learn
    loop->WaitUntilDelivered();
    EXPECT_TRUE(commands.IsMidiCommandLearning(2));
    loop->Inject(0, {0x90, 0x3C, 0x64});
    loop->WaitUntilDelivered();

    EXPECT_FALSE(commands.IsMidiCommandLearning(2));
    // A learned event packs id, status with channel, and first data byte into one number: 0x02903C
    // is command 2 on 90 3C. A canceled event carries just the id. The old owner is canceled
    // before the new one is reported.
    EXPECT_EQ(gui.Drain(), (std::vector<Event>{{GuiRecorder::kCanceled, 4}, {GuiRecorder::kLearned, 0x02903C}}));
    // Command 4 is gone from the map: a message belongs to one command at a time, and the latest
    // to claim it wins.
    EXPECT_EQ(commands.GetLearnedCommands(),
              (std::map<unsigned char, LearnedCommand>{{2, LearnedCommand{2, 0x90, 0, 0x3C}}}));
}

TEST_F(CommandsTest, BindingRules) {
    InstalledLoopback loop({"Keyboard"});
    GuiRecorder gui;
    MidiCommands commands(dispatcher_, SettingsPath());

    // Conduct Beat loses its message to another command.
    commands.SetMidiCommand(0, 0xB0, 3, 0x10);
    EXPECT_TRUE(commands.GetHasConductBeat());
    // Status B0 and channel 3 combine to B3, so both commands want B3 10. Command 0 is canceled
    // first, then command 5 is reported as 0x05B310.
    commands.SetMidiCommand(5, 0xB0, 3, 0x10);
    EXPECT_FALSE(commands.GetHasConductBeat());
    EXPECT_EQ(gui.Drain(), (std::vector<Event>{{GuiRecorder::kLearned, 0x00B310},
                                               {GuiRecorder::kCanceled, 0},
                                               {GuiRecorder::kLearned, 0x05B310}}));

    // The same binding again cancels nothing; a move cancels nothing either.
    commands.SetMidiCommand(5, 0xB0, 3, 0x10);
    // Command 5 moves from B3 10 to C1 07. The new binding replaces the old one, since a command
    // holds one message, and the GUI hears only of the new one.
    commands.SetMidiCommand(5, 0xC0, 1, 0x07);
    EXPECT_EQ(gui.Drain(), (std::vector<Event>{{GuiRecorder::kLearned, 0x05B310}, {GuiRecorder::kLearned, 0x05C107}}));

    // An id above 11 fails before anything changes.
    EXPECT_THROW(commands.SetMidiCommand(12, 0xC0, 1, 0x07), std::out_of_range);
    // Still the binding from before the refused call; C1 07 was not taken away from command 5 by
    // the attempt to give it to command 12.
    EXPECT_EQ(commands.GetLearnedCommands().at(5), (LearnedCommand{5, 0xC0, 1, 0x07}));

    // Unsetting a command never learned only tells the GUI.
    commands.UnsetMidiCommand(9);
    commands.UnsetMidiCommand(5);
    EXPECT_TRUE(commands.GetLearnedCommands().empty());
    EXPECT_EQ(gui.Drain(), (std::vector<Event>{{GuiRecorder::kCanceled, 9}, {GuiRecorder::kCanceled, 5}}));

    // The moved and unset bindings are gone from the dispatcher.
    midi_test::CallbackRecorder recorder({notify::names::midiCommandNextSong});
    commands.ConnectSourceByIndex(0);
    // The old message of command 5 (B3 10 7F) followed by its last one (C1 07, which has one data
    // byte). If either were still installed, the recorder would see Next Song, the command with id
    // 5.
    loop->Inject(0, {0xB3, 0x10, 0x7F, 0xC1, 0x07});
    loop->WaitUntilDelivered();
    EXPECT_TRUE(recorder.Calls().empty());
}

TEST_F(CommandsTest, SourcesThatCannotBeUsed) {
    InstalledLoopback loop({"Keyboard", "ZARN In"});
    MidiCommands commands(dispatcher_, SettingsPath());
    // Index 1 is "ZARN In", a name that is refused; index 2 is one past the last of the two
    // sources. Both end in the same error.
    for (const unsigned char index : {1, 2}) {
        try {
            commands.ConnectSourceByIndex(index);
            ADD_FAILURE() << "no error for " << int{index};
        } catch (const MidiPortError& e) {
            EXPECT_STREQ(e.what(), "Invalid MIDI source.");
        }
    }
    loop->FailOpenInput(EBUSY);
    EXPECT_THROW(commands.ConnectSourceByIndex(0), MidiPortError);
    // A failure stays set until it is cleared with 0. Left on, it would make the next connect fail
    // at opening and never reach the start.
    loop->FailOpenInput(0);
    loop->FailStartInput(EACCES);
    EXPECT_THROW(commands.ConnectSourceByIndex(0), MidiPortError);
    EXPECT_FALSE(commands.HasMidiSource()) << "a port that cannot start is not kept";
    // The second attempt did open the port before the start failed, so it has to be closed again
    // on the way out.
    EXPECT_EQ(loop->OpenInputCount(), 0u);
}

TEST_F(CommandsTest, FileKeepsBindingsAndReconnectsTheSource) {
    InstalledLoopback loop({"Keyboard", "Pads"});
    {
        MidiCommands commands(dispatcher_, SettingsPath());
        commands.SetMidiCommand(9, 0xC0, 15, 0x7F);
        commands.SetMidiCommand(2, 0x90, 0, 0x3C);
        commands.ConnectSourceByIndex(1);
        // The owner's shutdown closes the port before the bindings save;
        // a second shutdown must not make the file forget the source.
        dispatcher_.Disconnect();
        dispatcher_.Disconnect();
    }
    // After the header: 01 for a source, index 1 and count 2 with the low byte first, then four
    // bytes a record. 09C00F7F is command 9, status C0, channel 15, program 127. Command 2 comes
    // first although it was set last, as records are written in order of id.
    const std::string saved = "14 4D696469436F6D6D616E647353657474696E6773 01 01000000 0200 0290003C 09C00F7F";
    EXPECT_EQ(FileHex(), Compact(saved));

    midi_test::CallbackRecorder recorder({notify::names::midiCommandContinue});
    // Constructing is enough to connect and start the saved source and to install the bindings; no
    // call to ConnectSourceByIndex follows.
    MidiCommands reloaded(dispatcher_, SettingsPath());
    EXPECT_TRUE(reloaded.HasMidiSource());
    EXPECT_EQ(reloaded.GetConnectedSourceIndex(), 1);
    EXPECT_EQ(reloaded.GetLearnedCommands().size(), 2u);
    // Status C0 on channel 15 arrives as CF.
    loop->Inject(1, {0xCF, 0x7F});
    loop->WaitUntilDelivered();
    EXPECT_EQ(recorder.Names(), std::vector<std::string>{"midiCommandContinue"});
}

TEST_F(CommandsTest, AGoneSourceKeepsTheCommandsWithoutInstallingThem) {
    InstalledLoopback loop({"Keyboard", "Pads"});
    // Names source 3, while the loopback has only 0 and 1, and holds one binding for command 2.
    WriteFile("14 4D696469436F6D6D616E647353657474696E6773 01 03000000 0100 0290003C");
    midi_test::CallbackRecorder recorder({notify::names::midiCommandPlay});
    {
        MidiCommands commands(dispatcher_, SettingsPath());
        EXPECT_FALSE(commands.HasMidiSource());
        EXPECT_EQ(commands.GetLearnedCommands().size(), 1u);
        // Connects the dispatcher directly, past the bindings object. Messages now reach it, so a
        // binding that had been installed would show up in the recorder.
        auto port = dispatcher_.ConnectWithSourceIndex(0);
        dispatcher_.Start();
        loop->Inject(0, {0x90, 0x3C, 0x64});
        loop->WaitUntilDelivered();
        EXPECT_TRUE(recorder.Calls().empty()) << "nothing was installed";
        dispatcher_.Disconnect();
    }
    // The absent source is given up, with flag and index back to 0, but the record is written
    // again, so the user's binding is not lost with the device.
    EXPECT_EQ(FileHex(), Compact("14 4D696469436F6D6D616E647353657474696E6773 00 00000000 0100 0290003C"));
}

// The warning is the start of the expected console output, and nullptr means the file must load
// without a complaint. The last field is how many commands are there after loading.
struct DamagedFile {
    const char* label;
    const char* hex;
    const char* warning;
    std::size_t learned;
};

TEST_F(CommandsTest, DamagedFilesWarnAndNeverFailTheConstruction) {
    // A file that breaks off gives no commands at all: "cut in a record" has one whole record
    // before the break and still expects 0. The count is checked against the bytes that follow, so
    // FFFF (65535) is refused with only one record of four bytes there. Where an id occurs twice,
    // one command is left.
    const DamagedFile cases[] = {
        {"header one letter short", "13 4D696469436F6D6D616E647353657474696E67 00 00000000 0100 0290003C",
         "WARNING: ZarnMidiError on LoadFromFile: Unrecognized command settings file.", 0},
        {"empty file", "", "WARNING: LoadFromFile error: ", 0},
        {"cut in the count", "14 4D696469436F6D6D616E647353657474696E6773 00 00000000 01",
         "WARNING: LoadFromFile error: ", 0},
        {"cut in a record", "14 4D696469436F6D6D616E647353657474696E6773 00 00000000 0200 0290003C 0390",
         "WARNING: LoadFromFile error: ", 0},
        {"count beyond the bytes left", "14 4D696469436F6D6D616E647353657474696E6773 00 00000000 FFFF 0290003C",
         "WARNING: LoadFromFile error: 65535 command records do not fit in the file", 0},
        {"trailing bytes are ignored", "14 4D696469436F6D6D616E647353657474696E6773 00 00000000 0100 0290003C 7777",
         nullptr, 1},
        {"a later record of an id wins", "14 4D696469436F6D6D616E647353657474696E6773 00 00000000 0200 0290003C 02B00107",
         nullptr, 1},
    };
    InstalledLoopback loop({"Keyboard"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        WriteFile(c.hex);
        const std::string kept = SettingsPath() + ".damaged";
        // All cases share one folder. A copy left by the case before would make the check for its
        // existence meaningless.
        std::filesystem::remove(kept);
        midi_test::ConsoleCapture console;
        // Held by pointer so that it can be closed in the middle of the loop, before the files on
        // disk are compared.
        std::unique_ptr<MidiCommands> commands;
        ASSERT_NO_THROW(commands = std::make_unique<MidiCommands>(dispatcher_, SettingsPath()));
        EXPECT_EQ(commands->GetLearnedCommands().size(), c.learned);
        if (c.warning) {
            // Position 0, not merely found: the warning must be the first thing printed.
            EXPECT_EQ(console.Out().find(c.warning), 0u) << console.Out();
            EXPECT_NE(commands->GetLoadProblem().find("\"" + kept + "\""), std::string::npos)
                << commands->GetLoadProblem();
        } else {
            EXPECT_EQ(console.Out(), "");
            EXPECT_EQ(commands->GetLoadProblem(), "");
        }
        // Closing saves over the settings file: a damaged one's bytes stay
        // recoverable beside it.
        commands.reset();
        EXPECT_EQ(std::filesystem::exists(kept), c.warning != nullptr);
        // The copy is the damaged file byte for byte. For the empty file that is an empty copy,
        // which must exist all the same.
        if (c.warning) EXPECT_EQ(HexOf(kept), Compact(c.hex));
    }
}

TEST_F(CommandsTest, InvalidRecordsAreSkippedOneByOne) {
    InstalledLoopback loop({"Keyboard"});
    // Play on note 60; then id 12, status 80, channel 16, data1 128, a program
    // change with two faults; then Previous Song on a controller.
    WriteFile("14 4D696469436F6D6D616E647353657474696E6773 00 00000000 0700"
              "0290003C 0C90003C 03800040 04901040 05900080 07C010C8 06B00107");
    midi_test::ConsoleCapture console;
    MidiCommands commands(dispatcher_, SettingsPath());
    // The good records at both ends survive, so a bad one neither stops the loading nor shifts the
    // reading of those after it.
    EXPECT_EQ(commands.GetLearnedCommands(),
              (std::map<unsigned char, LearnedCommand>{{2, {2, 0x90, 0, 0x3C}}, {6, {6, 0xB0, 1, 0x07}}}));
    // One warning a record, not one a fault: the last bad record has a wrong channel (0x10, shown
    // as 17 because people count from 1) and a wrong program (0xC8, 200), yet counts once.
    EXPECT_EQ(midi_test::CountOf(console.Out(), "WARNING: Skipping invalid MIDI command record"), 5u) << console.Out();
    // Each left out as the MIDI Manager would show it, with what is wrong.
    EXPECT_NE(commands.GetLoadProblem().find(
                  "5 of its 7 bindings are not valid: "
                  "unknown command 12 on NoteOn, channel 1, note 60 (there is no such command); "
                  "Pause on NoteOff, channel 1, note 64 (a command takes only NoteOn, ControlChange or ProgramChange); "
                  "Stop on NoteOn, channel 17, note 64 (there are only channels 1 to 16); "
                  "Next Song on NoteOn, channel 1, note 128 (notes go from 0 to 127); "
                  "Next Marker on ProgramChange, channel 17, program 200 (there are only channels 1 to 16 and "
                  "programs go from 0 to 127). They are left out"),
              std::string::npos)
        << commands.GetLoadProblem();
}

TEST_F(CommandsTest, AnUnwritableFileIsReportedNotThrown) {
    InstalledLoopback loop({"Keyboard"});
    const auto missingFolder = dir_.file("missing") + "/midiCommandSettings";
    midi_test::ConsoleCapture console;
    // The object is created and destroyed inside the macro, so this covers loading as well as the
    // save on closing.
    EXPECT_NO_THROW({ MidiCommands commands(dispatcher_, missingFolder); });
    // The whole output is compared. Loading a file that does not exist stays silent, and the
    // failed save gives exactly one line.
    EXPECT_EQ(console.Out(), "WARNING: SaveToFile error: " + missingFolder + " is not writable.\n");
    EXPECT_FALSE(std::filesystem::exists(dir_.file("missing")));
}

// A folder in the file's place is no damaged file: the notice says what is
// there, and that nothing can be saved there.
TEST_F(CommandsTest, AFolderInTheFilesPlaceIsNamedAsSuch) {
    InstalledLoopback loop({"Keyboard"});
    std::filesystem::create_directory(SettingsPath());
    // Declared before the bindings and so destroyed after them; what they print while closing is
    // captured as well.
    midi_test::ConsoleCapture console;
    MidiCommands commands(dispatcher_, SettingsPath());
    EXPECT_NE(commands.GetLoadProblem().find("cannot be read: it is a folder or device, not a file."), std::string::npos)
        << commands.GetLoadProblem();
    EXPECT_NE(commands.GetLoadProblem().find("nothing is saved there until it is moved away"), std::string::npos)
        << commands.GetLoadProblem();
    // A save asked for directly throws, whereas the one made on closing only prints a warning.
    // Callers of SaveToFile have to handle the exception.
    EXPECT_THROW(commands.SaveToFile(), kit::IoError);
    EXPECT_TRUE(std::filesystem::is_directory(SettingsPath()));
}

TEST_F(CommandsTest, ALearnCompletedWhileConnectingDoesNotDeadlock) {
    InstalledLoopback loop({"Keyboard A", "Keyboard B"});
    MidiCommands commands(dispatcher_, SettingsPath());
    commands.ConnectSourceByIndex(0);
    commands.LearnMidiCommandNoAssign(2);

    // While the connect to B holds the bindings' lock, a message from A is
    // delivered and its learn waits for that lock; closing A must not wait
    // for it under the lock.
    midi_test::Latch delivering;
    // Runs on the delivery of a message, and tells the open hook below that the input thread is at
    // work on it.
    loop->SetDeliveryHook([&] { delivering.Set(); });
    // Called while a port is being opened, which places the message from A in the middle of the
    // connect to B. Other devices pass through untouched.
    loop->SetOpenHook([&](unsigned device) {
        if (device != 1) return;
        loop->Inject(0, {0x90, 0x3C, 0x64});
        ASSERT_TRUE(delivering.Wait());
        // The latch tells only that delivery has begun. The pause gives the input thread time to
        // get from there to the lock.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    });
    {
        // Puts a limit of 30 seconds on the part that would otherwise hang for good. The block
        // ends the watch before the results are checked.
        midi_test::Watchdog watchdog(std::chrono::seconds(30), "connecting while a learn completes");
        commands.ConnectSourceByIndex(1);
        loop->WaitUntilDelivered();
    }
    // The hooks refer to the latch, a local that is destroyed before the loopback, so they are
    // taken out while it still exists.
    loop->SetOpenHook(nullptr);
    loop->SetDeliveryHook(nullptr);
    EXPECT_EQ(commands.GetConnectedSourceIndex(), 1);
    EXPECT_EQ(commands.GetLearnedCommands(),
              (std::map<unsigned char, LearnedCommand>{{2, LearnedCommand{2, 0x90, 0, 0x3C}}}));
    // Only B is open: A was closed although its last message was being handled during the change.
    EXPECT_EQ(loop->OpenInputCount(), 1u);
}

TEST_F(CommandsTest, APendingLearnOutlivingItsBindingsIsHarmless) {
    InstalledLoopback loop({"Keyboard"});
    {
        MidiCommands commands(dispatcher_, SettingsPath());
        commands.ConnectSourceByIndex(0);
        // The learn is still waiting when the block ends and the bindings object is destroyed.
        commands.LearnMidiCommandNoAssign(3);
    }
    // The port stays open with the dispatcher; the learn request finds the
    // bindings gone and does nothing.
    loop->Inject(0, {0x90, 0x3C, 0x64});
    loop->WaitUntilDelivered();
    // The note used up the request even though nobody was left to receive it; the dispatcher does
    // not stay in learning mode.
    EXPECT_FALSE(dispatcher_.IsLearning());
}

}  // namespace
