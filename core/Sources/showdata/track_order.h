#pragma once
// The fixed order of a Dovetone show's tracks: track id -> position, lower
// positions first. Stored as the "TORD" block of the Dovetone file.
#include <cstdint>
#include <istream>
#include <map>
#include <ostream>

#include "zarn_core_export.h"

namespace dt {

class ZARN_CORE_API TrackOrder {
public:
    using Map = std::map<uint16_t, uint16_t>;
    using const_iterator = Map::const_iterator;

    TrackOrder() = default;
    TrackOrder(const Map& order) : order_(order) {}  // NOLINT: a plain map is a track order
    // A TORD block: tag, u16 count, (id, position) pairs; a later pair of one
    // id replaces the position. TrackOrderError "Invalid TrackOrder Header"
    // for another tag; a count the bytes left cannot hold fails before
    // anything is read.
    explicit TrackOrder(std::istream& in);

    TrackOrder& operator=(const Map& order) {
        order_ = order;
        return *this;
    }

    // Inserts position 0 for a new id.
    uint16_t& operator[](uint16_t id) { return order_[id]; }
    // std::out_of_range for an id without a position.
    uint16_t at(uint16_t id) const { return order_.at(id); }
    bool contains(uint16_t id) const { return order_.contains(id); }
    size_t size() const { return order_.size(); }
    bool empty() const { return order_.empty(); }
    const_iterator begin() const { return order_.begin(); }
    const_iterator end() const { return order_.end(); }
    const Map& map() const { return order_; }

    // Throws std::length_error when the entries do not fit the u16 count,
    // writing nothing.
    void CheckWritable() const;
    void WriteBinary(std::ostream& out) const;
    // "(<id> , <position>)\n" per entry in ascending id.
    void WriteStringExt(std::ostream& out) const;

    bool operator==(const TrackOrder&) const = default;

private:
    Map order_;
};

}  // namespace dt
