/*
 * Draws each id in a single atomic step, so concurrent callers get different numbers.
 */
#include "sfx/Sources/cross_platform/sfx_player_id.h"

#include <atomic>

namespace zarn::audio {

uint64_t NextSfxPlayerId() {
    static std::atomic<uint64_t> counter{0};
    return counter.fetch_add(1);
}

}  // namespace zarn::audio
