#pragma once
// The words for a volume the player would not keep.
#include <string>

namespace zarn::qt {

// "The volume <asked> cannot be set: the player plays from 0 (silent) to 1
// (full). The volume stays at <kept>."
std::string VolumeRefusal(double asked, double kept);

}  // namespace zarn::qt
