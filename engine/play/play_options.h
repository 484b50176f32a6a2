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
