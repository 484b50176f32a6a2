/*
 * Converts between time code labels, real frame counts and seconds, and steps or adds positions
 * within one day. Arithmetic turns the fields into a count of quarter frames since midnight, works
 * on that count and turns it back into labels, which is where the drop-frame gaps are handled.
 * SetDerivedFields matches the frame limit, separator, frame length and step functions to
 * frameRate_; constructors, copies and SetFrameRate run it, while received messages write the
 * fields directly. The quarter-frame index and the sub-frame remainder are stored beside the
 * label, and several operations change one without the other.
 */
#include "midi/Sources/timecode/midi_time_code.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "kit/format.h"
#include "midi/Sources/midi_errors.h"

namespace {

struct RateInfo {
    unsigned framesPerSecond;  // labels a second
    unsigned char maxFrameNumber;
    char separator;
    double secondsPerFrame;
    std::uint64_t framesPerHour;
};

// Indexed by the FrameRate value. Drop frame loses 2 labels in each of the 54 minutes of an hour
// not divisible by 10: 108000 - 108 = 107892. At 29.97 frames a second these fill 3600 seconds, so
// its hours are as long as those of the other rates.
const std::array<RateInfo, 4> kRates = {{
    {24, 23, ':', 1.0 / 24.0, 86400},
    {25, 24, ':', 1.0 / 25.0, 90000},
    {30, 29, ';', 1.0 / 29.97, 107892},
    {30, 29, ':', 1.0 / 30.0, 108000},
}};

// The rate of a time code is one of the four: constructors and SetFrameRate
// refuse others, and received messages carry two bits.
const RateInfo& Info(FrameRate rate) { return kRates[static_cast<unsigned char>(rate) & 3]; }

constexpr double kSecondsPerDay = 86400.0;
constexpr unsigned kDropFramesPerMinute = 1798;
constexpr unsigned kFramesPerMinute30 = 1800;

// Looks at the minute alone; GetIsDropMinute adds the test of the rate.
bool IsDropMinute(unsigned minutes) { return minutes % 10 != 0; }

struct Fields {
    unsigned minutes, seconds, frames;
};

// Drop-frame labels of the frame that lies `frames` real frames into an hour
// (below 107 892). Minutes not divisible by 10 lack the labels 0 and 1 of
// their second 0.
Fields DropFrameFields(std::uint64_t frames) {
    // This estimate is at most one minute too low, because an hour lacks 108 frames in total, far
    // fewer than one minute holds.
    unsigned m = static_cast<unsigned>(frames / kFramesPerMinute30);
    // Frames into minute m as if every minute held 1800, corrected by the
    // two frames each earlier drop minute lacks.
    unsigned c = static_cast<unsigned>(frames - std::uint64_t{kFramesPerMinute30} * m) + 2 * (m - (m + 9) / 10);
    const unsigned minuteLength = IsDropMinute(m) ? kDropFramesPerMinute : kFramesPerMinute30;
    // Frame 3598 shows the correction: m is 1 and c is 1798, the full length of minute 1, so it
    // becomes minute 2 with c = 0 and ends as 02:00;02.
    if (c >= minuteLength) {
        ++m;
        c -= minuteLength;
    }
    unsigned s = c / 30;
    c -= 30 * s;
    unsigned secondLength = 30;
    // Second 0 of a drop minute holds 28 frames, so the later seconds start two frames early;
    // adding 2 realigns them. With c = 58, s is 1 and c becomes 28 + 2 = 30, which carries to
    // second 2, frame 0.
    if (IsDropMinute(m)) {
        if (s == 0) {
            secondLength = 28;
        } else {
            c += 2;
        }
    }
    if (c >= secondLength) {
        ++s;
        c -= secondLength;
    }
    // Skips the two missing labels: frame 1800 of the hour has c = 0 in minute 1 and reads
    // 01:00;02.
    if (IsDropMinute(m) && s == 0) c += 2;
    return {m, s, c};
}

}  // namespace

// The member initialisers give the position, but the step functions are empty until this call
// binds them.
MidiTimeCode::MidiTimeCode() { SetDerivedFields(); }

