#pragma once
// The interface of an ordered run of events of one kind. Concrete sequences
// are always owned as their own type (shared pointers made from the concrete
// class), so the interface is never deleted through.
#include <cstdint>
#include <ostream>

#include "core/Sources/common/file_version.h"
#include "zarn_core_export.h"

namespace kit {
class CoutBuffer;
}

namespace cmn {

class ZARN_CORE_API ZARNSequence {
public:
    // The event code of the kind held.
    virtual uint8_t code() const = 0;
    // The sequence block: code byte, u32 count, the records.
    virtual void WriteBinary(std::ostream& out, const FileVersion& version) const = 0;
    virtual uint64_t Size() = 0;
    // One-line header, no end of line.
    virtual void WriteString(kit::CoutBuffer& out) const = 0;
    virtual void WriteString(std::ostream& out) const = 0;
    // The header and one line per event, each indented by tabs.
    virtual void WriteStringEvents(kit::CoutBuffer& out, int indent) const = 0;
    virtual void WriteStringEvents(std::ostream& out, int indent) const = 0;

protected:
    ZARNSequence() = default;
    ZARNSequence(const ZARNSequence&) = default;
    ZARNSequence(ZARNSequence&&) = default;
    ZARNSequence& operator=(const ZARNSequence&) = default;
    ZARNSequence& operator=(ZARNSequence&&) = default;
    // Not virtual: deleting through the interface is a compile error.
    ~ZARNSequence() = default;
};

}  // namespace cmn
