#pragma once
// The synthesizer a MIDI sequencer plays through: blocks of 12-byte stream
// records, sent at their MIDI clock.
#include <cstdint>
#include <functional>

#include "zarn_midi_export.h"

namespace midi_platform {

// One stream record, little-endian: a delta time, a stream id (always 0) and
// the event word. The delta time is when the record plays, in microseconds
// after the block is sent (its clock's start); 0 is at once. A sink that
// plays a block at once may ignore it; records later in a block never play
// before earlier ones of the same time. A voice message is status |
// data1 << 8 | data2 << 16 with high byte 0; a record whose high byte is
// kCallbackRecord is a position callback and is not played.
struct ShortEvent {
    std::uint32_t deltaTime = 0;
    std::uint32_t streamId = 0;
    std::uint32_t event = 0;
};
static_assert(sizeof(ShortEvent) == 12, "stream records are 12 bytes");

inline constexpr std::uint8_t kCallbackRecord = 0x42;

inline bool IsCallbackRecord(const ShortEvent& record) { return (record.event >> 24) == kCallbackRecord; }

// A block of records for one output port. The sink reads the records from
// Send until it gives the block back; owner belongs to the caller.
struct Block {
    const ShortEvent* records = nullptr;
    std::uint32_t count = 0;
    std::uint8_t port = 0;
    void* owner = nullptr;
};

// Called once per sent block when the sink no longer reads it.
using BlockDone = std::function<void(const Block&)>;

class ZARN_MIDI_API SynthSink {
public:
    virtual ~SynthSink();

    // 0 on success, else a code of the backend (see Backend::ErrorText).
    virtual int Prepare(const Block& block) = 0;
    virtual int Unprepare(const Block& block) = 0;
    // Plays every record of a prepared block (at once, or at its delta time:
    // the sink copies what it keeps); onDone runs at once or later,
    // on any thread. Returns 0 or a code; on a code onDone never runs.
    virtual int Send(const Block& block, BlockDone onDone) = 0;
    virtual int Restart() = 0;
    // Silences the sink and gives back (runs onDone of) every block it holds.
    virtual void Stop() = 0;
    // The sink's identity, to check that a block was prepared for this sink.
    virtual std::uintptr_t Handle() const = 0;
    // Master gain, clamped to 0-1.
    virtual void SetGain(float gain) = 0;
};

}  // namespace midi_platform
