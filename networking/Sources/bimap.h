#pragma once
// A fixed two-way map: each key has one value and each value one key.
#include <initializer_list>
#include <map>
#include <stdexcept>
#include <utility>

namespace zarn::networking {

template <typename Key, typename Value>
class BiMap {
public:
    // A repeated key or value would make one direction ambiguous.
    BiMap(std::initializer_list<std::pair<Key, Value>> rows) {
        for (const auto& [key, value] : rows) {
            if (!byKey_.emplace(key, value).second || !byValue_.emplace(value, key).second) {
                throw std::invalid_argument("BiMap rows must be unique");
            }
        }
    }

    // Throws std::invalid_argument "BiMap does not contain key".
    const Value& GetValue(const Key& key) const {
        const auto found = byKey_.find(key);
        if (found == byKey_.end()) throw std::invalid_argument("BiMap does not contain key");
        return found->second;
    }

    // Throws std::invalid_argument "BiMap does not contain value".
    const Key& GetKey(const Value& value) const {
        const auto found = byValue_.find(value);
        if (found == byValue_.end()) throw std::invalid_argument("BiMap does not contain value");
        return found->second;
    }

    const std::map<Key, Value>& ByKey() const { return byKey_; }
    size_t size() const { return byKey_.size(); }

private:
    std::map<Key, Value> byKey_;
    std::map<Value, Key> byValue_;
};

}  // namespace zarn::networking
