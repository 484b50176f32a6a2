/*
 * Reads the big-endian fields and padded strings of a packet and wraps them as typed arguments.
 * The constructors that take raw bytes go through ReadBigEndian32 or ReadOscString, which check
 * the bytes left first and throw if there are too few. Conversions a kind does not override end in
 * the throwing base versions.
 */
#include "zarn_osc/Sources/codec/osc_param.h"

#include <bit>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace zarn::osc {

namespace {

uint32_t ReadBigEndian32(const char* data, std::size_t bytesLeft, const char* typeName) {
    if (bytesLeft < 4) {
        throw std::runtime_error(std::string("Cannot read OSC Param of type ") + typeName +
                                 " in less than four bytes.");
    }
    // Unsigned bytes keep values of 0x80 and above from being sign-extended; 00 00 01 02 reads as
    // 258.
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    return (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) |
           uint32_t{bytes[3]};
}

}  // namespace

OscParamType OscParamTypeFromChar(char tag) {
    switch (tag) {
        case 'i': return OscParamType::Int32;
        case 'f': return OscParamType::Float32;
        case 's': return OscParamType::String;
        case 'b': return OscParamType::Blob;
        default: return OscParamType::Unknown;
    }
}

char OscParamTypeToChar(OscParamType type) {
    switch (type) {
        case OscParamType::Int32: return 'i';
        case OscParamType::Float32: return 'f';
        case OscParamType::String: return 's';
        case OscParamType::Blob: return 'b';
        case OscParamType::Unknown: break;
    }
    throw std::runtime_error("Unknown OSC Param Type has no character representation.");
}

std::string_view ReadOscString(const char* data, std::size_t bytesLeft, std::size_t& consumed) {
    // The empty case is kept away from memchr, since data may then be null.
    const void* nul = bytesLeft == 0 ? nullptr : std::memchr(data, '\0', bytesLeft);
    if (nul == nullptr) {
        throw std::runtime_error("OSC string is larger than buffer during read of null terminator.");
    }
    const std::size_t length = static_cast<const char*>(nul) - data;
    // At least one NUL always follows the text, so length 3 takes 4 bytes but length 4 takes 8.
    const std::size_t total = (length / 4 + 1) * 4;
    for (std::size_t i = length + 1; i < total; ++i) {
        if (i >= bytesLeft) {
            throw std::runtime_error("The OSC string " + std::string(data, length) +
                                     " is larger than buffer while zero padding.");
        }
        if (data[i] != '\0') {
            throw std::runtime_error("The OSC string " + std::string(data, length) +
                                     " does not contain proper pad to extend the string to a multiple of 4.");
        }
    }
    // Set only once all checks have passed. The returned view points into the caller's buffer and
    // is valid only as long as that buffer.
    consumed = total;
    return {data, length};
}

OscParam::~OscParam() = default;

std::string OscParam::toString() const {
    throw std::runtime_error("Parameter does not convert to string.");
}

// OscFloat32 does not override this, so a float never turns into an integer silently, whereas
// OscInt32 does convert to float.
int32_t OscParam::toInt32() const {
    throw std::runtime_error("Parameter does not convert to int32.");
}

float OscParam::toFloat32() const {
    throw std::runtime_error("Parameter does not convert to float32.");
}

// The cast keeps the bit pattern, so FF FF FF FF becomes -1.
OscInt32::OscInt32(const char* data, std::size_t bytesLeft, std::size_t& consumed)
    : OscParam(OscParamType::Int32),
      value_(static_cast<int32_t>(ReadBigEndian32(data, bytesLeft, "int32"))) {
    consumed = 4;
}

OscInt32::~OscInt32() = default;

std::string OscInt32::toString() const {
    return std::to_string(value_);
}

// The four bytes are taken as the float's bits: 3F 80 00 00 gives 1.0. NaN and infinity are
// accepted here, so callers must check for them.
OscFloat32::OscFloat32(const char* data, std::size_t bytesLeft, std::size_t& consumed)
    : OscParam(OscParamType::Float32),
      value_(std::bit_cast<float>(ReadBigEndian32(data, bytesLeft, "float32"))) {
    consumed = 4;
}

OscFloat32::~OscFloat32() = default;

std::string OscFloat32::toString() const {
    // The widest float in fixed notation takes 46 characters.
    char text[64];
    const int length = std::snprintf(text, sizeof text, "%f", static_cast<double>(value_));
    return std::string(text, static_cast<std::size_t>(length));
}

// Copies the text out of the view, so the argument can outlive the datagram.
OscString::OscString(const char* data, std::size_t bytesLeft, std::size_t& consumed)
    : OscParam(OscParamType::String), value_(ReadOscString(data, bytesLeft, consumed)) {}

OscString::~OscString() = default;

}  // namespace zarn::osc
