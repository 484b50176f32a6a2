/*
 * Builds loop regions from explicit ticks or from a change-log event, and compares and prints
 * them. Equality and ordering use the same three fields, end, start and code, so a region's pass
 * count, maximum and cancelled flag can change without moving it in a sorted container.
 */
#include "player_core/Sources/flow_control/loop_event.h"

#include <tuple>

#include "core/Sources/changelog/codes.h"

LoopEvent::LoopEvent(uint32_t start, uint32_t end, int maximum, char eventCode)
    : startTick(start), endTick(end), maxCount(maximum), code(eventCode) {}

LoopEvent::LoopEvent(const cmn::ZarnEvent& event)
    : startTick(event.start()),
      endTick(event.end()),
      maxCount(event.int_value()),
      code(static_cast<char>(event.code())) {}

bool operator==(const LoopEvent& a, const LoopEvent& b) {
    return a.startTick == b.startTick && a.endTick == b.endTick && a.code == b.code;
}

// For [480, 960) against [0, 960) the ends tie and 0 < 480 decides, so the inner region sorts
// first.
bool operator<(const LoopEvent& a, const LoopEvent& b) {
    // Later start first: compare the starts the other way round.
    return std::tie(a.endTick, b.startTick, a.code) < std::tie(b.endTick, a.startTick, b.code);
}

kit::CoutBuffer& operator<<(kit::CoutBuffer& out, const LoopEvent& event) {
    out << "type: " << codes::EditName(static_cast<unsigned char>(event.code)) << ", start: " << event.startTick
        << ", end: " << event.endTick << ", maxCount = " << event.maxCount << ", count = " << event.count
        << ", canceled = " << (event.canceled ? 1 : 0) << kit::endl;
    return out;
}
