/*
 * Stores a bar's name in a fixed 8-byte field and converts it to and from text and integers. Both
 * constructors that take a bar go through the bar_number setters, which check the length before
 * they touch the field, so a name set here has at most 7 characters and a terminator.
 */
#include "core/Sources/timeline/bars_beats.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <sstream>
#include <string_view>

#include "core/Sources/common/exceptions.h"
#include "kit/strings.h"

namespace TL {
namespace {

constexpr size_t kMaxBarNameLength = BarsBeats::kBarNameBytes - 1;

// Never reads past the field, terminated or not.
std::string_view Name(const char (&field)[BarsBeats::kBarNameBytes]) {
    return {field, strnlen(field, BarsBeats::kBarNameBytes)};
}

}  // namespace

BarsBeats::BarsBeats(uint32_t tick, const std::string& bar, uint32_t beat) : tick_(tick), beat_(beat) {
    bar_number(bar);
}

BarsBeats::BarsBeats(uint32_t tick, int bar, uint32_t beat) : tick_(tick), beat_(beat) { bar_number(bar); }

std::string BarsBeats::bar_number() const { return std::string(Name(bar_)); }

void BarsBeats::bar_number(const std::string& bar) {
    if (bar.size() > kMaxBarNameLength) {
        throw BarNameLengthError("bar number " + bar + " is longer than 7 characters.");
    }
    // Clearing the whole field drops the tail of a longer old name: "12" over "999a" would
    // otherwise read back as "129a".
    std::fill(std::begin(bar_), std::end(bar_), '\0');
    std::copy(bar.begin(), bar.end(), bar_);
}

void BarsBeats::bar_number(const int& bar) {
    // Written straight into the field: an import numbers every beat of a
    // song, and a string per beat would cost an allocation each.
    char text[kBarNameBytes];
    // The limit of 7 characters includes the sign: 9999999 and -999999 fit, 10000000 and -1000000
    // raise the error.
    const auto [end, error] = std::to_chars(std::begin(text), std::begin(text) + kMaxBarNameLength, bar);
    if (error != std::errc()) {
        throw BarNameLengthError("bar number = " + std::to_string(bar) + " is longer than 7 characters.");
    }
    std::fill(std::begin(bar_), std::end(bar_), '\0');
    std::copy(std::begin(text), end, bar_);
}

bool BarsBeats::bar_number_is_int() const { return kit::StringIsInteger(bar_number()); }

int BarsBeats::bar_number_int() const {
    // Extraction stops at the first character that cannot continue the number: "12a" gives 12,
    // "a12" gives 0.
    std::istringstream in(bar_number());
    int value = 0;
    if (!(in >> value)) return 0;
    return value;
}

bool operator==(const BarsBeats& a, const BarsBeats& b) {
    if (a.abs_time() != b.abs_time() || a.beat_number() != b.beat_number()) return false;
    return a.bar_name() == b.bar_name();
}

}  // namespace TL
