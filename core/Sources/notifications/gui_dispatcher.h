#pragma once
// The asynchronous bus to the GUI. Senders on any thread call one Send per
// kind of event; an event whose name the GUI registered an id for is queued
// and handed to the GUI callback by the thread "EventDispatchThread". Events
// of unregistered names cost one map lookup and are dropped.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "core/Sources/notifications/event_data.h"
#include "core/Sources/notifications/event_dispatch_thread.h"
#include "core/Sources/notifications/event_queue.h"
#include "zarn_core_export.h"

namespace notify {

class ZARN_CORE_API GuiDispatcher {
public:
    GuiDispatcher();
    // Stops and joins the dispatch thread; events still queued are discarded.
    ~GuiDispatcher();
    GuiDispatcher(const GuiDispatcher&) = delete;
    GuiDispatcher& operator=(const GuiDispatcher&) = delete;

    // Sets or replaces the id of a name. Ids are registered while the program
    // starts, before any sender exists; lookups take no lock.
    void RegisterEventType(const std::string& name, int id);

    // Starts the dispatch thread with the callback. Events queued before are
    // delivered by it. A running thread is stopped and joined first; its
    // undelivered events stay queued for the new one. Throws std::logic_error
    // when called from this dispatcher's own dispatch thread.
    void SetEventFuncAndStartDispatchThread(GuiEventCallback callback, void* user);

    // Asks the dispatch thread to stop; nothing is delivered or queued from
    // then on. Does nothing when no thread was started.
    void PrepareForExit();

    // Stops and joins the dispatch thread and forgets it. Later events are
    // dropped until the next SetEventFuncAndStartDispatchThread. Throws
    // std::logic_error when called from this dispatcher's own dispatch thread.
    void Shutdown();

    // Unsigned arguments keep their bit pattern; booleans give 1 or 0.
    void SendAudioPluginLoaded(const std::string& text);
    void SendBarBeat(const std::string& text);
    // Value: level x 100 rounded half away from 0; text: that number, " %" and a line feed.
    void SendBatteryLevel(double level);
    void SendCaesura(std::uint32_t value);
    void SendExceptionInThread(const std::string& what);
    void SendGuiDelayMessage(int value);
    void SendKey(const std::string& text);
    void SendLearnedMIDICommand(int command);
    void SendMarker(std::uint32_t tick, const std::string& text);
    void SendMeter(const std::string& text);
    void SendMidiClockDebugMessage(const std::string& text);
    void SendMidiCommandCanceled(int command);
    void SendMidiNotification();
    void SendMtcActiveStateNotification(bool active);
    void SendMtcFrameRateNotification(const std::string& text);
    void SendMtcOutputPortNotification(int port);
    void SendNoNextSong();
    void SendOkay();
    void SendPageNum(int page);
    void SendPatchChanged(std::uint32_t patch);
    void SendPlaybackFading();
    void SendPlaybackPaused();
    void SendPlaybackStarted();
    void SendPlaybackStopped();
    void SendPlayerExceptionNotification();
    void SendPlayhead(int tick);
    // Value: (program << 16) | second.
    void SendProgramChange(std::uint16_t program, std::uint8_t second);
    void SendRepeatCount(int count);
    void SendSongLoaded(const std::string& text);
    void SendSongTitle(const std::string& text);
    void SendSourceConnected(int source);
    void SendStatusActualTempo(int tempo);
    void SendStatusClickResolution(int resolution);
    void SendStatusConductorActive(bool active);
    void SendStatusFlowControl(const std::string& text, int value);
    void SendStatusPulse();
    void SendStatusTargetTempo(int tempo);
    void SendStatusTempoDifference(int difference);
    void SendStatusTimeCode(const std::string& text);
    void SendStatusWiimoteConnectionStatus(bool connected);
    void SendTempo(const std::string& text);
    void SendTempoScale(const std::string& text);
    void SendTransportPause();
    void SendTransportPlay();
    void SendTransportStop();
    void SendTransposition(int semitones);
    void SendUnrecoverablePlaybackError(const std::string& text);
    // Vamp-off only after a vamp-on, and at most one vamp-on per vamp.
    void SendVampOff();
    void SendVampOn();
    // Value: volume x 1000 in single precision, rounded half away from 0; text "volume".
    void SendVolume(float volume);
    void SendWiimoteConnectFailure(const std::string& text);
    void SendWiimoteConnectSuccess();
    void SendWiimoteDisconnected();

    // Diagnostics: events waiting in the queue, and wake-ups given to the
    // current dispatch thread.
    std::size_t QueuedEventCount() const;
    std::uint64_t WakeUpCount() const;
    // True while a dispatch thread exists that still delivers.
    bool IsDispatching() const;

private:
    friend class EventObserver;
    // The name of SendVolume's event: not among the exported names, only
    // EventObserver::RegisterStatusVolume registers it.
    static constexpr std::string_view statusVolumeName_ = "statusVolume";

    std::optional<int> IdOf_(std::string_view name) const;
    void EnqueueEvent(EventData event);
    // Stops and joins the thread outside threadMutex_, so a callback that
    // sends while it is being stopped cannot deadlock.
    void StopThread_(bool dropLaterEvents);
    void ThrowIfOnOwnDispatchThread_(const char* operation) const;

    std::map<std::string, int, std::less<>> eventIds_;
    EventQueue queue_;
    // Serialises starting and stopping; never taken by senders.
    std::mutex lifecycleMutex_;
    // Guards thread_ and dropEvents_ against a concurrent start or stop.
    mutable std::mutex threadMutex_;
    std::unique_ptr<EventDispatchThread> thread_;
    // Set once the GUI stopped listening; without it, events would pile up
    // for a thread that no longer delivers.
    bool dropEvents_ = false;
    std::atomic<bool> vampOn_{false};
};

ZARN_CORE_API extern GuiDispatcher guiDispatcher;

// Asks the dispatch thread of guiDispatcher to stop; see PrepareForExit.
ZARN_CORE_API void GuiDispatcherPrepareForExit();

}  // namespace notify
