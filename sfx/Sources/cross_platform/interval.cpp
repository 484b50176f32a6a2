/*
 * Defines the interval classes' special members and the text form of a SongInterval. The
 * constructor stores the bounds as given and leaves the type at its default, SONG.
 */
#include "sfx/Sources/cross_platform/interval.h"

#include <utility>

IntervalInterface::~IntervalInterface() = default;

namespace zarn::audio {

SongInterval::SongInterval() = default;
SongInterval::SongInterval(std::string index, uint32_t start, uint32_t end)
    : index_(std::move(index)), start_(start), end_(end) {}
SongInterval::SongInterval(const SongInterval&) = default;
SongInterval::SongInterval(SongInterval&&) noexcept = default;
SongInterval& SongInterval::operator=(const SongInterval&) = default;
SongInterval& SongInterval::operator=(SongInterval&&) noexcept = default;
SongInterval::~SongInterval() = default;

std::ostream& operator<<(std::ostream& out, const SongInterval& interval) {
    // Index "3" with bounds 10 and 20 prints { 'index': '3', 'start': 10, 'end': 20 }; the type is
    // not printed.
    return out << "{ 'index': '" << interval.index() << "', 'start': " << interval.start()
               << ", 'end': " << interval.end() << " }";
}

}  // namespace zarn::audio
