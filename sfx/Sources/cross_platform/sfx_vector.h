#pragma once
// Ids of stock sound effects, each with the path of its file, behind a C
// string interface. The list owns copies of everything passed in. Each
// operation holds the list's mutex for its whole run, so one list may be
// read and written from several threads; pointers handed out stay valid only
// until the list next changes.
#include <cstddef>
#include <memory>
#include <mutex>

#include "sfx_export.h"

namespace zarn::audio::sfx {

class SFX_API SfxVector {
public:
    static constexpr size_t kNotFound = static_cast<size_t>(-1);

    // Empty, with room for 5 entries.
    SfxVector();
    // The source's capacity and copies of its entries.
    SfxVector(const SfxVector& other);
    // Takes the source's arrays; the source is left with count 0 and capacity 0.
    SfxVector(SfxVector&& other) noexcept;
    // By value and exchanged: serves copy and move assignment alike.
    SfxVector& operator=(SfxVector other) noexcept;
    ~SfxVector();

    // Appends a copy of the id with no path; a full list doubles its capacity
    // first (an empty one with no room gets 5 slots). A null id:
    // std::invalid_argument.
    void Add(const char* name);
    // Replaces the path of an entry. std::out_of_range past the count.
    void SetPath(size_t index, const char* path);
    // The first entry with that id, or kNotFound.
    size_t Find(const char* name) const;
    // std::out_of_range past the count.
    const char* Get(size_t index) const;
    // Null when never set; std::out_of_range past the count.
    const char* GetPath(size_t index) const;
    // std::out_of_range past the count.
    const char* operator[](size_t index) const;
    // Later entries move down by one. std::out_of_range past the count.
    void Remove(size_t index);
    // The first entry with that id; std::invalid_argument "Sfx not found" when none.
    void Remove(const char* name);
    // Moves the entries into n slots. std::invalid_argument for the largest
    // size_t and for fewer slots than entries.
    void Resize(size_t n);
    void ShrinkToFit();
    // Removes every entry; the capacity stays.
    void Clear();
    size_t Count() const;
    size_t Capacity() const;

    const char* const* begin() const;
    const char* const* end() const;
    const char* const* cbegin() const { return begin(); }
    const char* const* cend() const { return end(); }

    // Same count and equal ids entry by entry; paths do not count.
    bool operator==(const SfxVector& other) const;

private:
    using Strings = std::unique_ptr<char*[]>;

    void ResizeLocked_(size_t n);
    void RemoveLocked_(size_t index);
    size_t FindLocked_(const char* name) const;
    void FreeAllLocked_() noexcept;

    size_t count_ = 0;
    size_t capacity_ = 0;
    mutable std::mutex mutex_;
    Strings names_;
    Strings paths_;
};

}  // namespace zarn::audio::sfx
