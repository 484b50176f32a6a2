#pragma once
// The song number of the song a player has loaded. It has its own
// reader/writer lock, so the flow control can read it while holding its own
// locks; a waiting writer does not hold back new readers.
#include <mutex>
#include <shared_mutex>
#include <string>

#include "kit/shared_mutex.h"
#include "zarn_player_core_export.h"

class ZARN_PLAYER_CORE_API ActiveSongNumber {
public:
    ActiveSongNumber() = default;
    ActiveSongNumber(const ActiveSongNumber&) = delete;
    ActiveSongNumber& operator=(const ActiveSongNumber&) = delete;

    // A copy taken under the reader side.
    std::string Get() const;
    // Replaces the number under the writer side.
    void Set(const std::string& songNumber);

    // A holder of the reader side that does not own it yet, for taking it
    // together with other locks (std::lock).
    std::shared_lock<kit::shared_mutex> GetSharedLock() const;
    // The number itself, for a caller that holds the reader side.
    const std::string& GetWhileLocked() const { return songNumber_; }

private:
    mutable kit::shared_mutex mutex_;
    std::string songNumber_;
};
