#pragma once
// A file's own title: its sequence name (the first track's name), unless
// that is a name programs give every file ("control track", "Track 1",
// "Untitled", "Tempo Track", "Conductor", blank), which names no song.
#include <cstddef>
#include <string>

namespace zarn::packaging {

// True for a sequence name that says nothing of the song.
bool NamesNoSong(const std::string& sequenceName);

// The cleaned sequence name (see CleanName) at most `maxBytes` long; empty
// when it names no song.
std::string SongTitleOf(const std::string& sequenceName, size_t maxBytes);

}  // namespace zarn::packaging
