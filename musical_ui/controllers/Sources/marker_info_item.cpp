/*
 * Copies an event's text and its tick, narrowed to int, into a fresh row.
 */
#include "musical_ui/controllers/Sources/marker_info_item.h"

#include "core/Sources/changelog/zarn_event.h"

namespace zarn::qt {

MarkerInfoItem MakeMarkerInfoItem(const cmn::ZarnEvent& event) {
    return MarkerInfoItem{event.value(), std::string(), static_cast<int>(event.abs_time())};
}

}  // namespace zarn::qt
