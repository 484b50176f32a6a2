#pragma once
// An owned byte array passed between the web client, the program and the libraries.
#include <cstdint>

#include "zarn_core_export.h"

namespace zarn::core {

class ZARN_CORE_API DataVector {
public:
    DataVector() = default;
    // Allocated, not cleared.
    explicit DataVector(uint64_t size);
    DataVector(const uint8_t* bytes, uint64_t size);
    DataVector(const DataVector& other);
    DataVector(DataVector&& other) noexcept;
    DataVector& operator=(const DataVector& other);
    DataVector& operator=(DataVector&& other) noexcept;
    ~DataVector();

    uint64_t size() const { return size_; }
    uint8_t* data() { return data_; }
    const uint8_t* data() const { return data_; }
    const uint8_t* end() const { return data_ + size_; }
    uint8_t& operator[](uint64_t index) { return data_[index]; }
    const uint8_t& operator[](uint64_t index) const { return data_[index]; }

    bool operator==(const DataVector& other) const;
    // Byte-wise as unsigned values; on a common prefix the shorter is smaller.
    bool operator<(const DataVector& other) const;

private:
    uint64_t size_ = 0;
    uint8_t* data_ = nullptr;
};

}  // namespace zarn::core