MidiTimeCode::MidiTimeCode(unsigned char hours, unsigned char minutes, unsigned char seconds, unsigned char frames,
                           FrameRate rate)
    : hours_(hours), minutes_(minutes), seconds_(seconds), frames_(frames), frameRate_(rate) {
    // Must precede the checks: FrameCountIsValid reads maxFrameNumber_, and the lowest label
    // depends on the rate, minutes_ and seconds_ already stored. At 29.97 drop, 00:01:00 with
    // frame 0 is refused because that second starts at label 2.
    SetDerivedFields();
    if (!FrameCountIsValid(frames)) throw InvalidFrameCount(kit::format("Invalid frameCount: %i", int{frames}));
    if (!SecondCountIsValid(seconds)) throw InvalidSecondCount(kit::format("Invalid secondCount: %i", int{seconds}));
    if (!MinuteCountIsValid(minutes)) throw InvalidMinuteCount(kit::format("Invalid minuteCount: %i", int{minutes}));
    if (!HourCountIsValid(hours)) throw InvalidHourCount(kit::format("Invalid hourCount: %i", int{hours}));
}

MidiTimeCode::MidiTimeCode(double seconds, FrameRate rate) : frameRate_(rate) {
    // SetFromSeconds divides by secondsPerFrame_, so the values of the rate have to be in place
    // first.
    SetDerivedFields();
    SetFromSeconds(seconds);
}

MidiTimeCode::MidiTimeCode(const MidiTimeCode& other) { CopyValues(other); }

// Moving copies as well, since a moved step function would still act on the source object.
MidiTimeCode::MidiTimeCode(MidiTimeCode&& other) { CopyValues(other); }

MidiTimeCode& MidiTimeCode::operator=(const MidiTimeCode& other) {
    if (this != &other) CopyValues(other);
    return *this;
}

MidiTimeCode& MidiTimeCode::operator=(MidiTimeCode&& other) {
    if (this != &other) CopyValues(other);
    return *this;
}

MidiTimeCode::~MidiTimeCode() = default;

void MidiTimeCode::CopyValues(const MidiTimeCode& other) {
    hours_ = other.hours_;
    minutes_ = other.minutes_;
    seconds_ = other.seconds_;
    frames_ = other.frames_;
    frameRate_ = other.frameRate_;
    subFrameRemainder_ = other.subFrameRemainder_;
    quarterFrameIndex_ = other.quarterFrameIndex_;
    // The steps are bound to their own object, so they are rebuilt, never copied.
    SetDerivedFields();
}

void MidiTimeCode::SetDerivedFields() {
    // Info masks the rate to two bits, so without this test a rate of 4 would be treated as 24
    // fps.
    if (!IsValidFrameRate(frameRate_)) throw MidiTimeCodeFrameRateError("Unsupported frame rate");
    const RateInfo& info = Info(frameRate_);
    maxFrameNumber_ = info.maxFrameNumber;
    frameSeparator_ = info.separator;
    secondsPerFrame_ = info.secondsPerFrame;
    if (frameRate_ == FrameRate::Fps2997Drop) {
        incrementStep_ = [this] { IncrementDropFrame(); };
        decrementStep_ = [this] { DecrementDropFrame(); };
    } else {
        incrementStep_ = [this] { IncrementFrame(); };
        decrementStep_ = [this] { DecrementFrame(); };
    }
}

void MidiTimeCode::SetFrameRate(FrameRate rate) {
    // Checked before the assignment so that a refused rate leaves the object unchanged; the same
    // test in SetDerivedFields comes after frameRate_ is written.
    if (!IsValidFrameRate(rate)) throw MidiTimeCodeFrameRateError("Unsupported frame rate");
    frameRate_ = rate;
    SetDerivedFields();
}

// --- counting -------------------------------------------------------------

bool MidiTimeCode::GetIsDropMinute() const {
    return frameRate_ == FrameRate::Fps2997Drop && IsDropMinute(minutes_);
}

unsigned char MidiTimeCode::GetMinFrameCount() const { return GetIsDropMinute() && seconds_ == 0 ? 2 : 0; }

