/*
 * Fills the set during dynamic initialization, so initializers of other globals cannot rely on it.
 */
#include "core/Sources/import/allowed_ccs.h"

namespace zarn_midi {

std::set<uint8_t> create_allowed_ccs() {
    return {1, 4, 5, 7, 10, 11, 28, 29, 32, 64, 68, 71, 72, 73, 75, 76, 84, 90, 91, 93};
}

const std::set<uint8_t> allowed_ccs = create_allowed_ccs();

}  // namespace zarn_midi
