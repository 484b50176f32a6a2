#pragma once
// The version of a persisted format, and the version constants of every
// format the core library reads and writes.
#include <compare>
#include <cstdint>
#include <string>

#include "zarn_core_export.h"

namespace cmn {

struct ZARN_CORE_API FileVersion {
    // Not named major/minor: glibc's <sys/sysmacros.h> defines macros of those names.
    uint8_t majorVersion = 0;
    uint8_t minorVersion = 0;

    constexpr FileVersion() = default;
    constexpr FileVersion(uint8_t major_, uint8_t minor_) : majorVersion(major_), minorVersion(minor_) {}
    // "major.minor"; the low 8 bits of each leading number count ("6.0.1" is 6.0).
    explicit FileVersion(const std::string& text);

    uint8_t GetMajorVersion() const { return majorVersion; }
    uint8_t GetMinorVersion() const { return minorVersion; }
    void SetMajorVersion(uint8_t value) { majorVersion = value; }
    void SetMinorVersion(uint8_t value) { minorVersion = value; }

    constexpr auto operator<=>(const FileVersion&) const = default;
};

}  // namespace cmn

namespace CL {
ZARN_CORE_API extern const cmn::FileVersion MinimumFileVersion;
ZARN_CORE_API extern const cmn::FileVersion LatestFileVersion;
ZARN_CORE_API extern const cmn::FileVersion NextFileVersion;
ZARN_CORE_API extern const cmn::FileVersion LatestJsonFileVersion;
ZARN_CORE_API extern const cmn::FileVersion MinimumJsonFileVersion;
}  // namespace CL

namespace zarn_midi {
ZARN_CORE_API extern const cmn::FileVersion MinimumFileVersion;
ZARN_CORE_API extern const cmn::FileVersion LatestFileVersion;
}  // namespace zarn_midi

namespace dt {
ZARN_CORE_API extern const cmn::FileVersion MinimumFileVersion;
ZARN_CORE_API extern const cmn::FileVersion DovetoneFileVersion;
ZARN_CORE_API extern const cmn::FileVersion NextFileVersion;
}  // namespace dt
