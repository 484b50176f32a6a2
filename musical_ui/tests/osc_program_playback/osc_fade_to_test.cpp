// /zarn/fadeto as real datagrams to the real main window on the demo show:
// a bad argument changes nothing, and a level reached leaves Fade usable.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "musical_ui/tests/osc_program/osc_fixture.h"
#include "player_core/Sources/player/player_state.h"

namespace zarn::test {
namespace {

using Argument = std::variant<float, std::string>;

void AppendPadded(QByteArray& packet, const std::string& text) {
    packet.append(text.data(), static_cast<qsizetype>(text.size()));
    do packet.append('\0');
    while (packet.size() % 4 != 0);
}

// One message with exactly these argument types, as a desk would send it
// (the cue text cannot spell a float32 NaN).
QByteArray Packet(const std::string& address, const std::vector<Argument>& arguments) {
    QByteArray packet;
    AppendPadded(packet, address);
    std::string tags = ",";
    for (const Argument& argument : arguments) tags += std::holds_alternative<float>(argument) ? 'f' : 's';
    AppendPadded(packet, tags);
    for (const Argument& argument : arguments) {
        if (const float* value = std::get_if<float>(&argument)) {
            const auto bits = std::bit_cast<std::uint32_t>(*value);
            for (int shift = 24; shift >= 0; shift -= 8) packet.append(static_cast<char>((bits >> shift) & 0xFF));
        } else {
            AppendPadded(packet, std::get<std::string>(argument));
        }
    }
    return packet;
}

class OscFadeTo : public OscFixture {
protected:
    void SetUp() override { OpenListening(); }

    void SendPacket(const QByteArray& packet) {
        QUdpSocket sender;
        sender.writeDatagram(packet, QHostAddress::LocalHost, oscPort);
        sender.waitForBytesWritten(1000);
        Process(std::chrono::milliseconds(150));
    }

    QQuickItem* FadeButton() const { return qobject_cast<QQuickItem*>(Child("fadeButton")); }

    // Playing, with the transport showing it (Fade lit).
    void StartPlaying() {
        Emit(window, "play");
        engine.Step(Player(), 10);
        ASSERT_TRUE(WaitUntil([&] { return FadeButton()->isEnabled(); }));
    }

