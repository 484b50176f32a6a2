#pragma once
// A region played again; the value is the repeat setting.
#include <cstdint>
#include <istream>
#include <string>

#include "core/Sources/changelog/paired_event.h"
#include "zarn_core_export.h"

namespace CL {

class ZARN_CORE_API Repeat : public PairedEvent {
public:
    static constexpr uint8_t evt_code = 'A';

    Repeat();
    Repeat(uint32_t start, uint32_t end, const std::string& id, int value);
    Repeat(std::istream& in, const cmn::FileVersion& version);
    // Takes start, end, the int value and the id of any event.
    explicit Repeat(const cmn::ZarnEvent& other);

    uint8_t code() const override;
};

}  // namespace CL
