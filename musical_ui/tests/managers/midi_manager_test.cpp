// The MIDI manager against the real windows and rows, MIDI arriving through
// the loopback sources "Keyboard" and "Pad" into the test engine's player.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <gmock/gmock.h>
#include <string>
#include <vector>

#include "core/Sources/notifications/gui_dispatcher.h"
#include "musical_ui/tests/managers/managers_fixture.h"
#include "qml/com/tallowmere/zarn_ui/dialog_controller.h"
#include "tests/support/output_capture.h"

namespace zarn::test {
namespace {

// Command ids as the player and the rows use them. The eight rows run from 2 "Play" to 9
// "Continue" in the order the window lists them, so "Next Marker", sixth in the list, is 7.
constexpr int kPlay = 2;
constexpr int kPause = 3;
constexpr int kStop = 4;
constexpr int kNextMarker = 7;
// An index into the row's status list, not a command id. That it equals kPause is a coincidence,
// and the two must not be swapped.
constexpr int kNoStatus = 3;  // the status list's length: no selection

// Opens the MIDI manager window on two sources and turns a row's QML properties into one
// comparable value, so a test can state a row's whole look in a line.
class MidiManager : public ManagersFixture {
public:
    // What a row shows at one moment. An unbound row reads {kNoStatus, -1, -1, false, false,
    // true}: no selection in the three lists, and its controls enabled. It is public because the
    // free function PrintTo below has to name it.
    struct RowState {
        int status;
        int channel;
        int note;
        bool learned;
        bool learning;
        // False while the row is learning, true again once a message was learned or the binding
        // was cleared.
        bool enabled;
        // Compares the six fields one by one, which is what EXPECT_EQ needs to check a row in one
        // go.
        bool operator==(const RowState&) const = default;
    };

protected:
    // Returns void because the ASSERT_ macros leave a function with a plain return.
    void OpenMidiManager() {
        // No output devices beyond the default, and two sources whose order fixes their indexes:
        // "Keyboard" is 0 and "Pad" is 1.
        OpenWith({}, {"Keyboard", "Pad"});
        Emit(Menu(), "midiCommandsClicked");
        ASSERT_NE(controller->GetMidiManager(), nullptr);
        ASSERT_NE(MidiWindow(), nullptr);
    }

    // Looks the row up anew and reads its properties at call time. The initializers are
    // positional, so their order has to follow the fields of RowState.
    RowState StateOf(int commandId) const {
        QObject* row = MidiRow(commandId);
        return {row->property("midiStatusIndex").toInt(), row->property("channelIndex").toInt(),
                row->property("midiNoteIndex").toInt(), row->property("learnedCommand").toBool(),
                row->property("learningCommand").toBool(), row->property("enabledCommand").toBool()};
    }

