#pragma once
// The console player's command line.
#include <optional>
#include <ostream>
#include <string>

namespace kestrun_play {

// Exit statuses.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;
// The port a main listens on for its backup when none is given.
inline constexpr int kDefaultSyncPort = 8311;

struct Options {
    std::string show;
    std::string data;  // empty: the product's data folder
    std::string song;  // empty: the first song that is not skipped
    std::optional<double> seconds;
    std::string sink;  // empty: the data folder's setting, else the automatic choice
    // A vamp, counted or not, is released on this pass: a console has no
    // Exit Vamp button.
    int vampPasses = 2;
    // A WAV or MIDI file sink renders offline, as fast as the machine
    // allows; with this, at the pace of the music.
    bool realtime = false;
    // With a WAV sink: the sink names a folder, and each stem of the show
    // goes to a file of its own there.
    bool stems = false;
    // Ends when the song it starts with has ended, instead of playing on.
    bool oneSong = false;
    bool help = false;

    // Main and backup: a backup names its main ("HOST[:PORT]"); a main with
    // a sync key listens for a backup on syncPort.
    std::string backupOf;
    int syncPort = kDefaultSyncPort;
    // The file holding the shared key of the link: on the command line it
    // would show in the process list.
    std::string syncKeyFile;
    // Where the show's OSC cues go ("HOST:PORT"): the console has no OSC
    // output of its own.
    std::string cuesTo;
    // Test hooks: this process's clock runs off by so many parts per
    // million (two processes on one machine share a clock), and a file
    // gets a line "song tick ns" for each tick heard, ns of the steady clock.
    double clockDriftPpm = 0.0;
    std::string tickRecord;
    // A file of the operator's decisions to take at set times, one a line:
    // "<seconds> tempo <scale>", "transpose <semitones>", "volume <0-1>",
    // "fade <seconds> <percent>", "nextsong", "prevsong", "stop", "play",
    // "edit-transpose <from tick> <to tick> <semitones>" (an edit of the
    // change log: a transposition event in the current song, the music
    // paused first).
    std::string decisions;

    bool Syncs() const { return !backupOf.empty() || !syncKeyFile.empty(); }
};

// The parsed options, or the problem with them (one line, without the
// program's name).
struct Parsed {
    std::optional<Options> options;
    std::string problem;
};

Parsed ParseOptions(int argc, char** argv);

// The whole usage text for --help.
void PrintHelp(std::ostream& out);
// A refused command line: the problem, the usage line and where to read more.
void PrintUsageProblem(std::ostream& out, const std::string& problem);

}  // namespace kestrun_play
