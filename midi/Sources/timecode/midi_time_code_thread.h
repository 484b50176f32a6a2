#pragma once
// The abstract MIDI time code sender. It is told, stretch by stretch, which
// show time the music covered (start and end seconds) and how long that took
// in real time; it sends a full frame where the show time jumped and spreads
// the quarter frames of the stretch evenly over its real duration.
//
// A derived sender supplies the MIDI port, the clock, the timer and the run
// loop of the sender thread: RunTimerLoop waits (WaitForWake) until
// GetNextSendTime() has come on the clock of GetCurrentSeconds, calls
// QuarterFrameMessageTimerCallback and MoveNextSendTime, while IsArmed(),
// and returns when IsRunning() turns false. A derived sender calls Stop()
// before it is destroyed.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "midi/Sources/timecode/frame_rate.h"
#include "midi/Sources/timecode/full_frame_message.h"
#include "midi/Sources/timecode/midi_time_code.h"
#include "midi/Sources/timecode/quarter_frame_message.h"
#include "zarn_midi_export.h"

class ZARN_MIDI_API MidiTimeCodeThread {
public:
    MidiTimeCodeThread(const MidiTimeCodeThread&) = delete;
    MidiTimeCodeThread& operator=(const MidiTimeCodeThread&) = delete;
    // Joins a sender thread that was left running, after asking it to stop.
    virtual ~MidiTimeCodeThread();

    // Sends from then on through that MIDI output port; may raise ZarnMidiError.
    virtual void OpenOutputPort(std::uint32_t portIndex) = 0;

protected:
    // Stop waiting for the next send time.
    virtual void CancelQuarterFrameTimer() = 0;
    virtual void SendQuarterFrameMessages(const std::vector<QuarterFrameMessage>& messages) = 0;
    virtual void SendFullFrameMessage(const FullFrameMessage& message) = 0;
    // The body of the sender thread.
    virtual void RunTimerLoop() = 0;
    // Now, in seconds, on the clock the run loop waits by.
    virtual double GetCurrentSeconds() = 0;

public:
    FrameRate GetFrameRate();
    // Disarms the quarter frames and puts every position at 0 s at the rate.
    // MidiTimeCodeFrameRateError for a rate outside the four.
    void SetFrameRate(FrameRate rate);
    // A full frame at the time.
    void SendMidiTimeCodeWithSeconds(double seconds);
    // One stretch of played music: the show time at its start and end, and
    // its real duration in seconds. Sends the quarter frames still due from
    // the previous stretch, a full frame when `start` is not where the
    // quarter frames stand, the first quarter frame of the stretch at once,
    // and arms the rest at duration / count apart. Stretches are expected to
    // move forward; an end before the start counts round the day.
    void SetMidiTimeCodeInterval(double start, double end, double duration);

protected:
    // Positions at 00:00:00:00, 30 fps; the thread does not run yet.
    MidiTimeCodeThread();

    // Starts the sender thread; std::logic_error while it runs. Exceptions
    // that leave RunTimerLoop are reported through ZarnLogException and end
    // the thread.
    void Start();
    // Asks the run loop to end, cancels the timer and joins the thread.
    // On the sender thread itself it does not join.
    void Stop();

    void SendMidiTimeCode(const MidiTimeCode& timeCode);
    // Arms quarter frames `interval` seconds apart, the first one interval
    // from now, and wakes the run loop.
    void SendFutureQuarterFrameMessages(double interval);
    void CancelFutureQuarterFrameMessages();
    // Sends the next quarter frame when armed, and disarms at the target.
    void QuarterFrameMessageTimerCallback();

    // For the run loop.
    bool IsRunning();
    bool IsArmed();
    double GetNextSendTime();
    double GetQuarterFrameInterval();
    // The next send time one quarter-frame interval on, while armed.
    void MoveNextSendTime();
    // Waits until woken (armed, stopped) or until the limit passes. Called
    // by the run loop only, never from inside this class's operations.
    void WaitForWake(std::chrono::nanoseconds limit);

private:
    QuarterFrameMessage GetNextQuarterFrameMessage();
    void IncrementQuarterFrameMessageIndex();
    void Wake();

    // Guards every field below it but the wait; recursive because a
    // quarter frame that reaches the target cancels under it.
    std::recursive_mutex mutex_;
    FrameRate frameRate_ = kDefaultFrameRate;
    // Its eight pieces are on their way; two frames on per cycle.
    MidiTimeCode messageTimeCode_;
    // Where the quarter frames sent so far stand.
    MidiTimeCode currentTimeCode_;
    // The end of the current stretch.
    MidiTimeCode targetTimeCode_;
    unsigned char messageIndex_ = 0;
    double nextSendTime_ = 0.0;
    double quarterFrameInterval_ = 0.0;
    bool running_ = false;
    bool armed_ = false;

    // The run loop waits here. It holds only this mutex while it waits, and
    // the wakers take it after mutex_, so the two never cross.
    std::mutex waitMutex_;
    std::condition_variable waitCondition_;
    bool wakePending_ = false;

    std::thread thread_;
};
