#pragma once
// One MIDI file or MusicXML score of the director's, read and put into the show's form, with
// the number, title and attacca it will have in the show.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "packaging/Sources/normalise/normalised_song.h"
#include "packaging/Sources/show/show_request.h"

namespace zarn::packaging {

struct PreparedSong {
    std::string file;  // the path the director gave
    // The number the file's own name gives ("@s N @n Title"); empty when it
    // is not named so.
    std::string ownNumber;
    std::string title;
    uint8_t attacca = 0;  // 0 none, 1 "@a", 2 "@x"
    // The file as read, kept so it is normalised again from the same bytes
    // once the show's page turns are known.
    std::vector<uint8_t> fileBytes;
    NormalisedSong normalised;
    // A score's own page turns, kept when no others are given.
    std::optional<std::vector<PageAtBar>> ownPageTurns;
    // What a score's flow became (empty for a MIDI file), one line each.
    std::vector<std::string> flow;
    // What reading a score changed, before the normalisation's own warnings.
    std::vector<std::string> scoreWarnings;
};

// Reads and normalises the file; SongRefused says why it cannot be a song.
PreparedSong PrepareSong(const SongChoice& choice);

// Normalises the song again with these page turns as its whole page track
// (none: it turns no page); SongRefused as NormaliseMidiFile.
void GivePageTurns(PreparedSong& song, const std::vector<PageAtBar>& turns);

// A title as the show keeps it: one line, no "@" (the import's token
// mark), no path separator, at most 100 bytes cut at a character boundary.
std::string ShowSafeTitle(const std::string& text);

// The name the import reads the song's number, title and attacca from:
// "@s <number> @n <title>[ @a| @x].mid".
std::string SongFileName(const std::string& number, const std::string& title, uint8_t attacca);

}  // namespace zarn::packaging
