/*
 * Pairs a tick with a page number in a plain value that is stored as its own memory image. Sorting
 * looks at the tick alone, while equality needs the page to match too.
 */
#pragma once
// The score page shown from this tick on.
#include <cstdint>
#include <ostream>

#include "core/Sources/timeline/entry.h"
#include "kit/cout_buffer.h"
#include "zarn_core_export.h"

namespace TL {

class ZARN_CORE_API PageNum {
public:
    // Timeline's reading constructor chooses the page sequence by this byte, so it must differ
    // from the codes of the other entries.
    static constexpr uint8_t evt_code = 'I';

    PageNum() = default;
    explicit PageNum(uint32_t tick) : tick_(tick) {}
    PageNum(uint32_t tick, uint32_t page) : tick_(tick), page_(page) {}

    uint8_t code() const { return evt_code; }
    uint32_t abs_time() const { return tick_; }
    void abs_time(const uint32_t& tick) { tick_ = tick; }
    uint32_t page_number() const { return page_; }
    void page_number(uint32_t page) { page_ = page; }

    bool operator<(const PageNum& other) const { return tick_ < other.tick_; }

    void WriteString(std::ostream& out) const { Text(out); }
    void WriteString(kit::CoutBuffer& out) const { Text(out); }

private:
    template <class Sink>
    void Text(Sink& out) const {
        out << "PageNum(" << "abs_time=" << tick_ << ", " << "page_number=" << page_ << ", " << ")";
    }

    uint32_t tick_ = 0;
    uint32_t page_ = 0;
};

inline bool operator==(const PageNum& a, const PageNum& b) {
    return a.abs_time() == b.abs_time() && a.page_number() == b.page_number();
}
inline bool operator!=(const PageNum& a, const PageNum& b) { return !(a == b); }

// Two 4-byte fields and no padding make up the stored record, so a layout change has to fail here
// before it reaches files.
static_assert(sizeof(PageNum) == 8 && std::is_trivially_copyable_v<PageNum> && std::is_standard_layout_v<PageNum>);
static_assert(TimelineEntry<PageNum>);

}  // namespace TL
