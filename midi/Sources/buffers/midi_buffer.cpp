/*
 * Carries the state of one buffer that a filling thread and a playing thread hand back and forth.
 * The filler waits in WaitUntilNeedsData, resets and fills the buffer, then sets hasData_; the
 * player waits in WaitUntilReadyForOutput and clears the flag once the buffer may be refilled.
 * dataReadyMutex_ guards hasData_, while mutex_ guards the tick, timing, first/last marks, pending
 * requests and program changes. Code needing both locks must take mutex_ first or take them
 * together.
 */
#include "midi/Sources/buffers/midi_buffer.h"

#include "core/Sources/notifications/callback_dispatcher.h"
#include "core/Sources/notifications/names.h"

MidiBuffer::MidiBuffer(unsigned char portCount, const std::string& name) : portCount_(portCount), name_(name) {}

MidiBuffer::~MidiBuffer() = default;

unsigned short MidiBuffer::GetPortEventCount(unsigned char port) {
    std::lock_guard lock(mutex_);
    // A lookup with find leaves the map unchanged for a port that has no count yet.
    const auto found = portEventCounts_.find(port);
    return found == portEventCounts_.end() ? 0 : found->second;
}

void MidiBuffer::ResetPortEventCounts() {
    std::lock_guard lock(mutex_);
    portEventCounts_.clear();
}

void MidiBuffer::Reset() {
    {
        // SetIsLastBuffer takes the buffer lock and then the data-ready lock;
        // taking both together here cannot deadlock with it.
        std::scoped_lock lock(dataReadyMutex_, mutex_);
        hasData_ = false;
        tickIndex_ = 0;
        isFirstBuffer_ = false;
        isLastBuffer_ = false;
        shouldSendAllNotesOff_ = false;
        clockNumber_ = 0;
        eventTiming_ = {};
        // This locks mutex_ again while Reset holds it, so mutex_ has to be a recursive mutex.
        ResetPortEventCounts();
        currentProgramChanges_.clear();
        hasPluginIds_ = false;
    }
    // A filler waiting for the buffer to need data may go on.
    dataReady_.notify_all();
}

// The tick is ignored here; the event is added just as AddEventToBuffer would add it.
bool MidiBuffer::AddEventAtTick(unsigned char port, const zarn_midi::VoiceEvent& event, unsigned int) {
    return AddEventToBuffer(port, event);
}

void MidiBuffer::SetEventTiming(const EventTiming& timing) {
    std::lock_guard lock(mutex_);
    eventTiming_ = timing;
}

EventTiming MidiBuffer::GetEventTiming() {
    std::lock_guard lock(mutex_);
    return eventTiming_;
}

void MidiBuffer::SetTickIndex(unsigned int tickIndex) {
    std::lock_guard lock(mutex_);
    tickIndex_ = tickIndex;
}

std::string MidiBuffer::GetName() const { return name_; }

unsigned int MidiBuffer::GetTickIndex() {
    std::lock_guard lock(mutex_);
    return tickIndex_;
}

void MidiBuffer::SetClockNumber(int clockNumber) {
    std::lock_guard lock(mutex_);
    clockNumber_ = clockNumber;
}

int MidiBuffer::GetClockNumber() {
    std::lock_guard lock(mutex_);
    return clockNumber_;
}

// With 24 clocks per click at 120 bpm this is 1 / (24 * 120 / 60) = 1/48, about 0.0208 seconds.
// The bpm must not be zero.
double MidiBuffer::GetClockTimeSeconds(double bpm) const { return 1.0 / (clocksPerClick_ * bpm / 60.0); }

void MidiBuffer::SetIsFirstBuffer() {
    std::lock_guard lock(mutex_);
    isFirstBuffer_ = true;
}

bool MidiBuffer::GetIsFirstBuffer() {
    std::lock_guard lock(mutex_);
    return isFirstBuffer_;
}

