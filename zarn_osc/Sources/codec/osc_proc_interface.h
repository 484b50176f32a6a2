#pragma once
// The command interface the OSC server calls for each decoded command. Every
// operation does nothing by default; ReportError writes to standard error.
// An empty show or song means the address named none. The declaration order
// is the slot order peers rely on; keep it.
#include <string>

namespace zarn::osc {

struct OscMessage;

class OscProcInterface {
public:
    OscProcInterface() = default;
    OscProcInterface(const OscProcInterface&) = delete;
    OscProcInterface& operator=(const OscProcInterface&) = delete;

    virtual void Stop(const std::string& show, const std::string& song);
    virtual void Play(const std::string& show, const std::string& song);
    virtual void FadeOut(const std::string& show, const std::string& song, float seconds);
    virtual void FadeTo(const std::string& show, const std::string& song, float seconds, float volume,
                        bool gotoNextSong);
    virtual void NextSong(const std::string& show, const std::string& song);
    virtual void PrevSong(const std::string& show, const std::string& song);
    virtual void PrevMarker(const std::string& show, const std::string& song);
    virtual void NextMarker(const std::string& show, const std::string& song);
    virtual void PrevBar(const std::string& show, const std::string& song);
    virtual void NextBar(const std::string& show, const std::string& song);
    virtual void PlayheadForward(const std::string& show, const std::string& song, int ticks);
    virtual void PlayheadBack(const std::string& show, const std::string& song, int ticks);
    virtual void SetVolume(float volume);
    virtual void ChangeVolume(const std::string& show, const std::string& song, float stepDb);
    virtual void Advance(const std::string& show, const std::string& song);
    virtual void Pause(const std::string& show, const std::string& song);
    virtual void AdvanceEvent(const std::string& show, const std::string& song, const std::string& eventId);
    // Writes context, ": ", message, a line break and an empty line to standard error.
    virtual void ReportError(const std::string& message, const std::string& context);
    virtual void SfxPlay(const std::string& show, const std::string& sfxId);
    virtual void SfxStop(const std::string& show, const std::string& sfxId);
    virtual void SfxStopAll(const std::string& show);
    virtual void CommandReceived(const OscMessage& message);
    virtual void SfxFadeTo(const std::string& show, const std::string& sfxId, double volume, float durationMs);
    virtual ~OscProcInterface();
};

}  // namespace zarn::osc
