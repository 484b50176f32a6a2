#pragma once
// A region with a click track; the value is the click length.
#include <cstdint>
#include <istream>
#include <string>

#include "core/Sources/changelog/paired_event.h"
#include "zarn_core_export.h"

namespace CL {

class ZARN_CORE_API Click : public PairedEvent {
public:
    static constexpr uint8_t evt_code = 'L';

    Click();
    Click(uint32_t start, uint32_t end, const std::string& id, int value);
    Click(std::istream& in, const cmn::FileVersion& version);
    // Takes start, end, the int value and the id of any event.
    explicit Click(const cmn::ZarnEvent& other);

    uint8_t code() const override;

    // MIDI clocks per click: the value x 24 / d, unsigned and truncated.
    // d is the meter's notated 32nd notes per quarter; 0 is refused.
    uint32_t ClocksPerClick(uint8_t d) const;
};

}  // namespace CL
