/*
 * Builds events from a type with an optional number, text or both; texts are taken by value and
 * moved, sparing callers with temporaries a copy.
 */
#include "core/Sources/notifications/event_data.h"

#include <utility>

namespace notify {

EventData::EventData(std::int32_t type) : type_(type) {}

EventData::EventData(std::int32_t type, std::string text) : type_(type), text_(std::move(text)) {}

EventData::EventData(std::int32_t type, std::int32_t value) : type_(type), value_(value) {}

EventData::EventData(std::int32_t type, std::int32_t value, std::string text)
    : type_(type), value_(value), text_(std::move(text)) {}

}  // namespace notify
