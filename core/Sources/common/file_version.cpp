/*
 * Parses "major.minor" texts into versions and defines the version limits of three format
 * families.
 */
#include "core/Sources/common/file_version.h"

#include <stdexcept>

#include "core/Sources/common/number_parse.h"

namespace cmn {

FileVersion::FileVersion(const std::string& text) {
    const auto dot = text.find('.');
    if (text.empty() || dot == std::string::npos) throw std::runtime_error("Invalid version string");
    try {
        // Only the low byte is kept, so "258.1" reads as 2.1. A part without a leading number, as
        // in "6.", ends in the runtime_error below.
        majorVersion = static_cast<uint8_t>(ParseLeadingInt(text.substr(0, dot)) & 0xFF);
        minorVersion = static_cast<uint8_t>(ParseLeadingInt(text.substr(dot + 1)) & 0xFF);
    } catch (const std::invalid_argument& e) {
        throw std::runtime_error(std::string("Error parsing version: ") + e.what());
    }
}

}  // namespace cmn

namespace CL {
// The constexpr constructor makes these constants ready before any dynamic initializer runs, so
// other globals may use them while they are being set up.
const cmn::FileVersion MinimumFileVersion{1, 1};
const cmn::FileVersion LatestFileVersion{6, 0};
const cmn::FileVersion NextFileVersion{7, 0};
const cmn::FileVersion LatestJsonFileVersion{6, 0};
const cmn::FileVersion MinimumJsonFileVersion{6, 0};
}  // namespace CL

namespace zarn_midi {
const cmn::FileVersion MinimumFileVersion{1, 0};
const cmn::FileVersion LatestFileVersion{2, 0};
}  // namespace zarn_midi

namespace dt {
const cmn::FileVersion MinimumFileVersion{3, 0};
const cmn::FileVersion DovetoneFileVersion{3, 1};
const cmn::FileVersion NextFileVersion{4, 0};
}  // namespace dt