std::uint64_t MidiTimeCode::FramesFromMinutes() const {
    const std::uint64_t m = minutes_;
    // (m + 9) / 10 counts the minutes before m that are divisible by 10 and drop nothing. For m =
    // 11 these are 0 and 10, leaving 9 drop minutes: 19800 - 18 = 19782.
    if (frameRate_ == FrameRate::Fps2997Drop) return m * kFramesPerMinute30 - 2 * (m - (m + 9) / 10);
    return m * Info(frameRate_).framesPerSecond * 60;
}

std::uint64_t MidiTimeCode::FramesFromSeconds() const {
    const std::uint64_t s = seconds_;
    // The two labels are missing from second 0, so the seconds after it begin two frames earlier:
    // second 1 of a drop minute starts at frame 28. Within second 0 itself GetRealFrameCount makes
    // the correction.
    if (frameRate_ == FrameRate::Fps2997Drop) return s * 30 - (GetIsDropMinute() && s > 0 ? 2 : 0);
    return s * Info(frameRate_).framesPerSecond;
}

unsigned MidiTimeCode::GetRealFrameCount() const {
    const unsigned minLabel = GetMinFrameCount();
    // Without the test, a received label 0 in a second that starts at 2 would turn into a huge
    // unsigned count.
    return frames_ >= minLabel ? frames_ - minLabel : 0;
}

std::uint64_t MidiTimeCode::GetFrameCount() const {
    // At drop frame 00:00:59;29 gives 1799 and 00:01:00;02 gives 1800 + 0 + 0 = 1800, so
    // neighbouring labels have neighbouring counts.
    return hours_ * Info(frameRate_).framesPerHour + FramesFromMinutes() + FramesFromSeconds() + GetRealFrameCount();
}

bool MidiTimeCode::FrameCountIsValid(unsigned char frames) const {
    return frames >= GetMinFrameCount() && frames <= maxFrameNumber_;
}

std::uint64_t MidiTimeCode::QuarterFramesPerDay() const { return Info(frameRate_).framesPerHour * 24 * 4; }

void MidiTimeCode::SetFromFrameCount(std::uint64_t frames) {
    const RateInfo& info = Info(frameRate_);
    // Wrapping to one day keeps the hour below 24.
    frames %= info.framesPerHour * 24;
    hours_ = static_cast<unsigned char>(frames / info.framesPerHour);
    frames %= info.framesPerHour;
    // The drop pattern restarts with every hour, so the frames within the hour are enough.
    if (frameRate_ == FrameRate::Fps2997Drop) {
        const Fields f = DropFrameFields(frames);
        minutes_ = static_cast<unsigned char>(f.minutes);
        seconds_ = static_cast<unsigned char>(f.seconds);
        frames_ = static_cast<unsigned char>(f.frames);
        return;
    }
    const std::uint64_t perMinute = std::uint64_t{info.framesPerSecond} * 60;
    minutes_ = static_cast<unsigned char>(frames / perMinute);
    frames %= perMinute;
    seconds_ = static_cast<unsigned char>(frames / info.framesPerSecond);
    frames_ = static_cast<unsigned char>(frames % info.framesPerSecond);
}

void MidiTimeCode::SetFromQuarterFrameCount(std::uint64_t quarterFrames) {
    // Ten quarter frames become frame 2 with index 2. The sub-frame remainder is left as it was.
    quarterFrameIndex_ = static_cast<unsigned char>(quarterFrames % 4);
    SetFromFrameCount(quarterFrames / 4);
}

// --- seconds and text -----------------------------------------------------

double MidiTimeCode::GetAsSeconds() const {
    double seconds = hours_ * 3600.0;
    if (frameRate_ == FrameRate::Fps2997Drop) {
        // Drop-frame minutes are not 60 seconds long, so minutes and seconds go through real
        // frames: 00:01:00;02 lies at 1800 / 29.97, about 60.06 s.
        seconds += static_cast<double>(FramesFromMinutes() + FramesFromSeconds()) * secondsPerFrame_;
    } else {
        seconds += minutes_ * 60.0 + seconds_;
    }
    // The quarter-frame index is not added; the position inside the frame comes from the
    // remainder, which IncrementQuarterFrame does not move.
    return seconds + GetRealFrameCount() * secondsPerFrame_ + subFrameRemainder_;
}

