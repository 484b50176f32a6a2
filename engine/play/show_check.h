#pragma once
// What the console player checks of a show before it loads it, so that a
// wrong folder or song number gets one plain line instead of the loader's
// own error.
#include <string>

namespace kestrun_play {

// Empty when the folder exists and holds show data and a change log, else
// the problem in one line naming the folder.
std::string ShowFolderProblem(const std::string& folder);

// Empty when the show in `folder` (checked above) has song `number`, else
// the problem in one line: the song numbers it has, or the show data file
// that does not load. Reads the show data only; nothing is played or
// reported as loaded.
std::string SongProblem(const std::string& folder, const std::string& number);

}  // namespace kestrun_play
