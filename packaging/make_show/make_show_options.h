#pragma once
// The command line of kestrun_make_show.
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace make_show {

inline constexpr int kExitOk = 0;
inline constexpr int kExitRefused = 1;
inline constexpr int kExitUsage = 2;

struct Options {
    std::string name;
    std::string customer;
    std::string score;
    std::string pageTurns;  // as typed: "1:1, 1:17, 2:1"
    std::string sfx;
    std::string soundFont;
    std::string out;   // the show folder itself
    std::string data;  // a data folder to put the show into
    bool makeCurrent = false;
    bool replace = false;
    bool check = false;
    bool help = false;
    // Places (1-based) in the order given of the songs played attacca.
    std::set<size_t> attacca;
    // MIDI files and folders of them, in order.
    std::vector<std::string> inputs;
};

struct Parsed {
    std::optional<Options> options;
    std::string problem;
};

Parsed ParseOptions(int argc, char** argv);
void PrintHelp(std::ostream& out);
void PrintUsageProblem(std::ostream& out, const std::string& problem);

// The MIDI files of the inputs: a file as given, a folder's MIDI files in
// the order of their names, numbers by value (SongFilesInFolder). A folder without one is a problem in words; a path that is not
// there stays a file, which the packager refuses with the others.
struct Inputs {
    std::vector<std::string> files;
    std::vector<std::string> problems;
};
Inputs ExpandInputs(const std::vector<std::string>& inputs);

}  // namespace make_show
