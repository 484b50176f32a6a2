#pragma once
// Display names of MIDI keys for logs and debug dumps.
#include <string>

#include "kit_export.h"

namespace kit::midi {

// "C4" for key 60 (middle C): the pitch class with "#" for sharps, then the
// octave, so key 0 is "C-1" and key 127 "G9". A byte above 127 is no key and
// reads "key <n>".
KIT_API std::string GetNoteName(unsigned char key);

}  // namespace kit::midi
