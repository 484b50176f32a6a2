#pragma once
// Helpers of the time-code tests: the MTC events the GUI receives, console
// capture, and byte texts of the messages.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/Sources/notifications/event_observer.h"
#include "core/Sources/notifications/gui_dispatcher.h"
#include "core/Sources/notifications/names.h"
#include "tests/support/midi/gui_event_recorder.h"

namespace timecode_test {

// "F1 2A": the bytes in hexadecimal, space-separated.
inline std::string Hex(const std::uint8_t* bytes, std::size_t size) {
    std::string text;
    char byte[8];
    for (std::size_t i = 0; i < size; ++i) {
        std::snprintf(byte, sizeof byte, i == 0 ? "%02X" : " %02X", bytes[i]);
        text += byte;
    }
    return text;
}

// The MTC events (and thread exceptions) that reach the GUI callback.
class GuiRecorder : public zarn::test::GuiEventRecorder {
public:
    static constexpr int kFrameRate = 40;
    static constexpr int kActiveState = 41;
    static constexpr int kOutputPort = 42;
    static constexpr int kException = 43;

    GuiRecorder() : GuiEventRecorder(true) {
        notify::EventObserver::RegisterMtcFrameRate(kFrameRate);
        notify::EventObserver::RegisterMtcActiveState(kActiveState);
        notify::EventObserver::RegisterMtcOutputPort(kOutputPort);
        notify::EventObserver::RegisterExceptionInThread(kException);
        // Events an earlier recorder left undelivered are not this test's.
        Drain();
    }
};

// What kit::CoutBuffer writes to standard output while the object lives.
class ConsoleCapture {
public:
    ConsoleCapture() : out_(std::cout.rdbuf(text_.rdbuf())) {}
    ~ConsoleCapture() { std::cout.rdbuf(out_); }
    std::string Out() const { return text_.str(); }

private:
    std::ostringstream text_;
    std::streambuf* out_;
};

}  // namespace timecode_test
