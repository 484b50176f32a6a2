// OSC datagrams arrive from anyone on the show network. A datagram is decoded
// and dispatched to the command interface; a decoded message encodes again
// to a datagram that decodes equal.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <optional>
#include <sstream>
#include <string>

#include "fuzz/support/fuzz_support.h"
#include "zarn_osc/Sources/codec/osc_dispatch.h"
#include "zarn_osc/Sources/codec/osc_message.h"
#include "zarn_osc/Sources/codec/osc_proc_interface.h"

namespace {

using zarn::fuzz::Check;
using zarn::osc::OscMessage;
using zarn::osc::OscParamType;

// Counts the calls; every command of the interface keeps its default body.
class CountingCommands : public zarn::osc::OscProcInterface {
public:
    void CommandReceived(const OscMessage&) override { ++received; }
    void ReportError(const std::string&, const std::string&) override { ++errors; }
    int received = 0;
    int errors = 0;
};

void PutString(std::string& out, const std::string& text) {
    out += text;
    out.append(4 - text.size() % 4, '\0');
}

void PutWord(std::string& out, uint32_t word) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((word >> shift) & 0xFF);
}

// The wire form of a message: address, type tags, big-endian arguments.
std::string Encode(const OscMessage& message) {
    std::string out;
    PutString(out, message.address);
    std::string tags = ",";
    for (const auto& argument : message.arguments) tags += zarn::osc::OscParamTypeToChar(argument->type());
    PutString(out, tags);
    for (const auto& argument : message.arguments) {
        switch (argument->type()) {
            case OscParamType::Int32: PutWord(out, static_cast<uint32_t>(argument->toInt32())); break;
            case OscParamType::Float32: PutWord(out, std::bit_cast<uint32_t>(argument->toFloat32())); break;
            default: PutString(out, argument->toString()); break;
        }
    }
    return out;
}

bool SameArgument(const zarn::osc::OscParam& a, const zarn::osc::OscParam& b) {
    if (a.type() != b.type()) return false;
    switch (a.type()) {
        case OscParamType::Int32: return a.toInt32() == b.toInt32();
        case OscParamType::Float32:
            return std::bit_cast<uint32_t>(a.toFloat32()) == std::bit_cast<uint32_t>(b.toFloat32());
        default: return a.toString() == b.toString();
    }
}

std::optional<OscMessage> Decode(const std::string& bytes) {
    try {
        return zarn::osc::ParseOscPacket(bytes.data(), bytes.size());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    CountingCommands commands;
    std::ostringstream errors;
    zarn::osc::HandleOscDatagram(bytes.data(), bytes.size(), &commands, errors);

    const auto message = Decode(bytes);
    Check(message.has_value() == (commands.received == 1), "decoding and dispatch disagree on a datagram");
    if (!message) return 0;
    const auto again = Decode(Encode(*message));
    Check(again.has_value(), "an encoded message does not decode");
    Check(again->address == message->address, "an encoded address decodes different");
    Check(again->arguments.size() == message->arguments.size(), "encoded arguments decode to another count");
    for (size_t i = 0; i < message->arguments.size(); ++i) {
        Check(SameArgument(*again->arguments[i], *message->arguments[i]), "an encoded argument decodes different");
    }
    return 0;
}
