#pragma once
// A sound effect that plays over a region of ticks.
#include <cstdint>
#include <istream>
#include <ostream>
#include <string>

#include "core/Sources/changelog/paired_event.h"
#include "core/Sources/changelog/sfx_properties.h"
#include "zarn_core_export.h"

namespace CL {

class ZARN_CORE_API SfxAmbient : public PairedEvent {
public:
    static constexpr uint8_t evt_code = 'R';

    SfxAmbient();
    // The value is 0.
    SfxAmbient(uint32_t start, uint32_t end, const std::string& id, const SfxProperties& properties);
    // The record: the paired record, the properties, then the fades when the
    // version is 5.0 or lower. From 6.0 the fades are inside the properties;
    // 5.1 to 5.x stores them nowhere.
    SfxAmbient(std::istream& in, const cmn::FileVersion& version);
    // The source must be a CL::SfxAmbient (else std::bad_cast).
    explicit SfxAmbient(const cmn::ZarnEvent& other);

    uint8_t code() const override;
    void sfx_properties(SfxProperties properties) override;
    SfxProperties sfx_properties() const override;
    void WriteBinary(std::ostream& out, const cmn::FileVersion& version) const override;

private:
    SfxProperties properties_;
};

}  // namespace CL
