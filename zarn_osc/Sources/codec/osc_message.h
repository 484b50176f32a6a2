#pragma once
// One decoded OSC message and the decoder of a datagram.
#include <cstddef>
#include <string>
#include <variant>
#include <vector>

#include "zarn_osc/Sources/codec/osc_param.h"

namespace zarn::osc {

// One argument, owned by value so that a message costs one allocation for
// all its arguments; used like a pointer to its OscParam.
class OscArgument {
public:
    OscArgument(OscInt32 value) : value_(std::move(value)) {}
    OscArgument(OscFloat32 value) : value_(std::move(value)) {}
    OscArgument(OscString value) : value_(std::move(value)) {}

    const OscParam& operator*() const { return *get(); }
    const OscParam* operator->() const { return get(); }
    const OscParam* get() const {
        return std::visit([](const OscParam& param) { return &param; }, value_);
    }

private:
    std::variant<OscInt32, OscFloat32, OscString> value_;
};

struct OscMessage {
    std::string address;
    std::vector<OscArgument> arguments;  // in packet order
};

// Decodes one OSC message from exactly size bytes. Bundles, blobs, unknown
// type tags and malformed fields throw std::runtime_error; bytes after the
// last argument are ignored. A datagram without a type-tag string has no
// arguments.
OscMessage ParseOscPacket(const char* data, std::size_t size);

}  // namespace zarn::osc
