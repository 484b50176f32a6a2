/*
 * Turns the command line into checked options, and the inputs into a flat list of song files.
 * ParseOptions reads the arguments from left to right, stops at the first it cannot accept, and
 * judges how the options fit together only after the last. Its result holds either options or a
 * problem in words, so the caller must test the options before using them. ExpandInputs is the
 * step after it and the one that looks at the disk; it gathers its problems instead of stopping at
 * the first.
 */
#include "packaging/make_show/make_show_options.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <sstream>
#include <system_error>

#include "packaging/Sources/show/midi_folder.h"

namespace make_show {
namespace fs = std::filesystem;
namespace {

constexpr const char* kUsageLine =
    "usage: kestrun_make_show --name \"Show Name\" [--customer TEXT] [--score FILE [--page-turns LIST]] [--sfx FOLDER]"
    " [--soundfont FILE] [--out FOLDER | --data FOLDER] [--make-current] [--replace] [--check] [--attacca N[,N...]]"
    " FILE.mid|FILE.musicxml... | FOLDER";

// "2,5" or "2": places from 1.
bool ParsePlaces(const std::string& text, std::set<size_t>& places) {
    std::istringstream parts(text);
    // Splits at commas and checks each part by itself. Places already in the set stay, so
    // --attacca 2 --attacca 5 gives the same as 2,5.
    for (std::string part; std::getline(parts, part, ',');) {
        // Digits alone and six at most, so std::stoul neither throws nor overflows; 2,,5 fails by
        // its empty part. The lambda takes an unsigned char because std::isdigit is undefined for
        // negative values other than EOF.
        if (part.empty() || !std::all_of(part.begin(), part.end(), [](unsigned char c) { return std::isdigit(c); }) ||
            part.size() > 6) {
            return false;
        }
        const size_t place = std::stoul(part);
        // Places start at 1, so 0 can name no song.
        if (place == 0) return false;
        places.insert(place);
    }
    return !places.empty();
}

}  // namespace

Parsed ParseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            options.help = true;
            // Returns at once, past the checks for a name and inputs below; a problem in an
            // argument before it is still reported first.
            return {options, ""};
        }
        const bool takesValue = arg == "--name" || arg == "--customer" || arg == "--score" || arg == "--page-turns" ||
                                arg == "--sfx" || arg == "--soundfont" || arg == "--out" || arg == "--data" || arg == "--attacca";
        // This one check covers each argv[++i] below. A new option with a value must be added to
        // takesValue too, or as the last argument it would read the null at argv[argc].
        if (takesValue && i + 1 >= argc) return {std::nullopt, arg + " needs a value"};
        if (arg == "--name") {
            // A value is taken as it stands, even one that begins with dashes, and a repeated
            // --name keeps the last.
            options.name = argv[++i];
        } else if (arg == "--customer") {
            options.customer = argv[++i];
        } else if (arg == "--score") {
            options.score = argv[++i];
        } else if (arg == "--page-turns") {
            options.pageTurns = argv[++i];
        } else if (arg == "--sfx") {
            options.sfx = argv[++i];
        } else if (arg == "--soundfont") {
            options.soundFont = argv[++i];
        } else if (arg == "--out") {
            options.out = argv[++i];
        } else if (arg == "--data") {
            options.data = argv[++i];
        } else if (arg == "--attacca") {
            if (!ParsePlaces(argv[++i], options.attacca)) {
                return {std::nullopt, "--attacca needs the places of songs in the order given, such as 2 or 2,5"};
            }
        } else if (arg == "--make-current") {
            options.makeCurrent = true;
        } else if (arg == "--replace") {
            options.replace = true;
        } else if (arg == "--check") {
            options.check = true;
        } else if (arg.rfind("--", 0) == 0) {
            // Only a leading -- makes an unknown option; song--2.mid goes on to the inputs.
            return {std::nullopt, "unknown option " + arg};
        } else {
            options.inputs.push_back(arg);
        }
    }
    // These checks wait for the end, as the options may come in any order.
    if (options.name.empty()) return {std::nullopt, "--name is needed: the show's name"};
    if (options.inputs.empty()) return {std::nullopt, "no MIDI file, MusicXML score or folder was given"};
    if (!options.out.empty() && !options.data.empty()) return {std::nullopt, "give --out or --data, not both"};
    // The current show is recorded by its folder's name in the data folder, which a folder given
    // with --out need not be in.
    if (options.makeCurrent && !options.out.empty()) {
        return {std::nullopt, "--make-current needs the show in a data folder: leave out --out"};
    }
    return {options, ""};
}

