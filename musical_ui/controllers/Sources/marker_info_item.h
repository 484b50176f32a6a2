#pragma once
// One row of the marker list: the marker's text, the bar and beat text of its
// tick, and the tick.
#include <QMetaType>
#include <string>

namespace cmn {
class ZarnEvent;
}

namespace zarn::qt {

struct MarkerInfoItem {
    std::string name;
    std::string location;
    int tick = 0;
};

// The event's text and tick, with an empty location: what the timeline and
// the list compare (name and tick) to find a marker's row or item.
MarkerInfoItem MakeMarkerInfoItem(const cmn::ZarnEvent& event);

}  // namespace zarn::qt

Q_DECLARE_METATYPE(zarn::qt::MarkerInfoItem)
