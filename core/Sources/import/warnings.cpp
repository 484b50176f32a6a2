/*
 * Defines the one stream that all importing code appends to.
 */
#include "core/Sources/import/warnings.h"

std::ostringstream warnings;
