// The position tracker's errors: each is caught as its base and keeps its message.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "midi/Sources/midi_errors.h"
#include "midi/Sources/position/how_to_play.h"

namespace {

template <class Base>
bool CaughtAs(const std::function<void()>& raise, const std::string& message) {
    try {
        raise();
    } catch (const Base& e) {
        return e.what() == message;
    } catch (...) {
    }
    return false;
}

TEST(PositionErrors, EachIsItsListedBaseWithItsMessage) {
    EXPECT_TRUE(CaughtAs<std::runtime_error>([] { throw HowToPlayException("a"); }, "a"));
    EXPECT_TRUE(CaughtAs<HowToPlayException>([] { throw HowToPlayErrorNoAdvance("b"); }, "b"));
    EXPECT_TRUE(CaughtAs<std::range_error>([] { throw HowToPlay::SongBegin("c"); }, "c"));
    EXPECT_TRUE(CaughtAs<std::range_error>([] { throw HowToPlay::SongEnd("d"); }, "d"));
    // The two ends are told apart, and neither is a tracker exception.
    EXPECT_FALSE(CaughtAs<HowToPlay::SongEnd>([] { throw HowToPlay::SongBegin(""); }, ""));
    EXPECT_FALSE(CaughtAs<HowToPlayException>([] { throw HowToPlay::SongEnd(""); }, ""));
    EXPECT_FALSE(CaughtAs<ZarnMidiError>([] { throw HowToPlayException("e"); }, "e"));
}

}  // namespace
