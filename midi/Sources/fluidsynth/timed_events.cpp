/*
 * Keeps pending MIDI events in a multimap ordered by audio frame and hands them out one at a time
 * through PopNext. Both ways of adding first pull older, later events forward to the new frame,
 * then insert, so what was sent earlier plays no later than that frame.
 */
#include "midi/Sources/fluidsynth/timed_events.h"

#include <limits>
#include <vector>

namespace midi_platform {

void TimedEvents::BringForward(std::uint64_t frame, std::int64_t sentBefore) {
    // Extracted in order and put back at frame in the same order, after
    // what is already there.
    for (auto it = events_.upper_bound(frame); it != events_.end();) {
        // Events sent within the last millisecond belong to the same clock and keep their own
        // frames.
        if (it->second.sentNs >= sentBefore) {
            ++it;
            continue;
        }
        // The iterator moves on before the extraction, which would otherwise invalidate it.
        auto node = events_.extract(it++);
        node.key() = frame;
        events_.insert(events_.upper_bound(frame), std::move(node));
    }
}

void TimedEvents::AddBlock(const Block& block, std::uint64_t frame, std::uint32_t sampleRate, std::int64_t sentNs) {
    BringForward(frame, sentNs - kSameClockNs);
    for (std::uint32_t i = 0; i < block.count; ++i) {
        TimedEvent event;
        if (!DecodeChannelRecord(block.records[i], event.message)) continue;
        event.port = block.port;
        event.sentNs = sentNs;
        // For example, a delta time of 500000 at 48000 Hz lands 24000 frames after frame.
        events_.emplace(frame + FramesOfMicroseconds(block.records[i].deltaTime, sampleRate), event);
    }
}

void TimedEvents::AddAllNotesOff(std::uint64_t frame, std::int64_t sentNs) {
    BringForward(frame, std::numeric_limits<std::int64_t>::max());
    TimedEvent event;
    event.allNotesOff = true;
    event.sentNs = sentNs;
    events_.emplace(frame, event);
}

std::optional<std::uint64_t> TimedEvents::NextFrame() const {
    if (events_.empty()) return std::nullopt;
    return events_.begin()->first;
}

std::optional<std::uint64_t> TimedEvents::LastFrame() const {
    if (events_.empty()) return std::nullopt;
    return events_.rbegin()->first;
}

TimedEvent TimedEvents::PopNext() {
    auto node = events_.extract(events_.begin());
    return node.mapped();
}

}  // namespace midi_platform
