/*
 * Turns stretches of show time into MIDI time code messages, some sent on the caller's thread and
 * the rest paced by the sender thread. SetMidiTimeCodeInterval sends what is due at once and arms
 * the remainder; the derived run loop then calls QuarterFrameMessageTimerCallback piece by piece
 * until currentTimeCode_ reaches targetTimeCode_. Both threads share the positions and armed_
 * under mutex_, while sleeping and waking use waitMutex_ and wakePending_.
 */
#include "midi/Sources/timecode/midi_time_code_thread.h"

#include <exception>
#include <stdexcept>

#include "core/Sources/notifications/zarn_log_exception.h"
#include "midi/Sources/platform/backend.h"

MidiTimeCodeThread::MidiTimeCodeThread() = default;

MidiTimeCodeThread::~MidiTimeCodeThread() {
    // The derived sender should have stopped the thread; a thread left
    // running must not outlive the object it reads.
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) {
        {
            std::lock_guard lock(mutex_);
            running_ = false;
            armed_ = false;
        }
        // The timer is not cancelled as in Stop: the derived part is already destroyed here, and
        // CancelQuarterFrameTimer is pure virtual in this class.
        Wake();
        thread_.join();
    } else if (thread_.joinable()) {
        // The sender thread itself is destroying the object. It cannot join itself, and destroying
        // a joinable std::thread would terminate the program.
        thread_.detach();
    }
}

void MidiTimeCodeThread::Start() {
    std::lock_guard lock(mutex_);
    // A thread whose loop has returned stays joinable, so a new Start needs a Stop from another
    // thread first.
    if (thread_.joinable()) throw std::logic_error("The time code sender thread is already running.");
    running_ = true;
    thread_ = std::thread([this] {
        midi_platform::SetCurrentThreadName("MidiTimeCodeThread");
        try {
            RunTimerLoop();
        } catch (const std::exception& e) {
            ZarnLogException(e.what(), __FILE__, __LINE__);
        } catch (...) {
            ZarnLogException("Unknown exception.", __FILE__, __LINE__);
        }
    });
}

