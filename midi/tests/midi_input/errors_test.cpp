// The MIDI library's error classes: each is caught through its bases, and
// its message is what what() returns.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "midi/Sources/midi_errors.h"

namespace {

// One row for each error class. The function throws it, and each flag says whether a catch clause
// for that base must get it; false is checked just as strictly as true.
struct ErrorCase {
    const char* name;
    std::function<void()> raise;
    // Which catch clauses the error must reach.
    bool zarnMidi;
    bool implementation;
    bool timeCode;
    bool howToPlay;
    bool range;
};

// Gives a function that throws an E, so that classes of different types fit in one table.
template <typename E>
std::function<void()> Raise() {
    // The type name differs between compilers. That is why the test looks only for the words
    // before it.
    return [] { throw E(std::string("message of ") + typeid(E).name()); };
}

// The flags follow the order of the struct. The names alone mislead: HowToPlaySongBegin and
// HowToPlaySongEnd are range errors and are not caught as HowToPlayException.
const ErrorCase kCases[] = {
    {"ZarnMidiError", Raise<ZarnMidiError>(), true, false, false, false, false},
    {"MidiImplementationError", Raise<MidiImplementationError>(), true, true, false, false, false},
    {"MidiDeviceUnavailable", Raise<MidiDeviceUnavailable>(), true, true, false, false, false},
    {"SforzandoError", Raise<SforzandoError>(), true, true, false, false, false},
    {"InvalidVoiceEvent", Raise<InvalidVoiceEvent>(), true, false, false, false, false},
    {"MidiPortError", Raise<MidiPortError>(), true, false, false, false, false},
    {"MidiTimeCodeError", Raise<MidiTimeCodeError>(), true, false, true, false, false},
    {"InvalidFrameCount", Raise<InvalidFrameCount>(), true, false, true, false, false},
    {"InvalidSecondCount", Raise<InvalidSecondCount>(), true, false, true, false, false},
    {"InvalidMinuteCount", Raise<InvalidMinuteCount>(), true, false, true, false, false},
    {"InvalidHourCount", Raise<InvalidHourCount>(), true, false, true, false, false},
    {"MidiTimeCodeFrameRateError", Raise<MidiTimeCodeFrameRateError>(), true, false, true, false, false},
    {"QuarterFrameIndexError", Raise<QuarterFrameIndexError>(), true, false, true, false, false},
    {"HowToPlayException", Raise<HowToPlayException>(), false, false, false, true, false},
    {"HowToPlayErrorNoAdvance", Raise<HowToPlayErrorNoAdvance>(), false, false, false, true, false},
    {"HowToPlaySongBegin", Raise<HowToPlaySongBegin>(), false, false, false, false, true},
    {"HowToPlaySongEnd", Raise<HowToPlaySongEnd>(), false, false, false, false, true},
};

// Throws once and tells whether a handler for Base takes it. An exception of another type is
// swallowed and counts as false, so one call cannot disturb the next.
template <typename Base>
bool Reaches(const std::function<void()>& raise) {
    try {
        raise();
    } catch (const Base&) {
        return true;
    } catch (...) {
    }
    return false;
}

TEST(MidiErrors, EachClassIsCaughtThroughExactlyItsBases) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // Every line throws a new exception, since a single throw ends in the first clause that
        // fits and could answer for one base only.
        EXPECT_EQ(Reaches<ZarnMidiError>(c.raise), c.zarnMidi);
        EXPECT_EQ(Reaches<MidiImplementationError>(c.raise), c.implementation);
        EXPECT_EQ(Reaches<MidiTimeCodeError>(c.raise), c.timeCode);
        EXPECT_EQ(Reaches<HowToPlayException>(c.raise), c.howToPlay);
        EXPECT_EQ(Reaches<std::range_error>(c.raise), c.range);
        // Every one is a runtime error of the standard library, and keeps its message.
        try {
            c.raise();
            ADD_FAILURE() << "nothing thrown";
        } catch (const std::runtime_error& e) {
            // The text is read through the base class, so this also shows that the message given
            // to the constructor reached std::runtime_error.
            EXPECT_NE(std::string(e.what()).find("message of "), std::string::npos);
        }
    }
}

TEST(MidiErrors, DeviceUnavailableIsNoSforzandoError) {
    // Both classes derive from MidiImplementationError but not from each other, so handling a
    // Sforzando failure does not hide an unavailable device.
    EXPECT_FALSE(Reaches<SforzandoError>(Raise<MidiDeviceUnavailable>()));
    // A handler for port errors must not take the general implementation error either.
    EXPECT_FALSE(Reaches<MidiPortError>(Raise<MidiImplementationError>()));
}

}  // namespace
