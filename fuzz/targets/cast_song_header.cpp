// The header the cast server sends before a song file. A bad header is
// refused with std::runtime_error, however it is nested.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "networking/Sources/song_header.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        (void)zarn::networking::ParseSongHeader(std::vector<uint8_t>(data, data + size));
    } catch (const std::runtime_error&) {
    }
    return 0;
}