void MidiTimeCode::SetFromSeconds(double x) {
    // A byte cannot hold a negative, undefined or huge count; a time code
    // runs round one day.
    if (!std::isfinite(x) || !(x > 0.0)) x = 0.0;
    // 90000 s becomes 3600 s, that is 01:00:00:00; the hour below cannot exceed 23.
    x = std::fmod(x, kSecondsPerDay);

    const double h = std::floor(x / 3600.0);
    hours_ = static_cast<unsigned char>(h);
    x -= h * 3600.0;

    const double quarter = secondsPerFrame_ * 0.25;
    double frame = 0.0;
    if (frameRate_ == FrameRate::Fps2997Drop) {
        // Counts real frames, not labels: 60.1 s is 1801 whole frames, labelled 00:01:00;03, with
        // about 0.0066 s left over.
        frame = std::floor(x / secondsPerFrame_);
        // Rounding at the very end of the hour must not reach the next one.
        frame = std::min(frame, static_cast<double>(Info(frameRate_).framesPerHour - 1));
        subFrameRemainder_ = x - frame * secondsPerFrame_;
        const Fields f = DropFrameFields(static_cast<std::uint64_t>(frame));
        minutes_ = static_cast<unsigned char>(f.minutes);
        seconds_ = static_cast<unsigned char>(f.seconds);
        frames_ = static_cast<unsigned char>(f.frames);
    } else {
        const double m = std::floor(x / 60.0);
        minutes_ = static_cast<unsigned char>(m);
        const double s = std::floor(x - 60.0 * m);
        seconds_ = static_cast<unsigned char>(s);
        x = x - 60.0 * m - s;
        // Just below a full second the division may round up to one frame too many; the cap keeps
        // the label valid.
        frame = std::min(std::floor(x / secondsPerFrame_), static_cast<double>(maxFrameNumber_));
        frames_ = static_cast<unsigned char>(frame);
        subFrameRemainder_ = x - frame * secondsPerFrame_;
    }
    // Rounding may put the remainder a hair outside its frame.
    subFrameRemainder_ = std::max(subFrameRemainder_, 0.0);
    // The cap holds the index at 3 if the remainder rounds to a whole frame.
    quarterFrameIndex_ = static_cast<unsigned char>(std::min(std::floor(subFrameRemainder_ / quarter), 3.0));
}

std::string MidiTimeCode::GetAsString() const {
    return kit::format("%02u:%02u:%02u%c%02u", unsigned{hours_}, unsigned{minutes_}, unsigned{seconds_},
                       frameSeparator_, unsigned{frames_});
}

// --- quarter frames and messages -----------------------------------------

void MidiTimeCode::SetQuarterFrameIndex(unsigned char index) {
    if (index > 3) throw QuarterFrameIndexError(kit::format("Invalid quarter-frame index: %i", int{index}));
    quarterFrameIndex_ = index;
    // Puts the remainder at the start of the quarter, discarding any finer position, so that
    // GetAsSeconds agrees with the index: index 2 at 25 fps gives 0.02 s.
    subFrameRemainder_ = secondsPerFrame_ * 0.25 * index;
}

void MidiTimeCode::IncrementQuarterFrame() {
    if (quarterFrameIndex_ >= 3) {
        quarterFrameIndex_ = 0;
        // Going through the bound step skips dropped labels just as operator++ does.
        incrementStep_();
    } else {
        ++quarterFrameIndex_;
    }
}

QuarterFrameMessage MidiTimeCode::GetQuarterFrameMessage(unsigned char index) const {
    // Both pieces of a pair get the whole field, with the index telling which half is meant. Piece
    // 7 also takes the rate, which shares its data bits with the top bit of the hour.
    switch (index) {
        case 0:
        case 1:
            return {index, frames_};
        case 2:
        case 3:
            return {index, seconds_};
        case 4:
        case 5:
            return {index, minutes_};
        case 6:
            return {index, hours_};
        case 7:
            return {index, hours_, frameRate_};
        default:
            throw QuarterFrameIndexError("Index not supported by QuarterFrame.");
    }
}

