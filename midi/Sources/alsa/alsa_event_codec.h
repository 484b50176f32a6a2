#pragma once
// Between MIDI bytes and ALSA sequencer events, through the sequencer
// library's MIDI event coder. Needs no sequencer, so it works everywhere.
#include <alsa/asoundlib.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "midi/Sources/platform/midi_byte_parser.h"
#include "zarn_midi_export.h"

namespace midi_platform {

class ZARN_MIDI_API AlsaEventCodec {
public:
    // Throws Error when the coder cannot be made.
    AlsaEventCodec();
    ~AlsaEventCodec();
    AlsaEventCodec(const AlsaEventCodec&) = delete;
    AlsaEventCodec& operator=(const AlsaEventCodec&) = delete;

    // The events of a byte stream (running status understood). The data of a
    // system-exclusive event lies in the codec and stays valid until the next
    // Encode.
    std::vector<snd_seq_event_t> Encode(const std::vector<std::uint8_t>& bytes);

    // Calls out(status, data1, data2) for each short message an event stands
    // for; system-exclusive and non-MIDI events give none.
    template <typename Out>
    void Decode(const snd_seq_event_t& event, Out&& out) {
        std::uint8_t bytes[kDecodeBufferBytes];
        const std::size_t count = DecodeBytes(event, bytes, sizeof bytes);
        if (count == 0) return;
        MidiByteParser parser;
        parser.Feed(bytes, count, out);
    }

private:
    // A 14-bit controller or (N)RPN event decodes to at most four control changes.
    static constexpr std::size_t kDecodeBufferBytes = 32;

    // The event's bytes, every message with its status byte; 0 for none.
    std::size_t DecodeBytes(const snd_seq_event_t& event, std::uint8_t* bytes, std::size_t size);

    snd_midi_event_t* encoder_ = nullptr;
    snd_midi_event_t* decoder_ = nullptr;
};

}  // namespace midi_platform