    // Sends the bytes from source 0, "Keyboard", so the player hears them while that source is the
    // connected one.
    void Inject(std::vector<std::uint8_t> bytes) {
        engine.Loopback().Inject(0, std::move(bytes));
        // Waits until the loopback has handed the bytes over. This does not cover the window: a
        // test that reads a row afterwards calls DrainBus first.
        engine.Loopback().WaitUntilDelivered();
    }
};

// GoogleTest finds this by argument-dependent lookup and prints the fields by name when a
// comparison fails. It has to stay in the namespace that encloses MidiManager.
void PrintTo(const MidiManager::RowState& s, std::ostream* out) {
    *out << "{status " << s.status << ", channel " << s.channel << ", note " << s.note << ", learned " << s.learned
         << ", learning " << s.learning << ", enabled " << s.enabled << "}";
}

TEST_F(MidiManager, OpeningConnectsTheFirstSourceAndShowsEightCommands) {
    OpenMidiManager();
    EXPECT_EQ(MidiWindow()->property("sourceModel").toStringList(), QStringList({"Keyboard", "Pad"}));
    EXPECT_EQ(MidiWindow()->property("sourceIndex").toInt(), 0);
    EXPECT_TRUE(MidiWindow()->property("sourceStatus").toBool());
    EXPECT_TRUE(MidiWindow()->property("visible").toBool());
    EXPECT_TRUE(Player().HasMidiSource());
    // The window's index and the player's are checked separately, as one could move without the
    // other.
    EXPECT_EQ(Player().GetConnectedSourceIndex(), 0);

    // Collected in the order of Rows(), so the comparison pins the order of the commands as well
    // as their names.
    QStringList names;
    for (const auto& row : controller->GetMidiManager()->Rows()) names << row->GetQmlObject()->property("commandName").toString();
    EXPECT_EQ(names, QStringList({"Play", "Pause", "Stop", "Next Song", "Previous Song", "Next Marker",
                                  "Previous Marker", "Continue"}));
    EXPECT_EQ(StateOf(kPlay), (RowState{kNoStatus, -1, -1, false, false, true}));
}

TEST_F(MidiManager, AnOpenSourceIsKeptAndSaidSo) {
    OpenWith({}, {"Keyboard", "Pad"});
    // Opened before the window, with an index other than 0. Had the manager simply opened the
    // first source, the index below would read 0 instead of 1.
    Player().SetMidiSource(1);
    // Capturing starts before the click because the line is printed while the window opens.
    OutputCapture output;
    Emit(Menu(), "midiCommandsClicked");
    output.Stop();
    EXPECT_NE(output.Out().find("The MIDI source is already open and is index: 1\n"), std::string::npos);
    EXPECT_EQ(MidiWindow()->property("sourceIndex").toInt(), 1);
    EXPECT_TRUE(MidiWindow()->property("sourceStatus").toBool());
    EXPECT_EQ(Player().GetConnectedSourceIndex(), 1);
}

TEST_F(MidiManager, ChoosingASourceOpensItOnce) {
    OpenMidiManager();
    EmitInt(MidiWindow(), "sourceSelected", 1);
    EXPECT_EQ(Player().GetConnectedSourceIndex(), 1);
    OutputCapture output;
    // Source 1 is already open, so this repeat prints a notice and leaves the connection alone.
    EmitInt(MidiWindow(), "sourceSelected", 1);
    // Only indexes 0 and 1 exist. The failure is caught and printed, and source 1 stays connected.
    EmitInt(MidiWindow(), "sourceSelected", 7);
    output.Stop();
    EXPECT_NE(output.Out().find("but the MIDI source is already set to that value."), std::string::npos);
    EXPECT_NE(output.Out().find("Exception opening MIDI Source: "), std::string::npos);
    EXPECT_EQ(Player().GetConnectedSourceIndex(), 1);
}

TEST_F(MidiManager, LearnBindsTheNextMessageAndALaterLearnTakesItOver) {
    OpenMidiManager();
    Emit(MidiRow(kPlay), "learnClicked");
    // While it waits for a message the row is disabled and shows no selection.
    EXPECT_EQ(StateOf(kPlay), (RowState{kNoStatus, -1, -1, false, true, false}));
    // Note on, channel 0, note 0x3C = 60, velocity 0x64 = 100. The row then shows status index 0,
    // channel 0 and note 60; the velocity has no place in the binding.
    Inject({0x90, 0x3C, 0x64});
    ASSERT_TRUE(DrainBus());
    EXPECT_EQ(StateOf(kPlay), (RowState{0, 0, 60, true, false, true}));

    Emit(MidiRow(kPause), "learnClicked");
    // The same message as before, so it cannot stay bound to both commands: Pause takes it, and
    // Play falls back to the unbound state.
    Inject({0x90, 0x3C, 0x64});
    ASSERT_TRUE(DrainBus());
    EXPECT_EQ(StateOf(kPause), (RowState{0, 0, 60, true, false, true}));
    EXPECT_EQ(StateOf(kPlay), (RowState{kNoStatus, -1, -1, false, false, true}));
}

TEST_F(MidiManager, AChoiceByHandBindsOnlyWhenAllThreeAreChosen) {
    OpenMidiManager();
    QObject* stop = MidiRow(kStop);
    // The signal carries the MIDI status byte, while the row's property holds a list index: 0xC0
    // is sent here and index 2 is read back at the end.
    EmitInt(stop, "midiStatusChanged", 0xC0);
    EmitInt(stop, "channelChanged", 15);
    // Status and channel are chosen but the note is not, so nothing may reach the player yet.
    EXPECT_EQ(Player().GetLearnedCommands().count(kStop), 0u);
    EmitInt(stop, "noteChanged", 5);
    const auto learned = Player().GetLearnedCommands();
    ASSERT_EQ(learned.count(kStop), 1u);
    // The fields are command id, status without the channel, channel, and first data byte. The
    // three choices arrive here unchanged.
    EXPECT_EQ(learned.at(kStop), (midi_commands::LearnedCommand{kStop, 0xC0, 15, 5}));
    ASSERT_TRUE(DrainBus());
    EXPECT_EQ(StateOf(kStop), (RowState{2, 15, 5, true, false, true}));
}

// A binding is written when it is made, not only when the program ends, so
// a crash mid-rehearsal keeps it; a file that cannot be written is said in
// the window, once.
TEST_F(MidiManager, ABindingIsWrittenWhenMadeAndAFileThatCannotBeIsSaid) {
    // Binds once with a writable file and reads the bytes back, then puts a folder in the file's
    // place and rebinds twice, to see that one message comes and the player's binding still
    // changes.
    OpenMidiManager();
    const std::filesystem::path file = std::filesystem::path(dataFolder) / "midiCommandSettings";
    QObject* stop = MidiRow(kStop);
    EmitInt(stop, "midiStatusChanged", 0xC0);
    EmitInt(stop, "channelChanged", 15);
    EmitInt(stop, "noteChanged", 5);
    ASSERT_TRUE(DrainBus());
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The binding is four bytes in a row: 04 (Stop), C0 (status), 0F (channel 15), 05 (note). The
    // status uses char(...) because 0xC0 does not fit a signed char, and braces would reject it as
    // narrowing.
    EXPECT_NE(bytes.find(std::string{char{kStop}, char(0xC0), char{15}, char{5}}), std::string::npos)
        << "the binding is not in the file yet";
    EXPECT_EQ(controller->GetMessageDialog(), nullptr);

    // A folder in the file's place: nothing can be written there.
    std::filesystem::remove(file);
    std::filesystem::create_directory(file);
    // Status and channel are still chosen from before, so changing the note alone makes a complete
    // new binding. Two notes give two failed writes, which is what tests that the message comes
    // once.
    for (int note : {6, 7}) {
        EmitInt(stop, "noteChanged", note);
        ASSERT_TRUE(DrainBus());
    }
    const auto* shown = controller->GetMessageDialog();
    ASSERT_NE(shown, nullptr);
    QObject* dialog = shown->GetQmlObject();
    EXPECT_EQ(dialog->property("title").toString(), "MIDI Bindings Not Saved");
    EXPECT_THAT(dialog->property("text").toString().toStdString(),
                ::testing::HasSubstr(file.string() + " is a folder, not a file."));
    // The first message is already shown. A second one would be waiting behind it and counted
    // here.
    EXPECT_EQ(controller->WaitingMessageCount(), 0u) << "said more than once";
    // 7 is the last note chosen, so both changes reached the player although neither could be
    // written.
    EXPECT_EQ(Player().GetLearnedCommands().at(kStop).data1, 7) << "the binding still works";
}

TEST_F(MidiManager, ALearnedEventShowsItsPackedBinding) {
    OpenMidiManager();
    // One byte each for command, status with channel, and note: 03 is Pause, CF is status 0xC0 on
    // channel 15, and 05 is the note. The row therefore shows {2, 15, 5}.
    notify::guiDispatcher.SendLearnedMIDICommand(0x03CF05);
    // The event reaches the row through the bus, so the row may be read only after it is drained.
    ASSERT_TRUE(DrainBus());
    EXPECT_EQ(StateOf(kPause), (RowState{2, 15, 5, true, false, true}));
    notify::guiDispatcher.SendMidiCommandCanceled(kPause);
    ASSERT_TRUE(DrainBus());
    EXPECT_EQ(StateOf(kPause), (RowState{kNoStatus, -1, -1, false, false, true}));
}

TEST_F(MidiManager, EventsForACommandWithoutARowAreIgnored) {
    OpenMidiManager();
    OutputCapture output;
    // Id 42 lies outside the rows' range of 2 to 9. The calls go straight to the manager, so no
    // DrainBus is needed before the checks.
    controller->GetMidiManager()->MidiLearned(42, 0x90, 0, 1);
    controller->GetMidiManager()->MidiUnlearned(42);
    output.Stop();
    EXPECT_NE(output.Out().find("no row for: 42"), std::string::npos);
    EXPECT_EQ(StateOf(kPlay), (RowState{kNoStatus, -1, -1, false, false, true}));
}

TEST_F(MidiManager, TheControllersOwnWritesAreNotSentBack) {
    OpenMidiManager();
    QObject* row = MidiRow(kNextMarker);
    // These are the signals a choice by hand sends. If the controller's own writes raised them, a
    // binding shown in the row would come back as a new choice. The spies use SIGNAL strings
    // because the row is known here only as a QObject.
    QSignalSpy status(row, SIGNAL(midiStatusChanged(int)));
    QSignalSpy channel(row, SIGNAL(channelChanged(int)));
    QSignalSpy note(row, SIGNAL(noteChanged(int)));
    controller->GetMidiManager()->MidiLearned(kNextMarker, 0xB0, 3, 77);
    // Clearing writes the three selections as well, so the spies cover both directions.
    controller->GetMidiManager()->MidiUnlearned(kNextMarker);
    EXPECT_EQ(status.count() + channel.count() + note.count(), 0);
}

// A binding the MIDI library refuses is shown to the operator instead of
// unwinding through the view's signal.
TEST_F(MidiManager, ARefusedBindingIsReportedAndNothingIsBound) {
    OpenMidiManager();
    // A row controller built by hand for command 42, which is not one of the eight. It stands
    // outside the manager's own rows, so its error signal is watched directly.
    qt::MidiManagerCommandController ghost(&qml, controller->GetShowManager(), 42, "Ghost", false, false, -1, -1, -1,
                                           nullptr);
    ASSERT_NE(ghost.GetQmlObject(), nullptr);
    QSignalSpy errors(&ghost, SIGNAL(error(std::string, std::string)));
    EmitInt(ghost.GetQmlObject(), "midiStatusChanged", 0x90);
    EmitInt(ghost.GetQmlObject(), "channelChanged", 0);
    // Two of three choices make no binding, so there is nothing to refuse yet. The third one
    // triggers the attempt.
    EXPECT_EQ(errors.count(), 0);
    EmitInt(ghost.GetQmlObject(), "noteChanged", 1);
    ASSERT_EQ(errors.count(), 1);
    // The signal's second argument, index 1, is the message title.
    EXPECT_EQ(qvariant_cast<std::string>(errors.at(0).at(1)), "Error Setting MIDI Command");
    EXPECT_TRUE(Player().GetLearnedCommands().empty());
}

// The window stays over a show reload; the old show's player is gone.
TEST_F(MidiManager, AWindowKeptOverAShowReloadStaysSafe) {
    OpenMidiManager();
    // Loads the show again while the window stays open, so its controllers outlive the player they
    // were opened with.
    controller->LoadShow_();
    OutputCapture output;
    EmitInt(MidiWindow(), "sourceSelected", 1);
    output.Stop();
    EXPECT_NE(output.Out().find("Exception opening MIDI Source: No show is loaded."), std::string::npos);
    // The first row is Play, the one clicked next. The spy sits on the row's controller, which
    // raises the error, not on its QML object.
    QSignalSpy errors(controller->GetMidiManager()->Rows().front().get(), SIGNAL(error(std::string, std::string)));
    Emit(MidiRow(kPlay), "learnClicked");
    EXPECT_EQ(errors.count(), 1);
    // The failed Learn must not leave the row waiting and disabled.
    EXPECT_EQ(StateOf(kPlay), (RowState{kNoStatus, -1, -1, false, false, true}));
}

// Every MIDI clock is an activity event: a flood must not pile up lamp
// requests on the GUI thread.
TEST_F(MidiManager, AFloodOfClocksLeavesTheWindowAnswering) {
    OpenMidiManager();
    // 0xF8 is the one-byte MIDI clock, so this is 100000 separate messages delivered in one call.
    Inject(std::vector<std::uint8_t>(100000, 0xF8));
    // Everything the flood sent has been shown, and the lamp request with it.
    ASSERT_TRUE(DrainBus());
    ASSERT_TRUE(DrainBus());
    Emit(MidiRow(kPlay), "learnClicked");
    // A click that still switches the row to learning shows that the GUI thread handles input
    // after the flood.
    EXPECT_TRUE(StateOf(kPlay).learning);
}

}  // namespace
}  // namespace zarn::test

