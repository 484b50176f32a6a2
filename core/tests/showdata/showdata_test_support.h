#pragma once
// Small helpers shared by the show data tests.
#include <functional>
#include <ios>
#include <sstream>
#include <string>

#include "core/Sources/common/file_version.h"

namespace showdata_test {

inline const cmn::FileVersion kV1{1, 0};
inline const cmn::FileVersion kV2{2, 0};
inline const cmn::FileVersion kV30{3, 0};
inline const cmn::FileVersion kV31{3, 1};

// What a writer puts out at `version`, as bytes.
template <class T>
std::string Bytes(const T& object, const cmn::FileVersion& version) {
    std::ostringstream out;
    object.WriteBinary(out, version);
    return out.str();
}

// The same file with other version bytes in its header.
inline std::string WithVersion(std::string file, uint8_t major, uint8_t minor) {
    file[8] = static_cast<char>(major);
    file[9] = static_cast<char>(minor);
    return file;
}

// The message of the exception `action` throws as Error, or a note that it
// threw nothing.
template <class Error>
std::string ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Error& e) {
        return e.what();
    }
    return "(no error)";
}

}  // namespace showdata_test
