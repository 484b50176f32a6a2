#pragma once
// A MusicXML score (".musicxml", ".xml", ".mxl") as the MIDI file the
// packager normalises as any other: a conductor track with the tempo map,
// meters, keys and the score's flow as the import's "@" directives (vamps,
// repeats, fermatas, caesuras, markers, custom bars), one track per part on
// its own port and channel, the bars laid out as a player reads them.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "packaging/Sources/normalise/normalised_song.h"

namespace zarn::packaging {

struct MusicXmlSong {
    std::vector<uint8_t> smf;  // format 1, for NormaliseMidiFile
    // The score's own page turns (<print new-page="yes">); unset when it
    // has none.
    std::optional<std::vector<PageAtBar>> pageTurns;
    std::string title;  // work title, else movement title; may be empty
    // What the score's flow became, one line each.
    std::vector<std::string> flow;
    std::vector<std::string> warnings;
};

// Whether the path names a MusicXML file by its extension.
bool IsMusicXmlPath(const std::string& path);

// Reads the file's bytes (plain or compressed); throws SongRefused.
MusicXmlSong ConvertMusicXml(const std::vector<uint8_t>& bytes);

}  // namespace zarn::packaging
