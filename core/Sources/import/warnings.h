#pragma once
// The process-wide text that the MIDI import appends its non-fatal warnings
// to, one line each. Nothing in the libraries reads or clears it; a packaging
// tool shows it when the import is done.
#include <sstream>

#include "zarn_core_export.h"

ZARN_CORE_API extern std::ostringstream warnings;
