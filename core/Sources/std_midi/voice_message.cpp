/*
 * Reads channel voice messages from a track and prints them. Both stream constructors end in the
 * running-status one, which reads the data bytes; the other first takes the status byte from the
 * stream.
 */
#include "core/Sources/std_midi/voice_message.h"

#include <ios>

#include "core/Sources/std_midi/status_names.h"
#include "core/Sources/std_midi/stream_bytes.h"

namespace std_midi {
namespace {
bool HasOneDataByte(uint8_t kind) { return kind == 0xC0 || kind == 0xD0; }
}  // namespace

VoiceMessage::VoiceMessage(std::istream& in)
    : VoiceMessage(in, static_cast<uint8_t>(detail::ReadByte(in) & 0xF0)) {}

VoiceMessage::VoiceMessage(std::istream& in, uint8_t runningStatus)
    : status_(static_cast<uint8_t>(runningStatus & 0xF0)) {
    data1_ = detail::ReadByte(in);
    // Reading a second byte for a one-byte kind would swallow the start of the next delta time.
    if (!HasOneDataByte(status_)) data2_ = detail::ReadByte(in);
}

void VoiceMessage::WriteString(std::ostream& out) const {
    const auto name = sb::status_names.find(GetCode());
    if (name != sb::status_names.end()) out << name->second;
    // The caller's number format is saved because the line below switches between hex and decimal.
    const auto flags = out.flags();
    out << "(" << "status=" << "0x" << std::hex << static_cast<unsigned>(status_) << std::dec << ", "
        << "data1=" << static_cast<unsigned>(data1_) << ", " << "data2=" << static_cast<unsigned>(data2_) << ")";
    out.flags(flags);
}

}  // namespace std_midi
