// ShowControl: the transport's marker and bar targets, measured from the
// tick the operator hears (the GUI's), and the songs' attacca bytes.
#include <mutex>
#include <shared_mutex>

#include "core/Sources/changelog/active_change_log.h"
#include "player_core/Sources/flow_control/show_control.h"
#include "player_core/Sources/gui_update/gui_update.h"
#include "player_core/Sources/navigation/zarn_ext.h"

namespace {

// Pressed this soon after a marker or bar line, "previous" goes to the one
// before it, whatever the song's ppqn.
constexpr unsigned int kPreviousThresholdTicks = 960;

}  // namespace

// Throws zarn_ext::NoNextMarker when no marker follows the GUI's tick; SeekRight catches it, and a
// direct caller has to handle it too.
unsigned int ShowControl::GetSeekRight() {
    const unsigned int guiTick = gui::GetGuiUpdate().GetTickIndex();
    std::shared_lock<kit::shared_mutex> changeLog = GetActiveChangeLogSharedLock();
    std::shared_lock<kit::shared_mutex> song = activeSongNumber_.GetSharedLock();
    // Takes both locks together, so no order of locking elsewhere can deadlock with it. Neither
    // may be held by this thread's lock objects yet, or std::lock throws.
    std::lock(changeLog, song);
    // Deferred because changeLog already holds the lock; it has to outlive the use of the song
    // log.
    const ActiveChangeLogShared active(std::defer_lock);
    return zarn_ext::get_next_marker_time(guiTick, *active.Get().GetSongLog(activeSongNumber_.GetWhileLocked()));
}

unsigned int ShowControl::GetSeekLeft() {
    const unsigned int guiTick = gui::GetGuiUpdate().GetTickIndex();
    std::unique_lock state(stateLock_, std::defer_lock);
    std::shared_lock<kit::shared_mutex> changeLog = GetActiveChangeLogSharedLock();
    std::shared_lock<kit::shared_mutex> song = activeSongNumber_.GetSharedLock();
    std::lock(state, changeLog, song);
    const ActiveChangeLogShared active(std::defer_lock);
    const auto songLog = active.Get().GetSongLog(activeSongNumber_.GetWhileLocked());
    unsigned int marker = zarn_ext::get_previous_marker_time(guiTick, *songLog);
    // With a marker at 4800, tick 5200 is 400 past it, so the search restarts from 4799; at tick
    // 5760 the distance is 960 and 4800 stands. The test for zero keeps marker - 1 from wrapping
    // round.
    if (marker > 0 && guiTick - marker < kPreviousThresholdTicks) {
        marker = zarn_ext::get_previous_marker_time(marker - 1, *songLog);
    }
    return marker;
}

void ShowControl::SeekLeft() { Seek(GetSeekLeft()); }

void ShowControl::SeekRight() {
    unsigned int target = 0;
    try {
        target = GetSeekRight();
    } catch (const zarn_ext::NoNextMarker&) {
        return;
    }
    // Outside the try block, so that only the marker search can end quietly without a seek.
    Seek(target);
}

unsigned int ShowControl::GetNextMeasureTickIndex() {
    const unsigned int guiTick = gui::GetGuiUpdate().GetTickIndex();
    // Loading a song replaces the data behind GetHowToPlay() under this same lock.
    std::lock_guard lock(stateLock_);
    return GetHowToPlay().GetNextMeasureTickIndex(guiTick);
}

unsigned int ShowControl::GetPreviousMeasureTickIndex() {
    const unsigned int guiTick = gui::GetGuiUpdate().GetTickIndex();
    std::lock_guard lock(stateLock_);
    unsigned int bar = GetHowToPlay().GetPreviousMeasureTickIndex(guiTick);
    // The same rule as for markers: 959 ticks past a bar line goes one bar further back, 960
    // returns to that line. Bar 0 has nothing before it.
    if (bar > 0 && guiTick - bar < kPreviousThresholdTicks) bar = GetHowToPlay().GetPreviousMeasureTickIndex(bar - 1);
    return bar;
}

bool ShowControl::SongIsAttacca(const std::string& songNumber) {
    const ActiveChangeLogShared active;
    return active.Get().GetSongLog(songNumber)->GetAttaccaState() == 1;
}

// Only state 2 counts as skip, so 0 and 1 both give true.
bool ShowControl::SongIsNotSkip(const std::string& songNumber) {
    const ActiveChangeLogShared active;
    return active.Get().GetSongLog(songNumber)->GetAttaccaState() != 2;
}

void ShowControl::SetAttaccaState(const std::string& songNumber, unsigned char value) {
    {
        // Exclusive access ends with this block, before stateLock_ is requested below.
        ActiveChangeLogExclusive active;
        active.Get().GetSongLog(songNumber)->SetAttaccaState(value);
    }
    // Other values take effect for the loaded song at its next load.
    if (value != 1 || songNumber != activeSongNumber_.Get()) return;
    std::lock_guard lock(stateLock_);
    currentSongIsAttacca_ = true;
}
