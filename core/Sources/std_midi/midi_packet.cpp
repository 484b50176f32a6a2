/*
 * Collects the events of one delta time and answers queries on them by status. Each voice message
 * is stored twice: in a list that puts control and program changes first, which voice_filter and
 * WriteString use, and in a vector that keeps the reading order. Meta messages are shared
 * pointers, and meta_filter hands out the stored object itself.
 */
#include "core/Sources/std_midi/midi_packet.h"

#include <sstream>
#include <stdexcept>

namespace std_midi {
namespace {
void Tabs(std::ostream& out, int count) {
    for (int i = 0; i < count; ++i) out << '\t';
}
}  // namespace

void MIDIPacket::add_message(const VoiceMessage& message) {
    voiceMessagesAsRead_.push_back(message);
    const uint8_t kind = message.GetCode();
    // Reading a note, controller A, then controller B leaves this list as B, A, note, while the
    // vector above keeps note, A, B.
    if (kind == 0xB0 || kind == 0xC0) {
        voiceMessages_.push_front(message);
    } else {
        voiceMessages_.push_back(message);
    }
}

void MIDIPacket::add_message(std::shared_ptr<MetaMessage> message) {
    // Dropping null here lets the loops over the meta messages dereference without a check.
    if (message) metaMessages_.push_back(std::move(message));
}

void MIDIPacket::ValidateMetaMessages(uint8_t type) const {
    size_t count = 0;
    for (const auto& message : metaMessages_) count += message->status() == type ? 1 : 0;
    if (count <= 1) return;
    std::ostringstream text;
    // The conversion prints the type as a number, 0x51 as 81, where a uint8_t would print as a
    // character.
    text << "Found multiple messages of status " << unsigned{type} << "\n";
    size_t n = 0;
    for (const auto& message : metaMessages_) {
        if (message->status() != type) continue;
        text << ++n << ". ";
        message->WriteString(text);
        text << "\n";
    }
    throw std::runtime_error(text.str());
}

std::shared_ptr<MetaMessage> MIDIPacket::meta_filter(uint8_t type) const {
    // After this check the first match is also the only one.
    ValidateMetaMessages(type);
    for (const auto& message : metaMessages_) {
        if (message->status() == type) return message;
    }
    return nullptr;
}

MIDIPacket::VoiceMessages MIDIPacket::voice_filter(uint8_t status) const {
    VoiceMessages result;
    for (const VoiceMessage& message : voiceMessages_) {
        // The whole byte is compared, channel included. Messages read from a file carry channel 0,
        // so 0x90 finds their NoteOns from every channel.
        if (message.GetStatus() == status) result.push_back(message);
    }
    return result;
}

void MIDIPacket::WriteString(std::ostream& out, int indent) const {
    Tabs(out, indent);
    out << "MIDIPacket(delta_time=" << deltaTime_ << ")" << std::endl;
    for (const auto& message : metaMessages_) {
        Tabs(out, indent + 1);
        message->WriteString(out);
        out << std::endl;
    }
    for (const VoiceMessage& message : voiceMessages_) {
        Tabs(out, indent + 1);
        message.WriteString(out);
        out << std::endl;
    }
}

}  // namespace std_midi
