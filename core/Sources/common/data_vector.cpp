#include "core/Sources/common/data_vector.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace zarn::core {

DataVector::DataVector(uint64_t size) : size_(size), data_(size ? new uint8_t[size] : nullptr) {}

DataVector::DataVector(const uint8_t* bytes, uint64_t size) : DataVector(size) {
    if (size) std::memcpy(data_, bytes, size);
}

DataVector::DataVector(const DataVector& other) : DataVector(other.data_, other.size_) {}

DataVector::DataVector(DataVector&& other) noexcept
    : size_(std::exchange(other.size_, 0)), data_(std::exchange(other.data_, nullptr)) {}

DataVector& DataVector::operator=(const DataVector& other) {
    if (this != &other) *this = DataVector(other);
    return *this;
}

DataVector& DataVector::operator=(DataVector&& other) noexcept {
    if (this != &other) {
        delete[] data_;
        size_ = std::exchange(other.size_, 0);
        data_ = std::exchange(other.data_, nullptr);
    }
    return *this;
}

DataVector::~DataVector() { delete[] data_; }

bool DataVector::operator==(const DataVector& other) const {
    if (this == &other) return true;
    return size_ == other.size_ && (size_ == 0 || std::memcmp(data_, other.data_, size_) == 0);
}

bool DataVector::operator<(const DataVector& other) const {
    return std::lexicographical_compare(data_, data_ + size_, other.data_, other.data_ + other.size_);
}

}  // namespace zarn::core
