#include "zarn_osc/tests/support/recording_proc_interface.h"

#include <cstdio>

#include "zarn_osc/Sources/codec/osc_message.h"

namespace zarn::osc::test {

namespace {

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// Six significant digits: 0.501187, 2, -1920.
std::string Number(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

std::string Call(const std::string& name, std::initializer_list<std::string> arguments) {
    std::string call = name + "(";
    bool first = true;
    for (const std::string& argument : arguments) {
        call += (first ? "" : ",") + argument;
        first = false;
    }
    return call + ")";
}

}  // namespace

void RecordingProcInterface::Record(const std::string& name, std::initializer_list<std::string> arguments) {
    log_->push_back(Call(name, arguments));
}

void RecordingProcInterface::Stop(const std::string& show, const std::string& song) {
    Record("Stop", {Quoted(show), Quoted(song)});
}
void RecordingProcInterface::Play(const std::string& show, const std::string& song) {
    Record("Play", {Quoted(show), Quoted(song)});
}
void RecordingProcInterface::FadeOut(const std::string& show, const std::string& song, float seconds) {
    Record("FadeOut", {Quoted(show), Quoted(song), Number(seconds)});
}
void RecordingProcInterface::FadeTo(const std::string& show, const std::string& song, float seconds,
                                    float volume, bool gotoNextSong) {
    Record("FadeTo", {Quoted(show), Quoted(song), Number(seconds), Number(volume),
                gotoNextSong ? "true" : "false"});
}
void RecordingProcInterface::NextSong(const std::string& show, const std::string& song) {
    Record("NextSong", {Quoted(show), Quoted(song)});
}
void RecordingProcInterface::PrevSong(const std::string& show, const std::string& song) {
    Record("PrevSong", {Quoted(show), Quoted(song)});
}
void RecordingProcInterface::PrevMarker(const std::string& show, const std::string& song) {
    Record("PrevMarker", {Quoted(show), Quoted(song)});
}
void RecordingProcInterface::NextMarker(const std::string& show, const std::string& song) {
    Record("NextMarker", {Quoted(show), Quoted(song)});
}
void RecordingProcInterface::PrevBar(const std::string& show, const std::string& song) {
    Record("PrevBar", {Quoted(show), Quoted(song)});
}
void RecordingProcInterface::NextBar(const std::string& show, const std::string& song) {
    Record("NextBar", {Quoted(show), Quoted(song)});
}
void RecordingProcInterface::PlayheadForward(const std::string& show, const std::string& song, int ticks) {
    Record("PlayheadForward", {Quoted(show), Quoted(song), std::to_string(ticks)});
}
void RecordingProcInterface::PlayheadBack(const std::string& show, const std::string& song, int ticks) {
    Record("PlayheadBack", {Quoted(show), Quoted(song), std::to_string(ticks)});
}
void RecordingProcInterface::SetVolume(float volume) {
    Record("SetVolume", {Number(volume)});
}
void RecordingProcInterface::ChangeVolume(const std::string& show, const std::string& song, float stepDb) {
    Record("ChangeVolume", {Quoted(show), Quoted(song), Number(stepDb)});
}
void RecordingProcInterface::Advance(const std::string& show, const std::string& song) {
    Record("Advance", {Quoted(show), Quoted(song)});
}
void RecordingProcInterface::Pause(const std::string& show, const std::string& song) {
    Record("Pause", {Quoted(show), Quoted(song)});
}
void RecordingProcInterface::AdvanceEvent(const std::string& show, const std::string& song,
                                          const std::string& eventId) {
    Record("AdvanceEvent", {Quoted(show), Quoted(song), Quoted(eventId)});
}
void RecordingProcInterface::ReportError(const std::string& message, const std::string& context) {
    Record("ReportError", {Quoted(message), Quoted(context)});
}
void RecordingProcInterface::SfxPlay(const std::string& show, const std::string& sfxId) {
    Record("SfxPlay", {Quoted(show), Quoted(sfxId)});
}
void RecordingProcInterface::SfxStop(const std::string& show, const std::string& sfxId) {
    Record("SfxStop", {Quoted(show), Quoted(sfxId)});
}
void RecordingProcInterface::SfxStopAll(const std::string& show) {
    Record("SfxStopAll", {Quoted(show)});
}
void RecordingProcInterface::CommandReceived(const OscMessage& message) {
    Record("CommandReceived", {message.address});
}
void RecordingProcInterface::SfxFadeTo(const std::string& show, const std::string& sfxId, double volume,
                                       float durationMs) {
    Record("SfxFadeTo", {Quoted(show), Quoted(sfxId), Number(volume), Number(durationMs)});
}

}  // namespace zarn::osc::test
