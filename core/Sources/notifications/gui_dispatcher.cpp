/*
 * Turns each Send call into an EventData and gets it to the GUI callback on another thread. A Send
 * looks up the id registered for its name, packs its arguments into a number and a text, and calls
 * EnqueueEvent, which pushes to queue_ and wakes the EventDispatchThread. threadMutex_ makes a
 * push and a change of thread exclude each other, while lifecycleMutex_ keeps starts and shutdowns
 * apart. The thread is always joined without threadMutex_, because a callback still running may
 * itself send.
 */
#include "core/Sources/notifications/gui_dispatcher.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>

#include "core/Sources/notifications/names.h"

namespace notify {

// Constructing it starts no thread. Its destructor, run at normal program end, joins one that is
// still there.
GuiDispatcher guiDispatcher;

void GuiDispatcherPrepareForExit() { guiDispatcher.PrepareForExit(); }

namespace {

// Rounds half away from 0. Out-of-range values saturate and NaN gives 0:
// converting them to int directly would be undefined behaviour.
template <class Float>
std::int32_t RoundToInt(Float x) {
    // Must come first: every comparison with NaN is false, so NaN would pass both range checks and
    // reach the cast.
    if (std::isnan(x)) return 0;
    const Float r = std::round(x);
    // The bounds differ on purpose. 2147483648 is one more than the largest int32 and must
    // saturate, so this test includes it; -2147483648 is itself a valid int32, so the lower test
    // leaves it to the cast.
    if (r >= Float(2147483648.0)) return std::numeric_limits<std::int32_t>::max();
    if (r < Float(-2147483648.0)) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(r);
}

// The bit pattern of an unsigned argument, as the record's signed value.
std::int32_t Bits(std::uint32_t value) { return static_cast<std::int32_t>(value); }

}  // namespace

GuiDispatcher::GuiDispatcher() = default;

// Takes no lifecycle lock, so no start, shutdown or Send may still be running on another thread.
GuiDispatcher::~GuiDispatcher() { StopThread_(true); }

void GuiDispatcher::RegisterEventType(const std::string& name, int id) { eventIds_.insert_or_assign(name, id); }

void GuiDispatcher::SetEventFuncAndStartDispatchThread(GuiEventCallback callback, void* user) {
    // Checked before lifecycleMutex_ is taken: a callback waiting for that mutex would block
    // forever if its holder were just joining the callback's thread.
    ThrowIfOnOwnDispatchThread_("SetEventFuncAndStartDispatchThread");
    std::lock_guard lifecycle(lifecycleMutex_);
    // With false the queue is kept, and events sent between the two threads are still accepted,
    // since thread_ is then null and dropEvents_ false.
    StopThread_(false);
    // Built under the lock: events pushed before are in the queue when the
    // thread first looks, and later pushes find the thread to wake.
    std::lock_guard lock(threadMutex_);
    thread_ = std::make_unique<EventDispatchThread>(queue_, std::move(callback), user);
    dropEvents_ = false;
}

// Neither joins nor takes lifecycleMutex_, so the GUI callback itself may call it. The thread
// object stays in thread_ until a later Shutdown or restart, and EnqueueEvent drops events because
// IsDelivering is now false. A batch the thread has already taken is still delivered to its end.
void GuiDispatcher::PrepareForExit() {
    std::lock_guard lock(threadMutex_);
    if (thread_) thread_->PrepareForExit();
}

void GuiDispatcher::Shutdown() {
    ThrowIfOnOwnDispatchThread_("Shutdown");
    std::lock_guard lifecycle(lifecycleMutex_);
    StopThread_(true);
}

// Works in three steps: detach the thread under the lock, join it without the lock, then discard
// the leftovers if asked. Except in the destructor, the caller holds lifecycleMutex_, so no new
// thread can appear between the steps.
void GuiDispatcher::StopThread_(bool dropLaterEvents) {
    std::unique_ptr<EventDispatchThread> old;
    {
        std::lock_guard lock(threadMutex_);
        // Stopped under the lock, so no event pushed from now on can be
        // taken by the old thread.
        if (thread_) thread_->PrepareForExit();
        // From here thread_ is null and dropEvents_ alone decides what EnqueueEvent does. Both
        // change under one lock, so a sender never sees one without the other.
        old = std::move(thread_);
        dropEvents_ = dropLaterEvents;
    }
    // Runs the thread's destructor, which waits for the batch in hand and so for every callback in
    // it. Without a thread this does nothing.
    old.reset();
    if (dropLaterEvents) {
        // What the stopped thread had not taken yet was meant for the GUI
        // that stopped listening; a GUI that starts later must not be shown
        // it as its own.
        std::lock_guard lock(threadMutex_);
        // The returned events are simply destroyed. As dropEvents_ is already set, no sender can
        // refill the queue until the next start.
        queue_.GetAndPopAll();
    }
}

void GuiDispatcher::ThrowIfOnOwnDispatchThread_(const char* operation) const {
    // Compares queues rather than asking whether this is a dispatch thread at all, so a callback
    // of one dispatcher may still stop another. On ordinary threads the queue is null and never
    // matches.
    if (EventDispatchThread::QueueOfCurrentThread() == &queue_) {
        throw std::logic_error(std::string(operation) + " called from the GUI callback; it would wait for itself.");
    }
}

// Leaves out the batch the thread has already taken, even if its callbacks are still to come.
std::size_t GuiDispatcher::QueuedEventCount() const { return queue_.Size(); }

// The counter belongs to the thread object, so it starts at 0 again after each restart.
std::uint64_t GuiDispatcher::WakeUpCount() const {
    std::lock_guard lock(threadMutex_);
    return thread_ ? thread_->WakeUpCount() : 0;
}

bool GuiDispatcher::IsDispatching() const {
    std::lock_guard lock(threadMutex_);
    return thread_ && thread_->IsDelivering();
}

// The map's transparent std::less<> lets find take the string_view without building a std::string.
// The optional keeps an id of 0 apart from an unregistered name, so the Sends test for presence,
// not for a nonzero id.
std::optional<int> GuiDispatcher::IdOf_(std::string_view name) const {
    const auto it = eventIds_.find(name);
    if (it == eventIds_.end()) return std::nullopt;
    return it->second;
}

// Holds threadMutex_ from the check to the wake-up, so the thread cannot be detached and destroyed
// in between. The callback runs without this lock and may therefore send events too.
void GuiDispatcher::EnqueueEvent(EventData event) {
    std::lock_guard lock(threadMutex_);
    // Before the first thread starts, events wait for it; once the GUI has
    // stopped listening they are dropped.
    if (thread_ ? !thread_->IsDelivering() : dropEvents_) return;
    // The push has to precede the wake-up: a thread woken first could find the queue empty and go
    // back to sleep with the event waiting.
    queue_.Push(std::move(event));
    if (thread_) thread_->WakeUp();
}

// Each Send looks its name up first: an unregistered event costs nothing more.

void GuiDispatcher::SendAudioPluginLoaded(const std::string& text) {
    // The argument's type picks the constructor: a string fills the text and leaves the number 0,
    // an integer fills the number and leaves the text empty. The event holds its own copy of the
    // text, so the caller's string may go once this returns.
    if (const auto id = IdOf_(names::audioPluginLoaded)) EnqueueEvent(EventData(*id, text));
}

void GuiDispatcher::SendBarBeat(const std::string& text) {
    if (const auto id = IdOf_(names::bar_beat)) EnqueueEvent(EventData(*id, text));
}

void GuiDispatcher::SendBatteryLevel(double level) {
    if (const auto id = IdOf_(names::battery_level)) {
        // Rounded once, so number and text agree: 0.756 gives 76 and "76 %\n". Levels above 1 are
        // not capped; 1.2 gives 120.
        const std::int32_t percent = RoundToInt(level * 100.0);
        EnqueueEvent(EventData(*id, percent, std::to_string(percent) + " %\n"));
    }
}

void GuiDispatcher::SendCaesura(std::uint32_t value) {
    // The value 4294967295 arrives as -1, and a cast back to unsigned restores it.
    if (const auto id = IdOf_(names::caesura)) EnqueueEvent(EventData(*id, Bits(value)));
}

void GuiDispatcher::SendExceptionInThread(const std::string& what) {
    if (const auto id = IdOf_(names::exceptionInThread)) EnqueueEvent(EventData(*id, what));
}

void GuiDispatcher::SendGuiDelayMessage(int value) {
    if (const auto id = IdOf_(names::guiDelayMessage)) EnqueueEvent(EventData(*id, value));
}

void GuiDispatcher::SendKey(const std::string& text) {
    if (const auto id = IdOf_(names::key)) EnqueueEvent(EventData(*id, text));
}

void GuiDispatcher::SendLearnedMIDICommand(int command) {
    if (const auto id = IdOf_(names::midiCommandLearned)) EnqueueEvent(EventData(*id, command));
}

void GuiDispatcher::SendMarker(std::uint32_t tick, const std::string& text) {
    if (const auto id = IdOf_(names::marker)) EnqueueEvent(EventData(*id, Bits(tick), text));
}

void GuiDispatcher::SendMeter(const std::string& text) {
    if (const auto id = IdOf_(names::meter)) EnqueueEvent(EventData(*id, text));
}

void GuiDispatcher::SendMidiClockDebugMessage(const std::string& text) {
    if (const auto id = IdOf_(names::midiClockDebugMessage)) EnqueueEvent(EventData(*id, text));
}

void GuiDispatcher::SendMidiCommandCanceled(int command) {
    if (const auto id = IdOf_(names::midiCommandCanceled)) EnqueueEvent(EventData(*id, command));
}

void GuiDispatcher::SendMidiNotification() {
    if (const auto id = IdOf_(names::midiNotifyOfMidiMessage)) EnqueueEvent(EventData(*id));
}

void GuiDispatcher::SendMtcActiveStateNotification(bool active) {
    if (const auto id = IdOf_(names::mtcActiveStateNotification)) EnqueueEvent(EventData(*id, active ? 1 : 0));
}

void GuiDispatcher::SendMtcFrameRateNotification(const std::string& text) {
    if (const auto id = IdOf_(names::mtcFrameRateNotification)) EnqueueEvent(EventData(*id, text));
}

void GuiDispatcher::SendMtcOutputPortNotification(int port) {
    if (const auto id = IdOf_(names::mtcOutputPortNotification)) EnqueueEvent(EventData(*id, port));
}

void GuiDispatcher::SendNoNextSong() {
    if (const auto id = IdOf_(names::no_next_song)) EnqueueEvent(EventData(*id));
}

void GuiDispatcher::SendOkay() {
    if (const auto id = IdOf_(names::okay)) EnqueueEvent(EventData(*id));
}

void GuiDispatcher::SendPageNum(int page) {
    if (const auto id = IdOf_(names::page_num)) EnqueueEvent(EventData(*id, page));
}

void GuiDispatcher::SendPatchChanged(std::uint32_t patch) {
    if (const auto id = IdOf_(names::patchChanged)) EnqueueEvent(EventData(*id, Bits(patch)));
}

void GuiDispatcher::SendPlaybackFading() {
    if (const auto id = IdOf_(names::playback_fading)) EnqueueEvent(EventData(*id));
}

void GuiDispatcher::SendPlaybackPaused() {
    if (const auto id = IdOf_(names::playback_paused)) EnqueueEvent(EventData(*id));
}

void GuiDispatcher::SendPlaybackStarted() {
    if (const auto id = IdOf_(names::playback_started)) EnqueueEvent(EventData(*id));
}

void GuiDispatcher::SendPlaybackStopped() {
    if (const auto id = IdOf_(names::playback_stopped)) EnqueueEvent(EventData(*id));
}

void GuiDispatcher::SendPlayerExceptionNotification() {
    if (const auto id = IdOf_(names::playerExceptionNotification)) EnqueueEvent(EventData(*id));
}

void GuiDispatcher::SendPlayhead(int tick) {
    if (const auto id = IdOf_(names::playhead)) EnqueueEvent(EventData(*id, tick));
}

void GuiDispatcher::SendProgramChange(std::uint16_t program, std::uint8_t second) {
    if (const auto id = IdOf_(names::programChange)) {
        // Program 5 and second 3 give 327680 | 3 = 327683. The program is widened to 32 unsigned
        // bits before the shift, because a uint16_t would be promoted to signed int, which 32768
        // << 16 overflows. The second part has 8 bits and cannot reach the program's half.
        EnqueueEvent(EventData(*id, Bits((std::uint32_t{program} << 16) | second)));
    }
}

void GuiDispatcher::SendRepeatCount(int count) {
    if (const auto id = IdOf_(names::repeat_count)) EnqueueEvent(EventData(*id, count));
}

void GuiDispatcher::SendSongLoaded(const std::string& text) {
    if (const auto id = IdOf_(names::songLoaded)) EnqueueEvent(EventData(*id, text));
}

void GuiDispatcher::SendSongTitle(const std::string& text) {
    if (const auto id = IdOf_(names::song_title)) EnqueueEvent(EventData(*id, text));
}

void GuiDispatcher::SendSourceConnected(int source) {
    if (const auto id = IdOf_(names::midiSourceConnected)) EnqueueEvent(EventData(*id, source));
}

void GuiDispatcher::SendStatusActualTempo(int tempo) {
    if (const auto id = IdOf_(names::statusActualTempo)) EnqueueEvent(EventData(*id, tempo));
}

void GuiDispatcher::SendStatusClickResolution(int resolution) {
    if (const auto id = IdOf_(names::statusClickResolution)) EnqueueEvent(EventData(*id, resolution));
}

void GuiDispatcher::SendStatusConductorActive(bool active) {
    if (const auto id = IdOf_(names::statusConductorActive)) EnqueueEvent(EventData(*id, active ? 1 : 0));
}

void GuiDispatcher::SendStatusFlowControl(const std::string& text, int value) {
    // The record takes the number before the text, the reverse of this function's parameters.
    if (const auto id = IdOf_(names::statusFlowControl)) EnqueueEvent(EventData(*id, value, text));
}

void GuiDispatcher::SendStatusPulse() {
    if (const auto id = IdOf_(names::statusPulse)) EnqueueEvent(EventData(*id));
}

void GuiDispatcher::SendStatusTargetTempo(int tempo) {
    if (const auto id = IdOf_(names::statusTargetTempo)) EnqueueEvent(EventData(*id, tempo));
}

void GuiDispatcher::SendStatusTempoDifference(int difference) {
    if (const auto id = IdOf_(names::statusTempoDifference)) EnqueueEvent(EventData(*id, difference));
}

void GuiDispatcher::SendStatusTimeCode(const std::string& text) {
    if (const auto id = IdOf_(names::statusTimeCode)) EnqueueEvent(EventData(*id, text));
}

void GuiDispatcher::SendStatusWiimoteConnectionStatus(bool connected) {
    if (const auto id = IdOf_(names::statusWiimoteConnectionStatus)) EnqueueEvent(EventData(*id, connected ? 1 : 0));
}

void GuiDispatcher::SendTempo(const std::string& text) {
    if (const auto id = IdOf_(names::tempo)) EnqueueEvent(EventData(*id, text));
}

void GuiDispatcher::SendTempoScale(const std::string& text) {
    if (const auto id = IdOf_(names::tempo_scale)) EnqueueEvent(EventData(*id, text));
}

void GuiDispatcher::SendTransportPause() {
    if (const auto id = IdOf_(names::transportPause)) EnqueueEvent(EventData(*id));
}

void GuiDispatcher::SendTransportPlay() {
    if (const auto id = IdOf_(names::transportPlay)) EnqueueEvent(EventData(*id));
}

void GuiDispatcher::SendTransportStop() {
    if (const auto id = IdOf_(names::transportStop)) EnqueueEvent(EventData(*id));
}

void GuiDispatcher::SendTransposition(int semitones) {
    // Signed arguments pass through unchanged, so -2 arrives as -2.
    if (const auto id = IdOf_(names::transposition)) EnqueueEvent(EventData(*id, semitones));
}

void GuiDispatcher::SendUnrecoverablePlaybackError(const std::string& text) {
    if (const auto id = IdOf_(names::unrecoverablePlaybackError)) EnqueueEvent(EventData(*id, text));
}

// Several sender threads toggle the vamp flag: the exchange makes the test
// and the change one step, so two senders cannot both pass the gate.
void GuiDispatcher::SendVampOff() {
    if (const auto id = IdOf_(names::vamp_off)) {
        // The exchange returns the previous state, so the calls on, on, off, off queue one vamp-on
        // and one vamp-off. A vamp-off with no vamp-on before it finds false and sends nothing.
        if (vampOn_.exchange(false)) EnqueueEvent(EventData(*id));
    }
}

void GuiDispatcher::SendVampOn() {
    // The id is tested before the flag, so a call without a registered id leaves the flag alone.
    // With an id the flag changes even if EnqueueEvent then drops the event.
    if (const auto id = IdOf_(names::vamp_on)) {
        if (!vampOn_.exchange(true)) EnqueueEvent(EventData(*id));
    }
}

void GuiDispatcher::SendVolume(float volume) {
    if (const auto id = IdOf_(statusVolumeName_)) {
        // Single precision on purpose: 0.0025f x 1000 is 2.5 and gives 3.
        const float scaled = volume * 1000.0f;
        // The text is the fixed word "volume", not the event's registered name. A volume of 0.5
        // gives 500.
        EnqueueEvent(EventData(*id, RoundToInt(scaled), "volume"));
    }
}

void GuiDispatcher::SendWiimoteConnectFailure(const std::string& text) {
    if (const auto id = IdOf_(names::wiimoteConnectFailure)) EnqueueEvent(EventData(*id, text));
}

void GuiDispatcher::SendWiimoteConnectSuccess() {
    if (const auto id = IdOf_(names::wiimoteConnectSuccess)) EnqueueEvent(EventData(*id));
}

void GuiDispatcher::SendWiimoteDisconnected() {
    if (const auto id = IdOf_(names::wiimoteDisconnected)) EnqueueEvent(EventData(*id));
}

}  // namespace notify
