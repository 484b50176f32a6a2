#pragma once
// Placeholders of the change-log update exchange: they carry nothing yet, and
// exist so that callers can pass and derive from them.
#include "zarn_core_export.h"

namespace CL {

class ZARN_CORE_API ChangelogUpdateConfiguration {
public:
    ChangelogUpdateConfiguration();
    ChangelogUpdateConfiguration(const ChangelogUpdateConfiguration&);
    ChangelogUpdateConfiguration& operator=(const ChangelogUpdateConfiguration&);
    virtual ~ChangelogUpdateConfiguration();
};

class ZARN_CORE_API ChangelogUpdateResponse {
public:
    ChangelogUpdateResponse();
    ChangelogUpdateResponse(const ChangelogUpdateResponse&);
    ChangelogUpdateResponse& operator=(const ChangelogUpdateResponse&);
    virtual ~ChangelogUpdateResponse();
};

}  // namespace CL
