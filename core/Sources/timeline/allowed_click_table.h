#pragma once
// The allowed click lengths as a constant table, so that code running while
// the library loads never depends on TL::allowed_click_values being built.
#include <array>

namespace TL::detail {

inline constexpr std::array<int, 16> kAllowedClickValues{1, 2, 3, 4, 6, 7, 8, 12, 14, 15, 16, 24, 28, 30, 31, 32};

}  // namespace TL::detail
