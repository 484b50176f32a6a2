#pragma once
// The MIDI files of a folder, in the order a director expects the songs:
// by name, numbers by value ("2 Overture" before "10 Finale").
#include <string>
#include <vector>

namespace zarn::packaging {

// ".mid", ".midi", ".smf" and ".kar" in any letter case.
bool IsMidiFileName(const std::string& name);

// The folder's regular MIDI files (not its subfolders'), sorted as above.
// Throws std::runtime_error in words when the folder cannot be read.
std::vector<std::string> MidiFilesInFolder(const std::string& folder);

}  // namespace zarn::packaging
