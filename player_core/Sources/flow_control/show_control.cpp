// ShowControl: construction, the state accessors and the OSC callback.
#include "player_core/Sources/flow_control/show_control.h"

#include <stdexcept>

#include "player_core/Sources/osc/initializing_osc_callback.h"

// Both arguments are held by reference and must outlive this object. The first OSC callback stores
// cues until SetOscCallback replaces it, so cues triggered before then are not lost.
ShowControl::ShowControl(ActiveSongNumber& activeSongNumber, const zarn_midi::ShowData& showData)
    : activeSongNumber_(activeSongNumber),
      showData_(showData),
      oscCallback_(std::make_shared<InitializingOscCallback>()),
      timeCodeConverter_(showData) {}

ShowControl::~ShowControl() = default;

bool ShowControl::GetConductorMode() { return false; }

unsigned int ShowControl::GetEndTickIndex() {
    std::lock_guard lock(stateLock_);
    return endTickIndex_;
}

unsigned int ShowControl::GetStartTickIndex() {
    std::lock_guard lock(stateLock_);
    return startTickIndex_;
}

void ShowControl::ReceivedSeekFromUser() {}

bool ShowControl::HasPendingCaesura() {
    std::lock_guard lock(stateLock_);
    return caesuraReached_ && !caesuraPost_;
}

// Also empties the queue of running countdowns, after which GetCaesuraCountdown and
// GetFirstCaesuraStackTickIndex throw until a caesura is queued again.
void ShowControl::ResetCaesuraState(unsigned int tick) {
    std::lock_guard lock(stateLock_);
    caesuraReached_ = false;
    caesuraPost_ = false;
    caesuraQueue_.clear();
    fermataCanceledCaesura_ = false;
    // The mark of a seek to a caesura outlives a reset at that same tick: marked at 1920, a reset
    // at 1920 keeps it and a reset at 0 drops it. HoldsAtUsedCaesura depends on this mark.
    if (tick != seekToCaesuraTickIndex_) seekToCaesura_ = false;
}

unsigned int ShowControl::GetCaesuraTickIndex() {
    std::lock_guard lock(stateLock_);
    return caesuraTickIndex_;
}

// The playhead must still stand on the marked tick, and the caesura must no longer be pending.
// HasPendingCaesura locks again inside this lock, which works because the mutex is recursive.
bool ShowControl::HoldsAtUsedCaesura(unsigned int tick) {
    std::lock_guard lock(stateLock_);
    return seekToCaesura_ && seekToCaesuraTickIndex_ == tick && tickIndex_ == tick && !HasPendingCaesura();
}

// A caesura pending at a different tick stays armed, so the music still holds there.
void ShowControl::KeepHoldUsedAt(unsigned int tick) {
    if (HasPendingCaesura() && GetCaesuraTickIndex() == tick) OnCaesuraStop();
}

bool ShowControl::GetJump() {
    std::lock_guard lock(stateLock_);
    return jump_;
}

bool ShowControl::GetJumpForVampRepeatOrCut() {
    std::lock_guard lock(stateLock_);
    return jumpForVampRepeatOrCut_;
}

void ShowControl::ClearJump() {
    std::lock_guard lock(stateLock_);
    jump_ = false;
    jumpForVampRepeatOrCut_ = false;
}

bool ShowControl::GetFermataCanceledCaesura() {
    std::lock_guard lock(stateLock_);
    return fermataCanceledCaesura_;
}

void ShowControl::ClearFermataCanceledCaesura() {
    std::lock_guard lock(stateLock_);
    fermataCanceledCaesura_ = false;
}

unsigned int ShowControl::GetLastSeekTickIndex() {
    std::lock_guard lock(stateLock_);
    return lastSeekTickIndex_;
}

unsigned int ShowControl::GetTickIndex() {
    std::lock_guard lock(stateLock_);
    return tickIndex_;
}

bool ShowControl::GetCurrentSongIsAttacca() {
    std::lock_guard lock(stateLock_);
    return currentSongIsAttacca_;
}

