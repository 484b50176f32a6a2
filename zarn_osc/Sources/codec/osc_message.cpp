/*
 * Decodes a datagram front to back: address, type tags, then one argument per tag. Each read
 * reports the bytes it took, and position advances by that amount, never past size, so size -
 * position cannot wrap.
 */
#include "zarn_osc/Sources/codec/osc_message.h"

#include <algorithm>
#include <stdexcept>

namespace zarn::osc {

namespace {

OscArgument ReadArgument(OscParamType type, const char* data, std::size_t bytesLeft, std::size_t& consumed) {
    switch (type) {
        case OscParamType::Int32: return OscInt32(data, bytesLeft, consumed);
        case OscParamType::Float32: return OscFloat32(data, bytesLeft, consumed);
        case OscParamType::String: return OscString(data, bytesLeft, consumed);
        // The blob tag is recognized, but OscArgument has no alternative to hold one, so it is
        // refused like an unknown tag.
        case OscParamType::Blob:
        case OscParamType::Unknown: break;
    }
    throw std::runtime_error("Unsupported or unknown OSC Type.");
}

}  // namespace

OscMessage ParseOscPacket(const char* data, std::size_t size) {
    std::size_t position = 0;
    std::size_t consumed = 0;
    const std::string_view address = ReadOscString(data, size, consumed);
    if (address == "#bundle") {
        throw std::runtime_error("OSC Bundle detected. OSC Bundles unsupported at this time.");
    }
    position += consumed;

    OscMessage message;
    message.address.assign(address);
    if (position >= size || data[position] != ',') {
        return message;
    }

    // Padding is counted from the start of this string, which matches the packet's own alignment
    // because position is already a multiple of 4. Dropping the comma turns ",if" into "if".
    const std::string_view tags = ReadOscString(data + position, size - position, consumed).substr(1);
    position += consumed;
    // Every argument takes at least 4 bytes, so the bytes left bound the count.
    message.arguments.reserve(std::min(tags.size(), (size - position) / 4));
    for (const char tag : tags) {
        message.arguments.push_back(ReadArgument(OscParamTypeFromChar(tag), data + position, size - position, consumed));
        position += consumed;
    }
    return message;
}

}  // namespace zarn::osc
