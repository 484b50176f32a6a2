/*
 * Defines the virtual destructors of both abstract adapters in one place.
 */
#include "core/Sources/changelog/change_log_adapters.h"

namespace CL {

ChangeLogOutputAdapter::~ChangeLogOutputAdapter() = default;
ChangeLogInputAdapter::~ChangeLogInputAdapter() = default;

}  // namespace CL