// Until all eight pieces of one time code have arrived, the fields can mix old and new bits.
void MidiTimeCode::ProcessQuarterFrameMessage(const QuarterFrameMessage& message) {
    const unsigned char nibble = message.GetNibble();
    auto low = [nibble](unsigned char& field) { field = static_cast<unsigned char>((field & 0xF0) | nibble); };
    // There is no shift here, so this relies on GetNibble giving the odd pieces in bits 4 to 7.
    auto high = [nibble](unsigned char& field) { field = static_cast<unsigned char>((field & 0x0F) | nibble); };
    switch (message.GetIndex()) {
        case 0: low(frames_); break;
        case 1: high(frames_); break;
        case 2: low(seconds_); break;
        case 3: high(seconds_); break;
        case 4: low(minutes_); break;
        case 5: high(minutes_); break;
        case 6: low(hours_); break;
        case 7:
            // Bit 0 is bit 4 of the hour and bits 1-2 are the rate. Data bits 0111 on a low half
            // of 7 give 16 + 7 = hour 23 at 30 fps.
            hours_ = static_cast<unsigned char>((hours_ & 0x0F) | ((message.GetDataByte() & 1) << 4));
            frameRate_ = static_cast<FrameRate>((message.GetDataByte() >> 1) & 3);
            break;
        default:
            break;
    }
}

FullFrameMessage MidiTimeCode::GetFullFrameMessage() const {
    return {hours_, minutes_, seconds_, frames_, frameRate_};
}

void MidiTimeCode::SetFullFrameMessage(const FullFrameMessage& message) {
    hours_ = message.GetHours();
    minutes_ = message.GetMinutes();
    seconds_ = message.GetSeconds();
    frames_ = message.GetFrames();
    // SetFrameRate with this same rate brings the frame limit, separator and step functions into
    // line. The quarter-frame index and remainder keep their values.
    frameRate_ = message.GetFrameRate();
}

// --- comparison and stepping ---------------------------------------------

bool MidiTimeCode::operator==(const MidiTimeCode& other) const {
    return frames_ == other.frames_ && seconds_ == other.seconds_ && minutes_ == other.minutes_ &&
           hours_ == other.hours_ && frameRate_ == other.frameRate_ && quarterFrameIndex_ == other.quarterFrameIndex_;
}

bool MidiTimeCode::operator<(const MidiTimeCode& other) const {
    return GetQuarterFrameCount() < other.GetQuarterFrameCount();
}

MidiTimeCode& MidiTimeCode::operator++() {
    incrementStep_();
    return *this;
}

MidiTimeCode MidiTimeCode::operator++(int) {
    MidiTimeCode before(*this);
    incrementStep_();
    return before;
}

MidiTimeCode& MidiTimeCode::operator--() {
    decrementStep_();
    return *this;
}

MidiTimeCode MidiTimeCode::operator--(int) {
    MidiTimeCode before(*this);
    decrementStep_();
    return before;
}

void MidiTimeCode::IncrementFrame() {
    // With >= a received label beyond the limit also wraps to 0 instead of counting on.
    if (frames_ >= maxFrameNumber_) {
        frames_ = 0;
        IncrementSeconds();
    } else {
        ++frames_;
    }
}

void MidiTimeCode::IncrementDropFrame() {
    if (frames_ >= 29) {
        // The seconds move first because GetMinFrameCount looks at the second just entered:
        // 00:00:59;29 goes to 00:01:00;02, but 00:09:59;29 goes to 00:10:00;00.
        IncrementSeconds();
        frames_ = GetMinFrameCount();
    } else {
        ++frames_;
    }
}

void MidiTimeCode::DecrementFrame() {
    if (frames_ == 0) {
        frames_ = maxFrameNumber_;
        DecrementSeconds();
    } else {
        --frames_;
    }
}

void MidiTimeCode::DecrementDropFrame() {
    // The lowest label is taken from the second being left, so 00:01:00;02 steps back to
    // 00:00:59;29. Label 29 exists in every second, whichever one is entered.
    if (frames_ <= GetMinFrameCount()) {
        frames_ = 29;
        DecrementSeconds();
    } else {
        --frames_;
    }
}

void MidiTimeCode::IncrementSeconds() {
    if (seconds_ >= 59) {
        seconds_ = 0;
        IncrementMinutes();
    } else {
        ++seconds_;
    }
}

