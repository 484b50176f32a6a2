/*
 * Carries out OSC commands on the player, either by calling it or by emitting a request signal.
 * CommandReceived has to run before each command: it records the address and asks the ledger
 * whether a cue of this program sent it, and from which song. The command methods then check show
 * and song, and most also use FromLeftSong to hold back a cue that arrives after its song was
 * left. Retarget swaps in another show and drops what was remembered about the last cue.
 */
#include "musical_ui/controllers/Sources/zarn_osc_callbacks.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <iostream>
#include <map>
#include <stdexcept>

#include "core/Sources/changelog/editor.h"
#include "core/Sources/changelog/zarn_event.h"
#include "musical_ui/controllers/Sources/volume_law.h"
#include "musical_ui/controllers/Sources/volume_refusal.h"
#include "player_core/Sources/interface/interface.h"
#include "zarn_osc/Sources/codec/osc_address.h"
#include "zarn_osc/Sources/codec/osc_message.h"

namespace zarn {
namespace {

// A remote fade never takes longer than this many seconds.
constexpr float kMaxFadeSeconds = 10.0f;

// 2.5 seconds gives 2500, 12 seconds gives 10000.
float FadeMilliseconds(float seconds) { return std::min(seconds, kMaxFadeSeconds) * 1000.0f; }

}  // namespace

// The safe name is made from the member showName because the parameter has been moved from, so
// showName must be declared before oscSafeShowName.
ZarnOscCallbacks::ZarnOscCallbacks(std::shared_ptr<Interface> player_, std::string showName_,
                                   std::shared_ptr<CommandCueLedger> ledger_)
    : player(std::move(player_)),
      showName(std::move(showName_)),
      oscSafeShowName(osc::MakeOscSafeName(showName)),
      ledger(std::move(ledger_)) {}

// True when the command came from a cue of song "3", say, while the player now stands on "4". A
// command without a cue song never counts as left.
bool ZarnOscCallbacks::FromLeftSong() const {
    return cueSong && player && *cueSong != player->GetCurrentSongNumber();
}

// Without a show there is nothing to control.
bool ZarnOscCallbacks::ShowMatches(const std::string& show) const {
    // Refuses before anything touches the player, so callers may use it freely once this has
    // returned true.
    if (fromClosedShow || !player) {
        std::cerr << "OSC command \"" << address << "\" not carried out: "
                  << (fromClosedShow ? "it came from a cue of the show that was closed."
                                     : "no show is loaded (the window is opening a show).")
                  << std::endl;
        return false;
    }
    // An empty show name addresses whichever show is loaded. A given one is compared with the
    // OSC-safe form, not with the name as written.
    return show.empty() || show == oscSafeShowName;
}

bool ZarnOscCallbacks::Matches(const std::string& show, const std::string& song) const {
    // ShowMatches must stay first, since it is what rules out a null player. An empty song means
    // the current one.
    return ShowMatches(show) && (song.empty() || song == player->GetCurrentSongNumber());
}

void ZarnOscCallbacks::Stop(const std::string& show, const std::string& song) {
    if (!Matches(show, song)) return;
    // The cue's music has ended; what the end started plays out.
    if (FromLeftSong() && player->GetIsStopped()) return;
    player->Stop();
}

void ZarnOscCallbacks::Play(const std::string& show, const std::string& song) {
    // Only the show is checked, because another song number is a request to load that song here,
    // not a mismatch.
    if (!ShowMatches(show)) return;
    if (FromLeftSong()) {
        // Go on with the song the show now stands on; never the left one again.
        if (!player->GetIsStopped()) return;
        player->Play();
        emit RequestPlayQueudOscEvents();
        return;
    }
    if (song.empty() || song == player->GetCurrentSongNumber()) {
        // Stopping first makes Play a restart even when the song is already running or paused.
        player->Stop();
        player->Play();
        emit RequestPlayQueudOscEvents();
        return;
    }
    try {
        // Thrown only to reach the handler below, so an unknown song and a failed load are
        // reported the same way.
        if (!player->SongExists(song)) throw std::runtime_error("Song " + song + " does not exist.");
        player->LoadSong(player->GetActualSongNumber(song));
        player->Play();
        emit RequestPlayQueudOscEvents();
    } catch (const std::exception& error) {
        ReportError(error.what(), "OSC was unable to load and play the specified song number");
    }
}

void ZarnOscCallbacks::FadeOut(const std::string& show, const std::string& song, float seconds) {
    // A cue from a left song may fade only what is playing; otherwise its late fade would be asked
    // for on a song that is not sounding.
    if (!Matches(show, song) || (FromLeftSong() && !player->GetIsPlaying())) return;
    emit FadeRequested(FadeMilliseconds(seconds));
}

void ZarnOscCallbacks::FadeTo(const std::string& show, const std::string& song, float seconds, float volume,
                              bool gotoNextSong) {
    if (!Matches(show, song) || (FromLeftSong() && !player->GetIsPlaying())) return;
    emit FadeToRequested(FadeMilliseconds(seconds), volume, gotoNextSong);
}

void ZarnOscCallbacks::NextSong(const std::string& show, const std::string& song) {
    // From a left song: the end (or the operator) already took the next one.
    if (Matches(show, song) && !FromLeftSong()) player->NextSong();
}

void ZarnOscCallbacks::PrevSong(const std::string& show, const std::string& song) {
    if (Matches(show, song)) player->PrevSong();
}

void ZarnOscCallbacks::PrevMarker(const std::string& show, const std::string& song) {
    if (Matches(show, song) && !FromLeftSong()) emit PrevMarkerRequested();
}

void ZarnOscCallbacks::NextMarker(const std::string& show, const std::string& song) {
    if (Matches(show, song) && !FromLeftSong()) emit NextMarkerRequested();
}

void ZarnOscCallbacks::PrevBar(const std::string& show, const std::string& song) {
    if (Matches(show, song) && !FromLeftSong()) emit PrevBarRequested();
}

void ZarnOscCallbacks::NextBar(const std::string& show, const std::string& song) {
    if (Matches(show, song) && !FromLeftSong()) emit NextBarRequested();
}

void ZarnOscCallbacks::PlayheadForward(const std::string& show, const std::string& song, int ticks) {
    if (Matches(show, song) && !FromLeftSong()) emit PlayheadJumpRequested(ticks);
}

void ZarnOscCallbacks::PlayheadBack(const std::string& show, const std::string& song, int ticks) {
    // Shares the forward signal, with the sign giving the direction: 480 ticks back is sent as
    // -480.
    if (Matches(show, song) && !FromLeftSong()) emit PlayheadJumpRequested(-ticks);
}

void ZarnOscCallbacks::SetVolume(float volume) {
    if (!ShowMatches({})) return;
    // The volume arrives as a linear gain. Flooring it first means that 0 is set as 0.0001, which
    // is -80 dB.
    if (!player->SetVolume(qt::volume_law::FlooredGain(static_cast<double>(volume)))) {
        // The sender spoke decibels: the refusal names its level, not the gain.
        const double sentDb = 20.0 * std::log10(static_cast<double>(volume));
        std::cerr << "OSC volume refused. " << qt::VolumeRefusalDb(sentDb, player->GetVolume()) << std::endl;
    }
}

void ZarnOscCallbacks::ChangeVolume(const std::string& show, const std::string& song, float stepDb) {
    if (!Matches(show, song)) return;
    const double current = player->GetVolume();
    // The step is added in decibels and turned back into a gain. From 0.5 (about -6.02 dB), +6
    // gives about 0.998, +12 is capped at 1 and -80 is raised to 0.0001. From 0 the level is minus
    // infinity, which comes back as 0.
    const float level = static_cast<float>(20.0 * std::log10(current)) + stepDb;
    // A step up at full volume stays at full: the player plays nothing louder.
    // A step down stops at -80 dB; silence stays silence.
    const double stepped = std::min(1.0, static_cast<double>(static_cast<float>(std::pow(10.0, level / 20.0))));
    const double next = current > 0.0 ? qt::volume_law::FlooredGain(stepped) : stepped;
    if (!player->SetVolume(next)) {
        std::cerr << "OSC volume refused. " << qt::VolumeStepRefusalDb(stepDb, player->GetVolume()) << std::endl;
    }
}

void ZarnOscCallbacks::Advance(const std::string& show, const std::string& song) {
    // From a left song this may only release a pause; the current song is not advanced while it
    // plays or is stopped.
    if (!Matches(show, song) || (FromLeftSong() && !player->GetIsPaused())) return;
    player->Continue();
    emit RequestPlayQueudOscEvents();
}

void ZarnOscCallbacks::Pause(const std::string& show, const std::string& song) {
    if (!Matches(show, song) || (FromLeftSong() && player->GetIsStopped())) return;
    // Works as a toggle: a second pause command resumes playback.
    if (player->GetIsPaused()) {
        player->Continue();
        emit RequestPlayQueudOscEvents();
    } else {
        player->Pause(false);
    }
}

void ZarnOscCallbacks::AdvanceEvent(const std::string& show, const std::string& song, const std::string& eventId) {
    // Event ids are looked up in the current song only, so a cue from a left song must not reach
    // an event there.
    if (!Matches(show, song) || FromLeftSong()) return;
    CL::Editor* editor = player->GetChangeLogEditor();
    if (!editor) return;
    // The song the show stands on: the editor's selection follows a song
    // change only when the window hears of it, after a command that came
    // in the same breath.
    const std::map<std::string, const cmn::ZarnEvent*> events =
        editor->GetEventsByEventId(player->GetCurrentSongNumber());
    const auto found = events.find(eventId);
    if (found == events.end() || !found->second) return;
    // Copied now: the pointers live only until the song log changes.
    const unsigned char code = found->second->code();
    const unsigned int start = found->second->start();
    const unsigned int end = found->second->end();
    const unsigned int tick = player->GetTickIndex();
    if (!advanceableEventCodes.count(code)) return;
    // An end of 0 marks an event with no range. For a range of 960 to 1920, tick 1000 goes on from
    // where it is, both ends included, while tick 500 or 2000 moves to 1920.
    if (end != 0) {
        if (start <= tick && tick <= end) {
            player->Continue();
        } else {
            SeekAndContinue(end);
        }
        return;
    }
    // Without a range, being exactly on the start tick counts as waiting there; from elsewhere the
    // playhead is moved to the start first.
    if (tick == start) {
        player->Continue();
        emit RequestPlayQueudOscEvents();
    } else {
        SeekAndContinue(start);
    }
}

void ZarnOscCallbacks::SeekAndContinue(unsigned int tick) {
    const std::string current = player->GetCurrentSongNumber();
    // A tick at or past the audio end cannot be played from, so it is handled below as the end of
    // the song.
    if (tick < player->GetSongAudioEndTick(current)) {
        player->Pause(false);
        player->Seek(tick);
        player->Continue();
        emit RequestPlayQueudOscEvents();
        return;
    }
    // Read before NextSong, because it belongs to the song being left. Only the value 1 carries
    // playback on into the next song.
    const unsigned char attacca = player->GetAttacca(current);
    player->NextSong();
    if (attacca == 1) {
        player->Continue();
        emit RequestPlayQueudOscEvents();
    }
}

void ZarnOscCallbacks::CommandReceived(const osc::OscMessage& message) {
    // Every command is announced here first: the ones that follow act for
    // the cue it came from, if it came from one.
    address = message.address;
    // The ledger also reports through fromClosedShow whether the cue belonged to a closed show.
    // Without a ledger, the command has no cue song.
    cueSong = ledger ? ledger->Claim(message.address, &fromClosedShow) : std::nullopt;
    emit Notification();
}

void ZarnOscCallbacks::Retarget(std::shared_ptr<Interface> player_, std::string showName_) {
    player = std::move(player_);
    showName = std::move(showName_);
    // Recomputed with the name, or commands would still be matched against the previous show. A
    // null player is accepted and makes ShowMatches refuse commands until the next Retarget.
    oscSafeShowName = osc::MakeOscSafeName(showName);
    // The song number belongs to the previous show and could equal or differ from one in the new
    // show by chance.
    cueSong.reset();
    fromClosedShow = false;
}

}  // namespace zarn
