#pragma once
// Writes a whole change log as one JSON document.
#include <ostream>

#include "core/Sources/changelog/change_log_adapters.h"
#include "zarn_core_export.h"

namespace CL {

class ChangeLog;

class ZARN_CORE_API ChangeLogJsonOutputAdapter : public ChangeLogOutputAdapter {
public:
    explicit ChangeLogJsonOutputAdapter(const ChangeLog& changeLog);
    ~ChangeLogJsonOutputAdapter() override;

    // The version becomes "version" and "min_read_version". The document is
    // made whole in memory first: a float that is not finite
    // (std::runtime_error naming the field) or a failure of the JSON writer
    // stops it before any byte reaches the stream. A stream that does not
    // take the bytes raises std::runtime_error too.
    void Write(std::ostream& out, const cmn::FileVersion& version) override;

private:
    const ChangeLog& changeLog_;
};

}  // namespace CL