void MidiBuffer::SetIsLastBuffer(bool isLast) {
    std::lock_guard lock(mutex_);
    isLastBuffer_ = isLast;
    // The last buffer counts as filled even if nothing was added, so the player wakes at once
    // instead of running into its timeout. Passing false leaves hasData_ as it was.
    if (isLast) SetHasData(true);
}

bool MidiBuffer::GetIsLastBuffer() {
    std::lock_guard lock(mutex_);
    return isLastBuffer_;
}

void MidiBuffer::SetShouldSendAllNotesOff() {
    std::lock_guard lock(mutex_);
    // A first buffer drops the request, so SetIsFirstBuffer must come before this call to have
    // that effect; it does not withdraw a request already stored.
    if (!isFirstBuffer_) shouldSendAllNotesOff_ = true;
}

void MidiBuffer::SetShouldSendAllCCsOff() {
    std::lock_guard lock(mutex_);
    if (!isFirstBuffer_) shouldSendAllCCsOff_ = true;
}

bool MidiBuffer::GetShouldSendAllNotesOff() {
    std::lock_guard lock(mutex_);
    // Reading consumes the request: a second call returns false until it is set again.
    return std::exchange(shouldSendAllNotesOff_, false);
}

bool MidiBuffer::GetShouldSendAllCCsOff() {
    std::lock_guard lock(mutex_);
    return std::exchange(shouldSendAllCCsOff_, false);
}

void MidiBuffer::SetPluginIds(PluginIds&& ids) {
    std::lock_guard lock(mutex_);
    onDeckPluginIds_ = std::move(ids);
    hasPluginIds_ = true;
}

MidiBuffer::ProgramChangeMap MidiBuffer::GetCurrentProgramChanges() {
    std::lock_guard lock(mutex_);
    return currentProgramChanges_;
}

void MidiBuffer::FilterProgramChange(unsigned char port, const zarn_midi::VoiceEvent& event) {
    if (event.GetStatusType() != 0xC0) return;
    std::lock_guard lock(mutex_);
    // Port 1 with channel value 2 gives key 0x0102, so equal channels on different ports stay
    // apart. A later change for the same key replaces the earlier one.
    const auto key = static_cast<std::uint16_t>(port << 8 | event.GetChannel());
    currentProgramChanges_[key] = event.GetData1();
}

void MidiBuffer::SendProgramChanges() {
    std::lock_guard lock(mutex_);
    if (currentProgramChanges_.empty()) return;
    // Receivers get the address of the live map, and holding mutex_ keeps FilterProgramChange on
    // another thread from altering it during the call.
    notify::callbackDispatcher.Notify(notify::names::currentProgramIds, &currentProgramChanges_);
}

void MidiBuffer::SetHasData(bool hasData) {
    {
        std::lock_guard lock(dataReadyMutex_);
        hasData_ = hasData;
    }
    // Both threads wait on the one condition, each for its own value of the
    // flag, so every waiter is woken to look.
    dataReady_.notify_all();
}

bool MidiBuffer::GetHasData() {
    std::lock_guard lock(dataReadyMutex_);
    return hasData_;
}

bool MidiBuffer::WaitUntilNeedsData() {
    // Wait for the flag itself, not for a wake-up: a spurious wake-up or a
    // second SetHasData(true) must not let the filler reset a buffer that has
    // not been played, or that clock's music, note-offs included, is lost.
    std::unique_lock lock(dataReadyMutex_);
    dataReady_.wait(lock, [this] { return !hasData_; });
    return true;
}

bool MidiBuffer::WaitUntilReadyForOutput() {
    const auto deadline = std::chrono::steady_clock::now() + midi_buffers::ReadyForOutputWait();
    std::unique_lock lock(dataReadyMutex_);
    // Returns at once if data is already there, and false if the flag is still clear at the
    // deadline.
    return dataReady_.wait_until(lock, deadline, [this] { return hasData_; });
}
