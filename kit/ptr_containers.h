#pragma once
// Containers of shared pointers: copies share the pointed-to values.
#include <map>
#include <memory>
#include <vector>

namespace kit {

// Ordered map from key to shared pointer; at() throws std::out_of_range.
template <typename Key, typename Value, typename Compare = std::less<Key>>
using ptr_map = std::map<Key, std::shared_ptr<Value>, Compare>;

// Shared pointers in insertion order.
template <typename Value>
using ptr_vector = std::vector<std::shared_ptr<Value>>;

// Projections of a map entry, for ranges over keys or values.
struct GetKey {
    template <typename Pair>
    const auto& operator()(const Pair& entry) const { return entry.first; }
};
struct GetValue {
    template <typename Pair>
    const auto& operator()(const Pair& entry) const { return entry.second; }
};

}  // namespace kit
