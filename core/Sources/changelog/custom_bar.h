#pragma once
// A bar given its own name while a timeline is built from MIDI. It has no
// binary record: it is never stored.
#include <cstdint>
#include <istream>
#include <ostream>
#include <string>

#include "core/Sources/changelog/zarn_event.h"
#include "core/Sources/common/file_version.h"
#include "zarn_core_export.h"

namespace CL {

class ZARN_CORE_API CustomBar : public cmn::ZarnEvent {
public:
    static constexpr uint8_t evt_code = 'K';

    CustomBar();
    explicit CustomBar(uint32_t tick);
    CustomBar(uint32_t tick, const std::string& barText);
    // Reads nothing: the result equals a default custom bar.
    CustomBar(std::istream& in, const cmn::FileVersion& version);

    uint32_t abs_time() const override;
    uint8_t code() const override;
    using cmn::ZarnEvent::operator<;
    // By tick only; bars on one tick are unordered.
    bool operator<(const cmn::ZarnEvent& other) const override;
    using cmn::ZarnEvent::operator==;
    // Code, tick and bar text; the id is not compared.
    bool operator==(const cmn::ZarnEvent& other) const override;
    void WriteString(kit::CoutBuffer& out) const override;
    void WriteString(std::ostream& out) const override;
    using cmn::ZarnEvent::value;
    std::string value() const override;

    // Writes nothing.
    void WriteBinary(std::ostream& out, const cmn::FileVersion& version) const;

private:
    uint32_t tick_ = 0;
    std::string barText_;
};

}  // namespace CL
