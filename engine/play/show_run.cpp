#include "engine/play/show_run.h"

#include "engine/play/decision_script.h"

#include <chrono>
#include <iostream>

#include "core/Sources/notifications/gui_dispatcher.h"
#include "core/Sources/changelog/transpose.h"
#include "core/Sources/notifications/names.h"
#include "midi/Sources/platform/clock.h"

namespace kestrun_play {

namespace {

enum Event { kStarted = 1, kPaused, kStopped, kFading, kStatus, kSongLoaded, kNoNextSong, kFence };

// How often the loop looks at the player, and how long a caesura holds.
constexpr std::chrono::milliseconds kLook{20};
constexpr double kHoldSeconds = 2.0;

// A decision of the script through the player's one path; false when refused
// (or, for an edit, when the editor refused it: said).
bool Take(zarn::Ke2AudioInterface& player, const TimedDecision& decision) {
    if (!decision.edit) return player.Execute(decision.command).done;
    const TranspositionEdit& edit = *decision.edit;
    const std::string song = player.GetCurrentSongNumber();
    // As the window's editor does: the music pauses first, a decision of its
    // own, so a machine that follows pauses on the same tick rather than when
    // the edited log reaches it.
    player.Pause(false);
    try {
        return player.EditChangeLog([&](CL::Editor& editor) {
            editor.SelectSongLogForEditing(song);
            editor.AddEvent(CL::Transpose(edit.fromTick, edit.toTick, "", edit.semitones));
        });
    } catch (const std::exception& refusal) {
        PrintLine("edit refused: " + decision.text + ": " + refusal.what());
        return false;
    }
}

}  // namespace

void PrintLine(const std::string& line) {
    static std::mutex coutMutex;
    std::lock_guard lock(coutMutex);
    std::cout << line << std::endl;
}

void BusListener::Listen() {
    using notify::guiDispatcher;
    namespace names = notify::names;
    guiDispatcher.RegisterEventType(names::playback_started, kStarted);
    guiDispatcher.RegisterEventType(names::playback_paused, kPaused);
    guiDispatcher.RegisterEventType(names::playback_stopped, kStopped);
    guiDispatcher.RegisterEventType(names::playback_fading, kFading);
    guiDispatcher.RegisterEventType(names::statusFlowControl, kStatus);
    guiDispatcher.RegisterEventType(names::songLoaded, kSongLoaded);
    guiDispatcher.RegisterEventType(names::no_next_song, kNoNextSong);
    // The player never sends "okay": the console's own marker in the queue.
    guiDispatcher.RegisterEventType(names::okay, kFence);
    guiDispatcher.SetEventFuncAndStartDispatchThread(
        [this](int type, int value, const char* text, void*) { Handle(type, value, text); }, nullptr);
}

void BusListener::Handle(int type, int value, const char* text) {
    const std::string said = text == nullptr ? "" : text;
    std::lock_guard lock(mutex_);
    // Only changes are printed: the box starts empty, and the player may say
    // it plays again when it goes on after a hold.
    const auto printState = [this](const std::string& state) {
        if (state != lastState_) PrintLine("state: " + state);
        lastState_ = state;
    };
    switch (type) {
        case kStarted: printState("playing"); break;
        case kPaused: printState("paused"); break;
        case kStopped: printState("stopped"); break;
        case kFading: printState("fading"); break;
        case kStatus: {
            // As the window's flow-control box: the word, and the count only
            // where there is one (a skip region and a held caesura come with 0).
            std::string status = said;
            if (!status.empty() && value != 0) status.append(" ").append(std::to_string(value));
            if (status != lastStatus_) PrintLine("status: \"" + status + "\"");
            lastStatus_ = status;
            view_.statusType = said;
            view_.statusCount = value;
            break;
        }
        case kSongLoaded:
            PrintLine("song loaded: " + said);
            ++view_.songLoads;
            break;
        case kNoNextSong:
            PrintLine("end of show");
            view_.noNextSong = true;
            break;
        case kFence:
            ++fencesSeen_;
            caughtUp_.notify_all();
            break;
        default: break;
    }
}

BusListener::View BusListener::Now() {
    std::lock_guard lock(mutex_);
    return view_;
}

bool BusListener::CatchUp() {
    std::unique_lock lock(mutex_);
    const std::uint64_t fence = ++fencesSent_;
    lock.unlock();
    // The bus delivers in order: once the marker is handled, so is all
    // before it.
    notify::guiDispatcher.SendOkay();
    lock.lock();
    return caughtUp_.wait_for(lock, std::chrono::seconds(10), [&] { return fencesSeen_ >= fence; });
}

namespace {

// The show's own effects started by the music play to their end, as a
// listener would hear them; --seconds and an interruption still end the run.
void LetEffectsEnd(zarn::Ke2AudioInterface& player, const Options& options, Pacing& pacing, double start,
                   const std::atomic<bool>& interrupted) {
    ke2::EffectMixer* mixer = player.ShowEffectMixer();
    if (mixer == nullptr) return;
    for (;;) {
        const bool due = player.Engine().SfxTrack().PendingCount() > 0 || mixer->Ending(midi_platform::NowNs());
        if (!due || interrupted.load()) return;
        if (options.seconds && pacing.Seconds() - start >= *options.seconds) return;
        pacing.Wait(kLook);
    }
}

}  // namespace

void PlayShow(zarn::Ke2AudioInterface& player, const Options& options, BusListener& bus, Pacing& pacing,
              const std::atomic<bool>& interrupted) {
    PrintLine("show: " + player.GetShowName() + ", song " + player.GetCurrentSongNumber());
    int songLoads = bus.Now().songLoads;
    player.Play();

    const std::vector<TimedDecision> decisions =
        options.decisions.empty() ? std::vector<TimedDecision>{} : ReadDecisions(options.decisions);
    std::size_t nextDecision = 0;
    const double start = pacing.Seconds();
    bool holding = false;
    double heldSince = 0.0;
    bool vampReleased = false;
    for (;;) {
        pacing.Wait(kLook);
        if (interrupted.load()) {
            PrintLine("interrupted");
            break;
        }
        const double now = pacing.Seconds();
        if (options.seconds && now - start >= *options.seconds) break;
        for (; nextDecision < decisions.size() && now - start >= decisions[nextDecision].seconds; ++nextDecision) {
            // A backup that follows takes none of its own: refused, unsaid.
            if (Take(player, decisions[nextDecision])) PrintLine("decision: " + decisions[nextDecision].text);
        }
        const BusListener::View seen = bus.Now();
        if (seen.noNextSong) {
            LetEffectsEnd(player, options, pacing, start, interrupted);
            break;
        }
        const bool inVamp = seen.statusType == "Vamp";
        if (!inVamp) {
            vampReleased = false;
        } else if (!vampReleased && seen.statusCount >= options.vampPasses) {
            // As Exit Vamp: this pass plays to the vamp's end, then the song goes on.
            // A backup that follows takes no decision of its own: refused.
            vampReleased = true;
            if (player.Execute(zarn::PlayerCommand::Of(zarn::CommandKind::FlowControlExit)).done) {
                PrintLine("releasing the vamp on pass " + std::to_string(seen.statusCount));
            }
        }
        // A caesura holds; a console has no Continue button. A pause for an
        // edit is the operator's: its own decision plays on.
        if (player.GetIsPaused() && seen.statusType == "Caesura") {
            if (!holding) {
                holding = true;
                heldSince = now;
                PrintLine("holding; continuing in 2 s");
            } else if (now - heldSince >= kHoldSeconds) {
                holding = false;
                player.Continue();
            }
        } else if (player.GetIsStopped() && seen.songLoads > songLoads) {
            if (options.oneSong) {
                PrintLine("end of song");
                LetEffectsEnd(player, options, pacing, start, interrupted);
                break;
            }
            // The song ended and the next one is loaded: play on.
            songLoads = seen.songLoads;
            player.Play();
        }
    }
}

}  // namespace kestrun_play
