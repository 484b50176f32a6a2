#pragma once
// A region played at a tempo factor, held as the float view of the value.
#include <cstdint>
#include <istream>
#include <string>

#include "core/Sources/changelog/paired_event.h"
#include "zarn_core_export.h"

namespace CL {

class ZARN_CORE_API TempoScale : public PairedEvent {
public:
    static constexpr uint8_t evt_code = 'D';

    TempoScale();
    TempoScale(uint32_t start, uint32_t end, const std::string& id, double value);
    TempoScale(std::istream& in, const cmn::FileVersion& version);
    // Takes start, end, the float value and the id of any event.
    explicit TempoScale(const cmn::ZarnEvent& other);

    uint8_t code() const override;
    using PairedEvent::operator<;
    // By start, then end, then the factor.
    bool operator<(const cmn::ZarnEvent& other) const override;
    void WriteString(kit::CoutBuffer& out) const override;
    void WriteString(std::ostream& out) const override;
    // The factor as a percentage with two decimals: 1.05 -> "105.00%".
    std::string value() const override;
    using PairedEvent::value;

    // 0.5 to 2.0, both included; NaN is outside.
    bool ValueWithinRange() const;
};

}  // namespace CL
