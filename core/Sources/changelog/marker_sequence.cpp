#include "core/Sources/changelog/marker_sequence.h"

#include "core/Sources/sequences/block_io.h"

// Exported through the declaration in the header.
template class cmn::SequenceTemplate<CL::Marker>;

namespace CL {

MarkerSequence::MarkerSequence() = default;
MarkerSequence::MarkerSequence(const MarkerSequence& other) = default;
MarkerSequence& MarkerSequence::operator=(const MarkerSequence& other) = default;
MarkerSequence::~MarkerSequence() = default;

MarkerSequence::MarkerSequence(std::istream& in, const cmn::FileVersion& version) {
    const uint32_t count = cmn::ReadBlockStart(in, Marker::evt_code);
    if (count == 0) return;
    events_.reserve(cmn::BlockReserve(in, Marker::evt_code, count, cmn::SmallestRecordBytes<Marker>(version)));
    for (uint32_t i = 0; i < count; ++i) {
        events_.emplace_back(in, version);
        if (!in) {
            events_.pop_back();
            break;
        }
    }
}

void MarkerSequence::WriteBinary(std::ostream& out, const cmn::FileVersion& version) const {
    cmn::WriteBlockStart(out, Marker::evt_code, static_cast<uint32_t>(events_.size()));
    for (const Marker& marker : events_) marker.WriteBinary(out, version);
}

}  // namespace CL
