#pragma once
// The content version of a change log (major.minor): the version of the edits
// themselves, distinct from the file format version.
#include <compare>
#include <cstdint>
#include <istream>
#include <ostream>
#include <string>

#include "core/Sources/common/file_version.h"
#include "zarn_core_export.h"

namespace cmn {

class ZARN_CORE_API ZARNVersion {
public:
    ZARNVersion() = default;
    ZARNVersion(uint16_t majorPart, uint16_t minorPart) : major_(majorPart), minor_(minorPart) {}
    // By SetWithString.
    explicit ZARNVersion(const std::string& text);
    // The 4-byte binary form: major, minor, little-endian u16 each. The file
    // version is not consulted.
    explicit ZARNVersion(std::istream& in);
    ZARNVersion(std::istream& in, const FileVersion& version);

    // Major first, both unsigned.
    auto operator<=>(const ZARNVersion&) const = default;

    uint16_t GetMajorVersion() const { return major_; }
    uint16_t GetMinorVersion() const { return minor_; }
    void SetMajorVersion(const uint16_t& value) { major_ = value; }
    void SetMinorVersion(const uint16_t& value) { minor_ = value; }
    // Both wrap at 65535 like any u16.
    void IncrementMajorVersion() { ++major_; }
    void IncrementMinorVersion() { ++minor_; }

    // "major.minor" in decimal.
    std::string GetAsString() const;
    // Splits at every "."; each of the first two parts, without surrounding
    // spaces, is read as an unsigned 16-bit number by stream extraction (0 when
    // it holds no digits); later parts are ignored. Without a second part the
    // major stays set and std::out_of_range "invalid vector subscript" is thrown.
    void SetWithString(const std::string& text);

    void WriteBinary(std::ostream& out) const;
    void WriteBinary(std::ostream& out, const FileVersion& version) const;
    // "ZARNVersion(major, minor)".
    void WriteString(std::ostream& out) const;

private:
    uint16_t major_ = 0;
    uint16_t minor_ = 0;
};

ZARN_CORE_API std::ostream& operator<<(std::ostream& out, const ZARNVersion& version);

}  // namespace cmn
