#pragma once
// An event over the ticks start <= t < end with one 32-bit value, read and
// written either as a signed int or as the bits of a float.
#include <cstdint>
#include <istream>
#include <ostream>
#include <string>
#include <utility>

#include "core/Sources/changelog/zarn_event.h"
#include "core/Sources/common/file_version.h"
#include "zarn_core_export.h"

namespace CL {

class ZARN_CORE_API PairedEvent : public cmn::ZarnEvent {
public:
    // Marks the missing half while start and end markers are being paired.
    static constexpr uint32_t kUnsetTick = 0xFFFFFFFF;

    PairedEvent();
    PairedEvent(uint32_t start, uint32_t end, int value, const std::string& id);
    PairedEvent(uint32_t start, uint32_t end, double value, const std::string& id);
    // The 12-byte record: start, end, the 4 value bytes; the same in every version.
    PairedEvent(std::istream& in, const cmn::FileVersion& version);

    uint32_t abs_time() const override;
    using cmn::ZarnEvent::operator<;
    // By start, then end, then the int value (signed).
    bool operator<(const cmn::ZarnEvent& other) const override;
    // Code, start, end, the int value and id; held properties are not compared.
    bool operator==(const cmn::ZarnEvent& other) const override;
    using cmn::ZarnEvent::operator==;
    void WriteString(kit::CoutBuffer& out) const override;
    void WriteString(std::ostream& out) const override;
    void start(uint32_t tick) override;
    uint32_t start() const override;
    void end(uint32_t tick) override;
    uint32_t end() const override;
    std::string value() const override;
    using cmn::ZarnEvent::value;
    void int_value(int value) override;
    int int_value() const override;
    void float_value(double value) override;
    void float_value(float value) override;
    float float_value() const override;
    bool IsPairedEvent() const override;
    uint32_t GetLengthTicks() const override;
    virtual void WriteBinary(std::ostream& out, const cmn::FileVersion& version) const;

    bool bounded(uint32_t tick) const { return start_ <= tick && tick < end_; }
    std::pair<uint32_t, uint32_t> bounds() const { return {start_, end_}; }
    // A half event that so far has only its start.
    bool is_start() const { return end() == kUnsetTick; }
    // A half event that so far has only its end.
    bool is_end() const { return start() == kUnsetTick; }
    void reset();

private:
    uint32_t start_ = 0;
    uint32_t end_ = 0;
    uint32_t valueBits_ = 0;
};

}  // namespace CL
