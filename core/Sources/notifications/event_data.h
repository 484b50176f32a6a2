#pragma once
// One GUI event as queued for the dispatch thread: the id the GUI registered
// for the event's name, a number and a text (0 and empty where unused).
#include <cstdint>
#include <string>

#include "zarn_core_export.h"

namespace notify {

class ZARN_CORE_API EventData {
public:
    EventData() = default;
    explicit EventData(std::int32_t type);
    EventData(std::int32_t type, std::string text);
    EventData(std::int32_t type, std::int32_t value);
    EventData(std::int32_t type, std::int32_t value, std::string text);

    std::int32_t GetEventType() const { return type_; }
    std::int32_t GetInt() const { return value_; }
    void SetInt(std::int32_t value) { value_ = value; }
    std::string GetString() const { return text_; }
    void SetString(const std::string& text) { text_ = text; }

    // The text without a copy, for the dispatch thread.
    const std::string& Text() const { return text_; }

private:
    std::int32_t type_ = 0;
    std::int32_t value_ = 0;
    std::string text_;
};

}  // namespace notify
