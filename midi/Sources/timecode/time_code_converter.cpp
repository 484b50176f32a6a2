/*
 * Tells the show time of a tick in the current song, through a pointer to that song's tempo map
 * inside the converter's own show reference. UpdateToNewSong sets the pointer and the conversions
 * follow it. Copies find the song again by its key, since the source's pointer leads into the
 * source's map.
 */
#include "midi/Sources/timecode/time_code_converter.h"

#include <algorithm>
#include <limits>

TimeCodeConverter::TimeCodeConverter(const zarn_midi::ShowData& showData) : showReference_(showData) {}

TimeCodeConverter::TimeCodeConverter(const TimeCodeConverter& other)
    : showReference_(other.showReference_), ppqn_(other.ppqn_) {
    PointAtKey(other.CurrentKey());
}

// Moving a std::map keeps its nodes, so the current song stays valid.
TimeCodeConverter::TimeCodeConverter(TimeCodeConverter&& other) noexcept
    : showReference_(std::move(other.showReference_)), currentSong_(other.currentSong_), ppqn_(other.ppqn_) {
    other.currentSong_ = nullptr;
}

TimeCodeConverter& TimeCodeConverter::operator=(const TimeCodeConverter& other) {
    if (this != &other) {
        showReference_ = other.showReference_;
        ppqn_ = other.ppqn_;
        // Has to follow the map assignment, which may have destroyed the song the old pointer led
        // to.
        PointAtKey(other.CurrentKey());
    }
    return *this;
}

TimeCodeConverter& TimeCodeConverter::operator=(TimeCodeConverter&& other) noexcept {
    if (this != &other) {
        showReference_ = std::move(other.showReference_);
        currentSong_ = other.currentSong_;
        ppqn_ = other.ppqn_;
        other.currentSong_ = nullptr;
    }
    return *this;
}

TimeCodeConverter::~TimeCodeConverter() = default;

const std::string* TimeCodeConverter::CurrentKey() const {
    if (currentSong_ == nullptr) return nullptr;
    for (const auto& [number, song] : showReference_.songs_) {
        // Compared by address, as a song does not hold its own number.
        if (&song == currentSong_) return &number;
    }
    return nullptr;
}

void TimeCodeConverter::PointAtKey(const std::string* key) {
    currentSong_ = key == nullptr ? nullptr : &showReference_.Get(*key);
}

void TimeCodeConverter::UpdateToNewSong(const std::string& songNumber, unsigned int ppqn) {
    ppqn_ = ppqn;
    // If Get adds a song, the others stay where they are, as std::map never moves its nodes.
    currentSong_ = &showReference_.Get(songNumber);
}

double TimeCodeConverter::SecondsAt(unsigned long long tick) const {
    if (currentSong_ == nullptr) return 0.0;
    // A clock past the last tick a song can hold stays on that tick.
    const auto clamped = static_cast<unsigned int>(std::min<unsigned long long>(tick, std::numeric_limits<unsigned int>::max()));
    return currentSong_->GetTimeCodeAtTickIndex(clamped).GetSeconds();
}

double TimeCodeConverter::ConvertTickIndexToSeconds(unsigned int tick) const { return SecondsAt(tick); }

std::pair<double, double> TimeCodeConverter::GetTimeCodeSecondsPair(unsigned int tick) const {
    // Widened before adding, so a tick near the maximum cannot wrap to a small one. With ppqn 480
    // the second time is 20 ticks later; below 24 the division gives 0 and both times are equal.
    return {SecondsAt(tick), SecondsAt(static_cast<unsigned long long>(tick) + ppqn_ / 24)};
}
