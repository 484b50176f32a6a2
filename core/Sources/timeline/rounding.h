#pragma once
// Conversions of the tick arithmetic from double to its integer results:
// rounding half away from zero, and never undefined for values the integer
// cannot hold (a zero divisor upstream gives inf or NaN).
#include <cmath>
#include <cstdint>
#include <limits>

namespace TL::detail {

// NaN and negatives give 0; values past the largest U give the largest U.
template <class U>
U Saturate(double value) {
    constexpr double top = static_cast<double>(std::numeric_limits<U>::max());
    if (!(value > 0.0)) return 0;
    if (value >= top) return std::numeric_limits<U>::max();
    return static_cast<U>(value);
}

template <class U>
U Round(double value) {
    return Saturate<U>(std::round(value));
}

// An unsigned integer quotient that counts a zero divisor as giving 0.
template <class U>
U Quotient(U dividend, U divisor) {
    return divisor == 0 ? U{0} : static_cast<U>(dividend / divisor);
}

}  // namespace TL::detail
