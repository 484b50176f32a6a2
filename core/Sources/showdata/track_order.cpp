/*
 * Reads and writes a track order as a tagged block with a 16-bit count and pairs of 16-bit
 * numbers. Writing follows the map, so entries go out in ascending id.
 */
#include "core/Sources/showdata/track_order.h"

#include "core/Sources/common/binary_io.h"
#include "core/Sources/showdata/record_io.h"
#include "core/Sources/showdata/showdata_errors.h"

namespace dt {
namespace {
constexpr char kTag[] = "TORD";
constexpr uint64_t kEntryBytes = 4;
}  // namespace

TrackOrder::TrackOrder(std::istream& in) {
    if (zarn_midi::detail::ReadTag(in) != kTag) throw TrackOrderError("Invalid TrackOrder Header");
    const uint16_t count = ReadUInt16(in);
    // A stream that ends early raises no error here: the order stays empty, or further down keeps
    // the pairs read whole.
    if (!in) return;
    zarn_midi::detail::CountFits(in, count, kEntryBytes, "Track order");
    for (uint16_t i = 0; i < count; ++i) {
        const uint16_t id = ReadUInt16(in);
        const uint16_t position = ReadUInt16(in);
        if (!in) return;
        order_[id] = position;
    }
}

void TrackOrder::CheckWritable() const {
    zarn_midi::detail::CheckedCount<uint16_t>(order_.size(), "track order entries");
}

void TrackOrder::WriteBinary(std::ostream& out) const {
    // Makes the cast below lossless: 16-bit ids allow 65536 entries, one more than the count can
    // hold.
    CheckWritable();
    zarn_midi::detail::WriteTag(out, kTag);
    WriteUInt16(out, static_cast<uint16_t>(order_.size()));
    for (const auto& [id, position] : order_) {
        WriteUInt16(out, id);
        WriteUInt16(out, position);
    }
}

void TrackOrder::WriteStringExt(std::ostream& out) const {
    for (const auto& [id, position] : order_) out << "(" << id << " , " << position << ")\n";
}

}  // namespace dt
