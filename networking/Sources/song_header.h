#pragma once
// The header the cast server sends before a song file:
// {"song_name": "...", "song_number": "...", "data_size": n}.
#include <cstdint>
#include <string>
#include <vector>

namespace zarn::networking {

struct SongHeader {
    std::string name;
    std::string number;
    uint64_t dataSize = 0;
};

// Any other document, however deeply nested, is refused with
// std::runtime_error "Bad song header from server.".
SongHeader ParseSongHeader(const std::vector<uint8_t>& chunk);

}  // namespace zarn::networking
