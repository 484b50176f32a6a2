#pragma once
// A MIDI time code position: hours, minutes, seconds and a frame label at
// one of the four frame rates, plus where inside the frame it lies (the
// quarter-frame index, and the exact remainder in seconds when it came from
// a time in seconds).
//
// At 29.97 fps drop frame the labels 0 and 1 do not exist in second 0 of
// every minute not divisible by 10, so an hour holds 107 892 frames; the
// frame count of a time code is the number of real frames since 00:00:00:00.
// Counts, arithmetic and differences are exact at every rate and wrap
// around one day.
#include <cstdint>
#include <functional>
#include <string>

#include "midi/Sources/timecode/frame_rate.h"
#include "midi/Sources/timecode/full_frame_message.h"
#include "midi/Sources/timecode/quarter_frame_message.h"
#include "zarn_midi_export.h"

class ZARN_MIDI_API MidiTimeCode {
public:
    // 00:00:00:00 at 30 fps.
    MidiTimeCode();
    // Checks, in this order, the frame label (InvalidFrameCount), the
    // seconds (InvalidSecondCount), the minutes (InvalidMinuteCount) and the
    // hours (InvalidHourCount). A rate outside the four raises
    // MidiTimeCodeFrameRateError "Unsupported frame rate" (so do the other
    // constructors and SetFrameRate).
    MidiTimeCode(unsigned char hours, unsigned char minutes, unsigned char seconds, unsigned char frames,
                 FrameRate rate);
    // SetFromSeconds on 00:00:00:00 at the rate.
    MidiTimeCode(double seconds, FrameRate rate);
    MidiTimeCode(const MidiTimeCode& other);
    MidiTimeCode(MidiTimeCode&& other);
    MidiTimeCode& operator=(const MidiTimeCode& other);
    MidiTimeCode& operator=(MidiTimeCode&& other);
    ~MidiTimeCode();

    // The start of the frame plus the remainder.
    double GetAsSeconds() const;
    // "hh:mm:ss:ff", with ';' before the frames at 29.97 fps drop.
    std::string GetAsString() const;
    // Negative, infinite and undefined times count as 0; times of a day or
    // more wrap around the day, as the time code does.
    void SetFromSeconds(double seconds);
    FrameRate GetFrameRate() const { return frameRate_; }
    // Only the rate and what follows from it change; the fields stay.
    void SetFrameRate(FrameRate rate);
    // Seconds beyond the start of the frame.
    double GetSubFrameRemainder() const { return subFrameRemainder_; }

    unsigned char GetQuarterFrameIndex() const { return quarterFrameIndex_; }
    // Index 0-3; QuarterFrameIndexError above 3.
    void SetQuarterFrameIndex(unsigned char index);
    // One quarter of a frame on; the fourth moves to the next frame.
    void IncrementQuarterFrame();
    // Piece `index` (0-7) of this time code; QuarterFrameIndexError
    // "Index not supported by QuarterFrame." from 8 on.
    QuarterFrameMessage GetQuarterFrameMessage(unsigned char index) const;
    // Receiving side: the piece replaces its bits. Piece 7 also sets the
    // rate; as with SetFullFrameMessage, the values that follow from the
    // rate are not recomputed and nothing is checked.
    void ProcessQuarterFrameMessage(const QuarterFrameMessage& message);
    FullFrameMessage GetFullFrameMessage() const;
    void SetFullFrameMessage(const FullFrameMessage& message);

    // Quarter frames from `other` forward to this, modulo one day.
    // MidiTimeCodeFrameRateError for different rates.
    std::uint64_t GetDifferenceAsQuarterFrameCount(const MidiTimeCode& other) const;

    // Fields, rate and quarter-frame index; the remainder is not compared.
    bool operator==(const MidiTimeCode& other) const;
    bool operator!=(const MidiTimeCode& other) const { return !(*this == other); }
    // Earlier by quarter-frame count; the rates are not compared.
    bool operator<(const MidiTimeCode& other) const;

    // One frame on or back, wrapping around the day; the quarter-frame
    // index and the remainder stay.
    MidiTimeCode& operator++();
    MidiTimeCode operator++(int);
    MidiTimeCode& operator--();
    MidiTimeCode operator--(int);

    // Sums and differences of quarter-frame counts, modulo one day. Both
    // operands must share the rate (MidiTimeCodeFrameRateError "Cannot add
    // together time codes with different frame rates.", this unchanged). A
    // frame count n stands for 00:00:00 frame n, checked like the
    // constructor. The remainder stays.
    MidiTimeCode& operator+=(const MidiTimeCode& other);
    MidiTimeCode& operator+=(unsigned char frames);
    MidiTimeCode& operator-=(const MidiTimeCode& other);
    MidiTimeCode& operator-=(unsigned char frames);
    MidiTimeCode operator+(const MidiTimeCode& other) const;
    MidiTimeCode operator+(unsigned char frames) const;
    MidiTimeCode operator-(const MidiTimeCode& other) const;
    MidiTimeCode operator-(unsigned char frames) const;

private:
    // Frames since 00:00:00:00.
    std::uint64_t GetFrameCount() const;
    std::uint64_t GetQuarterFrameCount() const { return GetFrameCount() * 4 + quarterFrameIndex_; }
    // Frames of this second before the label; a received label below the
    // lowest of its second counts as the lowest.
    unsigned GetRealFrameCount() const;
    // The lowest label of this second: 2 in second 0 of a drop minute.
    unsigned char GetMinFrameCount() const;
    bool GetIsDropMinute() const;
    std::uint64_t FramesFromMinutes() const;
    std::uint64_t FramesFromSeconds() const;
    bool FrameCountIsValid(unsigned char frames) const;
    static bool HourCountIsValid(unsigned char hours) { return hours < 24; }
    static bool MinuteCountIsValid(unsigned char minutes) { return minutes < 60; }
    static bool SecondCountIsValid(unsigned char seconds) { return seconds < 60; }

    // Places the fields at a frame count (taken modulo one day).
    void SetFromFrameCount(std::uint64_t frames);
    void SetFromQuarterFrameCount(std::uint64_t quarterFrames);
    std::uint64_t QuarterFramesPerDay() const;
    void CheckSameRate(const MidiTimeCode& other) const;

    void SetDerivedFields();
    void IncrementFrame();
    void IncrementDropFrame();
    void DecrementFrame();
    void DecrementDropFrame();
    void IncrementSeconds();
    void IncrementMinutes();
    void IncrementHours();
    void DecrementSeconds();
    void DecrementMinutes();
    void DecrementHours();
    void CopyValues(const MidiTimeCode& other);

    unsigned char hours_ = 0;
    unsigned char minutes_ = 0;
    unsigned char seconds_ = 0;
    unsigned char frames_ = 0;
    FrameRate frameRate_ = kDefaultFrameRate;
    // Derived from the rate.
    unsigned char maxFrameNumber_ = 29;
    char frameSeparator_ = ':';
    std::function<void()> incrementStep_;
    std::function<void()> decrementStep_;
    double secondsPerFrame_ = 1.0 / 30.0;

    double subFrameRemainder_ = 0.0;
    unsigned char quarterFrameIndex_ = 0;
};
