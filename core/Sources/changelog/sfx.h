#pragma once
// A sound effect fired on one tick.
#include <cstdint>
#include <istream>
#include <ostream>
#include <string>

#include "core/Sources/changelog/sfx_properties.h"
#include "core/Sources/changelog/zarn_event.h"
#include "core/Sources/common/file_version.h"
#include "zarn_core_export.h"

namespace CL {

class ZARN_CORE_API Sfx : public cmn::ZarnEvent {
public:
    static constexpr uint8_t evt_code = 'Q';

    // Tick 0, default properties: the smallest record.
    Sfx();
    Sfx(uint32_t tick, const std::string& id, const SfxProperties& properties);
    // The record: the properties first, the tick last.
    Sfx(std::istream& in, const cmn::FileVersion& version);
    // The source must be a CL::Sfx (else std::bad_cast): its tick, id and whole properties.
    explicit Sfx(const cmn::ZarnEvent& other);

    uint32_t abs_time() const override;
    uint8_t code() const override;
    using cmn::ZarnEvent::start;
    void start(uint32_t tick) override;
    void sfx_properties(SfxProperties properties) override;
    SfxProperties sfx_properties() const override;

    void WriteBinary(std::ostream& out, const cmn::FileVersion& version) const;

private:
    uint32_t tick_ = 0;
    SfxProperties properties_;
};

}  // namespace CL
