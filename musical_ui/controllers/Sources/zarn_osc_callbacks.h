#pragma once
// The program's answers to incoming OSC commands: each command first checks
// that it is meant for the loaded show and the current song, then either
// calls the player or asks the main window controller (by signal) to fade,
// seek or jump. Commands that start or resume playback ask for the waiting
// OSC cues of the current song.
#include <QObject>
#include <memory>
#include <set>
#include <string>

#include "zarn_osc/Sources/codec/osc_proc_interface.h"

class Interface;

namespace zarn {

class ZarnOscCallbacks : public QObject, public osc::OscProcInterface {
    Q_OBJECT
public:
    ZarnOscCallbacks(std::shared_ptr<Interface> player, std::string showName);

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

    std::shared_ptr<Interface> player;
    std::string showName;
    std::string oscSafeShowName;
    std::set<unsigned char> advanceableEventCodes{'@', 'N'};
};

}  // namespace zarn
