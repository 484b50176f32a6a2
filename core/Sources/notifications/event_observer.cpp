/*
 * Passes the GUI's calls on to the one guiDispatcher and keeps no state itself. SetCallbackFunc
 * and Shutdown start and stop the dispatch thread, while each Register function stores an id under
 * a fixed event name. The matching Send in GuiDispatcher looks up the same name, so the id given
 * here comes back as the first argument of the callback. That lookup takes no lock, so
 * registration has to be finished before the first sender runs.
 */
#include "core/Sources/notifications/event_observer.h"

#include <string>
#include <utility>

#include "core/Sources/notifications/gui_dispatcher.h"
#include "core/Sources/notifications/names.h"

namespace notify {

// The user pointer is handed back unchanged as the last argument of each callback, so what it
// points to must outlive the dispatch thread. On a second call the old thread is joined first, so
// the old callback is no longer running once this returns.
void EventObserver::SetCallbackFunc(GuiEventCallback callback, void* user) {
    guiDispatcher.SetEventFuncAndStartDispatchThread(std::move(callback), user);
}

// After this returns the callback is not running, and it is not called again until the next
// SetCallbackFunc. The registered ids stay in place for such a restart. Calling it from inside the
// callback throws std::logic_error.
void EventObserver::Shutdown() { guiDispatcher.Shutdown(); }

// As with all ids here, registering again replaces the earlier id. Nothing stops two kinds from
// sharing an id, but the callback could then not tell them apart by type.
void EventObserver::RegisterAudioPluginLoaded(int id) { guiDispatcher.RegisterEventType(names::audioPluginLoaded, id); }

void EventObserver::RegisterBarBeat(int id) { guiDispatcher.RegisterEventType(names::bar_beat, id); }

// The callback gets the percentage twice, as the number and as text: a level of 0.5 arrives as 50
// and "50 %\n".
void EventObserver::RegisterBatteryLevel(int id) { guiDispatcher.RegisterEventType(names::battery_level, id); }

void EventObserver::RegisterCaesura(int id) { guiDispatcher.RegisterEventType(names::caesura, id); }

void EventObserver::RegisterExceptionInThread(int id) { guiDispatcher.RegisterEventType(names::exceptionInThread, id); }

void EventObserver::RegisterGuiDelayMessage(int id) { guiDispatcher.RegisterEventType(names::guiDelayMessage, id); }

void EventObserver::RegisterKey(int id) { guiDispatcher.RegisterEventType(names::key, id); }

void EventObserver::RegisterLearnedMIDICommand(int id) {
    guiDispatcher.RegisterEventType(names::midiCommandLearned, id);
}

// Uses both fields, the tick as number and the marker's text. A tick above 2147483647 arrives
// negative and has to be cast back to unsigned.
void EventObserver::RegisterMarker(int id) { guiDispatcher.RegisterEventType(names::marker, id); }

void EventObserver::RegisterMeter(int id) { guiDispatcher.RegisterEventType(names::meter, id); }

void EventObserver::RegisterMidiClockDebugMessage(int id) {
    guiDispatcher.RegisterEventType(names::midiClockDebugMessage, id);
}

void EventObserver::RegisterMIDICommandCanceled(int id) {
    guiDispatcher.RegisterEventType(names::midiCommandCanceled, id);
}

// This kind is a bare signal: the callback sees the id with value 0 and an empty text.
void EventObserver::RegisterMidiNotification(int id) {
    guiDispatcher.RegisterEventType(names::midiNotifyOfMidiMessage, id);
}

void EventObserver::RegisterMtcActiveState(int id) {
    guiDispatcher.RegisterEventType(names::mtcActiveStateNotification, id);
}

void EventObserver::RegisterMtcFrameRate(int id) {
    guiDispatcher.RegisterEventType(names::mtcFrameRateNotification, id);
}

void EventObserver::RegisterMtcOutputPort(int id) {
    guiDispatcher.RegisterEventType(names::mtcOutputPortNotification, id);
}

void EventObserver::RegisterNoNextSong(int id) { guiDispatcher.RegisterEventType(names::no_next_song, id); }

void EventObserver::RegisterOkay(int id) { guiDispatcher.RegisterEventType(names::okay, id); }

void EventObserver::RegisterPageNum(int id) { guiDispatcher.RegisterEventType(names::page_num, id); }

void EventObserver::RegisterPatchChanged(int id) { guiDispatcher.RegisterEventType(names::patchChanged, id); }

void EventObserver::RegisterPlaybackFading(int id) { guiDispatcher.RegisterEventType(names::playback_fading, id); }

void EventObserver::RegisterPlaybackPaused(int id) { guiDispatcher.RegisterEventType(names::playback_paused, id); }

void EventObserver::RegisterPlaybackStarted(int id) { guiDispatcher.RegisterEventType(names::playback_started, id); }

void EventObserver::RegisterPlaybackStopped(int id) { guiDispatcher.RegisterEventType(names::playback_stopped, id); }

void EventObserver::RegisterPlayerExceptionNotification(int id) {
    guiDispatcher.RegisterEventType(names::playerExceptionNotification, id);
}

void EventObserver::RegisterPlayhead(int id) { guiDispatcher.RegisterEventType(names::playhead, id); }

// Both parts arrive in one number. Cast it to unsigned first, since a program from 32768 up makes
// it negative; then value >> 16 is the program and value & 0xFF the second part.
void EventObserver::RegisterProgramChange(int id) { guiDispatcher.RegisterEventType(names::programChange, id); }

void EventObserver::RegisterRepeatCount(int id) { guiDispatcher.RegisterEventType(names::repeat_count, id); }

void EventObserver::RegisterSongLoaded(int id) { guiDispatcher.RegisterEventType(names::songLoaded, id); }

void EventObserver::RegisterSongTitle(int id) { guiDispatcher.RegisterEventType(names::song_title, id); }

void EventObserver::RegisterSourceConnected(int id) { guiDispatcher.RegisterEventType(names::midiSourceConnected, id); }

void EventObserver::RegisterStatusActualTempo(int id) { guiDispatcher.RegisterEventType(names::statusActualTempo, id); }

void EventObserver::RegisterStatusClickResolution(int id) {
    guiDispatcher.RegisterEventType(names::statusClickResolution, id);
}

void EventObserver::RegisterStatusConductorActive(int id) {
    guiDispatcher.RegisterEventType(names::statusConductorActive, id);
}

void EventObserver::RegisterStatusFlowControl(int id) { guiDispatcher.RegisterEventType(names::statusFlowControl, id); }

void EventObserver::RegisterStatusPulse(int id) { guiDispatcher.RegisterEventType(names::statusPulse, id); }

void EventObserver::RegisterStatusTargetTempo(int id) { guiDispatcher.RegisterEventType(names::statusTargetTempo, id); }

void EventObserver::RegisterStatusTempoDifference(int id) {
    guiDispatcher.RegisterEventType(names::statusTempoDifference, id);
}

void EventObserver::RegisterStatusTimeCode(int id) { guiDispatcher.RegisterEventType(names::statusTimeCode, id); }

void EventObserver::RegisterStatusWiimoteConnectionStatus(int id) {
    guiDispatcher.RegisterEventType(names::statusWiimoteConnectionStatus, id);
}

void EventObserver::RegisterTempo(int id) { guiDispatcher.RegisterEventType(names::tempo, id); }

void EventObserver::RegisterTempoScale(int id) { guiDispatcher.RegisterEventType(names::tempo_scale, id); }

void EventObserver::RegisterTransportPause(int id) { guiDispatcher.RegisterEventType(names::transportPause, id); }

void EventObserver::RegisterTransportPlay(int id) { guiDispatcher.RegisterEventType(names::transportPlay, id); }

void EventObserver::RegisterTransportStop(int id) { guiDispatcher.RegisterEventType(names::transportStop, id); }

void EventObserver::RegisterTransposition(int id) { guiDispatcher.RegisterEventType(names::transposition, id); }

void EventObserver::RegisterUnrecoverablePlaybackError(int id) {
    guiDispatcher.RegisterEventType(names::unrecoverablePlaybackError, id);
}

// Register this together with vamp_on. The flag that lets a vamp-off through is set only by
// SendVampOn, and only while vamp_on has an id.
void EventObserver::RegisterVampOff(int id) { guiDispatcher.RegisterEventType(names::vamp_off, id); }

void EventObserver::RegisterVampOn(int id) { guiDispatcher.RegisterEventType(names::vamp_on, id); }

// The name comes from a private constant of GuiDispatcher, reachable here through the friend
// declaration. It is a string_view, which does not convert to std::string implicitly, hence the
// explicit construction.
void EventObserver::RegisterStatusVolume(int id) {
    guiDispatcher.RegisterEventType(std::string(GuiDispatcher::statusVolumeName_), id);
}

void EventObserver::RegisterWiimoteConnectFailure(int id) {
    guiDispatcher.RegisterEventType(names::wiimoteConnectFailure, id);
}

void EventObserver::RegisterWiimoteConnectSuccess(int id) {
    guiDispatcher.RegisterEventType(names::wiimoteConnectSuccess, id);
}

void EventObserver::RegisterWiimoteDisconnected(int id) {
    guiDispatcher.RegisterEventType(names::wiimoteDisconnected, id);
}

}  // namespace notify
