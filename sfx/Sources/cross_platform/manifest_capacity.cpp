/*
 * Chooses the initial capacity of a list from a count in JSON metadata, falling back on the real
 * number of entries.
 */
#include "sfx/Sources/cross_platform/manifest_capacity.h"

#include <algorithm>
#include <cstdint>

namespace zarn::sfx {

size_t ManifestCapacity(const rapidjson::Value& metadata, const char* key, size_t entries) {
    int64_t hint = static_cast<int64_t>(entries);
    if (metadata.IsObject()) {
        const auto member = metadata.FindMember(key);
        if (member != metadata.MemberEnd() && member->value.IsInt64()) hint = member->value.GetInt64();
    }
    // With 10 entries, a hint of 500 gives 10 and -5 gives 1. The lower bound is applied last, so
    // 0 entries also give 1.
    hint = std::min<int64_t>(hint, static_cast<int64_t>(entries));
    return static_cast<size_t>(std::max<int64_t>(hint, 1));
}

}  // namespace zarn::sfx
