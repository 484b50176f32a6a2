#pragma once
// A region left out of playback.
#include <cstdint>
#include <istream>
#include <string>

#include "core/Sources/changelog/paired_event.h"
#include "zarn_core_export.h"

namespace CL {

class ZARN_CORE_API Cut : public PairedEvent {
public:
    static constexpr uint8_t evt_code = 'B';

    Cut();
    Cut(uint32_t start, uint32_t end, const std::string& id, int value);
    Cut(std::istream& in, const cmn::FileVersion& version);
    // Takes start, end, the int value and the id of any event.
    explicit Cut(const cmn::ZarnEvent& other);

    uint8_t code() const override;
};

}  // namespace CL
