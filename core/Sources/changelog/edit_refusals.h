#pragma once
// The texts with which the editor refuses an edit. The operator reads them,
// and the program and its tests compare them, so they stay exactly as they are.
namespace CL::refusals {

inline constexpr char kReadOnly[] =
    "This edit cannot be completed because the changelog is in readonly mode. Please upgrade your application "
    "from the website or app store and try again.";
inline constexpr char kZeroLength[] = "This event must specify different start and end points.";
inline constexpr char kEndBeforeStart[] = "The start of this event must be before the end.";
inline constexpr char kEclipsed[] = "New event is eclipsed by existing event.";
inline constexpr char kSameRegion[] = "Edit must not match start and end positions";
inline constexpr char kInsideCut[] = "Edit may not be made inside of a cut.";
inline constexpr char kStartsWhereCutEnds[] =
    "New event cannot start where old event ends. You may combine them into a single event.";
inline constexpr char kEndsWhereCutStarts[] =
    "New event cannot end where old event start. You may combine them into a single event.";
inline constexpr char kPointInCut[] = "Cannot create edit inside of cut.";
inline constexpr char kMarkerExists[] = "Marker already exists at this tick index.";
inline constexpr char kCaesuraExists[] = "Caesura already exists at this tick index.";
inline constexpr char kCaesuraAtSongStart[] =
    "Caesura not allowed on first beat of song. Try turning off the previous song's attacca instead.";
inline constexpr char kClickPieces[] = "Click edit does not create whole number of clicks for selected region.";
inline constexpr char kClickLength[] = "Click edit must evenly divide into edit length.";
inline constexpr char kTempoScale[] = "Tempo changes must be between 50% and 200%.";

// Reasons the clean-up at construction gives for a click it kept but changed.
inline constexpr char kClickCutAtMeter[] = "Click start and/or end were adjusted to align with a meter boundary.";
inline constexpr char kClickOffBeat[] = "Click start and/or end were adjusted to align with an existing beat.";

}  // namespace CL::refusals
