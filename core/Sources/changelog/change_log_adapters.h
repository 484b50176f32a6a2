#pragma once
// The two directions between a change log and one of its stored forms. An
// adapter is made for the length of one call and holds only the change log.
#include <istream>
#include <ostream>

#include "core/Sources/common/file_version.h"
#include "zarn_core_export.h"

namespace CL {

class ZARN_CORE_API ChangeLogOutputAdapter {
public:
    virtual void Write(std::ostream& out, const cmn::FileVersion& version) = 0;
    virtual ~ChangeLogOutputAdapter();
};

class ZARN_CORE_API ChangeLogInputAdapter {
public:
    // full: read everything; otherwise only the show-wide parts.
    virtual void Read(std::istream& in, bool full) = 0;
    virtual ~ChangeLogInputAdapter();
};

}  // namespace CL
