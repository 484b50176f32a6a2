#pragma once
// A polymorphic copy of a change-log event.
#include <memory>

#include "core/Sources/changelog/zarn_event.h"
#include "zarn_core_export.h"

namespace CL {

// Copies the kinds a change log edits; custom bars and in and out points
// raise std::logic_error "Unsupported event code: <code in decimal>".
ZARN_CORE_API std::shared_ptr<cmn::ZarnEvent> CopyZarnEvent(const cmn::ZarnEvent& event);

}  // namespace CL
