#pragma once
// The texts shown for timeline values and caesuras.
#include <string>

#include "core/Sources/changelog/caesura.h"
#include "core/Sources/timeline/bars_beats.h"
#include "core/Sources/timeline/key.h"
#include "core/Sources/timeline/meter.h"
#include "core/Sources/timeline/tempo.h"
#include "zarn_core_export.h"

// Bar name zero-filled to 4, "|", beat zero-filled to 2: "0012|03".
// Longer names or beats are written whole: "12345|123".
ZARN_CORE_API std::string as_string(const TL::BarsBeats& position);
// The bar part alone: "0012".
ZARN_CORE_API std::string bar_number_only(const TL::BarsBeats& position);
// Always "//".
ZARN_CORE_API std::string as_string(const CL::Caesura& caesura);
// The key's own name, "Eb Major".
ZARN_CORE_API std::string as_string(const TL::Key& key);
// "6/8".
ZARN_CORE_API std::string as_string(const TL::Meter& meter);
// Quarter notes per minute with two decimals: "120.00".
ZARN_CORE_API std::string as_string(const TL::Tempo& tempo);
// Clicks of the meter per minute with two decimals: "80.00" for 500000 us
// in a meter of 36 clocks per click.
ZARN_CORE_API std::string as_string(const TL::Tempo& tempo, const TL::Meter& meter);