void MidiTimeCodeThread::Stop() {
    {
        // Released before the join below, because the run loop takes mutex_ in IsRunning and could
        // otherwise never finish.
        std::lock_guard lock(mutex_);
        running_ = false;
        armed_ = false;
    }
    Wake();
    CancelQuarterFrameTimer();
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

FrameRate MidiTimeCodeThread::GetFrameRate() {
    std::lock_guard lock(mutex_);
    return frameRate_;
}

void MidiTimeCodeThread::SetFrameRate(FrameRate rate) {
    // Built before the lock and the first change, so a rate it rejects leaves the state untouched.
    const MidiTimeCode zero(0.0, rate);
    std::lock_guard lock(mutex_);
    armed_ = false;
    frameRate_ = rate;
    currentTimeCode_ = zero;
    messageTimeCode_ = zero;
    targetTimeCode_ = zero;
    // A new cycle of eight pieces begins with the new positions.
    messageIndex_ = 0;
}

void MidiTimeCodeThread::SendMidiTimeCode(const MidiTimeCode& timeCode) {
    SendFullFrameMessage(timeCode.GetFullFrameMessage());
}

void MidiTimeCodeThread::SendMidiTimeCodeWithSeconds(double seconds) {
    SendMidiTimeCode(MidiTimeCode(seconds, GetFrameRate()));
}

void MidiTimeCodeThread::SetMidiTimeCodeInterval(double start, double end, double duration) {
    CancelFutureQuarterFrameMessages();
    std::lock_guard lock(mutex_);

    // The quarter frames of the previous stretch that were still due.
    std::vector<QuarterFrameMessage> messages;
    while (currentTimeCode_ < targetTimeCode_) messages.push_back(GetNextQuarterFrameMessage());
    if (!messages.empty()) SendQuarterFrameMessages(messages);

    // A stretch that starts on the quarter frame where the last one ended compares equal and needs
    // no full frame.
    const MidiTimeCode startTimeCode(start, frameRate_);
    if (startTimeCode != currentTimeCode_) {
        // A jump: the receiver is placed with a full frame, then the pieces
        // start over from the frame.
        currentTimeCode_ = startTimeCode;
        currentTimeCode_.SetQuarterFrameIndex(0);
        messageTimeCode_ = currentTimeCode_;
        messageIndex_ = 0;
        SendMidiTimeCode(currentTimeCode_);
        // The full frame stands at quarter 0, but the start may lie inside the frame: a start at
        // quarter 2 sends pieces 0 and 1 here at once.
        messages.clear();
        while (currentTimeCode_ != startTimeCode) messages.push_back(GetNextQuarterFrameMessage());
        if (!messages.empty()) SendQuarterFrameMessages(messages);
    }

    targetTimeCode_.SetFromSeconds(end);
    const std::uint64_t count = targetTimeCode_.GetDifferenceAsQuarterFrameCount(currentTimeCode_);
    if (count > 0) {
        messages.clear();
        messages.push_back(GetNextQuarterFrameMessage());
        SendQuarterFrameMessages(messages);
    }
    // One piece has already gone out. With a count of 4 over 0.04 s, the other three follow at
    // 0.01, 0.02 and 0.03 s, leaving 0.04 s to the next stretch.
    if (count > 1) SendFutureQuarterFrameMessages(duration / static_cast<double>(count));
}

void MidiTimeCodeThread::SendFutureQuarterFrameMessages(double interval) {
    {
        std::lock_guard lock(mutex_);
        nextSendTime_ = GetCurrentSeconds() + interval;
        quarterFrameInterval_ = interval;
        armed_ = true;
    }
    Wake();
}

void MidiTimeCodeThread::CancelFutureQuarterFrameMessages() {
    {
        std::lock_guard lock(mutex_);
        armed_ = false;
    }
    CancelQuarterFrameTimer();
}

void MidiTimeCodeThread::QuarterFrameMessageTimerCallback() {
    std::lock_guard lock(mutex_);
    // Checked again under the lock, since a cancel may have come after the run loop last looked.
    if (!armed_) return;
    SendQuarterFrameMessages({GetNextQuarterFrameMessage()});
    if (currentTimeCode_ == targetTimeCode_) CancelFutureQuarterFrameMessages();
}

QuarterFrameMessage MidiTimeCodeThread::GetNextQuarterFrameMessage() {
    // Built before both positions move. messageTimeCode_ stays put for all eight pieces so that
    // they describe one time, while currentTimeCode_ advances with each piece.
    const QuarterFrameMessage message = messageTimeCode_.GetQuarterFrameMessage(messageIndex_);
    IncrementQuarterFrameMessageIndex();
    currentTimeCode_.IncrementQuarterFrame();
    return message;
}

void MidiTimeCodeThread::IncrementQuarterFrameMessageIndex() {
    if (messageIndex_ >= 7) {
        // Eight pieces take two frames: the next cycle describes the frame
        // the receiver reaches when it has them all.
        messageIndex_ = 0;
        ++messageTimeCode_;
        ++messageTimeCode_;
    } else {
        ++messageIndex_;
    }
}

bool MidiTimeCodeThread::IsRunning() {
    std::lock_guard lock(mutex_);
    return running_;
}

bool MidiTimeCodeThread::IsArmed() {
    std::lock_guard lock(mutex_);
    return armed_;
}

double MidiTimeCodeThread::GetNextSendTime() {
    std::lock_guard lock(mutex_);
    return nextSendTime_;
}

double MidiTimeCodeThread::GetQuarterFrameInterval() {
    std::lock_guard lock(mutex_);
    return quarterFrameInterval_;
}

void MidiTimeCodeThread::MoveNextSendTime() {
    std::lock_guard lock(mutex_);
    // Counted from the planned time, not from the clock, so delays do not add up: a piece planned
    // for 5.00 s but sent at 5.004 s is still followed by one at 5.01 s.
    if (armed_) nextSendTime_ += quarterFrameInterval_;
}

void MidiTimeCodeThread::WaitForWake(std::chrono::nanoseconds limit) {
    std::unique_lock lock(waitMutex_);
    // A wake that came before the wait is remembered in wakePending_ and ends it at once. Several
    // wakes merge into one, and the caller is not told whether it was a wake or the limit.
    waitCondition_.wait_for(lock, limit, [this] { return wakePending_; });
    wakePending_ = false;
}

void MidiTimeCodeThread::Wake() {
    {
        std::lock_guard lock(waitMutex_);
        wakePending_ = true;
    }
    waitCondition_.notify_all();
}
