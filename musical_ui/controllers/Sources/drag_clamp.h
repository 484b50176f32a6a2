#pragma once
// Where a region dragged on the timeline may land: inside the song, from its
// first tick to its length. A whole move keeps the region's length; a dragged
// edge stays inside the song. An event on one tick has no length of its own:
// the end its item reports is only the width of its label or icon, which must
// not pull the event back from the song's end.
namespace zarn::qt {

struct DraggedRegion {
    int start = 0;
    int end = 0;
};

DraggedRegion ClampDraggedRegion(int start, int end, bool adjustLeft, bool adjustRight, bool paired, int songStart,
                                 int songLength);

}  // namespace zarn::qt