void MidiTimeCode::IncrementMinutes() {
    if (minutes_ >= 59) {
        minutes_ = 0;
        IncrementHours();
    } else {
        ++minutes_;
    }
}

// The last carry is dropped, so the frame after 23:59:59:29 at 30 fps is 00:00:00:00.
void MidiTimeCode::IncrementHours() { hours_ = hours_ >= 23 ? 0 : static_cast<unsigned char>(hours_ + 1); }

void MidiTimeCode::DecrementSeconds() {
    if (seconds_ == 0) {
        seconds_ = 59;
        DecrementMinutes();
    } else {
        --seconds_;
    }
}

void MidiTimeCode::DecrementMinutes() {
    if (minutes_ == 0) {
        minutes_ = 59;
        DecrementHours();
    } else {
        --minutes_;
    }
}

// The borrow out of 00:00:00:00 ends here, giving hour 23 of the same day count.
void MidiTimeCode::DecrementHours() { hours_ = hours_ == 0 ? 23 : static_cast<unsigned char>(hours_ - 1); }

// --- arithmetic -------------------------------------------------------------
// Done on quarter-frame counts: at 24, 25 and 30 fps that is the same as
// adding field by field with carries; at 29.97 drop frame a field-wise sum
// or difference would miss the labels the drop minutes lack.

void MidiTimeCode::CheckSameRate(const MidiTimeCode& other) const {
    // Counts can be combined only at one rate: 100 quarter frames last 1 s at 25 fps but about
    // 0.83 s at 30 fps.
    if (frameRate_ != other.frameRate_) {
        throw MidiTimeCodeFrameRateError("Cannot add together time codes with different frame rates.");
    }
}

MidiTimeCode& MidiTimeCode::operator+=(const MidiTimeCode& other) {
    CheckSameRate(other);
    const std::uint64_t day = QuarterFramesPerDay();
    // Quarter-frame indices carry into frames: indices 3 and 2 add up to one more frame and index
    // 1.
    SetFromQuarterFrameCount((GetQuarterFrameCount() % day + other.GetQuarterFrameCount() % day) % day);
    return *this;
}

// The temporary is built first, so a count such as 30 at 30 fps throws InvalidFrameCount before
// this object changes.
MidiTimeCode& MidiTimeCode::operator+=(unsigned char frames) { return *this += MidiTimeCode(0, 0, 0, frames, frameRate_); }

MidiTimeCode& MidiTimeCode::operator-=(const MidiTimeCode& other) {
    // The difference is complete, rate check included, before any field is written, so subtracting
    // an object from itself gives zero.
    SetFromQuarterFrameCount(GetDifferenceAsQuarterFrameCount(other));
    return *this;
}

MidiTimeCode& MidiTimeCode::operator-=(unsigned char frames) { return *this -= MidiTimeCode(0, 0, 0, frames, frameRate_); }

MidiTimeCode MidiTimeCode::operator+(const MidiTimeCode& other) const {
    MidiTimeCode sum(*this);
    sum += other;
    return sum;
}

MidiTimeCode MidiTimeCode::operator+(unsigned char frames) const {
    MidiTimeCode sum(*this);
    sum += frames;
    return sum;
}

MidiTimeCode MidiTimeCode::operator-(const MidiTimeCode& other) const {
    MidiTimeCode difference(*this);
    difference -= other;
    return difference;
}

MidiTimeCode MidiTimeCode::operator-(unsigned char frames) const {
    MidiTimeCode difference(*this);
    difference -= frames;
    return difference;
}

std::uint64_t MidiTimeCode::GetDifferenceAsQuarterFrameCount(const MidiTimeCode& other) const {
    CheckSameRate(other);
    const std::uint64_t day = QuarterFramesPerDay();
    // Adding a day before subtracting keeps the unsigned value from wrapping below zero; other is
    // reduced first because a received hour can be as high as 31. At 30 fps, 00:00:00:00 minus one
    // frame is 10368000 - 4 = 10367996, which is 23:59:59:29.
    return (GetQuarterFrameCount() % day + day - other.GetQuarterFrameCount() % day) % day;
}
