/*
 * Builds the display texts of timeline values, padding bars and beats with zeros and giving tempos
 * two decimals. The two tempo overloads differ only in the beat length they pass to bpm.
 */
#include "core/Sources/timeline/display_strings.h"

#include <iomanip>
#include <locale>
#include <sstream>

#include "core/Sources/keys/keys.h"

namespace {

std::string ZeroFilled(std::string text, size_t width) {
    // The test also keeps the unsigned subtraction from wrapping when the text is longer than the
    // width.
    if (text.size() < width) text.insert(0, width - text.size(), '0');
    return text;
}

// The classic locale keeps the decimal point whatever the program's locale.
std::string TwoDecimals(double value) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << std::fixed << std::setprecision(2) << value;
    return out.str();
}

}  // namespace

std::string as_string(const TL::BarsBeats& position) {
    // Padding counts characters, not digits, so bar "12a" at beat 3 gives "012a|03".
    return bar_number_only(position) + "|" + ZeroFilled(std::to_string(position.beat_number()), 2);
}

std::string bar_number_only(const TL::BarsBeats& position) { return ZeroFilled(position.bar_number(), 4); }

std::string as_string(const CL::Caesura&) { return "//"; }

std::string as_string(const TL::Key& key) { return Keys::keyNameFromSig(key.mode(), key.sharps()); }

std::string as_string(const TL::Meter& meter) {
    return std::to_string(meter.numerator()) + "/" + std::to_string(meter.denominator());
}

// 24 clocks make a quarter: 500000 us gives 1.44e9 / (500000 x 24) = "120.00".
std::string as_string(const TL::Tempo& tempo) { return TwoDecimals(tempo.bpm(24)); }

std::string as_string(const TL::Tempo& tempo, const TL::Meter& meter) {
    return TwoDecimals(tempo.bpm(meter.clocks_per_click()));
}
