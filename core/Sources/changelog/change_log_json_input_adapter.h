#pragma once
// Reads one JSON document into a change log, either all of it or only the
// parts that the binary form of a 5.x file does not carry.
#include <istream>

#include "core/Sources/changelog/change_log_adapters.h"
#include "zarn_core_export.h"

namespace CL {

class ChangeLog;

class ZARN_CORE_API ChangeLogJsonInputAdapter : public ChangeLogInputAdapter {
public:
    explicit ChangeLogJsonInputAdapter(ChangeLog& changeLog);
    ~ChangeLogJsonInputAdapter() override;

    // Reads from the stream's position to its end. Text that is not JSON, a
    // missing required key, a value of the wrong JSON type, an integer outside
    // its field and a license id that is not 16 bytes of id text throw
    // std::runtime_error naming the object kind and the key. A document that
    // asks for a reader newer than 6.0 throws CL::ChangeLogVersionError; one
    // newer than 6.0 that older readers may open is read and marked read-only.
    // What was stored before a failure stays; the caller abandons the log.
    void Read(std::istream& in, bool full) override;

private:
    ChangeLog& changeLog_;
};

}  // namespace CL
