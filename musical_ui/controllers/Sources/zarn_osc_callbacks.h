#pragma once
// The program's answers to incoming OSC commands: each command first checks
// that it is meant for the loaded show and the current song, then either
// calls the player or asks the main window controller (by signal) to fade,
// seek or jump. Commands that start or resume playback ask for the waiting
// OSC cues of the current song.
//
// A command this program sent itself from a cue acts for the cue's song
// (the ledger says which). Once the show has left that song (at its last
// bar line the end has already gone on to the next one), it does not move
// the show again: nextsong, the marker, bar and playhead moves and event
// advances do nothing; play starts the song the show stands on if it is
// stopped; stop, pause, go and the fades act only on music that plays (an
// attacca went on); prevsong and the volume act on the show as it stands.
#include <QObject>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "musical_ui/controllers/Sources/command_cue_ledger.h"
#include "zarn_osc/Sources/codec/osc_proc_interface.h"

class Interface;

namespace zarn {

class ZarnOscCallbacks : public QObject, public osc::OscProcInterface {
    Q_OBJECT
public:
    // `ledger`: the commands sent from cues (null: every command is from elsewhere).
    ZarnOscCallbacks(std::shared_ptr<Interface> player, std::string showName,
                     std::shared_ptr<CommandCueLedger> ledger = nullptr);

    void Stop(const std::string& show, const std::string& song) override;
    void Play(const std::string& show, const std::string& song) override;
    void FadeOut(const std::string& show, const std::string& song, float seconds) override;
    void FadeTo(const std::string& show, const std::string& song, float seconds, float volume,
                bool gotoNextSong) override;
    void NextSong(const std::string& show, const std::string& song) override;
    void PrevSong(const std::string& show, const std::string& song) override;
    void PrevMarker(const std::string& show, const std::string& song) override;
    void NextMarker(const std::string& show, const std::string& song) override;
    void PrevBar(const std::string& show, const std::string& song) override;
    void NextBar(const std::string& show, const std::string& song) override;
    void PlayheadForward(const std::string& show, const std::string& song, int ticks) override;
    void PlayheadBack(const std::string& show, const std::string& song, int ticks) override;
    void SetVolume(float volume) override;
    void ChangeVolume(const std::string& show, const std::string& song, float stepDb) override;
    void Advance(const std::string& show, const std::string& song) override;
    void Pause(const std::string& show, const std::string& song) override;
    void AdvanceEvent(const std::string& show, const std::string& song, const std::string& eventId) override;
    void CommandReceived(const osc::OscMessage& message) override;
    // Another show in the window: the commands act on its player from now
    // on; with none (while the window switches shows) each is refused with a
    // line on standard error.
    void Retarget(std::shared_ptr<Interface> player, std::string showName);

signals:
    void FadeRequested(float fadeTime);
    void FadeToRequested(float fadeTime, float targetVolumePercent, bool gotoNextSong);
    void RequestPlayQueudOscEvents();
    void Notification();
    void NextMarkerRequested();
    void PrevMarkerRequested();
    void NextBarRequested();
    void PrevBarRequested();
    void PlayheadJumpRequested(int ticks);

private:
    // The show part must be the show's OSC-safe name, the song part the
    // current song; an empty part matches anything.
    bool Matches(const std::string& show, const std::string& song) const;
    bool ShowMatches(const std::string& show) const;
    void SeekAndContinue(unsigned int tick);
    // The command being handled came from a cue of a song the show has left.
    bool FromLeftSong() const;

    std::shared_ptr<Interface> player;
    std::string showName;
    std::string oscSafeShowName;
    std::set<unsigned char> advanceableEventCodes{'@', 'N'};
    std::shared_ptr<CommandCueLedger> ledger;
    // The song of the cue the command being handled came from.
    std::optional<std::string> cueSong;
    // The command being handled came from a cue of a show since closed.
    bool fromClosedShow = false;
    // The address of the command being handled, for the refusal's line.
    std::string address;
};

}  // namespace zarn
