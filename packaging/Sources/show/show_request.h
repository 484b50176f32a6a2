#pragma once
// What a director asks of the packager, and what it answers: a show made of
// their own MIDI files, or the reasons it could not be made.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zarn::packaging {

// One song of the show, in show order.
struct SongChoice {
    std::string path;  // the MIDI file
    // Empty: the title of a file named "@s N @n Title", else the file's own
    // sequence name, else its file name.
    std::string title;
    // Unset: "@a" of a file named in the show's form, else no attacca.
    std::optional<bool> attacca;
};

struct ShowRequest {
    std::string showName;
    std::string customerName;
    std::vector<SongChoice> songs;
    // A score archive (".score"), a PDF score or a folder of page images;
    // empty for none.
    std::string score;
    // Where each page of the score begins, in page order, as the director
    // types it: "SONG:BAR" entries (the song's place in the show from 1, the
    // bar number as the song counts it) separated by commas or spaces, such
    // as "1:1, 1:17, 2:1". Empty: the files' own page tracks turn the pages.
    // Given, they are every song's whole page track: a file's own turns give
    // way (with a warning), and a song no entry names turns no page. Each
    // song's pages show in SongSummary::pages.
    std::string pageTurns;
    // Sound-effect definitions for "@sfx", "@ambs" and "@ambe"; empty for none.
    std::string sfxFolder;
    // The show's own SoundFont (SF2 or SF3), copied into its folder; empty:
    // the show plays with the stock one.
    std::string soundFont;
    // The show folder to make.
    std::string target;
    // Replace a show already at the target (kept until the new one is whole).
    bool replace = false;
    // Read and import everything, write nothing.
    bool checkOnly = false;
};

struct TrackSummary {
    std::string name;
    uint8_t port = 0;     // from 0: port 1
    uint8_t channel = 0;  // 0-15
    std::string instrument;
    uint32_t noteCount = 0;
};

struct SongSummary {
    std::string file;
    std::string number;
    std::string title;
    uint8_t attacca = 0;  // as the song log keeps it: 0 none, 1 "@a", 2 "@x"
    uint32_t barCount = 0;
    double tempoBpm = 0;
    std::string meter;
    std::vector<TrackSummary> tracks;
    // The song plays on more than one port (or on another than port 1): its
    // tracks are told by port and channel.
    bool namesPorts = false;
    // The score pages that begin in the song, in the order it turns to them.
    std::vector<uint32_t> pages;
    // What a score's flow became ("Vamp bars 1-2 -> vamp"); empty for MIDI.
    std::vector<std::string> flow;
    std::vector<std::string> warnings;
};

struct ShowResult {
    std::vector<SongSummary> songs;
    // One line per problem, naming the file: nothing was written when any.
    std::vector<std::string> refusals;
    // Warnings of the whole show (score, page turns, folders).
    std::vector<std::string> warnings;
    // The show folder written (empty on a check or a refusal).
    std::string showFolder;
    bool ok() const { return refusals.empty(); }
};

// Called as each song has been read: its index from 0, the count, the file.
using SongProgress = std::function<void(size_t index, size_t count, const std::string& file)>;
// Called as each page of a PDF score has been drawn: its number from 1, the count.
using PageProgress = std::function<void(int page, int count)>;

}  // namespace zarn::packaging
