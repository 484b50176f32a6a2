// ShowControl operations that come with the flow-control algorithms (loading
// a song log, the advance, loops, seeks, navigation, attacca, OSC triggering
// and volume). Until each is built it throws std::logic_error, so a caller
// can never mistake it for one that did its work.
#include <stdexcept>
#include <string>

#include "player_core/Sources/flow_control/show_control.h"

namespace {

// Being noreturn lets the non-void members below end without a return statement. The name is
// passed by hand as a literal and has to match the member: "Seek" gives "ShowControl::Seek is not
// available yet."
[[noreturn]] void NotBuiltYet(const char* operation) {
    throw std::logic_error(std::string("ShowControl::") + operation + " is not available yet.");
}

}  // namespace

// Each body below throws before it takes a lock or touches a field, so a failed call leaves the
// object as it was. A member can have just one definition in a program, so a body here and a
// working one with the same signature cannot be linked together.
bool ShowControl::FullReset() { NotBuiltYet("FullReset"); }
void ShowControl::LoadSong() { NotBuiltYet("LoadSong"); }
void ShowControl::NotifyNewChangeLog() { NotBuiltYet("NotifyNewChangeLog"); }
void ShowControl::OnCaesuraStop() { NotBuiltYet("OnCaesuraStop"); }
void ShowControl::ResetGuiUpdate() { NotBuiltYet("ResetGuiUpdate"); }
bool ShowControl::Seek(unsigned int) { NotBuiltYet("Seek"); }
// Both overloads report the same name, so the message alone does not tell which one was called.
double ShowControl::VolumeAtTick(const std::string&, unsigned int) { NotBuiltYet("VolumeAtTick"); }
double ShowControl::VolumeAtTick(unsigned int) { NotBuiltYet("VolumeAtTick"); }
void ShowControl::LoadNewChangeLog() { NotBuiltYet("LoadNewChangeLog"); }
void ShowControl::ProcessLoopEventsAtCurrentTickIndex() { NotBuiltYet("ProcessLoopEventsAtCurrentTickIndex"); }
void ShowControl::FlowControlExit() { NotBuiltYet("FlowControlExit"); }
void ShowControl::CheckForRemainingVampRepeatOrFermata() { NotBuiltYet("CheckForRemainingVampRepeatOrFermata"); }
unsigned int ShowControl::GetSeekLeft() { NotBuiltYet("GetSeekLeft"); }
unsigned int ShowControl::GetSeekRight() { NotBuiltYet("GetSeekRight"); }
// Reports its own name instead of going through GetSeekLeft, so the message names the operation
// the caller asked for.
void ShowControl::SeekLeft() { NotBuiltYet("SeekLeft"); }
void ShowControl::SeekRight() { NotBuiltYet("SeekRight"); }
unsigned int ShowControl::GetNextMeasureTickIndex() { NotBuiltYet("GetNextMeasureTickIndex"); }
unsigned int ShowControl::GetPreviousMeasureTickIndex() { NotBuiltYet("GetPreviousMeasureTickIndex"); }
void ShowControl::SetAttaccaState(const std::string&, unsigned char) { NotBuiltYet("SetAttaccaState"); }
bool ShowControl::SongIsAttacca(const std::string&) { NotBuiltYet("SongIsAttacca"); }
bool ShowControl::SongIsNotSkip(const std::string&) { NotBuiltYet("SongIsNotSkip"); }
void ShowControl::ResetControlVariables() { NotBuiltYet("ResetControlVariables"); }
void ShowControl::FinishLoadingSongLog_() { NotBuiltYet("FinishLoadingSongLog_"); }
// The second argument shows that the caller holds the state lock:
// ProcessLoopEventsAtCurrentTickIndex wraps its own held lock for it.
void ShowControl::SetJump(unsigned int, const kit::LockInterface&, bool) { NotBuiltYet("SetJump"); }
void ShowControl::FindNextControlEventOnAdvance(unsigned int, unsigned int) {
    NotBuiltYet("FindNextControlEventOnAdvance");
}
// ProcessLoopEventsAtCurrentTickIndex discards the returned pair, so a placeholder value would go
// unnoticed there. An exception leaves its loop before SetJump moves the playhead.
std::pair<bool, unsigned int> ShowControl::FindNextControlEventOnSeek(unsigned int, bool) {
    NotBuiltYet("FindNextControlEventOnSeek");
}
unsigned int ShowControl::RecoverySeek(unsigned int) { NotBuiltYet("RecoverySeek"); }
// Throws without writing through the pointer, so the caller's variable keeps its earlier value.
bool ShowControl::HasCutAtTickIndex(unsigned int, unsigned int*) { NotBuiltYet("HasCutAtTickIndex"); }
void ShowControl::DoSkipAhead(unsigned int) { NotBuiltYet("DoSkipAhead"); }
void ShowControl::TriggerOsc_(unsigned int, unsigned int, int) { NotBuiltYet("TriggerOsc_"); }
// The bound is signed and 64 bits wide so that -1 can mean "no bound" beside every unsigned tick:
// with limit 1920 and bound -1, the limit alone applies.
bool ShowControl::AdvanceToCaesura(unsigned int, int64_t) { NotBuiltYet("AdvanceToCaesura"); }
void ShowControl::ExpireOutOfRangeCaesuras(unsigned int) { NotBuiltYet("ExpireOutOfRangeCaesuras"); }
// The advance ignores this result and calls it after releasing its own hold on stateLock_, so only
// an exception can make a missing count known to it.
bool ShowControl::SendCounts() { NotBuiltYet("SendCounts"); }
bool ShowControl::SendCaesuraCount() { NotBuiltYet("SendCaesuraCount"); }
void ShowControl::DoRepeatOff() { NotBuiltYet("DoRepeatOff"); }
void ShowControl::DoExpireFermata() { NotBuiltYet("DoExpireFermata"); }
unsigned int ShowControl::FindFirstNonCut_(unsigned int) { NotBuiltYet("FindFirstNonCut_"); }
void ShowControl::SetDataOnGuiAndHowToPlay_(const CL::SongLog&) { NotBuiltYet("SetDataOnGuiAndHowToPlay_"); }
void ShowControl::BuildPairedEventMap_(const CL::SongLog&) { NotBuiltYet("BuildPairedEventMap_"); }
void ShowControl::BuildOscEventStructures_(const CL::SongLog&) { NotBuiltYet("BuildOscEventStructures_"); }
// FindNextControlEventOnAdvance calls this first, so an exception here also skips its
// CheckForRemainingVampRepeatOrFermata.
void ShowControl::DoFindNextControlEventOnAdvance_(unsigned int, unsigned int) {
    NotBuiltYet("DoFindNextControlEventOnAdvance_");
}
bool ShowControl::DetectCaesuraAtTickIndex_(unsigned int) { NotBuiltYet("DetectCaesuraAtTickIndex_"); }
// A returned false would read as "not inserted", and the advance would carry on past the loop's
// start.
bool ShowControl::InsertLoopEvent_(const std::shared_ptr<const cmn::ZarnEvent>&) { NotBuiltYet("InsertLoopEvent_"); }
void ShowControl::DoFlowControlExit_() { NotBuiltYet("DoFlowControlExit_"); }
