// kestrun_play <showFolder> [--data <dataFolder>] [--song N] [--seconds S] [--sink SINK]
//              [--vamp-passes N]
// Plays a show from the console: from the first song that is not skipped (or
// song N) to the end of the show, or for S seconds, or until SIGINT/SIGTERM.
// Prints state changes, flow-control statuses and song loads as they happen,
// holds at a caesura for two seconds before going on, releases each vamp on
// its Nth pass (2 by default), and ends with the number of MIDI records
// sent. "kestrun_play --help" lists the options.
//
// It has no OSC: the player gets no OSC callback and its OSC processing
// stays off, so the show's OSC cues are not sent, and nothing listens for
// OSC commands.
//
// The show folder, the song and the sink are checked before anything loads;
// each refusal is one line on standard error. Exit status: 0 played, 1 the
// show or the sink failed (a WAV file that could not be completed too), 2
// the command line was refused (a WAV path that is neither a regular file
// nor a character device too).
#include <atomic>
#include <chrono>
#include <csignal>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include "core/Sources/notifications/gui_dispatcher.h"
#include "core/Sources/notifications/names.h"
#include "engine/Sources/kestrun2/ke2_audio_interface.h"
#include "engine/play/data_folder.h"
#include "engine/play/play_options.h"
#include "engine/play/show_check.h"
#include "engine/play/sink_choice.h"
#include "engine/play/wav_render.h"

namespace {

// The engine's event thread and the main thread both report; each line goes
// out whole so a reader (or a test) never sees two lines spliced together.
void PrintLine(const std::string& line) {
    static std::mutex coutMutex;
    std::lock_guard lock(coutMutex);
    std::cout << line << std::endl;
}

using namespace kestrun_play;

std::atomic<bool> interrupted{false};

extern "C" void OnSignal(int) { interrupted.store(true); }

enum Event { kStarted = 1, kPaused, kStopped, kFading, kStatus, kSongLoaded, kNoNextSong };

// What the GUI bus told us, for the main loop.
struct Seen {
    std::mutex mutex;
    int songLoads = 0;
    bool noNextSong = false;
    // The flow control's status line: its type ("Vamp", "Caesura", ...) and
    // count.
    std::string statusType;
    int statusCount = 0;
};

void ListenToGuiBus(Seen& seen) {
    using notify::guiDispatcher;
    namespace names = notify::names;
    guiDispatcher.RegisterEventType(names::playback_started, kStarted);
    guiDispatcher.RegisterEventType(names::playback_paused, kPaused);
    guiDispatcher.RegisterEventType(names::playback_stopped, kStopped);
    guiDispatcher.RegisterEventType(names::playback_fading, kFading);
    guiDispatcher.RegisterEventType(names::statusFlowControl, kStatus);
    guiDispatcher.RegisterEventType(names::songLoaded, kSongLoaded);
    guiDispatcher.RegisterEventType(names::no_next_song, kNoNextSong);
    // Only changes are printed: the box starts empty, and the player may say
    // it plays again when it goes on after a hold.
    std::string lastStatus;
    std::string lastState;
    guiDispatcher.SetEventFuncAndStartDispatchThread(
        [&seen, lastStatus, lastState](int type, int value, const char* text, void*) mutable {
            const auto printState = [&lastState](const std::string& state) {
                if (state != lastState) PrintLine("state: " + state);
                lastState = state;
            };
            switch (type) {
                case kStarted: printState("playing"); break;
                case kPaused: printState("paused"); break;
                case kStopped: printState("stopped"); break;
                case kFading: printState("fading"); break;
                case kStatus: {
                    // As the window's flow-control box: the word, and the
                    // count only where there is one (a skip region and a
                    // held caesura come with 0).
                    std::string status = text == nullptr ? "" : text;
                    if (!status.empty() && value != 0) status.append(" ").append(std::to_string(value));
                    if (status != lastStatus) PrintLine("status: \"" + status + "\"");
                    lastStatus = status;
                    std::lock_guard lock(seen.mutex);
                    seen.statusType = text == nullptr ? "" : text;
                    seen.statusCount = value;
                    break;
                }
                case kSongLoaded: {
                    PrintLine(std::string("song loaded: ") + (text == nullptr ? "" : text));
                    std::lock_guard lock(seen.mutex);
                    ++seen.songLoads;
                    break;
                }
                case kNoNextSong: {
                    PrintLine("end of show");
                    std::lock_guard lock(seen.mutex);
                    seen.noNextSong = true;
                    break;
                }
                default: break;
            }
        },
        nullptr);
}

int Refuse(const std::string& problem) {
    std::cerr << "kestrun_play: " << problem << std::endl;
    return kExitFailed;
}

// A newer change log that did not read leaves the show on an older one: the
// user must hear of it before the music starts, not believe the newest edits
// play.
void ReportSkippedChangeLogs(zarn::Ke2AudioInterface& player) {
    if (player.GetSkippedChangeLogs().empty()) return;
    const std::string loaded = std::filesystem::path(player.GetChangelogFilename()).filename().string();
    for (const Interface::SkippedChangeLog& skipped : player.GetSkippedChangeLogs()) {
        std::cerr << "kestrun_play: the change log \"" << skipped.fileName << "\" cannot be read (" << skipped.reason
                  << "); playing the older \"" << loaded << "\"" << std::endl;
    }
}

// Plays until the show ends, the time is up or a signal comes.
void PlayShow(zarn::Ke2AudioInterface& player, const Options& options, Seen& seen) {
    PrintLine("show: " + player.GetShowName() + ", song " + player.GetCurrentSongNumber());
    int songLoads = 0;
    {
        std::lock_guard lock(seen.mutex);
        songLoads = seen.songLoads;
    }
    player.Play();

    const auto start = std::chrono::steady_clock::now();
    auto heldSince = std::chrono::steady_clock::time_point{};
    bool vampReleased = false;
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (interrupted.load()) {
            PrintLine("interrupted");
            break;
        }
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (options.seconds && elapsed >= *options.seconds) break;
        bool noNext = false;
        int loads = 0;
        bool inVamp = false;
        int vampPass = 0;
        {
            std::lock_guard lock(seen.mutex);
            noNext = seen.noNextSong;
            loads = seen.songLoads;
            inVamp = seen.statusType == "Vamp";
            vampPass = seen.statusCount;
        }
        if (noNext) break;
        if (!inVamp) {
            vampReleased = false;
        } else if (!vampReleased && vampPass >= options.vampPasses) {
            // As Exit Vamp: this pass plays to the vamp's end, then the song goes on.
            vampReleased = true;
            PrintLine("releasing the vamp on pass " + std::to_string(vampPass));
            player.FlowControlExit();
        }
        if (player.GetIsPaused()) {
            // A caesura holds; a console has no Continue button.
            const auto now = std::chrono::steady_clock::now();
            if (heldSince == std::chrono::steady_clock::time_point{}) {
                heldSince = now;
                PrintLine("holding; continuing in 2 s");
            } else if (now - heldSince >= std::chrono::seconds(2)) {
                heldSince = {};
                player.Continue();
            }
        } else if (player.GetIsStopped() && loads > songLoads) {
            // The song ended and the next one is loaded: play on.
            songLoads = loads;
            player.Play();
        }
    }
}

