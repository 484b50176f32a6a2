/*
 * Supplies the default behaviour of the command interface: the operations do nothing, so an
 * implementation overrides only those it supports, and errors go to standard error. The dispatcher
 * calls these through the base type, so an operation left alone accepts its command silently.
 */
#include "zarn_osc/Sources/codec/osc_proc_interface.h"

#include <iostream>

#include "kit/log_text.h"

namespace zarn::osc {

void OscProcInterface::Stop(const std::string&, const std::string&) {}
void OscProcInterface::Play(const std::string&, const std::string&) {}
void OscProcInterface::FadeOut(const std::string&, const std::string&, float) {}
// Time comes before volume here. The volume is a linear gain, and the dispatcher passes false for
// the last parameter.
void OscProcInterface::FadeTo(const std::string&, const std::string&, float, float, bool) {}
void OscProcInterface::NextSong(const std::string&, const std::string&) {}
void OscProcInterface::PrevSong(const std::string&, const std::string&) {}
void OscProcInterface::PrevMarker(const std::string&, const std::string&) {}
void OscProcInterface::NextMarker(const std::string&, const std::string&) {}
void OscProcInterface::PrevBar(const std::string&, const std::string&) {}
void OscProcInterface::NextBar(const std::string&, const std::string&) {}
void OscProcInterface::PlayheadForward(const std::string&, const std::string&, int) {}
void OscProcInterface::PlayheadBack(const std::string&, const std::string&, int) {}
void OscProcInterface::SetVolume(float) {}
// Takes a signed step in dB, whereas SetVolume takes a linear gain.
void OscProcInterface::ChangeVolume(const std::string&, const std::string&, float) {}
void OscProcInterface::Advance(const std::string&, const std::string&) {}
void OscProcInterface::Pause(const std::string&, const std::string&) {}
void OscProcInterface::AdvanceEvent(const std::string&, const std::string&, const std::string&) {}

// An override may throw std::exception types: DispatchOscMessage catches them and writes both
// texts to standard error itself.
void OscProcInterface::ReportError(const std::string& message, const std::string& context) {
    // The message may quote the datagram: escaped, one line.
    std::cerr << kit::EscapeForLog(context) << ": " << kit::EscapeForLog(message) << '\n' << std::flush;
}

void OscProcInterface::SfxPlay(const std::string&, const std::string&) {}
void OscProcInterface::SfxStop(const std::string&, const std::string&) {}
void OscProcInterface::SfxStopAll(const std::string&) {}
void OscProcInterface::CommandReceived(const OscMessage&) {}
// The duration is in milliseconds, unlike the seconds of FadeOut and FadeTo.
void OscProcInterface::SfxFadeTo(const std::string&, const std::string&, double, float) {}

OscProcInterface::~OscProcInterface() = default;

}  // namespace zarn::osc
