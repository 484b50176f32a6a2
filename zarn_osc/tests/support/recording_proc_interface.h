#pragma once
// A command interface that appends every call, written like
// Play("my_show","12"), to a log the test keeps after the server that owns
// the interface is gone.
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "zarn_osc/Sources/codec/osc_proc_interface.h"

namespace zarn::osc::test {

using CallLog = std::vector<std::string>;

class RecordingProcInterface : public OscProcInterface {
public:
    explicit RecordingProcInterface(std::shared_ptr<CallLog> log) : log_(std::move(log)) {}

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
    void ReportError(const std::string& message, const std::string& context) override;
    void SfxPlay(const std::string& show, const std::string& sfxId) override;
    void SfxStop(const std::string& show, const std::string& sfxId) override;
    void SfxStopAll(const std::string& show) override;
    void CommandReceived(const OscMessage& message) override;
    void SfxFadeTo(const std::string& show, const std::string& sfxId, double volume, float durationMs) override;

private:
    void Record(const std::string& name, std::initializer_list<std::string> arguments);

    std::shared_ptr<CallLog> log_;
};

}  // namespace zarn::osc::test