void PrintHelp(std::ostream& out) {
    out << kUsageLine << "\n\n"
        << "Makes a show from MIDI files, as notation programs and sequencers write them (format 0 or 1),\n"
           "and MusicXML scores (.musicxml, .xml, .mxl), whose repeats, vamps, rehearsal marks, fermatas\n"
           "and caesuras become the show's own and whose endings and jumps are laid out as played;\n"
           "one file per song. The songs play in the order given (a folder's files in the order of their\n"
           "names); files named \"@s N @n Title\" keep their song number, title and attacca (\"@a\").\n"
           "Every file is read and checked first; any problem is said, one line each, and nothing is written.\n\n"
        << "  --name NAME       the show's name (also its folder's name)\n"
           "  --customer TEXT   the company or theatre, shown in the title\n"
           "  --score FILE      a PDF score, a score archive (.score), or a folder of PNG pages named by\n"
           "                    page number\n"
           "  --page-turns LIST where each score page begins, as SONG:BAR (song place from 1): \"1:1, 1:17, 2:1\"\n"
           "  --sfx FOLDER      the definitions of the files' \"@sfx\", \"@ambs\" and \"@ambe\" markers\n"
           "  --soundfont FILE  the show's own SoundFont (SF2 or SF3), copied into the show folder; the\n"
           "                    show plays with it instead of the stock General MIDI set (TimGM6mb)\n"
           "  --data FOLDER     the data folder to put the show into (default: the program's own,\n"
           "                    ~/.local/share/zarn/kestrun)\n"
           "  --out FOLDER      write the show folder exactly there instead\n"
           "  --make-current    make it the show the window opens\n"
           "  --replace         replace a show of the same folder (kept until the new one is whole)\n"
           "  --check           read and check everything, write nothing\n"
           "  --attacca N,...   the songs at these places (from 1) go on into the next without a stop\n\n"
           "Exit status: 0 made (or checked), 1 refused or not written, 2 the command line was refused.\n";
}

void PrintUsageProblem(std::ostream& out, const std::string& problem) {
    out << "kestrun_make_show: " << problem << "\n" << kUsageLine << "\n"
        << "kestrun_make_show --help tells more.\n";
}

Inputs ExpandInputs(const std::vector<std::string>& inputs) {
    Inputs expanded;
    for (const std::string& input : inputs) {
        // The error_code form does not throw. A path that is missing or cannot be looked at does
        // not count as a directory and goes on as a file.
        std::error_code error;
        const fs::file_status status = fs::status(input, error);
        // A missing file is refused with the other songs' problems.
        if (!fs::is_directory(status)) {
            expanded.files.push_back(input);
            continue;
        }
        std::vector<std::string> found;
        try {
            found = zarn::packaging::SongFilesInFolder(input);
        } catch (const std::exception& unreadable) {
            // A folder that cannot be read costs one line and not the whole run, so the problems
            // of the inputs after it are found too.
            expanded.problems.push_back(input + ": " + unreadable.what());
            continue;
        }
        if (found.empty()) {
            expanded.problems.push_back(input + ": the folder holds no MIDI file (.mid, .midi, .smf, .kar) or MusicXML score (.musicxml, .xml, .mxl)");
            continue;
        }
        // The folder's files take its place in the order: after a.mid and a folder of three, the
        // next file is song 5, which is how --attacca counts.
        expanded.files.insert(expanded.files.end(), found.begin(), found.end());
    }
    return expanded;
}

}  // namespace make_show
