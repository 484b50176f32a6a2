#pragma once
// One row of the event list: what the list shows of a change-log event and
// what the timeline compares to find the items of a row.
#include <QMetaType>
#include <QString>
#include <cstdint>
#include <string>

namespace cmn {
class ZarnEvent;
}

namespace zarn::qt {

struct EventInfoItem {
    int startTick = 0;
    int endTick = 0;
    std::uint8_t code = 0;
    QString valueText;
    bool paired = false;

    bool operator==(const EventInfoItem&) const = default;
};

EventInfoItem MakeEventInfoItem(const cmn::ZarnEvent& event);

// The short form of an OSC cue's message: "/zarn/sfx/<id>/<command>" becomes
// the command (play and stop as signs) and the effect id, volume and fade
// commands a word; anything else the trimmed message. A sound-effect message
// without its second '/' is reported on standard error.
QString OscDescription(const std::string& message);

}  // namespace zarn::qt

Q_DECLARE_METATYPE(zarn::qt::EventInfoItem)
