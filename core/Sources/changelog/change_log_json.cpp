/*
 * Hands the JSON form of a change log to an adapter built on the log itself, which lives for one
 * call and keeps nothing between calls.
 */
#include "core/Sources/changelog/change_log.h"
#include "core/Sources/changelog/change_log_json_input_adapter.h"
#include "core/Sources/changelog/change_log_json_output_adapter.h"

namespace CL {

void ChangeLog::WriteJson(std::ostream& out, const cmn::FileVersion& version) const {
    ChangeLogJsonOutputAdapter adapter(*this);
    adapter.Write(out, version);
}

void ChangeLog::DeserializeJson(std::istream& in, bool full) {
    ChangeLogJsonInputAdapter adapter(*this);
    adapter.Read(in, full);
}

}  // namespace CL
