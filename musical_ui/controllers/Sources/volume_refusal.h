#pragma once
// The words for a volume the player would not keep.
#include <string>

namespace zarn::qt {

// "The volume <asked> cannot be set: the player plays from 0 (silent) to 1
// (full). The volume stays at <kept>."
std::string VolumeRefusal(double asked, double kept);

// For a volume sent in decibels (OSC): "The volume <asked> dB cannot be set:
// the player plays up to 0 dB (full). The volume stays at <kept> dB." The
// kept volume is the player's gain, said in decibels too.
std::string VolumeRefusalDb(double askedDb, double keptGain);
// For a step sent in decibels: "The volume step <step> dB cannot be applied
// ...".
std::string VolumeStepRefusalDb(double stepDb, double keptGain);

}  // namespace zarn::qt