// Checks what can be checked without loading; "" when all is well.
std::string ProblemBeforeLoading(const Options& options) {
    if (std::string problem = ShowFolderProblem(options.show); !problem.empty()) return problem;
    if (!options.song.empty()) return SongProblem(options.show, options.song);
    return "";
}

// Loads and plays in the data folder, which a failed run leaves unmade.
int LoadAndPlay(const Options& options, const std::filesystem::path& data, ke2::EngineEnvironment environment,
                RenderOutcome& render) {
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    Seen seen;
    ListenToGuiBus(seen);
    int exitCode = kExitOk;
    try {
        MadeFolder dataFolder(data);
        // Song N is the first song loaded: the show's first one would be
        // announced as loaded and never played.
        auto player = std::make_shared<zarn::Ke2AudioInterface>(options.show, data.string(), nullptr,
                                                                std::move(environment), options.song);
        player->ThrowIfThreadExceptions();
        ReportSkippedChangeLogs(*player);
        PlayShow(*player, options, seen);
        const std::uint64_t records = player->Engine().GetRecordCount();
        player->Shutdown();
        player.reset();
        if (const std::string failure = render.Failure(); !failure.empty()) throw std::runtime_error(failure);
        dataFolder.Keep();
        PrintLine("MIDI records sent: " + std::to_string(records));
        if (const std::string wav = WavPathOf(options.sink); !wav.empty()) {
            PrintLine("WAV file: " + std::filesystem::absolute(wav).string());
        }
    } catch (const std::exception& failure) {
        std::cout.flush();
        exitCode = Refuse(failure.what());
    }
    notify::guiDispatcher.Shutdown();
    return exitCode;
}

int Run(const Options& options) {
    std::filesystem::path data;
    ke2::EngineEnvironment environment;
    const auto render = std::make_shared<RenderOutcome>();
    try {
        // Only a regular file is replaced and a character device written to:
        // anything else at the WAV path is refused before anything renders.
        if (const std::string problem = WavPathProblem(options.sink); !problem.empty()) {
            Refuse(problem);
            return kExitUsage;
        }
        if (const std::string problem = ProblemBeforeLoading(options); !problem.empty()) return Refuse(problem);
        data = options.data.empty() ? DefaultDataFolder() : std::filesystem::path(options.data);
        environment.sink = ChooseSink(options.sink, data.string(), render);
    } catch (const std::exception& failure) {
        return Refuse(failure.what());
    }
    return LoadAndPlay(options, data, std::move(environment), *render);
}

}  // namespace

int main(int argc, char** argv) {
    const Parsed parsed = ParseOptions(argc, argv);
    if (!parsed.options) {
        PrintUsageProblem(std::cerr, parsed.problem);
        return kExitUsage;
    }
    if (parsed.options->help) {
        PrintHelp(std::cout);
        return kExitOk;
    }
    return Run(*parsed.options);
}
