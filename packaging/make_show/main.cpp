// kestrun_make_show --name "Show Name" [options] FILE.mid... | FOLDER
// Makes a show folder from a director's own MIDI files, one per song, that
// the window and the console player open. Everything is read and checked
// before anything is written; a refusal says each problem in one line and
// writes nothing. "kestrun_make_show --help" lists the options.
#include <unistd.h>

#include <QString>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <sstream>

#include "current_show/Sources/current_show.h"
#include "engine/play/data_folder.h"
#include "packaging/Sources/show/show_packager.h"
#include "packaging/make_show/make_show_options.h"

namespace {

namespace fs = std::filesystem;
using namespace make_show;
using zarn::packaging::ShowRequest;
using zarn::packaging::ShowResult;
using zarn::packaging::SongSummary;

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// The shell form of a path for the line that says how to play the show.
std::string ShellQuoted(const std::string& text) {
    std::string quoted = "'";
    // Nothing can be escaped inside single quotes, so each quote closes the text, adds an escaped
    // quote and opens it again: director's becomes 'director'\''s'.
    for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// "page 3", "pages 1-2", "pages 1-2, 5": the pages that begin in a song.
std::string PageList(const std::vector<uint32_t>& pages) {
    std::ostringstream list;
    list << (pages.size() == 1 ? "page " : "pages ");
    // Each round takes one run of consecutive pages, from index i up to but not including end. For
    // 1, 2, 5 the first run stops at index 2 and prints 1-2; the second holds only the 5 and
    // prints it alone.
    for (size_t i = 0; i < pages.size();) {
        size_t end = i + 1;
        while (end < pages.size() && pages[end] == pages[end - 1] + 1) ++end;
        list << (i == 0 ? "" : ", ") << pages[i];
        if (end - i > 1) list << "-" << pages[end - 1];
        i = end;
    }
    return list.str();
}

void PrintSong(const SongSummary& song) {
    // One decimal where the tempo has one: 106 bpm, 92.5 bpm.
    std::ostringstream tempo;
    // Rounding to tenths comes before the choice of digits, so 105.96 becomes 106 and prints
    // without a decimal, while 92.46 prints as 92.5.
    const double tenths = std::round(song.tempoBpm * 10) / 10;
    tempo << std::fixed << std::setprecision(tenths == std::round(tenths) ? 0 : 1) << tenths;
    std::cout << "Song " << song.number << ": " << Quoted(song.title) << " (" << song.file << ")\n"
              << "  " << song.barCount << (song.barCount == 1 ? " bar, " : " bars, ") << tempo.str() << " bpm, "
              << song.meter << (song.attacca == 1 ? ", attacca" : "")
              << (song.pages.empty() ? "" : ", " + PageList(song.pages)) << "\n";
    for (const auto& track : song.tracks) {
        // Ports and channels are counted from 0 in the summary and shown from 1, so channel 9
        // reads as channel 10. The port is shown only where namesPorts is set.
        std::cout << "  track " << Quoted(track.name) << ": " << track.instrument << ", "
                  << (song.namesPorts ? "port " + std::to_string(track.port + 1) + ", " : "") << "channel "
                  << unsigned{track.channel} + 1 << ", " << track.noteCount << " notes\n";
    }
    for (const std::string& flow : song.flow) std::cout << "  flow: " << flow << "\n";
    for (const std::string& warning : song.warnings) std::cout << "  warning: " << warning << "\n";
}

// One line per song as it is read; on a terminal a progress line as well.
void ShowProgress(size_t index, size_t count, const std::string& file) {
    // The progress line goes to stderr and the result lines to stdout, so output sent to a file
    // holds no bar. Whether stderr is a terminal is asked just once.
    static const bool terminal = isatty(STDERR_FILENO) != 0;
    // Clears the bar drawn after the file before, or the next line would be printed behind it.
    if (terminal) std::cerr << "\r\033[K";
    // std::endl flushes, so this line is out before the new bar is drawn on stderr.
    std::cout << "read " << index + 1 << "/" << count << ": " << file << std::endl;
    // The last file draws no bar. The test also keeps count from being 0 in the division below and
    // done under width, so width - done cannot wrap: the first of 3 files draws 10 of 30 marks.
    if (terminal && index + 1 < count) {
        const size_t width = 30;
        const size_t done = (index + 1) * width / count;
        std::cerr << "[" << std::string(done, '#') << std::string(width - done, ' ') << "] " << index + 1 << "/"
                  << count << std::flush;
    }
}

// A PDF score's pages as they are drawn: on a terminal a progress line, and
// one line when the last is done.
void ShowScoreProgress(int page, int count) {
    static const bool terminal = isatty(STDERR_FILENO) != 0;
    if (terminal) {
        std::cerr << "\r\033[K";
        // The last page only clears the line, so no progress text stays in front of the closing
        // line.
        if (page < count) std::cerr << "drawing the score's pages: " << page << "/" << count << std::flush;
    }
    if (page == count) std::cout << "drew the score's " << count << (count == 1 ? " page" : " pages") << std::endl;
}

// Expands the inputs, fills one request and hands it to PackageShow, then reports from the result.
// Each refusal on the way goes to stderr and returns kExitRefused, while the summary goes to
// stdout.
int Run(const Options& options) {
    const Inputs inputs = ExpandInputs(options.inputs);
    for (const std::string& problem : inputs.problems) std::cerr << "kestrun_make_show: " << problem << "\n";
    if (!inputs.problems.empty()) {
        std::cerr << "kestrun_make_show: nothing was written." << std::endl;
        return kExitRefused;
    }

    ShowRequest request;
    request.showName = options.name;
    request.customerName = options.customer;
    request.score = options.score;
    request.pageTurns = options.pageTurns;
    request.sfxFolder = options.sfx;
    request.soundFont = options.soundFont;
    request.replace = options.replace;
    request.checkOnly = options.check;
    for (size_t i = 0; i < inputs.files.size(); ++i) {
        zarn::packaging::SongChoice choice;
        choice.path = inputs.files[i];
        // Places are counted over the expanded files, from 1. A song that is not named keeps the
        // value SongChoice starts with.
        if (options.attacca.contains(i + 1)) choice.attacca = true;
        request.songs.push_back(choice);
    }
    const fs::path dataFolder = options.data.empty() ? kestrun_play::DefaultDataFolder() : fs::path(options.data);
    const std::string folderName = zarn::packaging::ShowFolderName(options.name);
    request.target = options.out.empty() ? (dataFolder / folderName).string() : options.out;
    for (const size_t place : options.attacca) {
        // ParseOptions cannot check this, since a folder is one argument there but may give
        // several songs. With 3 files, place 5 is refused here, before the packager runs.
        if (place > inputs.files.size()) {
            std::cerr << "kestrun_make_show: --attacca names song " << place << ", but only " << inputs.files.size()
                      << " files were given; nothing was written." << std::endl;
            return kExitRefused;
        }
    }

    const ShowResult result = zarn::packaging::PackageShow(request, ShowProgress, ShowScoreProgress);
    if (!result.ok()) {
        for (const std::string& refusal : result.refusals) std::cerr << "kestrun_make_show: " << refusal << "\n";
        std::cerr << "kestrun_make_show: nothing was written." << std::endl;
        return kExitRefused;
    }
    std::cout << "\nShow " << Quoted(options.name) << ": " << result.songs.size()
              << (result.songs.size() == 1 ? " song\n" : " songs\n");
    for (const SongSummary& song : result.songs) PrintSong(song);
    for (const std::string& warning : result.warnings) std::cout << "warning: " << warning << "\n";
    if (!options.soundFont.empty()) {
        std::cout << "SoundFont: " << fs::path(options.soundFont).filename().string()
                  << (options.check ? " (goes into the show folder)\n" : " (copied into the show folder)\n");
    }
    // Comes before the current show is touched, so --check with --make-current changes nothing.
    if (options.check) {
        std::cout << "\nChecked: the show can be made from these files. Nothing was written." << std::endl;
        return kExitOk;
    }
    std::cout << "\nWritten to " << result.showFolder << "\n";
    // Only a show that has been written gets here. ParseOptions refuses --make-current with --out,
    // so folderName does lie in dataFolder.
    if (options.makeCurrent) {
        if (!zarn::MakeCurrentShow(dataFolder.string(), folderName, QString::fromStdString(options.name),
                                   QString::fromStdString(options.customer))) {
            std::cerr << "kestrun_make_show: the show was written, but "
                      << (dataFolder / zarn::kCurrentShowFileName).string()
                      << " could not be written, so the window still opens the show it opened before." << std::endl;
            // The show folder stays, but the status is not 0, so a script notices that the window
            // still opens another show.
            return kExitRefused;
        }
        std::cout << "It is now the current show: start the window (kestrun2, or ./run.sh) and it opens.\n";
    }
    std::cout << "Play it in the console: kestrun_play " << ShellQuoted(result.showFolder) << "\n";
    // The hint fits only a show in the data folder, as --make-current cannot be used with --out.
    if (!options.makeCurrent && options.out.empty()) {
        std::cout << "Open it in the window: make it the current show with --make-current.\n";
    }
    std::cout << std::flush;
    return kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
    const Parsed parsed = ParseOptions(argc, argv);
    if (!parsed.options) {
        PrintUsageProblem(std::cerr, parsed.problem);
        return kExitUsage;
    }
    // Options that ask for help may lack a name and inputs, so they must be answered before Run
    // uses them.
    if (parsed.options->help) {
        PrintHelp(std::cout);
        return kExitOk;
    }
    try {
        return Run(*parsed.options);
    } catch (const std::exception& failure) {
        std::cerr << "kestrun_make_show: " << failure.what() << "; nothing was written." << std::endl;
        return kExitRefused;
    }
}
