#pragma once
// The three songs of the demo show, generated in code as MIDI files.
#include <string>
#include <vector>

#include "packaging/Sources/smf/smf_writer.h"

namespace zarn::demo {

struct DemoSongFile {
    // "@s 1 @n Overture.mid": number, name and attacca state for the import.
    std::string fileName;
    packaging::SmfWriter midi;
};

// Overture (4/4), Ballad (3/4, attacca), Finale (6/8 with 36 clocks per
// click, then 4/4); each with a conductor track (tempo, key, meter and
// directive markers), a "PDF" page track and voice tracks named with "@g",
// "@p" and "@ch".
std::vector<DemoSongFile> MakeDemoSongs();

}  // namespace zarn::demo
