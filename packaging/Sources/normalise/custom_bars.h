#pragma once
// The bars the kept "@b" markers name, checked as the show's timeline will
// name them, so that a song the import would refuse for them is refused here
// naming the marker and its bar, in the bars of the file.
#include <cstdint>
#include <vector>

#include "packaging/Sources/normalise/bar_layout.h"
#include "packaging/Sources/normalise/marker_texts.h"

namespace zarn::packaging {

// `bars` of the written file, whose ticks lie `leadIn` after the markers'.
// Throws SongRefused for a marker that gives "@b" no name, one not at a
// bar's first beat, one whose name is too long, and one naming its bar with
// other than a number while the bar after it is named by no marker of its
// own (the bars after it could not be numbered on), or with a number the
// bars after it would count past the longest name.
void CheckCustomBars(const std::vector<MarkerAt>& markers, const BarLayout& bars, uint32_t leadIn);

}  // namespace zarn::packaging
