#pragma once
// A Standard MIDI File as a notation program or sequencer wrote it, put into
// the form the show's own import takes: one conductor track with tempo,
// meter, key and markers; one voice track per MIDI port and channel that
// sounds, named with the port and channel it plays on; a score page track;
// and one lead-in bar before the file's first bar, which a show needs before
// its song start.
// The import's rules stay strict; every leniency lives here.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace zarn::packaging {

// A file that cannot become a song: not MIDI, cut short, damaged, a kind the
// show cannot hold, or without a note. The text says why in plain words,
// without the file's name (the caller names the file).
class SongRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One voice track of the normalised file.
struct NormalisedTrack {
    std::string name;       // as written before the port and channel tokens, no "@"
    uint8_t port = 0;       // from 0: port 1
    uint8_t channel = 0;    // 0-15; 9 is percussion on every port
    int program = -1;       // the first program change (0-127), -1 when none
    uint32_t noteCount = 0;
};

struct NormalisedSong {
    // The whole normalised file (format 1), ready for the import's reader.
    std::vector<uint8_t> smf;
    // The file's own title: its sequence or first track name, trimmed and
    // without "@"; empty when it has none or that names no song (NamesNoSong).
    std::string title;
    uint16_t ppqn = 0;
    // The length of the added lead-in bar; every event of the file sits this
    // many ticks later than in the file.
    uint32_t leadInTicks = 0;
    // Bars of the file's own music (the lead-in not counted).
    uint32_t barCount = 0;
    // At the file's start: quarter notes per minute, and meter as "3/4".
    double tempoBpm = 120.0;
    std::string meter;
    std::vector<NormalisedTrack> tracks;
    uint32_t noteCount = 0;
    // Each change made that a user should know of, one line each, in words.
    std::vector<std::string> warnings;
};

// A score page that begins with a bar of the song.
struct PageAtBar {
    uint32_t bar = 0;   // 1 is the first bar of the file's music, after the lead-in
    uint32_t page = 0;  // from 1
};

// The highest page a song's page track can turn to: four page controllers
// of 127 pages each, as the import reads them.
inline constexpr uint32_t kMaxTurnablePage = 4 * 127;

struct NormaliseOptions {
    // Keep a page track the file has; otherwise (or without one) an empty
    // page track is made, and no score page turns with the song.
    bool keepPageTrack = true;
    // A marker whose first word is a directive stays one; off, every marker
    // becomes a plain named marker, so no directive of the file acts.
    bool keepDirectiveMarkers = true;
    // Set: the song's page track holds exactly these page turns, each at the
    // start of its bar (in bar order, one a bar), in place of the file's own
    // (keepPageTrack is then of no account). Empty: the song turns no page.
    std::optional<std::vector<PageAtBar>> pageTurns;
};

// Reads and normalises one file's bytes; throws SongRefused.
NormalisedSong NormaliseMidiFile(const std::vector<uint8_t>& bytes, const NormaliseOptions& options = {});

}  // namespace zarn::packaging
