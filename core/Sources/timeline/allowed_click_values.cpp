/*
 * Copies the constant click-length table once, so vector and table cannot disagree.
 */
#include "core/Sources/timeline/allowed_click_values.h"

#include "core/Sources/timeline/allowed_click_table.h"

namespace TL {

const std::vector<int> allowed_click_values(detail::kAllowedClickValues.begin(), detail::kAllowedClickValues.end());

}  // namespace TL
