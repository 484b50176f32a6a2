#pragma once
// How long the two hand-offs of the sequencer wait: the playing thread for a
// filled buffer, the synthesizer for a block the device gives back. The
// defaults are the product's; tests shorten them (ScopedBufferWaits).
#include <chrono>

#include "zarn_midi_export.h"

namespace midi_buffers {

inline constexpr std::chrono::milliseconds kDefaultReadyForOutputWait{1000};
// What the synthesizer waits for a sent block to come back before it
// quarantines it (DataBuffer::WaitForMidiStreamOutDone).
inline constexpr std::chrono::milliseconds kDefaultStreamOutDoneWait{3000};

ZARN_MIDI_API std::chrono::milliseconds ReadyForOutputWait();
ZARN_MIDI_API void SetReadyForOutputWait(std::chrono::milliseconds wait);
ZARN_MIDI_API std::chrono::milliseconds StreamOutDoneWait();
ZARN_MIDI_API void SetStreamOutDoneWait(std::chrono::milliseconds wait);

// Sets both waits for its lifetime and puts the previous ones back.
class ZARN_MIDI_API ScopedBufferWaits {
public:
    ScopedBufferWaits(std::chrono::milliseconds readyForOutput, std::chrono::milliseconds streamOutDone);
    ~ScopedBufferWaits();
    ScopedBufferWaits(const ScopedBufferWaits&) = delete;
    ScopedBufferWaits& operator=(const ScopedBufferWaits&) = delete;

private:
    std::chrono::milliseconds previousReadyForOutput_;
    std::chrono::milliseconds previousStreamOutDone_;
};

}  // namespace midi_buffers
