// The time-code sender base, through a sender that records what it sends
// and runs on a clock the test moves by hand.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "kit/log_exception.h"
#include "midi/Sources/midi_errors.h"
#include "midi/Sources/timecode/midi_time_code_thread.h"
#include "midi/tests/timecode/timecode_test_support.h"
#include "tests/support/temp_dir.h"

namespace {

using timecode_test::Hex;

// Each send as one text: a full frame, or the quarter frames of one list
// joined by " | ".
class RecordingSender : public MidiTimeCodeThread {
public:
    ~RecordingSender() override { Stop(); }

    void OpenOutputPort(std::uint32_t) override {}

    // The fake clock.
    void SetNow(double seconds) { now_ = seconds; }

    std::vector<std::string> TakeSends() {
        std::lock_guard lock(mutex_);
        return std::exchange(sends_, {});
    }
    std::size_t QuarterFrameCount() {
        std::lock_guard lock(mutex_);
        return quarterFrames_;
    }

    // Drives the timer by hand: every quarter frame due by now.
    void RunDue() {
        while (IsArmed() && now_ >= GetNextSendTime()) {
            QuarterFrameMessageTimerCallback();
            MoveNextSendTime();
        }
    }

    using MidiTimeCodeThread::GetNextSendTime;
    using MidiTimeCodeThread::GetQuarterFrameInterval;
    using MidiTimeCodeThread::IsArmed;
    using MidiTimeCodeThread::Start;
    using MidiTimeCodeThread::Stop;

protected:
    void CancelQuarterFrameTimer() override {}
    void SendQuarterFrameMessages(const std::vector<QuarterFrameMessage>& messages) override {
        std::string text;
        for (const auto& m : messages) text += (text.empty() ? "" : " | ") + Hex(m.Get(), 2);
        std::lock_guard lock(mutex_);
        sends_.push_back(text);
        quarterFrames_ += messages.size();
    }
    void SendFullFrameMessage(const FullFrameMessage& message) override {
        std::lock_guard lock(mutex_);
        sends_.push_back(Hex(message.Get(), 10));
    }
    void RunTimerLoop() override {
        while (IsRunning()) {
            RunDue();
            WaitForWake(std::chrono::milliseconds(1));
        }
    }
    double GetCurrentSeconds() override { return now_; }

private:
    std::atomic<double> now_{0.0};
    std::mutex mutex_;
    std::vector<std::string> sends_;
    std::size_t quarterFrames_ = 0;
};

// The eight pieces of 00:00:10:ff at 30 fps, for frames 0, 2, 4, ...: piece
// n of cycle k describes frame 2k.
std::string ExpectedPiece(int n) {
    const int frame = 2 * (n / 8);
    const int values[8] = {frame & 0x0F, frame >> 4, 10 & 0x0F, 10 >> 4, 0, 0, 0, (3 << 1)};
    char text[16];
    std::snprintf(text, sizeof text, "F1 %02X", static_cast<unsigned>(((n % 8) << 4) | values[n % 8]) & 0xFFu);
    return text;
}

TEST(TimeCodeSenderTest, AStretchSendsAFullFrameAndTheFirstQuarterFrameAtOnce) {
    RecordingSender sender;
    sender.SetNow(100.0);
    sender.SetMidiTimeCodeInterval(10.0, 10.5, 0.5);
    EXPECT_EQ(sender.TakeSends(), (std::vector<std::string>{"F0 7F 7F 01 01 60 00 0A 00 F7", "F1 00"}));
    // 15 frames are 60 quarter frames: the other 59 follow 0.5 / 60 s apart.
    EXPECT_TRUE(sender.IsArmed());
    EXPECT_DOUBLE_EQ(sender.GetQuarterFrameInterval(), 0.5 / 60.0);
    EXPECT_DOUBLE_EQ(sender.GetNextSendTime(), 100.0 + 0.5 / 60.0);
}

TEST(TimeCodeSenderTest, TheTimerSpreadsTheQuarterFramesEvenlyAndStopsAtTheEnd) {
    RecordingSender sender;
    sender.SetMidiTimeCodeInterval(10.0, 10.5, 0.5);
    sender.TakeSends();
    const double interval = 0.5 / 60.0;
    std::vector<std::string> pieces{"F1 00"};
    for (int i = 1; i < 60; ++i) {
        // Just before the due time nothing goes; at it, exactly one.
        sender.SetNow(i * interval - interval / 10);
        sender.RunDue();
        EXPECT_TRUE(sender.TakeSends().empty()) << i;
        sender.SetNow(i * interval + interval / 10);
        sender.RunDue();
        const auto sends = sender.TakeSends();
        ASSERT_EQ(sends.size(), 1u) << i;
        pieces.push_back(sends[0]);
    }
    for (int n = 0; n < 60; ++n) EXPECT_EQ(pieces[n], ExpectedPiece(n)) << n;
    EXPECT_EQ(std::vector<std::string>(pieces.begin(), pieces.begin() + 4),
              (std::vector<std::string>{"F1 00", "F1 10", "F1 2A", "F1 30"}));
    // The last one reached the end of the stretch.
    EXPECT_FALSE(sender.IsArmed());
    sender.SetNow(10.0);
    sender.RunDue();
    EXPECT_TRUE(sender.TakeSends().empty());
}

TEST(TimeCodeSenderTest, AContinuingStretchFirstSendsWhatWasStillDueInOneList) {
    RecordingSender sender;
    sender.SetMidiTimeCodeInterval(10.0, 10.5, 0.5);
    sender.SetNow(10 * 0.5 / 60.0 + 1e-9);
    sender.RunDue();  // quarter frames 1-10
    sender.TakeSends();

    sender.SetMidiTimeCodeInterval(10.5, 11.0, 0.5);
    const auto sends = sender.TakeSends();
    ASSERT_EQ(sends.size(), 2u);
    std::string due;
    for (int n = 11; n < 60; ++n) due += (due.empty() ? "" : " | ") + ExpectedPiece(n);
    EXPECT_EQ(sends[0], due);
    // No full frame: the quarter frames already stand at 10.5 s. The cycle
    // of pieces goes on (piece 4 of the frame 14 cycle).
    EXPECT_EQ(sends[1], "F1 40");
    EXPECT_TRUE(sender.IsArmed());
}

TEST(TimeCodeSenderTest, AJumpSendsAFullFrameThenThePiecesUpToTheQuarterFrame) {
    RecordingSender sender;
    sender.SetMidiTimeCodeInterval(10.0, 10.5, 0.5);
    sender.TakeSends();
    // 20 s and 2.4 quarter frames: the receiver is placed at the frame, then
    // given the two quarter frames before the start.
    sender.SetMidiTimeCodeInterval(20.0 + 0.6 / 30.0, 21.0, 1.0);
    const auto sends = sender.TakeSends();
    ASSERT_EQ(sends.size(), 4u);
    EXPECT_EQ(sends[1], "F0 7F 7F 01 01 60 00 14 00 F7");
    EXPECT_EQ(sends[2], "F1 00 | F1 10");
    EXPECT_EQ(sends[3], "F1 24");
    // 30 frames less 2 quarter frames: 118, the first at once.
    EXPECT_DOUBLE_EQ(sender.GetQuarterFrameInterval(), 1.0 / 118.0);
}

TEST(TimeCodeSenderTest, ARateChangeDisarmsAndRestartsAtZero) {
    RecordingSender sender;
    sender.SetMidiTimeCodeInterval(10.0, 10.5, 0.5);
    sender.TakeSends();
    sender.SetFrameRate(FrameRate::Fps2997Drop);
    EXPECT_FALSE(sender.IsArmed());
    EXPECT_EQ(sender.GetFrameRate(), FrameRate::Fps2997Drop);
    EXPECT_THROW(sender.SetFrameRate(static_cast<FrameRate>(7)), MidiTimeCodeFrameRateError);
    EXPECT_EQ(sender.GetFrameRate(), FrameRate::Fps2997Drop);

    // From 0 s nothing jumped: no full frame, the pieces start over.
    sender.SetMidiTimeCodeInterval(0.0, 2.0, 2.0);
    EXPECT_EQ(sender.TakeSends(), (std::vector<std::string>{"F1 00"}));
    sender.SetNow(10.0);
    sender.RunDue();
    const auto sends = sender.TakeSends();
    ASSERT_GE(sends.size(), 7u);
    EXPECT_EQ(sends[6], "F1 74");  // the drop-frame rate code in the last piece

    sender.SendMidiTimeCodeWithSeconds(3600.0);
    EXPECT_EQ(sender.TakeSends(), (std::vector<std::string>{"F0 7F 7F 01 01 41 00 00 00 F7"}));
}

TEST(TimeCodeSenderTest, TheSenderThreadSendsWhatIsDueAndStops) {
    RecordingSender sender;
    sender.Start();
    EXPECT_THROW(sender.Start(), std::logic_error);
    sender.SetMidiTimeCodeInterval(10.0, 10.5, 0.5);
    sender.SetNow(1.0);
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (sender.QuarterFrameCount() < 60 && std::chrono::steady_clock::now() < limit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    sender.Stop();
    EXPECT_EQ(sender.QuarterFrameCount(), 60u);
    EXPECT_FALSE(sender.IsArmed());
}

class FailingSender : public RecordingSender {
protected:
    void RunTimerLoop() override { throw std::runtime_error("sender loop failed"); }
};

TEST(TimeCodeSenderTest, AnExceptionOfTheRunLoopIsLoggedAndEndsTheThread) {
    zarn::test::TempDir dir;
    const std::string log = dir.file("zarn.threaderr");
    kit::SetThreadExceptionLogPath(log);
    timecode_test::GuiRecorder gui;
    {
        FailingSender sender;
        sender.Start();
        sender.Stop();
    }
    kit::SetThreadExceptionLogPath("");
    const auto events = gui.Drain();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, timecode_test::GuiRecorder::kException);
    EXPECT_EQ(events[0].text, "sender loop failed");
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("sender loop failed"), std::string::npos);
    EXPECT_NE(text.str().find("midi_time_code_thread.cpp"), std::string::npos);
}

}  // namespace
