#pragma once
// How an edit's range may be fitted among the events it meets. A drag on the
// timeline snaps to its neighbours: the rules cut the event back where it
// would overlap one. A tool's OK is one change, judged whole: the event is
// made exactly over the range the tool showed, or refused with the event it
// would overlap named in words, never cut back in silence.
#include <cstdint>
#include <functional>
#include <string>

#include "core/Sources/changelog/zarn_event.h"
#include "zarn_core_export.h"

namespace CL {

enum class Fit { Trim, Whole };

// How a candidate met another event: it overlaps one of a kind that may not
// overlap, or reaches across the start or end of one it could only nest in
// or hold.
enum class Clash { Overlaps, Straddles };

// Throws the refusal of an edit judged whole that met `other`; empty where
// the rules may trim instead.
using RefuseWhole = std::function<void(const cmn::ZarnEvent& other, Clash clash)>;

// The kind as the operator calls it, in lower case: "transposition",
// "tempo scale", "vamp" ...
ZARN_CORE_API std::string KindInWords(unsigned char code);

// A region as the refusals name it, its start and end as bar and beat texts.
struct NamedRegion {
    unsigned char code = 0;
    std::string start;
    std::string end;
};

// "This transposition (0001|01 to 0009|01) would overlap the transposition
// from 0003|03 to 0005|03 ..." and what to do instead.
ZARN_CORE_API std::string ClashRefusal(const NamedRegion& candidate, const NamedRegion& other, Clash clash);
// A click that would cross a meter change.
ZARN_CORE_API std::string MeterChangeRefusal(const NamedRegion& click, const std::string& meterChange);

}  // namespace CL
