#include "sfx/Sources/cross_platform/sfx_vector.h"

#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>

namespace zarn::audio::sfx {
namespace {

constexpr size_t kInitialCapacity = 5;

char* CopyOf(const char* text) {
    if (text == nullptr) return nullptr;
    const size_t length = std::strlen(text);
    char* copy = new char[length + 1];
    std::memcpy(copy, text, length + 1);
    return copy;
}

// Arrays of null pointers.
std::unique_ptr<char*[]> NewSlots(size_t n) { return std::unique_ptr<char*[]>(new char*[n]()); }

}  // namespace

SfxVector::SfxVector() : capacity_(kInitialCapacity), names_(NewSlots(kInitialCapacity)), paths_(NewSlots(kInitialCapacity)) {}

SfxVector::SfxVector(const SfxVector& other) {
    std::lock_guard lock(other.mutex_);
    names_ = NewSlots(other.capacity_);
    paths_ = NewSlots(other.capacity_);
    capacity_ = other.capacity_;
    try {
        for (; count_ < other.count_; ++count_) {
            names_[count_] = CopyOf(other.names_[count_]);
            paths_[count_] = CopyOf(other.paths_[count_]);
        }
    } catch (...) {
        FreeAllLocked_();
        throw;
    }
}

SfxVector::SfxVector(SfxVector&& other) noexcept {
    std::lock_guard lock(other.mutex_);
    count_ = std::exchange(other.count_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
    names_ = std::move(other.names_);
    paths_ = std::move(other.paths_);
}

SfxVector& SfxVector::operator=(SfxVector other) noexcept {
    std::lock_guard lock(mutex_);
    std::swap(count_, other.count_);
    std::swap(capacity_, other.capacity_);
    std::swap(names_, other.names_);
    std::swap(paths_, other.paths_);
    return *this;
}

SfxVector::~SfxVector() { FreeAllLocked_(); }

void SfxVector::FreeAllLocked_() noexcept {
    for (size_t i = 0; i < count_; ++i) {
        delete[] names_[i];
        delete[] paths_[i];
        names_[i] = nullptr;
        paths_[i] = nullptr;
    }
    count_ = 0;
}

void SfxVector::Add(const char* name) {
    // Check, grow and append under one hold: a writer in between could
    // otherwise fill the room this call just made.
    if (name == nullptr) throw std::invalid_argument("SfxVector::Add needs an id");
    std::lock_guard lock(mutex_);
    if (count_ == capacity_) ResizeLocked_(capacity_ == 0 ? kInitialCapacity : capacity_ * 2);
    names_[count_] = CopyOf(name);
    paths_[count_] = nullptr;
    ++count_;
}

void SfxVector::SetPath(size_t index, const char* path) {
    std::lock_guard lock(mutex_);
    if (index >= count_) throw std::out_of_range("Index out of range from SfxVector::SetPath(const size_t, char*)");
    char* copy = CopyOf(path);
    delete[] paths_[index];
    paths_[index] = copy;
}

size_t SfxVector::FindLocked_(const char* name) const {
    if (name == nullptr) return kNotFound;
    for (size_t i = 0; i < count_; ++i) {
        if (names_[i] != nullptr && std::strcmp(names_[i], name) == 0) return i;
    }
    return kNotFound;
}

size_t SfxVector::Find(const char* name) const {
    std::lock_guard lock(mutex_);
    return FindLocked_(name);
}

const char* SfxVector::Get(size_t index) const {
    std::lock_guard lock(mutex_);
    if (index >= count_) throw std::out_of_range("Index out of range from SfxVector::Get(const size_t) const");
    return names_[index];
}

const char* SfxVector::GetPath(size_t index) const {
    std::lock_guard lock(mutex_);
    if (index >= count_) {
        throw std::out_of_range("Index out of range from SfxVector::GetPath(" + std::to_string(index) +
                                ") const with an sfxCount_ of " + std::to_string(count_));
    }
    return paths_[index];
}

const char* SfxVector::operator[](size_t index) const {
    std::lock_guard lock(mutex_);
    if (index >= count_) throw std::out_of_range("Index out of range from SfxVector::operator[](const size_t) const");
    return names_[index];
}

void SfxVector::RemoveLocked_(size_t index) {
    delete[] names_[index];
    delete[] paths_[index];
    for (size_t i = index + 1; i < count_; ++i) {
        names_[i - 1] = names_[i];
        paths_[i - 1] = paths_[i];
    }
    --count_;
    names_[count_] = nullptr;
    paths_[count_] = nullptr;
}

void SfxVector::Remove(size_t index) {
    std::lock_guard lock(mutex_);
    if (index >= count_) throw std::out_of_range("Index out of range from SfxVector::Remove(const size_t)");
    RemoveLocked_(index);
}

void SfxVector::Remove(const char* name) {
    std::lock_guard lock(mutex_);
    const size_t index = FindLocked_(name);
    if (index == kNotFound) throw std::invalid_argument("Sfx not found");
    RemoveLocked_(index);
}

void SfxVector::ResizeLocked_(size_t n) {
    if (n == kNotFound) throw std::invalid_argument("Size is too large");
    if (n < count_) throw std::invalid_argument("Size is smaller than the number of entries");
    Strings names = NewSlots(n);
    Strings paths = NewSlots(n);
    for (size_t i = 0; i < count_; ++i) {
        names[i] = names_[i];
        paths[i] = paths_[i];
    }
    names_ = std::move(names);
    paths_ = std::move(paths);
    capacity_ = n;
}

void SfxVector::Resize(size_t n) {
    std::lock_guard lock(mutex_);
    ResizeLocked_(n);
}

void SfxVector::ShrinkToFit() {
    std::lock_guard lock(mutex_);
    ResizeLocked_(count_);
}

void SfxVector::Clear() {
    std::lock_guard lock(mutex_);
    FreeAllLocked_();
}

size_t SfxVector::Count() const {
    std::lock_guard lock(mutex_);
    return count_;
}

size_t SfxVector::Capacity() const {
    std::lock_guard lock(mutex_);
    return capacity_;
}

const char* const* SfxVector::begin() const {
    std::lock_guard lock(mutex_);
    return names_.get();
}

const char* const* SfxVector::end() const {
    std::lock_guard lock(mutex_);
    return names_.get() + count_;
}

bool SfxVector::operator==(const SfxVector& other) const {
    if (this == &other) return true;
    std::scoped_lock lock(mutex_, other.mutex_);
    if (count_ != other.count_) return false;
    for (size_t i = 0; i < count_; ++i) {
        if (std::strcmp(names_[i], other.names_[i]) != 0) return false;
    }
    return true;
}

}  // namespace zarn::audio::sfx
