/*
 * Reads an OSC address as pairs of a keyword and its value, closed by a command, and makes names
 * fit to stand as one piece of such an address. The parser checks the prefix, splits the text at
 * the slashes and then walks the pieces.
 */
#include "zarn_osc/Sources/codec/osc_address.h"

#include <stdexcept>
#include <string_view>
#include <vector>

namespace zarn::osc {

namespace {

constexpr std::string_view kPrefix = "/zarn/";

// Splits at every "/"; an empty piece between slashes counts, a trailing "/"
// adds none.
std::vector<std::string_view> SplitPieces(std::string_view text) {
    // The pieces are views into the caller's text, which must outlive them. "/zarn/song/5/go"
    // gives "", "zarn", "song", "5" and "go".
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t slash = text.find('/', start);
        if (slash == std::string_view::npos) {
            pieces.push_back(text.substr(start));
            break;
        }
        pieces.push_back(text.substr(start, slash - start));
        start = slash + 1;
    }
    return pieces;
}

}  // namespace

OscAddress ParseOscAddress(const std::string& address) {
    if (address.size() < kPrefix.size()) {
        throw std::runtime_error("OSC command is too short for processing.");
    }
    if (std::string_view(address).substr(0, kPrefix.size()) != kPrefix) {
        throw std::runtime_error("OSC commands to ZARN software must start with /zarn/");
    }

    const std::vector<std::string_view> pieces = SplitPieces(address);
    OscAddress parsed;
    // The prefix check ensures at least two pieces, "" and "zarn", so this cannot wrap below zero;
    // the loop starts after those two.
    const std::size_t last = pieces.size() - 1;
    for (std::size_t i = 2; i < pieces.size(); ++i) {
        const std::string_view piece = pieces[i];
        // Tested before the keywords, so a closing "show" is a command: "/zarn/show" sets command,
        // not show.
        if (i == last) {
            parsed.command = piece;
            break;
        }
        std::string* value = nullptr;
        if (piece == "show") {
            value = &parsed.show;
        } else if (piece == "song") {
            value = &parsed.song;
        } else if (piece == "event") {
            value = &parsed.id;
            parsed.isEvent = true;
        } else if (piece == "sfx") {
            value = &parsed.id;
            parsed.isSfx = true;
        } else {
            throw std::runtime_error("Unknown OSC command part: " + std::string(piece));
        }
        // A piece follows, since this one is not the last. When the value ends the address, as in
        // "/zarn/song/5", command stays empty.
        ++i;
        *value = pieces[i];
    }
    return parsed;
}

std::string MakeOscSafeName(const std::string& name) {
    std::string safe = name;
    for (char& c : safe) {
        const auto byte = static_cast<unsigned char>(c);
        // Works byte by byte, so a two-byte UTF-8 letter becomes two underscores and the length
        // stays the same. Different names can meet: "Act 1" and "act_1" both give "act_1".
        if (byte >= 0x80) {
            c = '_';
        } else if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        } else if (std::string_view("#,* /?[]{}").find(c) != std::string_view::npos) {
            c = '_';
        }
    }
    return safe;
}

}  // namespace zarn::osc
