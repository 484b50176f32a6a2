/*
 * Fills a buffer with control changes for the 16 channels of each port and then marks the fill
 * done; the results of the adds are ignored, so a port needs room for the whole set.
 */
#include "midi/Sources/buffers/silencing.h"

#include <cstdint>

namespace {
constexpr std::uint8_t kControlChange = 0xB0;
constexpr std::uint8_t kResetAllControllers = 121;
constexpr std::uint8_t kAllNotesOff = 123;
}  // namespace

void AddAllNotesOff(MidiBuffer& buffer) {
    for (unsigned port = 0; port < buffer.GetPortCount(); ++port) {
        for (std::uint16_t channel = 0; channel < 16; ++channel) {
            const auto p = static_cast<unsigned char>(port);
            // A pedal held down can keep notes ringing after the all-notes-off; the reset that
            // follows lifts it. Two messages on 16 channels make 32 per port.
            buffer.AddEventToBuffer(p, zarn_midi::VoiceEvent(0, kControlChange, channel, kAllNotesOff, 0));
            buffer.AddEventToBuffer(p, zarn_midi::VoiceEvent(0, kControlChange, channel, kResetAllControllers, 0));
        }
    }
    buffer.DoneAddingEventsToBuffer();
}

void AddAllCCsOff(MidiBuffer& buffer) {
    for (unsigned port = 0; port < buffer.GetPortCount(); ++port) {
        for (std::uint16_t channel = 0; channel < 16; ++channel) {
            buffer.AddEventToBuffer(static_cast<unsigned char>(port),
                                    zarn_midi::VoiceEvent(0, kControlChange, channel, kResetAllControllers, 0));
        }
    }
    buffer.DoneAddingEventsToBuffer();
}
