#pragma once
// The GUI's side of the GUI bus: it sets the callback and registers the id of
// each event kind the GUI shows, always on notify::guiDispatcher. Events the
// GUI does not register are dropped by the senders.
#include "core/Sources/notifications/event_dispatch_thread.h"
#include "zarn_core_export.h"

namespace notify {

class ZARN_CORE_API EventObserver {
public:
    // Starts (or restarts) the dispatch thread with the callback.
    static void SetCallbackFunc(GuiEventCallback callback, void* user);
    // Stops and joins the dispatch thread.
    static void Shutdown();

    // Each sets the id of one event kind.
    static void RegisterAudioPluginLoaded(int id);
    static void RegisterBarBeat(int id);
    static void RegisterBatteryLevel(int id);
    static void RegisterCaesura(int id);
    static void RegisterExceptionInThread(int id);
    static void RegisterGuiDelayMessage(int id);
    static void RegisterKey(int id);
    static void RegisterLearnedMIDICommand(int id);
    static void RegisterMarker(int id);
    static void RegisterMeter(int id);
    static void RegisterMidiClockDebugMessage(int id);
    static void RegisterMIDICommandCanceled(int id);
    static void RegisterMidiNotification(int id);
    static void RegisterMtcActiveState(int id);
    static void RegisterMtcFrameRate(int id);
    static void RegisterMtcOutputPort(int id);
    static void RegisterNoNextSong(int id);
    static void RegisterOkay(int id);
    static void RegisterPageNum(int id);
    static void RegisterPatchChanged(int id);
    static void RegisterPlaybackFading(int id);
    static void RegisterPlaybackPaused(int id);
    static void RegisterPlaybackStarted(int id);
    static void RegisterPlaybackStopped(int id);
    static void RegisterPlayerExceptionNotification(int id);
    static void RegisterPlayhead(int id);
    static void RegisterProgramChange(int id);
    static void RegisterRepeatCount(int id);
    static void RegisterSongLoaded(int id);
    static void RegisterSongTitle(int id);
    static void RegisterSourceConnected(int id);
    static void RegisterStatusActualTempo(int id);
    static void RegisterStatusClickResolution(int id);
    static void RegisterStatusConductorActive(int id);
    static void RegisterStatusFlowControl(int id);
    static void RegisterStatusPulse(int id);
    static void RegisterStatusTargetTempo(int id);
    static void RegisterStatusTempoDifference(int id);
    static void RegisterStatusTimeCode(int id);
    static void RegisterStatusWiimoteConnectionStatus(int id);
    static void RegisterTempo(int id);
    static void RegisterTempoScale(int id);
    static void RegisterTransportPause(int id);
    static void RegisterTransportPlay(int id);
    static void RegisterTransportStop(int id);
    static void RegisterTransposition(int id);
    static void RegisterUnrecoverablePlaybackError(int id);
    static void RegisterVampOff(int id);
    static void RegisterVampOn(int id);
    static void RegisterStatusVolume(int id);
    static void RegisterWiimoteConnectFailure(int id);
    static void RegisterWiimoteConnectSuccess(int id);
    static void RegisterWiimoteDisconnected(int id);
};

}  // namespace notify
