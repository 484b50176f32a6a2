/*
 * Readers copy the string out under the shared side of the lock, and a write takes the exclusive
 * side.
 */
#include "player_core/Sources/player/active_song_number.h"

std::string ActiveSongNumber::Get() const {
    std::shared_lock lock(mutex_);
    return songNumber_;
}

void ActiveSongNumber::Set(const std::string& songNumber) {
    std::unique_lock lock(mutex_);
    songNumber_ = songNumber;
}

std::shared_lock<kit::shared_mutex> ActiveSongNumber::GetSharedLock() const {
    // Comes back unlocked; GetWhileLocked may be used only after the caller has locked it.
    return std::shared_lock<kit::shared_mutex>(mutex_, std::defer_lock);
}
