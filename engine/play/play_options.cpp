#include "engine/play/play_options.h"

#include <cmath>
#include <exception>

#include "engine/play/data_folder.h"
#include "engine/play/sink_choice.h"
#include "show_sync/Sources/udp_link.h"

namespace kestrun_play {

namespace {

constexpr const char* kUsageLine =
    "usage: kestrun_play <showFolder> [--data <dataFolder>] [--song N] [--seconds S] [--sink SINK]"
    " [--vamp-passes N] [--one-song] [--realtime] [--stems] [--sync-key-file FILE [--backup-of HOST[:PORT]]"
    " [--sync-port PORT]] [--cues-to HOST:PORT] [--decisions FILE]";

std::optional<double> ParseSeconds(const std::string& text) {
    try {
        std::size_t used = 0;
        const double seconds = std::stod(text, &used);
        if (used != text.size() || !std::isfinite(seconds) || seconds < 0) return std::nullopt;
        return seconds;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<int> ParsePasses(const std::string& text) {
    try {
        std::size_t used = 0;
        const int passes = std::stoi(text, &used);
        if (used != text.size() || passes < 1) return std::nullopt;
        return passes;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

Parsed ParseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            options.help = true;
            return {options, ""};
        }
        if (arg == "--one-song") {
            options.oneSong = true;
            continue;
        }
        if (arg == "--realtime") {
            options.realtime = true;
            continue;
        }
        if (arg == "--stems") {
            options.stems = true;
            continue;
        }
        const bool takesValue = arg == "--data" || arg == "--song" || arg == "--seconds" || arg == "--sink" ||
                                arg == "--vamp-passes" || arg == "--backup-of" || arg == "--sync-port" ||
                                arg == "--sync-key-file" || arg == "--cues-to" || arg == "--clock-drift-ppm" ||
                                arg == "--tick-record" || arg == "--decisions";
        if (takesValue && i + 1 >= argc) return {std::nullopt, arg + " needs a value"};
        if (arg == "--data") {
            options.data = argv[++i];
        } else if (arg == "--song") {
            options.song = argv[++i];
        } else if (arg == "--seconds") {
            options.seconds = ParseSeconds(argv[++i]);
            if (!options.seconds) return {std::nullopt, "--seconds needs a number of seconds, 0 or more"};
        } else if (arg == "--vamp-passes") {
            const std::optional<int> passes = ParsePasses(argv[++i]);
            if (!passes) return {std::nullopt, "--vamp-passes needs a whole number of passes, 1 or more"};
            options.vampPasses = *passes;
        } else if (arg == "--backup-of") {
            options.backupOf = argv[++i];
        } else if (arg == "--sync-port") {
            const std::optional<int> port = ParsePasses(argv[++i]);
            if (!port || *port > 65535) return {std::nullopt, "--sync-port needs a port, 1 to 65535"};
            options.syncPort = *port;
        } else if (arg == "--sync-key-file") {
            options.syncKeyFile = argv[++i];
        } else if (arg == "--cues-to") {
            options.cuesTo = argv[++i];
        } else if (arg == "--clock-drift-ppm") {
            const std::optional<double> ppm = ParseSeconds(argv[++i]);
            if (!ppm || *ppm > 1000) return {std::nullopt, "--clock-drift-ppm needs 0 to 1000"};
            options.clockDriftPpm = *ppm;
        } else if (arg == "--tick-record") {
            options.tickRecord = argv[++i];
        } else if (arg == "--decisions") {
            options.decisions = argv[++i];
        } else if (arg == "--sink") {
            options.sink = argv[++i];
            const std::string problem = SinkIdProblem(options.sink);
            if (!problem.empty()) return {std::nullopt, problem};
        } else if (!arg.empty() && arg[0] != '-' && options.show.empty()) {
            options.show = arg;
        } else {
            return {std::nullopt, "unexpected argument \"" + arg + "\""};
        }
    }
    if (options.show.empty()) return {std::nullopt, "no show folder"};
    if (options.stems && WavPathOf(options.sink).empty()) {
        return {std::nullopt, "--stems needs --sink wav:FOLDER/ (one WAV file per stem in that folder)"};
    }
    if (!options.backupOf.empty() && options.syncKeyFile.empty()) {
        return {std::nullopt, "--backup-of needs --sync-key-file: the link is signed with the shared key"};
    }
    if (!options.backupOf.empty() &&
        !zarn::sync::ParsePeerAddress(options.backupOf, static_cast<std::uint16_t>(options.syncPort))) {
        return {std::nullopt, "--backup-of \"" + options.backupOf + "\" is not HOST[:PORT]"};
    }
    return {options, ""};
}

void PrintHelp(std::ostream& out) {
    out << kUsageLine << "\n"
        << "Plays a show from the console: from its first song that is not skipped (or song N)\n"
        << "to the end of the show, for S seconds, or until Ctrl+C. A caesura holds for two\n"
        << "seconds, then the show goes on. A vamp, counted or not, is released on its\n"
        << "second pass (--vamp-passes N: its Nth); it plays to its end and the show goes on.\n"
        << "It sends no OSC cue unless --cues-to names where, and takes no OSC command.\n"
        << "It plays the show's own sound effects (the audio in the show's sfx folder) at\n"
        << "their bars, mixed with the music of the fluidsynth and wav sinks, offline too;\n"
        << "stock effects need the window. A file that is missing or does not decode is\n"
        << "named once and skipped.\n"
        << "\n"
        << "  --data <dataFolder>  where the player keeps its settings\n"
        << "                       (default " << DefaultDataFolder().string() << ")\n"
        << "  --song N             start at song N\n"
        << "  --seconds S          stop after S seconds of music\n"
        << "  --one-song           stop when the first song has ended (an attacca plays on)\n"
        << "  --vamp-passes N      release each vamp on its Nth pass (default 2)\n"
        << "  --realtime           render a WAV or MIDI file at the pace of the music\n"
        << "  --stems              with --sink wav:FOLDER/: one WAV file per stem of the show in\n"
        << "                       that folder (\"Strings.wav\", ..., \"Reverb and chorus.wav\");\n"
        << "                       added up they are the stereo render\n"
        << "  --sink SINK          where the music goes:\n"
        << kSinkList
        << "                       Without --sink: the output device of the data folder's\n"
        << "                       settings, else FluidSynth, else the ALSA sequencer, else silence.\n"
        << "A WAV or MIDI file is rendered offline, as fast as the machine allows, with the\n"
        << "music's timing: S seconds and a caesura's two are seconds of music in the file.\n"
        << "Every other sink plays in real time. A file is written whole or not at all.\n"
        << "A MIDI file holds every message the show played, at the time it played (one\n"
        << "tempo, 120 bpm, 500 ticks a quarter: a tick is a millisecond), on a track per\n"
        << "port with its port event, and a marker \"Song N, bar B\" where each bar played,\n"
        << "so the bars' order, vamps and jumps included, can be read back from it.\n"
        << "  --sync-key-file FILE the shared key of the main and backup link; with it this\n"
        << "                       player is a main and listens for a backup on --sync-port\n"
        << "                       (default " << kDefaultSyncPort << ")\n"
        << "  --backup-of HOST[:PORT] play as the backup of that main, in step with it; lead\n"
        << "                       when it is lost\n"
        << "  --cues-to HOST:PORT  send the show's OSC cues there (the leader alone sends)\n"
        << "  --decisions FILE     take the operator's decisions of the file at their times,\n"
        << "                       a line each: <seconds> tempo <scale> | transpose <semitones> |\n"
        << "                       volume <0-1> | fade <seconds> <percent> | nextsong | prevsong |\n"
        << "                       stop | play | edit-transpose <from tick> <to tick> <semitones>\n"
        << "                       (an edit pauses the music first, as the window's editor does)\n"
        << "  -h, --help           this text\n";
}

void PrintUsageProblem(std::ostream& out, const std::string& problem) {
    out << "kestrun_play: " << problem << "\n" << kUsageLine << "\n"
        << "\"kestrun_play --help\" lists the options and sinks.\n";
    out.flush();
}

}  // namespace kestrun_play
