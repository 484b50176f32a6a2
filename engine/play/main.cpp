// kestrun_play <showFolder> [--data <dataFolder>] [--song N] [--seconds S] [--sink SINK]
//              [--vamp-passes N] [--realtime] [--stems]
// Plays a show from the console: from the first song that is not skipped (or
// song N) to the end of the show, or for S seconds, or until SIGINT/SIGTERM.
// A WAV or MIDI file sink renders offline, the engine's clock following the
// render, so that seconds are seconds of music; --realtime keeps the wall
// clock. A MIDI file gets a marker for each bar as it plays.
// Prints state changes, flow-control statuses and song loads as they happen,
// holds at a caesura for two seconds before going on, releases each vamp on
// its Nth pass (2 by default), and ends with the number of MIDI records
// sent. "kestrun_play --help" lists the options.
//
// It takes no OSC command. The show's OSC cues go out only to the address
// --cues-to names. With --sync-key-file it is a main that a backup may follow
// (listening on --sync-port); with --backup-of too, the backup of that main:
// it plays in step, takes no decision of its own while it follows, and leads
// when the main is lost.
//
// The show folder, the song and the sink are checked before anything loads;
// each refusal is one line on standard error. Exit status: 0 played, 1 the
// show or the sink failed (a WAV or MIDI file that could not be completed
// too), 2 the command line was refused (a WAV path that is neither a regular
// file nor a character device, a MIDI path that is no regular file, too).
#include <atomic>
#include <csignal>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include "core/Sources/notifications/gui_dispatcher.h"
#include "engine/Sources/kestrun2/ke2_audio_interface.h"
#include "engine/Sources/kestrun/render_clock.h"
#include "engine/Sources/kestrun/sound_font_choice.h"
#include "engine/play/bar_watch.h"
#include "engine/play/data_folder.h"
#include "engine/play/pacing.h"
#include "engine/play/play_options.h"
#include "engine/play/show_check.h"
#include "engine/play/show_run.h"
#include "engine/play/sink_choice.h"
#include "engine/play/sync_link.h"
#include "show_sync/Sources/show_identity.h"
#include "engine/play/wav_render.h"
#include "player_core/Sources/gui_update/gui_update.h"

