/*
 * Clamps a dragged region to the song, counting a length only for paired events and giving way at
 * a limit only for whole moves.
 */
#include "musical_ui/controllers/Sources/drag_clamp.h"

#include <algorithm>

namespace zarn::qt {

DraggedRegion ClampDraggedRegion(int start, int end, bool adjustLeft, bool adjustRight, bool paired, int songStart,
                                 int songLength) {
    // With a song of 0 to 1000, a paired move to -50..50 lands on 0..100, and one to 950..1050
    // lands on 900..1000.
    const int length = paired ? end - start : 0;
    const int clampedStart = std::max(start, songStart);
    const int clampedEnd = std::max(end, adjustLeft ? 0 : songStart + length);
    return {std::min(clampedStart, adjustRight ? songLength : songLength - length), std::min(clampedEnd, songLength)};
}

}  // namespace zarn::qt
