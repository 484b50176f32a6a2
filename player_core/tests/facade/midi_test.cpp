// MIDI input, command bindings and time code through the facade, with the
// loopback MIDI backend.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "facade_fixture.h"
#include "midi/Sources/midi_errors.h"
#include "midi/Sources/platform/backend.h"
#include "midi/Sources/platform/loopback_backend.h"

namespace facade_test {
namespace {

// A loopback with one input device, installed for the test.
class FacadeMidiTest : public FacadeTest {
protected:
    // The device list is set before a test opens its facade, so the facade finds "Keys" at index
    // 0.
    FacadeMidiTest() : scope(loopback) { loopback->SetInputDevices({"Keys"}); }

    // Members are initialised in the order of declaration, so the loopback has to stay above the
    // scope that is built from it. TearDown destroys the facade before either of them goes.
    std::shared_ptr<midi_platform::LoopbackBackend> loopback = midi_platform::LoopbackBackend::Create();
    midi_platform::ScopedBackend scope;
};

TEST_F(FacadeMidiTest, ALearnedMessageFromTheSourceReachesThePlayer) {
    OpenDefault();
    EXPECT_FALSE(facade->HasMidiSource());
    facade->SetMidiSource(0);
    EXPECT_TRUE(facade->HasMidiSource());
    EXPECT_EQ(facade->GetConnectedSourceIndex(), 0);
    facade->SetMidiCommand(2, 0x90, 0, 60);  // Play
    // The status is given without its channel, which follows as its own argument: 0xB0 on channel
    // 3 is matched by the byte 0xB3 sent below.
    facade->SetMidiCommand(7, 0xB0, 3, 20);  // Next Marker

    loopback->InjectForeign({0x90, 60, 100});  // not from the chosen source
    // The log may be read only after delivery has finished. Without the wait the empty log would
    // prove nothing, as the message might still be on its way.
    loopback->WaitUntilDelivered();
    EXPECT_TRUE(log.Calls().empty());

    // One buffer carries three messages. Note 61 is bound to no command, so only two calls are
    // expected, in the order of the bytes.
    loopback->Inject(0, {0x90, 60, 100, 0xB3, 20, 127, 0x90, 61, 100});
    loopback->WaitUntilDelivered();
    EXPECT_EQ(log.Calls(), (Calls{"Play", "SeekRight"}));
    EXPECT_EQ(facade->GetLearnedCommands().size(), 2u);
}

TEST_F(FacadeMidiTest, SourceIndexesAreChecked) {
    OpenDefault();
    try {
        facade->SetMidiSource(256);
        ADD_FAILURE() << "accepted";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "256 is higher than max allowable source index (255)");
    }
    try {
        // 255 is the highest index allowed, but only one device exists, so the error is a
        // MidiPortError and not the range error that 256 gives.
        facade->SetMidiSource(255);
        ADD_FAILURE() << "accepted";
    } catch (const MidiPortError& e) {
        EXPECT_STREQ(e.what(), "Invalid MIDI source.");
    }
    EXPECT_THROW(facade->SetMidiSource(-1), std::out_of_range);
    // None of the refused indexes may leave a source behind.
    EXPECT_FALSE(facade->HasMidiSource());
    ASSERT_EQ(facade->GetMidiSources().size(), 1u);
    EXPECT_EQ(facade->GetMidiSources()[0].GetSourceName(), "Keys");
}

TEST_F(FacadeMidiTest, CommandNamesStatusesAndConductBeat) {
    OpenDefault();
    const std::map<unsigned char, std::string> names = facade->GetCommandNames();
    // The names cover commands 2 to 9. Command 0 is not among them, although it can be bound as
    // below.
    ASSERT_EQ(names.size(), 8u);
    EXPECT_EQ(names.begin()->first, 2);
    EXPECT_EQ(names.rbegin()->first, 9);
    EXPECT_EQ(names.at(2), "Play");
    EXPECT_EQ(names.at(9), "Continue");
    EXPECT_EQ(facade->GetAllowedCommandStatuses(), (std::vector<int>{0x90, 0xB0, 0xC0}));

    facade->SetMidiCommand(0, 0x90, 0, 36);  // Conduct Beat
    // A binding for the beat is not enough: the answer becomes true only once a source is
    // connected, and false again when the binding is removed.
    EXPECT_FALSE(facade->GetHasConductBeat()) << "no port open";
    facade->SetMidiSource(0);
    EXPECT_TRUE(facade->GetHasConductBeat());
    facade->UnsetMidiCommand(0);
    EXPECT_FALSE(facade->GetHasConductBeat());

    facade->LearnMidiCommand(4);
    EXPECT_TRUE(facade->IsMidiCommandLearning(4));
    // The first message that arrives ends the learning. The byte 0xC1 is split into status 0xC0
    // and channel 1, and 7 is its single data byte.
    loopback->Inject(0, {0xC1, 7});
    loopback->WaitUntilDelivered();
    EXPECT_FALSE(facade->IsMidiCommandLearning(4));
    EXPECT_EQ(facade->GetLearnedCommands().at(4), (midi_commands::LearnedCommand{4, 0xC0, 1, 7}));
}

TEST_F(FacadeMidiTest, TheFrameRatePassesThroughAndIsSavedAtShutdown) {
    OpenDefault();
    EXPECT_EQ(facade->GetFrameRate(), 3);
    // The four rates have the indexes 0 to 3, so 4 is the first one refused. A refused rate leaves
    // the current one in place, which is why 1 is read again below.
    EXPECT_EQ(facade->GetFrameRateStrings().size(), 4u);
    facade->SetFrameRateFromString("25 fps");
    EXPECT_EQ(facade->GetFrameRate(), 1);
    EXPECT_EQ(facade->GetFrameRateAsString(), "25 fps");
    try {
        facade->SetFrameRateFromString("26 fps");
        ADD_FAILURE() << "accepted";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Unsupported frame rate.");
    }
    EXPECT_THROW(facade->SetFrameRate(4), std::logic_error);
    EXPECT_EQ(facade->GetFrameRate(), 1);
    EXPECT_FALSE(facade->GetMidiTimeCodeIsActive());
    EXPECT_FALSE(facade->GetHasMidiTimeCodeOutputPortIndex());

    // Shutdown comes before the reset so that the rate is stored. The settings folder belongs to
    // the fixture and outlives the facade, so the next one can read it.
    facade->Shutdown();
    facade.reset();
    Open();
    EXPECT_EQ(facade->GetFrameRate(), 1) << "read back from the settings folder";
}

TEST_F(FacadeMidiTest, TheSavedSourceIsReconnectedByTheNextFacade) {
    OpenDefault();
    facade->SetMidiSource(0);
    facade->SetMidiCommand(3, 0x90, 0, 62);  // Pause
    facade->Shutdown();
    facade.reset();
    Open();
    // Clears what opening may have logged, so the comparison below sees only the effect of the
    // injected message.
    log.Clear();
    EXPECT_TRUE(facade->HasMidiSource());
    // Neither the source nor the binding is set on this facade, so the call can arrive only if
    // both were restored.
    loopback->Inject(0, {0x90, 62, 100});
    loopback->WaitUntilDelivered();
    EXPECT_EQ(log.Calls(), Calls{"Pause false"});
}

}  // namespace
}  // namespace facade_test
