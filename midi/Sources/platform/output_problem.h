#pragma once
// Why the live output that was playing plays nothing now (its server went
// away, ...), in words; empty while it plays. Process-wide, as one output
// plays at a time: the output sets it when it is lost and clears it when it
// is back; a watcher (the window's banner, the console) hears each change.
#include <functional>
#include <string>

#include "zarn_midi_export.h"

namespace midi_platform {

ZARN_MIDI_API void SetOutputProblem(const std::string& problem);
ZARN_MIDI_API std::string OutputProblem();
// Called with each new problem text ("" when over), on the thread that set
// it; empty: none. Returns the one before.
using OutputProblemWatcher = std::function<void(const std::string& problem)>;
ZARN_MIDI_API OutputProblemWatcher WatchOutputProblem(OutputProblemWatcher watcher);

}  // namespace midi_platform
