#pragma once
// Map lookups that fail with the one out_of_range text the library reports
// for a bad id or a missing entry, whatever the standard library would say.
#include <stdexcept>

namespace zarn::audio {

inline constexpr const char* kInvalidKey = "invalid unordered_map<K, T> key";

template <typename Map, typename Key>
auto& MapAt(Map& map, const Key& key) {
    const auto found = map.find(key);
    if (found == map.end()) throw std::out_of_range(kInvalidKey);
    return found->second;
}

}  // namespace zarn::audio