namespace {

using namespace kestrun_play;

std::atomic<bool> interrupted{false};

extern "C" void OnSignal(int) { interrupted.store(true); }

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

// The link of a main or a backup, started; a main has decided whether it
// leads (or follows a backup that leads) before the show starts.
std::shared_ptr<zarn::sync::SyncSession> StartSession(const Options& options, zarn::Ke2AudioInterface& player,
                                                      ConsoleSyncedShow& synced, zarn::sync::CueGate& cueGate) {
    zarn::sync::SessionSettings settings;
    const auto port = static_cast<std::uint16_t>(options.syncPort);
    if (!options.backupOf.empty()) {
        settings.backupOf = zarn::sync::ParsePeerAddress(options.backupOf, port);
        if (!settings.backupOf) throw std::runtime_error("--backup-of \"" + options.backupOf + "\" is not HOST[:PORT]");
    } else {
        settings.port = port;
    }
    settings.key = ReadSyncKey(options.syncKeyFile);
    settings.show = zarn::sync::IdentityOf(player.GetShowDataFilename(), player.GetChangelogFilename());
    auto session = std::make_shared<zarn::sync::SyncSession>(std::move(settings), synced, cueGate);
    session->Start();
    PrintLine(std::string(options.backupOf.empty() ? "main" : "backup") + ", link on port " +
              std::to_string(session->Port()));
    if (options.backupOf.empty()) {
        for (int i = 0; i < 200 && session->Status().waiting; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    return session;
}

// Prints the link's state line and refusals as they change.
class SyncStatusPrinter {
public:
    explicit SyncStatusPrinter(zarn::sync::SyncSession& session)
        : thread_([this, &session] {
              std::string last;
              std::uint64_t refused = 0;
              while (running_.load()) {
                  const zarn::sync::SessionStatus status = session.Status();
                  // The figure in the text moves all the time: only the words are news.
                  std::string text = zarn::sync::StatusText(status);
                  const std::string words = text.substr(0, text.find('('));
                  if (words != last) PrintLine("sync status: " + text);
                  last = words;
                  if (status.refused != refused) {
                      refused = status.refused;
                      PrintLine("sync: " + zarn::sync::RefusedText(refused));
                  }
                  std::this_thread::sleep_for(std::chrono::milliseconds(20));
              }
          }) {}
    ~SyncStatusPrinter() {
        running_.store(false);
        thread_.join();
    }

private:
    std::atomic<bool> running_{true};
    std::thread thread_;
};

// Checks what can be checked without loading; "" when all is well.
std::string ProblemBeforeLoading(const Options& options) {
    if (std::string problem = ShowFolderProblem(options.show); !problem.empty()) return problem;
    if (!options.song.empty()) {
        if (std::string problem = SongProblem(options.show, options.song); !problem.empty()) return problem;
    }
    if (!options.syncKeyFile.empty()) {
        try {
            ReadSyncKey(options.syncKeyFile);
        } catch (const std::exception& failure) {
            return failure.what();
        }
    }
    return "";
}

// Loads and plays in the data folder, which a failed run leaves unmade.
// `offline`: the render's clock, which the player's time then follows; null:
// real time. `bars`: where each bar played is named (a MIDI file), or null.
int LoadAndPlay(const Options& options, const std::filesystem::path& data, ke2::EngineEnvironment environment,
                RenderOutcome& render, ke2::RenderClock* offline, BarWatch* bars, const DriftClock* drift) {
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    BusListener bus;
    bus.Listen();
    zarn::Ke2AudioInterface* playing = nullptr;
    const auto lookAtBars = [&playing, bars] {
        if (bars != nullptr && playing != nullptr) bars->Look(*playing);
    };
    std::unique_ptr<Pacing> pacing = std::make_unique<WallPacing>(lookAtBars);
    if (offline != nullptr) {
        // A look at the player sees it as it stands at the render's time:
        // the statuses the listener has reached, every event sent until then.
        pacing = std::make_unique<RenderPacing>(*offline, [&bus, lookAtBars] {
            gui::GetGuiUpdate().UpdateAll();
            bus.CatchUp();
            lookAtBars();
        });
    }
    int exitCode = kExitOk;
    try {
        MadeFolder dataFolder(data);
        // Song N is the first song loaded: the show's first one would be
        // announced as loaded and never played.
        zarn::sync::CueGate cueGate;
        std::shared_ptr<ConsoleCues> cues;
        if (!options.cuesTo.empty()) cues = std::make_shared<ConsoleCues>(options.cuesTo, cueGate);
        if (!options.Syncs()) cueGate.Lead(0, 0);
        auto player = std::make_shared<zarn::Ke2AudioInterface>(options.show, data.string(), cues,
                                                                std::move(environment), options.song);
        player->ThrowIfThreadExceptions();
        if (cues) player->DoOscProcessing(true);
        if (offline != nullptr) offline->Follow(player->Engine());
        ReportSkippedChangeLogs(*player);
        std::optional<TickRecorder> ticks;
        if (!options.tickRecord.empty()) ticks.emplace(options.tickRecord, *player, drift);
        ConsoleSyncedShow synced(*player);
        std::shared_ptr<zarn::sync::SyncSession> session;
        std::optional<SyncStatusPrinter> statusPrinter;
        if (options.Syncs()) {
            session = StartSession(options, *player, synced, cueGate);
            if (cues) cues->SetSession(session.get());
            player->SetCommandRelay(session);
            statusPrinter.emplace(*session);
        }
        playing = player.get();
        PlayShow(*player, options, bus, *pacing, interrupted);
        playing = nullptr;
        if (session) {
            player->SetCommandRelay(nullptr);
            statusPrinter.reset();
            session->Stop();
            synced.Stop();
            if (cues) cues->SetSession(nullptr);
        }
        ticks.reset();
        const std::uint64_t records = player->Engine().GetRecordCount();
        player->Shutdown();
        player.reset();
        if (const std::string failure = render.Failure(); !failure.empty()) throw std::runtime_error(failure);
        dataFolder.Keep();
        PrintLine("MIDI records sent: " + std::to_string(records));
        if (const std::string wav = WavPathOf(options.sink); !wav.empty()) {
            PrintLine((options.stems ? "WAV files of the stems in: " : "WAV file: ") +
                      std::filesystem::absolute(wav).string());
        }
        if (const std::string midi = MidiPathOf(options.sink); !midi.empty()) {
            PrintLine("MIDI file: " + std::filesystem::absolute(midi).string());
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
    // A file has no listener to keep pace with: it renders offline unless
    // asked to keep real time. Made first, so the sink starts on its clock,
    // and let go last, after the file is completed at the render's end.
    std::optional<ke2::RenderClock> offline;
    if (RendersToFile(options.sink) && !options.realtime) offline.emplace();
    ke2::EngineEnvironment environment = offline ? offline->Environment() : ke2::EngineEnvironment{};
    const auto render = std::make_shared<RenderOutcome>();
    // A MIDI file names the bars as they play.
    const auto markers = std::make_shared<MarkerLog>();
    std::optional<BarWatch> bars;
    if (!MidiPathOf(options.sink).empty()) bars.emplace(markers);
    try {
        // Only a regular file is replaced (and a character device written to
        // as a WAV file): anything else at the path is refused before anything
        // renders. A stems render writes into a folder, checked as the sink opens.
        if (const std::string problem = options.stems ? "" : RenderPathProblem(options.sink); !problem.empty()) {
            Refuse(problem);
            return kExitUsage;
        }
        if (const std::string problem = ProblemBeforeLoading(options); !problem.empty()) return Refuse(problem);
        data = options.data.empty() ? DefaultDataFolder() : std::filesystem::path(options.data);
        // The show's own SoundFont, if it brings one, before any synthesizer opens.
        ke2::SetShowSoundFont(options.show);
        environment.sink = ChooseSink(options.sink, data.string(), render, markers, options.stems);
    } catch (const std::exception& failure) {
        return Refuse(failure.what());
    }
    // A second machine's clock, for a test on one machine: installed before
    // anything runs on it.
    std::shared_ptr<DriftClock> drift;
    if (options.clockDriftPpm != 0.0) {
        drift = std::make_shared<DriftClock>(options.clockDriftPpm);
        midi_platform::SetClock(drift);
    }
    return LoadAndPlay(options, data, std::move(environment), *render, offline ? &*offline : nullptr,
                       bars ? &*bars : nullptr, drift.get());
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
