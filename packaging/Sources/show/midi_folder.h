#pragma once
// The song files of a folder (MIDI files and MusicXML scores), in the
// order a director expects the songs:
// by name, numbers by value ("2 Overture" before "10 Finale").
#include <string>
#include <vector>

namespace zarn::packaging {

// ".mid", ".midi", ".smf" and ".kar" in any letter case.
bool IsMidiFileName(const std::string& name);

// ".musicxml", ".xml" and ".mxl" in any letter case.
bool IsScoreFileName(const std::string& name);

// The folder's regular MIDI and MusicXML files (not its subfolders'), sorted
// as above, one list.
// Throws std::runtime_error in words when the folder cannot be read.
std::vector<std::string> SongFilesInFolder(const std::string& folder);

}  // namespace zarn::packaging