namespace zarn::test {
namespace {

// One set of connected sources and what the window and Learn are expected to say about it.
struct SourceCase {
    const char* name;
    std::vector<std::string> sources;
    bool noInput;           // the window says there is no MIDI input
    const char* learnSays;  // what Learn says instead of waiting; null: it waits
};

void PrintTo(const SourceCase& c, std::ostream* out) { *out << c.name; }

class MidiManagerInput : public ManagersFixture, public ::testing::WithParamInterface<SourceCase> {};

// The manager opens the first source by itself, so one input is enough for Learn to wait. With
// none, the notice is visible and Learn answers with a message.
TEST_P(MidiManagerInput, WithoutAnOpenSourceTheWindowAndLearnSaySo) {
    const SourceCase& c = GetParam();
    OpenWith({}, c.sources);
    Emit(Menu(), "midiCommandsClicked");
    ASSERT_NE(controller->GetMidiManager(), nullptr);
    QObject* notice = MidiWindow()->findChild<QObject*>("noSourceNotice");
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->property("visible").toBool(), c.noInput);
    QObject* sourceList = MidiWindow()->findChild<QObject*>("sourceList");
    ASSERT_NE(sourceList, nullptr);
    // front() is evaluated only when noInput is false. A case without sources must therefore set
    // noInput, or this would read from an empty vector.
    EXPECT_EQ(sourceList->property("displayText").toString(),
              c.noInput ? QString("No MIDI input") : QString::fromStdString(c.sources.front()));

