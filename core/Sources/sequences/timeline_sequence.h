#pragma once
// A sequence of timeline entries, stored as the raw images of the entries:
// one run of count x sizeof(T) bytes per block, read and written at once.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <ostream>
#include <type_traits>

#include "core/Sources/common/file_version.h"
#include "core/Sources/sequences/block_io.h"
#include "core/Sources/sequences/sequence_template.h"
#include "zarn_core_export.h"

namespace TL {

template <class T>
class ZARN_CORE_API TimelineSequence : public cmn::SequenceTemplate<T> {
    static_assert(std::is_trivially_copyable_v<T>, "timeline entries are stored as their raw images");

public:
    TimelineSequence() = default;
    TimelineSequence(const TimelineSequence&) = default;
    TimelineSequence(TimelineSequence&&) noexcept = default;
    TimelineSequence& operator=(const TimelineSequence&) = default;
    TimelineSequence& operator=(TimelineSequence&&) noexcept = default;
    ~TimelineSequence() override = default;

    // No entry is dropped or checked. A stream that ends inside the block
    // keeps the whole entries before the cut and stays failed.
    TimelineSequence(std::istream& in, const cmn::FileVersion&) {
        const uint32_t count = cmn::ReadBlockStart(in, T::evt_code);
        if (count == 0) return;
        const size_t room = cmn::BlockReserve(in, T::evt_code, count, sizeof(T));
        if (room == count) {
            ReadEntries(in, count);  // the stream can hold them all: one read
            return;
        }
        for (uint32_t left = count; left > 0;) {
            const uint32_t chunk = std::min<uint32_t>(left, static_cast<uint32_t>(room));
            if (ReadEntries(in, chunk) < chunk) return;
            left -= chunk;
        }
    }

    void WriteBinary(std::ostream& out, const cmn::FileVersion&) const override {
        cmn::WriteBlockStart(out, T::evt_code, static_cast<uint32_t>(this->events_.size()));
        out.write(reinterpret_cast<const char*>(this->events_.data()),
                  static_cast<std::streamsize>(this->events_.size() * sizeof(T)));
    }

private:
    // Appends up to n entries read as one run; returns how many were whole.
    size_t ReadEntries(std::istream& in, size_t n) {
        auto& events = this->events_;
        const size_t before = events.size();
        events.resize(before + n);
        in.read(reinterpret_cast<char*>(events.data() + before), static_cast<std::streamsize>(n * sizeof(T)));
        const size_t whole = static_cast<size_t>(in.gcount()) / sizeof(T);
        events.resize(before + whole);
        return whole;
    }
};

}  // namespace TL
