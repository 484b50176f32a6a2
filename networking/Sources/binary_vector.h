#pragma once
// An owned, zero-initialised block of bytes: the send buffer of the cast client.
#include <cstdint>
#include <memory>

#include "zarn_networking_export.h"

namespace zarn::networking {

class ZARN_NETWORKING_API BinaryVector {
public:
    BinaryVector() = default;
    BinaryVector(const BinaryVector& other);
    BinaryVector(BinaryVector&& other) noexcept;
    // Copies [first, last).
    BinaryVector(const uint8_t* first, const uint8_t* last);
    BinaryVector(uint64_t count, uint8_t value);
    ~BinaryVector();

    BinaryVector& operator=(const BinaryVector& other);
    BinaryVector& operator=(BinaryVector&& other) noexcept;

    // Replaces the contents with a copy of count bytes.
    void copy(const uint8_t* bytes, uint64_t count);

    bool operator==(const BinaryVector& other) const;

    // An index not below size() throws std::range_error.
    uint8_t& operator[](uint64_t index);
    const uint8_t& operator[](uint64_t index) const;

    uint8_t* data() { return data_.get(); }
    const uint8_t* data() const { return data_.get(); }
    uint64_t size() const { return size_; }

private:
    void CheckIndex(uint64_t index) const;

    std::unique_ptr<uint8_t[]> data_;
    uint64_t size_ = 0;
};

}  // namespace zarn::networking
