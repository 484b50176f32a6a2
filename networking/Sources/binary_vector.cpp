#include "networking/Sources/binary_vector.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace zarn::networking {

BinaryVector::BinaryVector(const BinaryVector& other) { copy(other.data(), other.size()); }

BinaryVector::BinaryVector(BinaryVector&& other) noexcept
    : data_(std::move(other.data_)), size_(std::exchange(other.size_, 0)) {}

BinaryVector::BinaryVector(const uint8_t* first, const uint8_t* last) {
    copy(first, static_cast<uint64_t>(last - first));
}

BinaryVector::BinaryVector(uint64_t count, uint8_t value) {
    if (count == 0) return;
    data_ = std::make_unique<uint8_t[]>(count);
    size_ = count;
    std::fill_n(data_.get(), count, value);
}

BinaryVector::~BinaryVector() = default;

BinaryVector& BinaryVector::operator=(const BinaryVector& other) {
    if (this != &other) copy(other.data(), other.size());
    return *this;
}

BinaryVector& BinaryVector::operator=(BinaryVector&& other) noexcept {
    if (this != &other) {
        data_ = std::move(other.data_);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

void BinaryVector::copy(const uint8_t* bytes, uint64_t count) {
    // Build the new block first so that copying from our own bytes stays valid.
    std::unique_ptr<uint8_t[]> block;
    if (count > 0) {
        block = std::make_unique<uint8_t[]>(count);
        std::copy_n(bytes, count, block.get());
    }
    data_ = std::move(block);
    size_ = count;
}

bool BinaryVector::operator==(const BinaryVector& other) const {
    return size_ == other.size_ && std::equal(data(), data() + size_, other.data());
}

void BinaryVector::CheckIndex(uint64_t index) const {
    if (index >= size_) throw std::range_error("BinaryVector: Invalid index");
}

uint8_t& BinaryVector::operator[](uint64_t index) {
    CheckIndex(index);
    return data_[index];
}

const uint8_t& BinaryVector::operator[](uint64_t index) const {
    CheckIndex(index);
    return data_[index];
}

}  // namespace zarn::networking
