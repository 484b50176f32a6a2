#pragma once
// A region played transposed by the value in semitones.
#include <cstdint>
#include <istream>
#include <string>

#include "core/Sources/changelog/paired_event.h"
#include "zarn_core_export.h"

namespace CL {

class ZARN_CORE_API Transpose : public PairedEvent {
public:
    static constexpr uint8_t evt_code = 'C';

    Transpose();
    Transpose(uint32_t start, uint32_t end, const std::string& id, int value);
    Transpose(std::istream& in, const cmn::FileVersion& version);
    // Takes start, end, the int value and the id of any event.
    explicit Transpose(const cmn::ZarnEvent& other);

    uint8_t code() const override;

    // The semitones with an explicit sign: +2, -1, +0.
    std::string value() const override;
    using PairedEvent::value;
};

}  // namespace CL
