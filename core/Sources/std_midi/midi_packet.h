#pragma once
// All events of one track at one delta time: its meta events in file order
// and its channel voice messages, control and program changes first; the
// voice messages are also kept as the file gives them.
#include <cstdint>
#include <list>
#include <memory>
#include <ostream>
#include <vector>

#include "core/Sources/std_midi/meta_message.h"
#include "core/Sources/std_midi/voice_message.h"
#include "zarn_core_export.h"

namespace std_midi {

class ZARN_CORE_API MIDIPacket {
public:
    using MetaMessages = std::vector<std::shared_ptr<MetaMessage>>;
    using VoiceMessages = std::list<VoiceMessage>;

    MIDIPacket() = default;
    explicit MIDIPacket(uint32_t deltaTime) : deltaTime_(deltaTime) {}

    // Ticks since the previous packet of the track (the first: since the start).
    uint32_t delta_time() const { return deltaTime_; }
    const MetaMessages& meta_messages() const { return metaMessages_; }
    const VoiceMessages& voice_messages() const { return voiceMessages_; }
    // The same messages in the order they were read: a player sends one
    // tick's messages so (a note released before the pedal goes down).
    const std::vector<VoiceMessage>& voice_messages_as_read() const { return voiceMessagesAsRead_; }

    // A ControlChange or ProgramChange goes to the front, anything else to
    // the back: controllers and programs come first, in reverse reading order.
    void add_message(const VoiceMessage& message);
    void add_message(std::shared_ptr<MetaMessage> message);

    // More than one meta message of the type throws std::runtime_error
    // "Found multiple messages of status <type in decimal>" and a newline,
    // then "1. ", "2. " ... with each one's text and a newline.
    void ValidateMetaMessages(uint8_t type) const;
    // The packet's one meta message of the type (checked as above), or empty.
    std::shared_ptr<MetaMessage> meta_filter(uint8_t type) const;
    // Copies of the voice messages whose status byte equals `status`.
    VoiceMessages voice_filter(uint8_t status) const;

    // Tabs, "MIDIPacket(delta_time=<d>)", a line end, then each meta and
    // voice message one tab deeper, a line each.
    void WriteString(std::ostream& out, int indent) const;

private:
    uint32_t deltaTime_ = 0;
    MetaMessages metaMessages_;
    VoiceMessages voiceMessages_;
    std::vector<VoiceMessage> voiceMessagesAsRead_;
};

}  // namespace std_midi
