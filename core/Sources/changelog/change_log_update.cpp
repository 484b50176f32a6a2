/*
 * Defines the defaulted members out of line, so their code is built here rather than in each
 * includer. Since the copy operations are declared and no move is, moving either type copies it.
 */
#include "core/Sources/changelog/change_log_update.h"

namespace CL {

ChangelogUpdateConfiguration::ChangelogUpdateConfiguration() = default;
ChangelogUpdateConfiguration::ChangelogUpdateConfiguration(const ChangelogUpdateConfiguration&) = default;
ChangelogUpdateConfiguration& ChangelogUpdateConfiguration::operator=(const ChangelogUpdateConfiguration&) = default;
ChangelogUpdateConfiguration::~ChangelogUpdateConfiguration() = default;

ChangelogUpdateResponse::ChangelogUpdateResponse() = default;
ChangelogUpdateResponse::ChangelogUpdateResponse(const ChangelogUpdateResponse&) = default;
ChangelogUpdateResponse& ChangelogUpdateResponse::operator=(const ChangelogUpdateResponse&) = default;
ChangelogUpdateResponse::~ChangelogUpdateResponse() = default;

}  // namespace CL
