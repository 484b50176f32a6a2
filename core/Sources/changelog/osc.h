#pragma once
// An OSC cue sent on one tick. It has no binary record: change logs that hold
// cues are stored in the JSON form.
#include <cstdint>
#include <ostream>
#include <string>

#include "core/Sources/changelog/osc_properties.h"
#include "core/Sources/changelog/zarn_event.h"
#include "core/Sources/common/file_version.h"
#include "zarn_core_export.h"

namespace CL {

class ZARN_CORE_API Osc : public cmn::ZarnEvent {
public:
    static constexpr uint8_t evt_code = 'S';

    Osc();
    Osc(uint32_t tick, const std::string& id, const OscProperties& properties);
    // The source must be a CL::Osc (else std::bad_cast): its tick, id and properties.
    explicit Osc(const cmn::ZarnEvent& other);

    uint32_t abs_time() const override;
    uint8_t code() const override;
    using cmn::ZarnEvent::start;
    void start(uint32_t tick) override;
    void osc_properties(OscProperties properties) override;
    OscProperties osc_properties() const override;

    // Same tick, message and network id; false for any other kind. The id is not compared.
    bool equals(const cmn::ZarnEvent& other) const;

    // Writes nothing.
    void WriteBinary(std::ostream& out, const cmn::FileVersion& version) const;

private:
    uint32_t tick_ = 0;
    OscProperties properties_;
};

}  // namespace CL
