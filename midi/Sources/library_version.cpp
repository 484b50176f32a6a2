// The MIDI library; its areas add their sources beside this file.
#include "zarn_midi_export.h"

namespace zarn_midi {
ZARN_MIDI_API const char* LibraryName() { return "zarn_midi"; }
}  // namespace zarn_midi
