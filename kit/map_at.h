#pragma once
// Map lookups that fail with the same std::out_of_range text on every
// platform, whatever the standard library itself would say: callers and logs
// compare the text, so it must not depend on the compiler.
#include <stdexcept>
#include <type_traits>

namespace kit {

inline constexpr const char* kInvalidMapKey = "invalid map<K, T> key";
inline constexpr const char* kInvalidUnorderedMapKey = "invalid unordered_map<K, T> key";

// The text a missing key gives for this kind of map: hashed maps name
// themselves unordered_map, ordered ones map.
template <typename Map>
constexpr const char* InvalidKeyText() {
    if constexpr (requires { typename std::remove_cvref_t<Map>::hasher; }) {
        return kInvalidUnorderedMapKey;
    } else {
        return kInvalidMapKey;
    }
}

// The value stored under `key`; std::out_of_range(text) when there is none.
template <typename Map, typename Key>
auto& MapAt(Map& map, const Key& key, const char* text = InvalidKeyText<Map>()) {
    const auto found = map.find(key);
    if (found == map.end()) throw std::out_of_range(text);
    return found->second;
}

}  // namespace kit