// Returned by value, so the caller's result stays the same when a later advance overwrites the
// field.
FindNextControlEventResult ShowControl::GetFindNextControlEventResult() {
    std::lock_guard lock(stateLock_);
    return findNextControlEventResult_;
}

unsigned int ShowControl::GetMinStartTickIndex() {
    std::lock_guard lock(stateLock_);
    return GetHowToPlay().RoundDownToNearestClock(startTickIndex_);
}

void ShowControl::SetOscCallback(std::shared_ptr<zarn::PlayerOscCallback> callback) {
    if (!callback) throw std::invalid_argument("ShowControl::SetOscCallback needs a callback.");
    // Under the state lock, so no cue can reach the old callback after its
    // stored cues were taken, and the stored ones reach the new callback
    // before any later one.
    std::lock_guard lock(stateLock_);
    // Needed when the current callback is still the initializing one: going on would hand its
    // stored cues back to itself.
    if (callback == oscCallback_) return;
    // Taken before the member is overwritten; this pointer keeps the old callback alive while its
    // cues are handed over. It is null when the old callback is of another type, and then nothing
    // is replayed.
    const auto initializing = std::dynamic_pointer_cast<InitializingOscCallback>(oscCallback_);
    oscCallback_ = callback;
    if (!initializing) return;
    for (const auto& [cue, delay] : initializing->GetStoredCues()) callback->EnqueueEvent(cue, delay);
}

// The caller shares ownership, so the callback stays alive in its hands even if another is
// installed meanwhile.
std::shared_ptr<zarn::PlayerOscCallback> ShowControl::GetOscCallback() {
    std::lock_guard lock(stateLock_);
    return oscCallback_;
}

// The flag is atomic, so switching it does not wait for the state lock.
void ShowControl::DoOscProcessing(bool on) { oscProcessing_.store(on); }

double ShowControl::ConvertTickIndexToSeconds(unsigned int tick) {
    std::lock_guard lock(stateLock_);
    return timeCodeConverter_.ConvertTickIndexToSeconds(tick);
}

std::pair<double, double> ShowControl::GetTimeCodeSecondsPair(unsigned int tick) {
    std::lock_guard lock(stateLock_);
    return timeCodeConverter_.GetTimeCodeSecondsPair(tick);
}

int ShowControl::GetCaesuraCountdown() {
    std::lock_guard lock(stateLock_);
    // Calling front() on an empty deque is undefined behaviour, so the empty case is turned into
    // an exception first.
    if (caesuraQueue_.empty()) throw std::logic_error("The caesura queue is empty.");
    return caesuraQueue_.front().GetCountdownAtTickIndex(tickIndex_);
}

unsigned int ShowControl::GetFirstCaesuraStackTickIndex() {
    std::lock_guard lock(stateLock_);
    if (caesuraQueue_.empty()) throw std::logic_error("The caesura queue is empty.");
    return caesuraQueue_.front().GetTickIndex();
}

unsigned int ShowControl::GetCaesuraTickIndexAlignedWithClock(unsigned int tick) { return tick; }

void ShowControl::LoadStartAndEndTickIndices() {
    std::lock_guard lock(stateLock_);
    // Zeroing both ticks stops the range of a previously loaded song from lingering once there is
    // none.
    if (songData_ == nullptr) {
        startTickIndex_ = 0;
        endTickIndex_ = 0;
        return;
    }
    const TL::Timeline& timeline = songData_->GetTimeline();
    startTickIndex_ = timeline.GetMidiStartTicks();
    endTickIndex_ = timeline.GetMidiEndTicks();
}

bool ShowControl::HasCaesuraAtTickIndex(unsigned int tick) {
    std::lock_guard lock(stateLock_);
    return caesuraCounter_.HasCaesuraAtTickIndex(tick);
}

bool ShowControl::GetFermata() {
    std::lock_guard lock(stateLock_);
    return fermataActive_;
}
