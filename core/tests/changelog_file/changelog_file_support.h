#pragma once
// Helpers shared by the change-log file tests: the smallest log, its exact
// binary image, and byte-level access to written logs.
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "core/Sources/changelog/change_log.h"
#include "tests/support/changelogs/change_log_builder.h"
#include "tests/support/hex_bytes.h"

namespace changelog_file_test {

inline const std::string kIdText = "0123abcd-4567-89ef-0123-456789abcdef";
inline const std::string kIdHex = "01 23 AB CD 45 67 89 EF 01 23 45 67 89 AB CD EF";

// Show "S", customer "", one song "1" "A" at 480 ppqn and 1920 ticks, no events.
inline zarn::test::ChangeLogBuilder Minimal() {
    return zarn::test::ChangeLogBuilder("S").Id(kIdText).Song("1", "A", 480, 1920);
}

// Offsets in the binary image of Minimal().
constexpr size_t kSongCountOffset = 33;
constexpr size_t kBlockCountOffset = 46;
constexpr size_t kFirstBlockOffset = 47;
constexpr size_t kMinimalBytes = 92;

// The image of Minimal() written as binary 2.0.
inline std::vector<uint8_t> MinimalImage() {
    return zarn::test::HexToBytes("5A 41 52 4E 43 48 4C 47 02 00 01 53 00" + kIdHex +
                                  "00 00 00 00 01 00 01 31 01 41 E0 01 80 07 00 00 00 09"
                                  "40 00 00 00 00 41 00 00 00 00 42 00 00 00 00 43 00 00 00 00 44 00 00 00 00"
                                  "45 00 00 00 00 4C 00 00 00 00 4E 00 00 00 00 4D 00 00 00 00");
}

inline std::vector<uint8_t> Written(const CL::ChangeLog& log, const cmn::FileVersion& requested) {
    std::ostringstream out;
    log.WriteBinary(out, requested);
    const std::string text = out.str();
    return {text.begin(), text.end()};
}

inline std::string AsText(const std::vector<uint8_t>& bytes) {
    return {bytes.begin(), bytes.end()};
}

}  // namespace changelog_file_test
