#pragma once
// One loop region the playhead is inside: a vamp ('@'), a repeat ('A') or a
// skip region ('M', a fermata). Copied by value.
#include <cstdint>

#include "core/Sources/changelog/zarn_event.h"
#include "kit/cout_buffer.h"
#include "zarn_player_core_export.h"

struct ZARN_PLAYER_CORE_API LoopEvent {
    LoopEvent() = default;
    LoopEvent(uint32_t start, uint32_t end, int maximum, char eventCode);
    // The event's start, end, int value (the maximum count) and code; count 1,
    // not cancelled.
    explicit LoopEvent(const cmn::ZarnEvent& event);

    // Covers start <= tick < end.
    bool Contains(uint32_t tick) const { return startTick <= tick && tick < endTick; }

    uint32_t startTick = 0;
    uint32_t endTick = 0;
    // 0: unlimited.
    int maxCount = 0;
    // The current pass, 1 when the region is entered.
    int count = 1;
    char code = 0;
    // Released by the operator: it plays to its end once more and is not repeated.
    bool canceled = false;
};

// Same start, end and code; count, maximum and cancelled are not compared.
ZARN_PLAYER_CORE_API bool operator==(const LoopEvent& a, const LoopEvent& b);
// The order in which the flow control deals with regions: the earlier end
// first; with equal ends the later start (the inner region); then the smaller
// code ('@' < 'A' < 'M').
ZARN_PLAYER_CORE_API bool operator<(const LoopEvent& a, const LoopEvent& b);

// "type: <edit name>, start: s, end: e, maxCount = m, count = c, canceled = 0|1"
// and an end of line.
ZARN_PLAYER_CORE_API kit::CoutBuffer& operator<<(kit::CoutBuffer& out, const LoopEvent& event);
