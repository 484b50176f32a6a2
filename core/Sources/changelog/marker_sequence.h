#pragma once
// The markers of a song as stored by the song log. Unlike the generic block
// reader, which drops markers at tick 0, this reader keeps every marker.
#include <istream>
#include <ostream>

#include "core/Sources/changelog/marker.h"
#include "core/Sources/common/file_version.h"
#include "core/Sources/sequences/sequence_template.h"
#include "zarn_core_export.h"

// The members of the marker sequence template live in the library.
extern template class ZARN_CORE_API cmn::SequenceTemplate<CL::Marker>;

namespace CL {

class ZARN_CORE_API MarkerSequence : public cmn::SequenceTemplate<Marker> {
public:
    MarkerSequence();
    MarkerSequence(const MarkerSequence& other);
    MarkerSequence& operator=(const MarkerSequence& other);
    // Keeps markers at tick 0; stops at a record cut short by the end of the
    // stream, keeping none of it and leaving the stream failed.
    MarkerSequence(std::istream& in, const cmn::FileVersion& version);
    ~MarkerSequence() override;

    void WriteBinary(std::ostream& out, const cmn::FileVersion& version) const override;
};

}  // namespace CL
