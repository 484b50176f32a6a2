#pragma once
// The OSC cues of a machine that plays in step with another: while it
// follows, the cues its music reaches are held back (the leader sends them)
// and kept for a while; when it takes over, it sends those after the
// leader's last one, then every cue as it comes. A cue is known on both
// machines by its key (its song, id and tick).
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

namespace zarn::sync {

class CueGate {
public:
    // Held cues are kept this long after they were reached.
    static constexpr std::int64_t kKeepNs = 5'000'000'000;

    // A cue the music reached now: sent at once while leading (true), else
    // held with its send for later.
    bool Offer(std::uint64_t key, std::int64_t nowNs, std::function<void()> send);
    // Leading from now: the held cues after the last one the leader sent go
    // out in order; when that one is not among them, those reached after
    // `sinceNs` (when the leader was last heard). Returns how many were sent.
    std::size_t Lead(std::uint64_t leadersLastCue, std::int64_t sinceNs);
    void Follow();
    bool Leading() const;
    // The key of the last cue this machine sent (0: none).
    std::uint64_t LastSent() const;

private:
    struct Held {
        std::uint64_t key;
        std::int64_t ns;
        std::function<void()> send;
    };
    mutable std::mutex mutex_;
    bool leading_ = false;
    std::uint64_t lastSent_ = 0;
    std::deque<Held> held_;
};

}  // namespace zarn::sync
