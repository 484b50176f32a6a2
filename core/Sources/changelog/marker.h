#pragma once
// A named position in a song.
#include <cstdint>
#include <istream>
#include <ostream>
#include <string>

#include "core/Sources/changelog/zarn_event.h"
#include "core/Sources/common/file_version.h"
#include "zarn_core_export.h"

namespace CL {

class ZARN_CORE_API Marker : public cmn::ZarnEvent {
public:
    static constexpr uint8_t evt_code = 'E';
    // The most a stored text can hold.
    static constexpr size_t kMaxTextBytes = 255;

    Marker();
    explicit Marker(uint32_t tick);
    // The text is kept whole here; only value(text) cuts it.
    Marker(uint32_t tick, const std::string& text, const std::string& id);
    // The record: tick, then the text as str8; the same in every version.
    Marker(std::istream& in, const cmn::FileVersion& version);
    // Takes the tick, the text (not cut) and the id of any event.
    explicit Marker(const cmn::ZarnEvent& other);

    uint32_t abs_time() const override;
    void abs_time(uint32_t tick) { tick_ = tick; }
    uint8_t code() const override;
    using cmn::ZarnEvent::operator<;
    // By tick, then by text as unsigned bytes, the shorter text first.
    bool operator<(const cmn::ZarnEvent& other) const override;
    using cmn::ZarnEvent::operator==;
    // Code, tick, text and id.
    bool operator==(const cmn::ZarnEvent& other) const override;
    void WriteString(kit::CoutBuffer& out) const override;
    void WriteString(std::ostream& out) const override;
    using cmn::ZarnEvent::start;
    void start(uint32_t tick) override;
    // Keeps at most 255 bytes, cut before a partial UTF-8 character, so the
    // marker can always be stored.
    void value(const std::string& text) override;
    std::string value() const override;

    // Throws std::length_error for a text over 255 bytes (built whole by a constructor).
    void WriteBinary(std::ostream& out, const cmn::FileVersion& version) const;

private:
    uint32_t tick_ = 0;
    std::string text_;
};

}  // namespace CL
