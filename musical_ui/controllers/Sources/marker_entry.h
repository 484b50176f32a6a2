#pragma once
// One row of the marker list: a marker of the active change log with the bar
// text of its start tick.
#include <string>

namespace cmn {
class ZarnEvent;
}

namespace zarn {

struct MarkerEntry {
    // Into the active change log: valid until that log is replaced.
    const cmn::ZarnEvent* marker = nullptr;
    std::string barString;
};

}  // namespace zarn
