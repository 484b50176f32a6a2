#pragma once
// Where a span of a song's ticks plays inside its MIDI clock when the tempo
// map changes inside it. The clock advances on its grid of 24 a quarter
// note, but a file's tempo changes fall where its author put them: each
// tick from a change on plays at the change's tempo, so the notes after it
// and the clock's end keep the times of the file's own tempo map.
#include "core/Sources/sequences/timeline_sequence.h"
#include "core/Sources/timeline/tempo.h"
#include "midi/Sources/buffers/event_timing.h"

namespace ke2 {

// The ticks from..to (exclusive) starting `startMicroseconds` after the
// clock's start, `microsecondsPerTick` the length of a tick at from (the
// tempo scale included, which scales every later tempo alike).
EventTiming SpanTiming(const TL::TimelineSequence<TL::Tempo>& tempos, unsigned int from, unsigned int to,
                       double startMicroseconds, double microsecondsPerTick);

}  // namespace ke2
