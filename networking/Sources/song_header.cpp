#include "networking/Sources/song_header.h"

#include <stdexcept>

#include "kit/rapidjson.h"

namespace zarn::networking {

SongHeader ParseSongHeader(const std::vector<uint8_t>& chunk) {
    const auto bad = [] { return std::runtime_error("Bad song header from server."); };
    const std::string text(chunk.begin(), chunk.end());
    rapidjson::Document doc;
    // Iterative: the server's bytes decide the nesting, the call stack must not.
    doc.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    if (doc.HasParseError() || !doc.IsObject()) throw bad();
    // Read through a const view: iterators of one kind compare unambiguously.
    const rapidjson::Value& root = doc;
    const auto name = root.FindMember("song_name");
    const auto number = root.FindMember("song_number");
    const auto size = root.FindMember("data_size");
    if (name == root.MemberEnd() || !name->value.IsString()) throw bad();
    if (number == root.MemberEnd() || !number->value.IsString()) throw bad();
    if (size == root.MemberEnd() || !size->value.IsUint64()) throw bad();
    return SongHeader{std::string(name->value.GetString(), name->value.GetStringLength()),
                      std::string(number->value.GetString(), number->value.GetStringLength()),
                      size->value.GetUint64()};
}

}  // namespace zarn::networking
