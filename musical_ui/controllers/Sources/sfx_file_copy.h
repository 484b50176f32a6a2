#pragma once
// Brings an audio file into a show: it must decode as the player will play
// it, and it lands whole in the show's "sfx" folder under its own name, or a
// free one beside it ("door (2).wav") when that name is taken, so an
// instance made from the old file keeps playing what it played.
#include <string>

namespace zarn::qt {

// Returns the new effect id (the name inside "sfx"). Throws
// std::runtime_error in words naming the file: not audio the show keeps,
// does not decode, or cannot be copied; nothing is left half-written.
std::string CopyAudioIntoShow(const std::string& source, const std::string& showFolder);

}  // namespace zarn::qt
