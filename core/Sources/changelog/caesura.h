#pragma once
// A break in the music on one tick. The version target picks the production
// version the caesura belongs to (see caesura_version_target.h).
#include <cstdint>
#include <istream>
#include <ostream>
#include <string>

#include "core/Sources/changelog/zarn_event.h"
#include "core/Sources/common/file_version.h"
#include "zarn_core_export.h"

namespace CL {

class ZARN_CORE_API Caesura : public cmn::ZarnEvent {
public:
    static constexpr uint8_t evt_code = 'N';

    Caesura();
    Caesura(uint32_t tick, const std::string& id, uint32_t versionTarget);
    // The record: tick, then the version target from major version 2 (else 0).
    Caesura(std::istream& in, const cmn::FileVersion& version);
    // Takes the tick, version target and id of any event.
    explicit Caesura(const cmn::ZarnEvent& other);

    uint32_t abs_time() const override;
    void abs_time(uint32_t tick) { tick_ = tick; }
    uint8_t code() const override;
    using cmn::ZarnEvent::operator<;
    // By tick only. Equality stays the base's: the version target is not compared.
    bool operator<(const cmn::ZarnEvent& other) const override;
    void WriteString(kit::CoutBuffer& out) const override;
    void WriteString(std::ostream& out) const override;
    using cmn::ZarnEvent::start;
    void start(uint32_t tick) override;
    uint32_t VersionTarget() const override;
    void VersionTarget(uint32_t target) { versionTarget_ = target; }

    void WriteBinary(std::ostream& out, const cmn::FileVersion& version) const;

private:
    uint32_t tick_ = 0;
    uint32_t versionTarget_ = 0;
};

}  // namespace CL