    void ClickFade() {
        QQuickItem* fade = FadeButton();
        const QPointF centre = fade->mapToScene(QPointF(fade->width() / 2, fade->height() / 2));
        QTest::mouseClick(fade->window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    }
};

struct BadFadeToCase {
    const char* name;
    std::vector<Argument> arguments;
    const char* reason;
};

class OscBadFadeTo : public OscFadeTo, public ::testing::WithParamInterface<BadFadeToCase> {};

TEST_P(OscBadFadeTo, IsReportedAndFadesNothing) {
    StartPlaying();
    QSignalSpy fading(window, SIGNAL(fading()));
    testing::internal::CaptureStderr();
    SendPacket(Packet("/zarn/fadeto", GetParam().arguments));
    engine.Advance(std::chrono::seconds(11));
    Process(std::chrono::milliseconds(100));
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find(std::string("Unable to process OSC command: ") + GetParam().reason + "\n"),
              std::string::npos)
        << errors;
    EXPECT_EQ(fading.count(), 0);
    EXPECT_DOUBLE_EQ(Player().Engine().GetFadeGain(), 1.0);
    EXPECT_TRUE(Is(PlayerState::Playing));
    EXPECT_TRUE(FadeButton()->isEnabled());
}

const float kNan = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Arguments, OscBadFadeTo,
    ::testing::Values(
        BadFadeToCase{"StringLevel", {std::string("abc"), 1.0f}, "Parameter does not convert to float32."},
        BadFadeToCase{"StringSeconds", {-3.0f, std::string("abc")}, "Parameter does not convert to float32."},
        BadFadeToCase{"NanLevel", {kNan, 1.0f}, "Parameter is not a finite number."},
        BadFadeToCase{"InfiniteSeconds", {-3.0f, kInf}, "Parameter is not a finite number."},
        BadFadeToCase{"LevelBeyondInt32", {1e30f, 1.0f}, "Parameter is out of range."},
        BadFadeToCase{"GainBeyondFloat", {800.0f, 1.0f}, "Parameter is out of range."}),
    [](const auto& info) { return std::string(info.param.name); });

// The level holds until the next fade, which the operator starts from the
// window: Fade must be lit again once the level is reached.
TEST_F(OscFadeTo, FadeIsOfferedAgainOnceTheLevelIsReached) {
    StartPlaying();
    QSignalSpy fading(window, SIGNAL(fading()));
    SendPacket(Packet("/zarn/fadeto", {-6.0f, 0.5f}));
    ASSERT_TRUE(WaitUntil([&] { return fading.count() == 1; }));
    engine.Advance(std::chrono::milliseconds(600));
    ASSERT_TRUE(WaitUntil([&] { return FadeButton()->isEnabled(); }));
    EXPECT_NEAR(Player().Engine().GetFadeGain(), std::pow(10.0, -6.0 / 20.0), 1e-6);
    EXPECT_TRUE(Is(PlayerState::Playing));
    EXPECT_EQ(Player().GetCurrentSongNumber(), "1");

    ClickFade();
    ASSERT_TRUE(WaitUntil([&] { return fading.count() == 2; }));
    EXPECT_FALSE(FadeButton()->isEnabled());
    engine.Advance(std::chrono::milliseconds(3100));
    ASSERT_TRUE(WaitUntil([&] { return Player().GetCurrentSongNumber() == "2"; }));
}

// A fade-to's completion is queued to the window, which may be busy when the
// level is reached: the operator's Fade can come first. The completion then
// belongs to a fade that is no longer the player's and must not cancel the
// new one. The control handles the completion before the Fade.
struct FadeAfterFadeToCase {
    const char* name;
    bool completionHandledFirst;
};

void PrintTo(const FadeAfterFadeToCase& c, std::ostream* out) { *out << c.name; }

class FadeAfterFadeTo : public OscFadeTo, public ::testing::WithParamInterface<FadeAfterFadeToCase> {};

TEST_P(FadeAfterFadeTo, RunsToSilenceAndTakesTheNextSong) {
    StartPlaying();
    std::atomic<int> completions{0};
    QObject::connect(
        controller.get(), &qt::MusicalMainController::FadeComplete, controller.get(), [&] { ++completions; },
        Qt::DirectConnection);
    SendPacket(Packet("/zarn/fadeto", {-6.0f, 0.5f}));
    // The fader's thread reaches the level and hands over its completion;
    // the window's thread is not run meanwhile.
    engine.Advance(std::chrono::milliseconds(600));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (completions.load() == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(completions.load(), 1) << "the fade-to did not complete";
    if (GetParam().completionHandledFirst) ASSERT_TRUE(DrainBus());

    Emit(window, "fade", "int", 3000);
    ASSERT_TRUE(Player().Engine().IsFading()) << "Fade started no fade";
    // Now the completion of the fade-to, if it waited, is handled.
    ASSERT_TRUE(DrainBus());
    EXPECT_TRUE(Player().Engine().IsFading()) << "the fade-to's completion ended the operator's Fade";
    engine.Advance(std::chrono::milliseconds(3100));
    ASSERT_TRUE(WaitUntil([&] { return Player().GetCurrentSongNumber() == "2"; }))
        << "the show stayed on song " << Player().GetCurrentSongNumber() << " at gain "
        << Player().Engine().GetFadeGain();
    EXPECT_DOUBLE_EQ(Player().Engine().GetFadeGain(), 1.0);
    Process(std::chrono::milliseconds(100));
    EXPECT_EQ(Player().GetCurrentSongNumber(), "2") << "one fade took two songs";
}

INSTANTIATE_TEST_SUITE_P(Order, FadeAfterFadeTo,
                         ::testing::Values(FadeAfterFadeToCase{"CompletionHandledLater", false},
                                           FadeAfterFadeToCase{"CompletionHandledFirst", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A fade of no length completes at once, on the window's own thread: it
// still takes the next song, once.
TEST_F(OscFadeTo, AFadeOfNoLengthTakesTheNextSongOnce) {
    StartPlaying();
    Emit(window, "fade", "int", 0);
    ASSERT_TRUE(WaitUntil([&] { return Player().GetCurrentSongNumber() == "2"; }));
    Process(std::chrono::milliseconds(100));
    EXPECT_EQ(Player().GetCurrentSongNumber(), "2");
    EXPECT_DOUBLE_EQ(Player().Engine().GetFadeGain(), 1.0);
}

// Paused, a fade-to moves the level but the transport goes on showing the
// pause: Pause stays lit as pressed and Fade stays grey.
TEST_F(OscFadeTo, WhilePausedTheTransportKeepsShowingThePause) {
    StartPlaying();
    QObject* pause = Child("pauseButton");
    ASSERT_NE(pause, nullptr);
    Emit(window, "pause");
    ASSERT_TRUE(WaitUntil([&] { return pause->property("toggled").toBool(); }));
    SendPacket(Packet("/zarn/fadeto", {-6.0f, 0.5f}));
    engine.Advance(std::chrono::milliseconds(600));
    ASSERT_TRUE(DrainBus());
    EXPECT_TRUE(pause->property("toggled").toBool());
    EXPECT_TRUE(pause->property("enabled").toBool());
    EXPECT_FALSE(FadeButton()->isEnabled());
    EXPECT_TRUE(Is(PlayerState::Paused));
}

}  // namespace
}  // namespace zarn::test
