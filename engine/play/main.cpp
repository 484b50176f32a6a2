// kestrun_play <showFolder> [--data <dataFolder>] [--song N] [--seconds S]
//              [--sink loopback|fluidsynth|alsa|wav:<path>]
// Plays a show from the console: from the first song that is not skipped (or
// song N) to the end of the show, or for S seconds, or until SIGINT/SIGTERM.
// Prints state changes, flow-control statuses and song loads as they happen,
// holds at a caesura for two seconds before going on, and ends with the
// number of MIDI records sent.
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "core/Sources/notifications/gui_dispatcher.h"
#include "core/Sources/notifications/names.h"
#include "engine/Sources/kestrun/engine_sink.h"
#include "engine/Sources/kestrun2/ke2_audio_interface.h"
#include "midi/Sources/fluidsynth/fluid_synth_sink.h"

namespace {

std::atomic<bool> interrupted{false};

extern "C" void OnSignal(int) { interrupted.store(true); }

enum Event { kStarted = 1, kPaused, kStopped, kFading, kStatus, kSongLoaded, kNoNextSong };

struct Options {
    std::string show;
    std::string data;
    std::string song;
    std::optional<double> seconds;
    std::string sink;
};

int Usage(const std::string& problem) {
    std::cerr << "kestrun_play: " << problem << "\n"
              << "usage: kestrun_play <showFolder> [--data <dataFolder>] [--song N] [--seconds S]\n"
              << "                    [--sink loopback|fluidsynth|alsa|wav:<path>]" << std::endl;
    return 2;
}

std::optional<Options> Parse(int argc, char** argv, int* error) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--data" && hasValue) {
            options.data = argv[++i];
        } else if (arg == "--song" && hasValue) {
            options.song = argv[++i];
        } else if (arg == "--seconds" && hasValue) {
            try {
                options.seconds = std::stod(argv[++i]);
            } catch (const std::exception&) {
                *error = Usage("--seconds needs a number");
                return std::nullopt;
            }
        } else if (arg == "--sink" && hasValue) {
            options.sink = argv[++i];
        } else if (!arg.empty() && arg[0] != '-' && options.show.empty()) {
            options.show = arg;
        } else {
            *error = Usage("unexpected argument \"" + arg + "\"");
            return std::nullopt;
        }
    }
    if (options.show.empty()) {
        *error = Usage("no show folder");
        return std::nullopt;
    }
    return options;
}

ke2::EngineEnvironment EnvironmentFor(const std::string& sink) {
    ke2::EngineEnvironment environment;
    if (sink.rfind("wav:", 0) == 0) {
        environment.sink = midi_platform::FluidSynthWavFactory(sink.substr(4));
    } else if (!sink.empty()) {
        environment.sink = ke2::OutputDeviceFactory(sink);  // std::invalid_argument for a bad name
    }
    return environment;
}

// What the GUI bus told us, for the main loop.
struct Seen {
    std::mutex mutex;
    int songLoads = 0;
    bool noNextSong = false;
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
    std::string lastStatus = "\x01";
    guiDispatcher.SetEventFuncAndStartDispatchThread(
        [&seen, lastStatus](int type, int value, const char* text, void*) mutable {
            switch (type) {
                case kStarted: std::cout << "state: playing" << std::endl; break;
                case kPaused: std::cout << "state: paused" << std::endl; break;
                case kStopped: std::cout << "state: stopped" << std::endl; break;
                case kFading: std::cout << "state: fading" << std::endl; break;
                case kStatus: {
                    std::string status = text == nullptr ? "" : text;
                    if (!status.empty() && value >= 0) status += " " + std::to_string(value);
                    if (status != lastStatus) std::cout << "status: \"" << status << "\"" << std::endl;
                    lastStatus = status;
                    break;
                }
                case kSongLoaded: {
                    std::cout << "song loaded: " << (text == nullptr ? "" : text) << std::endl;
                    std::lock_guard lock(seen.mutex);
                    ++seen.songLoads;
                    break;
                }
                case kNoNextSong: {
                    std::cout << "end of show" << std::endl;
                    std::lock_guard lock(seen.mutex);
                    seen.noNextSong = true;
                    break;
                }
                default: break;
            }
        },
        nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    int error = 0;
    const std::optional<Options> parsed = Parse(argc, argv, &error);
    if (!parsed) return error;
    const Options& options = *parsed;

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    Seen seen;
    ListenToGuiBus(seen);
    int exitCode = 0;
    try {
        std::string data = options.data;
        if (data.empty()) data = (std::filesystem::temp_directory_path() / "kestrun_play").string();
        std::filesystem::create_directories(data);

        auto player = std::make_shared<zarn::Ke2AudioInterface>(options.show, data, nullptr,
                                                                EnvironmentFor(options.sink));
        player->ThrowIfThreadExceptions();
        if (!options.song.empty()) player->LoadSong(options.song);
        std::cout << "show: " << player->GetShowName() << ", song " << player->GetCurrentSongNumber() << std::endl;
        int songLoads = 0;
        {
            std::lock_guard lock(seen.mutex);
            songLoads = seen.songLoads;
        }
        player->Play();

        const auto start = std::chrono::steady_clock::now();
        auto heldSince = std::chrono::steady_clock::time_point{};
        for (;;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (interrupted.load()) {
                std::cout << "interrupted" << std::endl;
                break;
            }
            const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (options.seconds && elapsed >= *options.seconds) break;
            bool noNext = false;
            int loads = 0;
            {
                std::lock_guard lock(seen.mutex);
                noNext = seen.noNextSong;
                loads = seen.songLoads;
            }
            if (noNext) break;
            if (player->GetIsPaused()) {
                // A caesura holds; a console has no Continue button.
                const auto now = std::chrono::steady_clock::now();
                if (heldSince == std::chrono::steady_clock::time_point{}) {
                    heldSince = now;
                    std::cout << "holding; continuing in 2 s" << std::endl;
                } else if (now - heldSince >= std::chrono::seconds(2)) {
                    heldSince = {};
                    player->Continue();
                }
            } else if (player->GetIsStopped() && loads > songLoads) {
                // The song ended and the next one is loaded: play on.
                songLoads = loads;
                player->Play();
            }
        }
        const std::uint64_t records = player->Engine().GetRecordCount();
        player->Shutdown();
        player.reset();
        std::cout << "MIDI records sent: " << records << std::endl;
    } catch (const std::exception& failure) {
        std::cerr << "kestrun_play: " << failure.what() << std::endl;
        exitCode = 1;
    }
    notify::guiDispatcher.Shutdown();
    return exitCode;
}
