#pragma once
// One decoded OSC message and the decoder of a datagram.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "zarn_osc/Sources/codec/osc_param.h"

namespace zarn::osc {

struct OscMessage {
    std::string address;
    std::vector<std::unique_ptr<OscParam>> arguments;  // in packet order
};

// Decodes one OSC message from exactly size bytes. Bundles, blobs, unknown
// type tags and malformed fields throw std::runtime_error; bytes after the
// last argument are ignored. A datagram without a type-tag string has no
// arguments.
OscMessage ParseOscPacket(const char* data, std::size_t size);

}  // namespace zarn::osc
