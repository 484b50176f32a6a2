#pragma once
// The abstract base of every change-log event. Each kind holds its own tick
// (or start and end) and answers its one-byte code; getters of data a kind
// does not hold return the defaults below and setters of it do nothing, so
// callers can treat every kind alike.
#include <cstdint>
#include <ostream>
#include <string>

#include "core/Sources/changelog/osc_properties.h"
#include "core/Sources/changelog/sfx_properties.h"
#include "zarn_core_export.h"

namespace kit {
class CoutBuffer;
}

namespace cmn {

class ZARN_CORE_API ZarnEvent {
public:
    ZarnEvent();
    explicit ZarnEvent(const std::string& eventId);
    ZarnEvent(const ZarnEvent&) = default;
    ZarnEvent(ZarnEvent&&) noexcept = default;
    ZarnEvent& operator=(const ZarnEvent&) = default;
    ZarnEvent& operator=(ZarnEvent&&) noexcept = default;
    virtual ~ZarnEvent();

    virtual uint32_t abs_time() const = 0;
    virtual uint8_t code() const = 0;

    // Tick comparisons use abs_time(); >= and <= negate the virtual < and >.
    virtual bool operator<(uint32_t tick) const;
    // Ordering follows the class of the left-hand event: by tick, then end, then code here.
    virtual bool operator<(const ZarnEvent& other) const;
    virtual bool operator>(uint32_t tick) const;
    // Code, tick, id and both property sets; end() is not compared.
    virtual bool operator==(const ZarnEvent& other) const;
    virtual bool operator==(uint32_t tick) const;
    virtual bool operator>=(uint32_t tick) const;
    virtual bool operator<=(uint32_t tick) const;
    virtual bool operator!=(const ZarnEvent& other);

    // One line of debug text, no end of line; both sinks get the same characters.
    virtual void WriteString(kit::CoutBuffer& out) const;
    virtual void WriteString(std::ostream& out) const;

    virtual void start(uint32_t tick);
    virtual uint32_t start() const;
    virtual void end(uint32_t tick);
    virtual uint32_t end() const;
    virtual void value(const std::string& text);
    // The display text of the event's value.
    virtual std::string value() const;
    virtual void int_value(int value);
    virtual int int_value() const;
    virtual void float_value(double value);
    virtual void float_value(float value);
    virtual float float_value() const;
    virtual void sfx_properties(CL::SfxProperties properties);
    virtual CL::SfxProperties sfx_properties() const;
    virtual void osc_properties(CL::OscProperties properties);
    virtual CL::OscProperties osc_properties() const;
    virtual uint32_t VersionTarget() const;
    virtual bool IsPairedEvent() const;
    virtual uint32_t GetLengthTicks() const;

    std::string EventId() const { return eventId_; }
    void EventId(const std::string& eventId) { eventId_ = eventId; }

protected:
    // Equality of code, tick and id, the part every kind's equality shares.
    bool SameCodeTickAndId(const ZarnEvent& other) const;

private:
    std::string eventId_;
};

}  // namespace cmn
