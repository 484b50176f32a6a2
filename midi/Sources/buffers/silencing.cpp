#include "midi/Sources/buffers/silencing.h"

#include <cstdint>

namespace {
constexpr std::uint8_t kControlChange = 0xB0;
constexpr std::uint8_t kResetAllControllers = 121;
constexpr std::uint8_t kAllNotesOff = 123;
}  // namespace

void AddAllNotesOff(MidiBuffer& buffer) {
    for (std::uint16_t channel = 0; channel < 16; ++channel) {
        buffer.AddEventToBuffer(0, zarn_midi::VoiceEvent(0, kControlChange, channel, kAllNotesOff, 0));
        buffer.AddEventToBuffer(0, zarn_midi::VoiceEvent(0, kControlChange, channel, kResetAllControllers, 0));
    }
    buffer.DoneAddingEventsToBuffer();
}

void AddAllCCsOff(MidiBuffer& buffer) {
    for (std::uint16_t channel = 0; channel < 16; ++channel) {
        buffer.AddEventToBuffer(0, zarn_midi::VoiceEvent(0, kControlChange, channel, kResetAllControllers, 0));
    }
    buffer.DoneAddingEventsToBuffer();
}
