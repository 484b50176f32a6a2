#include "midi/Sources/alsa/alsa_event_codec.h"

#include "midi/Sources/platform/error.h"

namespace midi_platform {

namespace {
// Room for one system-exclusive chunk; longer ones arrive in several events.
constexpr std::size_t kEncoderBufferBytes = 256;
}  // namespace

AlsaEventCodec::AlsaEventCodec() {
    if (const int r = snd_midi_event_new(kEncoderBufferBytes, &encoder_); r < 0) throw Error(-r, snd_strerror(r));
    if (const int r = snd_midi_event_new(kDecodeBufferBytes, &decoder_); r < 0) {
        snd_midi_event_free(encoder_);
        throw Error(-r, snd_strerror(r));
    }
    // Every decoded message carries its own status byte, so each event can be
    // parsed on its own.
    snd_midi_event_no_status(decoder_, 1);
}

AlsaEventCodec::~AlsaEventCodec() {
    snd_midi_event_free(decoder_);
    snd_midi_event_free(encoder_);
}

std::vector<snd_seq_event_t> AlsaEventCodec::Encode(const std::vector<std::uint8_t>& bytes) {
    snd_midi_event_reset_encode(encoder_);
    std::vector<snd_seq_event_t> events;
    for (const auto b : bytes) {
        snd_seq_event_t event;
        snd_seq_ev_clear(&event);
        if (snd_midi_event_encode_byte(encoder_, b, &event) == 1) events.push_back(event);
    }
    return events;
}

std::size_t AlsaEventCodec::DecodeBytes(const snd_seq_event_t& event, std::uint8_t* bytes, std::size_t size) {
    if (event.type == SND_SEQ_EVENT_SYSEX) return 0;
    const long count = snd_midi_event_decode(decoder_, bytes, static_cast<long>(size), &event);
    return count > 0 ? static_cast<std::size_t>(count) : 0;
}

}  // namespace midi_platform
