#pragma once
// A region that loops until it is released; the value is the loop setting.
#include <cstdint>
#include <istream>
#include <string>

#include "core/Sources/changelog/paired_event.h"
#include "zarn_core_export.h"

namespace CL {

class ZARN_CORE_API Vamp : public PairedEvent {
public:
    static constexpr uint8_t evt_code = '@';

    Vamp();
    Vamp(uint32_t start, uint32_t end, const std::string& id, int value);
    Vamp(std::istream& in, const cmn::FileVersion& version);
    // Takes start, end, the int value and the id of any event.
    explicit Vamp(const cmn::ZarnEvent& other);

    uint8_t code() const override;
};

}  // namespace CL
