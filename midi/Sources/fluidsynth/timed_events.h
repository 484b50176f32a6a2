#pragma once
// What a FluidSynth sink was sent and has not played yet, each at the frame
// of its audio where it plays: in frame order, and at one frame in the order
// it was sent. A block's records play at the block's frame plus their delta
// time. No lock of its own. The MIDI file of a show as played keeps its
// messages by the same rule, so that its times are the render's.
#include <cstdint>
#include <map>
#include <optional>

#include "midi/Sources/platform/channel_record.h"
#include "midi/Sources/platform/synth_sink.h"
#include "zarn_midi_export.h"

namespace midi_platform {

struct TimedEvent {
    ChannelMessage message;
    std::uint8_t port = 0;     // the block's output port
    bool allNotesOff = false;  // every channel, instead of the message
    std::int64_t sentNs = 0;   // the library clock when it was sent
};

class ZARN_MIDI_API TimedEvents {
public:
    // Blocks sent this close together belong to one MIDI clock.
    static constexpr std::int64_t kSameClockNs = 1'000'000;

    // The block's channel messages (others are skipped), at frame plus each
    // record's delta time at sampleRate. What an earlier clock left due
    // after frame plays first, at frame: a clock never sounds before the
    // one before it has ended.
    void AddBlock(const Block& block, std::uint64_t frame, std::uint32_t sampleRate, std::int64_t sentNs);
    // Silence at frame, after everything sent before (which is due by then).
    void AddAllNotesOff(std::uint64_t frame, std::int64_t sentNs);

    // The frame of the next event; none when empty.
    std::optional<std::uint64_t> NextFrame() const;
    // The last frame anything waits for; none when empty.
    std::optional<std::uint64_t> LastFrame() const;
    // Removes and returns the next event; the queue must not be empty.
    TimedEvent PopNext();
    bool Empty() const { return events_.empty(); }
    std::size_t Size() const { return events_.size(); }
    void Clear() { events_.clear(); }

private:
    // Everything sent before sentNs - limit and due after frame, to frame.
    void BringForward(std::uint64_t frame, std::int64_t sentBefore);

    // Equal keys keep their insertion order.
    std::multimap<std::uint64_t, TimedEvent> events_;
};

// Frames of sampleRate audio in a delta time, rounded down.
inline std::uint64_t FramesOfMicroseconds(std::uint32_t microseconds, std::uint32_t sampleRate) {
    return static_cast<std::uint64_t>(microseconds) * sampleRate / 1'000'000;
}

}  // namespace midi_platform