    Emit(MidiRow(kPlay), "learnClicked");
    // A null learnSays means that Learn starts waiting. The row's two flags are opposites in both
    // cases, and the player has to agree with the row.
    const bool waits = c.learnSays == nullptr;
    QObject* row = MidiRow(kPlay);
    EXPECT_EQ(row->property("learningCommand").toBool(), waits);
    EXPECT_EQ(row->property("enabledCommand").toBool(), !waits);
    EXPECT_EQ(Player().IsMidiCommandLearning(kPlay), waits);
    const auto* shown = controller->GetMessageDialog();
    if (waits) {
        EXPECT_EQ(shown, nullptr);
        // The remaining checks read the message, and a waiting Learn raises none. HasSubstr would
        // also be given a null pointer here.
        return;
    }
    ASSERT_NE(shown, nullptr);
    QObject* dialog = shown->GetQmlObject();
    EXPECT_TRUE(dialog->property("visible").toBool());
    EXPECT_EQ(dialog->property("title").toString(), "No MIDI Input");
    EXPECT_THAT(dialog->property("text").toString().toStdString(), ::testing::HasSubstr(c.learnSays));
    EXPECT_EQ(controller->WaitingMessageCount(), 0u);
}

// The name becomes the suffix of the test's name, so it may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Sources, MidiManagerInput,
    ::testing::Values(SourceCase{"NoInput", {}, true, "no MIDI input is connected"},
                      SourceCase{"OneInput", {"Keyboard"}, false, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zarn::test

namespace zarn::test {
namespace {

// A source that does not open: the list goes back to what is open, the lamp
// tells whether anything is, and one message in the window names the source
// and says why in words.
struct FailureCase {
    const char* name;
    // Brings the fault about on the loopback. A plain function pointer is enough because the
    // lambdas in the cases capture nothing.
    void (*fault)(midi_platform::LoopbackBackend&);
    const char* reason;      // the words the message gives
    bool keyboardStaysOpen;  // the first source is still open afterwards
};

void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

// Works the source list as the operator does and reads back what the window shows. The failure
// cases and the first-source test share it.
class MidiSourceFixture : public ManagersFixture {
protected:
    QObject* SourceList() const { return MidiWindow()->findChild<QObject*>("sourceList"); }

    // As a click on the entry does: the list moves, then reports the choice.
    void Choose(int index) {
        QObject* list = SourceList();
        ASSERT_NE(list, nullptr);
        // Moving the list first matters: after a failed open it stands on the refused entry, and
        // the tests can see whether it is put back.
        list->setProperty("currentIndex", index);
        EmitInt(list, "activated", index);
    }

    QString Shown() const { return SourceList()->property("displayText").toString(); }
    bool Lamp() const { return MidiWindow()->property("sourceStatus").toBool(); }

    // Null as long as no message was raised, which lets a test wait for the first one.
    QObject* Dialog() const {
        const auto* shown = controller->GetMessageDialog();
        return shown ? shown->GetQmlObject() : nullptr;
    }
};

class MidiManagerSourceFailure : public MidiSourceFixture, public ::testing::WithParamInterface<FailureCase> {};
using MidiManagerFirstSource = MidiSourceFixture;

TEST_P(MidiManagerSourceFailure, TheListShowsWhatIsOpenAndTheWindowSaysWhy) {
    const FailureCase& c = GetParam();
    OpenWith({}, {"Keyboard", "Pad"});
    Emit(Menu(), "midiCommandsClicked");
    // "Keyboard" has to be open before the fault is set, so that the fault strikes the change to
    // "Pad" and not the opening of the window.
    ASSERT_EQ(Player().GetConnectedSourceIndex(), 0);
    c.fault(engine.Loopback());

    OutputCapture output;
    Choose(1);
    output.Stop();
    EXPECT_NE(output.Out().find("Exception opening MIDI Source: "), std::string::npos) << "the console keeps its line";
    EXPECT_EQ(Player().HasMidiSource(), c.keyboardStaysOpen);
    EXPECT_EQ(Lamp(), c.keyboardStaysOpen);
    // Busy and Unplugged leave "Keyboard" open, so the index goes back to 0. WillNotStart leaves
    // nothing open, which is index -1 and "None open".
    EXPECT_EQ(MidiWindow()->property("sourceIndex").toInt(), c.keyboardStaysOpen ? 0 : -1);
    // The list's own index is checked besides the window's, since Choose has written 1 directly
    // into the list.
    EXPECT_EQ(SourceList()->property("currentIndex").toInt(), c.keyboardStaysOpen ? 0 : -1);
    EXPECT_EQ(Shown(), c.keyboardStaysOpen ? "Keyboard" : "None open");
    if (c.keyboardStaysOpen) EXPECT_EQ(Player().GetConnectedSourceIndex(), 0);

    ASSERT_NE(Dialog(), nullptr);
    EXPECT_TRUE(Dialog()->property("visible").toBool());
    EXPECT_EQ(Dialog()->property("title").toString(), "Error Opening MIDI Source");
    const std::string text = Dialog()->property("text").toString().toStdString();
    EXPECT_THAT(text, ::testing::HasSubstr("The MIDI source \"Pad\" did not open. " + std::string(c.reason)));
    EXPECT_THAT(text, ::testing::HasSubstr(c.keyboardStaysOpen ? "\"Keyboard\" is still the MIDI source."
                                                                : "No MIDI source is open"));
    EXPECT_THAT(text, ::testing::Not(::testing::HasSubstr("midiIn"))) << "the platform's call is not the operator's";
    EXPECT_EQ(controller->WaitingMessageCount(), 0u) << "one message";
    if (c.keyboardStaysOpen) {
        // What the window says is open is what the player hears.
        Emit(MidiRow(kPlay), "learnClicked");
        // Source 0 is "Keyboard". The message is learned only if the player is still connected to
        // it after the failed change.
        engine.Loopback().Inject(0, {0x90, 0x3C, 0x64});
        engine.Loopback().WaitUntilDelivered();
        EXPECT_EQ(Player().GetLearnedCommands().count(kPlay), 1u) << "learned from the source still open";
    }

    // The fault gone, the same choice opens the source and lights the lamp.
    engine.Loopback().FailOpenInput(0);
    // The three resets run for every case, whichever fault it set: error number 0 lifts an open or
    // start fault, and the full device list brings "Pad" back after Unplugged.
    engine.Loopback().FailStartInput(0);
    engine.Loopback().SetInputDevices({"Keyboard", "Pad"});
    Choose(1);
    EXPECT_EQ(Player().GetConnectedSourceIndex(), 1);
    EXPECT_EQ(MidiWindow()->property("sourceIndex").toInt(), 1);
    EXPECT_EQ(Shown(), "Pad");
    EXPECT_TRUE(Lamp());
    EXPECT_EQ(controller->WaitingMessageCount(), 0u);
}

// Two faults strike before the old source is let go and one after it, so both outcomes of
// keyboardStaysOpen are covered. The busy and input/output reasons are the system's texts for
// EBUSY and EIO.
INSTANTIATE_TEST_SUITE_P(
    Faults, MidiManagerSourceFailure,
    ::testing::Values(
        FailureCase{"Busy", [](midi_platform::LoopbackBackend& l) { l.FailOpenInput(EBUSY); }, "Device or resource busy.",
                    true},
        FailureCase{"Unplugged", [](midi_platform::LoopbackBackend& l) { l.SetInputDevices({"Keyboard"}); },
                    "It is no longer connected.", true},
        // Opened but not started: the library has let the old source go.
        FailureCase{"WillNotStart", [](midi_platform::LoopbackBackend& l) { l.FailStartInput(EIO); },
                    "Input/output error.", false}),
    [](const auto& info) { return std::string(info.param.name); });

// The first source busy as the window opens: the window opens all the same,
// so another source can be chosen, and says why nothing is open.
TEST_F(MidiManagerFirstSource, ThatWillNotOpenStillOpensTheWindowAndSaysWhy) {
    OpenWith({}, {"Keyboard", "Pad"});
    // Set after OpenWith and before the click, because opening the window is what opens the first
    // source.
    engine.Loopback().FailOpenInput(EBUSY);
    Emit(Menu(), "midiCommandsClicked");
    ASSERT_NE(controller->GetMidiManager(), nullptr);
    EXPECT_TRUE(MidiWindow()->property("visible").toBool());
    EXPECT_FALSE(Player().HasMidiSource());
    EXPECT_FALSE(Lamp());
    EXPECT_EQ(Shown(), "None open");
    // The message may arrive later than the window itself, so this waits for it instead of reading
    // it at once.
    ASSERT_TRUE(WaitUntil([&] { return Dialog() != nullptr; }));
    EXPECT_EQ(Dialog()->property("title").toString(), "Error Opening MIDI Source");
    EXPECT_EQ(Dialog()->property("text").toString(),
              "The MIDI source \"Keyboard\" did not open. Device or resource busy. No MIDI source is open, so MIDI "
              "commands and Learn do not work until one opens.");
    EXPECT_EQ(controller->WaitingMessageCount(), 0u);
    // Dismissed so that the message checked next can only be the one from Learn.
    ASSERT_TRUE(QMetaObject::invokeMethod(Dialog(), "acceptDialog"));

    // Learn has nothing to hear, and says what to do here rather than wait.
    Emit(MidiRow(kPlay), "learnClicked");
    EXPECT_FALSE(MidiRow(kPlay)->property("learningCommand").toBool());
    ASSERT_NE(Dialog(), nullptr);
    // The dialog can still be reached after it was accepted, so a non-null pointer alone does not
    // prove that a message is on screen.
    EXPECT_TRUE(Dialog()->property("visible").toBool());
    EXPECT_EQ(Dialog()->property("title").toString(), "No MIDI Input");
    EXPECT_THAT(Dialog()->property("text").toString().toStdString(),
                ::testing::HasSubstr("no MIDI source is open. Choose one in the MIDI Source box"));
    ASSERT_TRUE(QMetaObject::invokeMethod(Dialog(), "acceptDialog"));

    engine.Loopback().FailOpenInput(0);
    // Chooses the second source, showing that a failed first one does not keep the window from
    // opening another.
    Choose(1);
    EXPECT_EQ(Player().GetConnectedSourceIndex(), 1);
    EXPECT_EQ(Shown(), "Pad");
    EXPECT_TRUE(Lamp());
}

}  // namespace
}  // namespace zarn::test
