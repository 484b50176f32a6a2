#include "midi/Sources/platform/synth_sink.h"

namespace midi_platform {
SynthSink::~SynthSink() = default;
}  // namespace midi_platform
