#include "midi/Sources/platform/default_backend.h"

#include "midi/Sources/alsa/alsa_seq_backend.h"
#include "midi/Sources/platform/loopback_backend.h"

namespace midi_platform {

std::shared_ptr<Backend> CreateDefaultBackend() {
    try {
        return AlsaSeqBackend::Open();
    } catch (const Error&) {
        // No sequencer on this machine (no /dev/snd/seq): MIDI input lists
        // nothing and the rest of the program works on.
        return LoopbackBackend::Create();
    }
}

}  // namespace midi_platform
