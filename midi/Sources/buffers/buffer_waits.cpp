/*
 * Holds the two wait lengths as process-wide atomics of millisecond counts, so any thread may read
 * or set them without a lock. MidiBuffer::WaitUntilReadyForOutput reads its length once on entry,
 * so a new value affects later waits, not one already running.
 */
#include "midi/Sources/buffers/buffer_waits.h"

#include <atomic>

namespace midi_buffers {
namespace {
std::atomic<std::chrono::milliseconds::rep> gReadyForOutputMs{kDefaultReadyForOutputWait.count()};
std::atomic<std::chrono::milliseconds::rep> gStreamOutDoneMs{kDefaultStreamOutDoneWait.count()};
}  // namespace

std::chrono::milliseconds ReadyForOutputWait() { return std::chrono::milliseconds(gReadyForOutputMs.load()); }
void SetReadyForOutputWait(std::chrono::milliseconds wait) { gReadyForOutputMs = wait.count(); }
std::chrono::milliseconds StreamOutDoneWait() { return std::chrono::milliseconds(gStreamOutDoneMs.load()); }
void SetStreamOutDoneWait(std::chrono::milliseconds wait) { gStreamOutDoneMs = wait.count(); }

ScopedBufferWaits::ScopedBufferWaits(std::chrono::milliseconds readyForOutput, std::chrono::milliseconds streamOutDone)
    : previousReadyForOutput_(ReadyForOutputWait()), previousStreamOutDone_(StreamOutDoneWait()) {
    SetReadyForOutputWait(readyForOutput);
    SetStreamOutDoneWait(streamOutDone);
}

// Nested scopes must end in reverse order: with 50 ms outside and 10 ms inside, the wait returns
// to 50, then to 1000.
ScopedBufferWaits::~ScopedBufferWaits() {
    SetReadyForOutputWait(previousReadyForOutput_);
    SetStreamOutDoneWait(previousStreamOutDone_);
}

}  // namespace midi_buffers
