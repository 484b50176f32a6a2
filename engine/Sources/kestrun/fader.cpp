/*
 * Runs one linear gain ramp at a time on a worker thread. Callers set the ramp's start, goal and
 * duration under the condition's mutex; the worker recomputes the gain from the elapsed time at
 * each step and passes it to apply_ with the mutex released, so a callback may call back into the
 * fader. Start, Cancel and Set each raise generation_, by which the worker notices that the ramp
 * it was stepping has been replaced.
 */
#include "engine/Sources/kestrun/fader.h"

#include <algorithm>
#include <cmath>

#include "core/Sources/notifications/zarn_log_exception.h"
#include "midi/Sources/platform/backend.h"
#include "midi/Sources/platform/clock.h"

namespace ke2 {

// The thread enters Run at once and uses the mutex and the ramp's fields, so thread_ has to stay
// the last member, built after them.
Fader::Fader(Apply apply) : apply_(std::move(apply)), thread_([this] { Run(); }) {}

Fader::~Fader() { Stop(); }

std::uint64_t Fader::Start(double target, double seconds, Finished finished) {
    target = std::clamp(target, 0.0, 1.0);
    std::uint64_t generation = 0;
    // The negated test also sends a NaN duration this way, which "seconds <= 0.0" would let
    // through.
    if (!(seconds > 0.0)) {
        {
            std::lock_guard lock(condition_.Mutex());
            active_ = false;
            generation = ++generation_;
            finished_ = nullptr;
            gain_ = target;
        }
        apply_(target);
        if (finished) finished(target, generation);
        return generation;
    }
    {
        std::lock_guard lock(condition_.Mutex());
        // Starting from the gain last computed avoids a jump: a fade from 1.0 to 0.0 replaced
        // halfway goes on from 0.5.
        from_ = gain_;
        to_ = target;
        startNs_ = midi_platform::NowNs();
        durationNs_ = static_cast<std::int64_t>(std::llround(seconds * 1e9));
        active_ = true;
        generation = ++generation_;
        finished_ = std::move(finished);
    }
    condition_.NotifyAll();
    return generation;
}

// Nothing is notified here: the worker finds active_ false when the wait of its current step ends.
void Fader::Cancel() {
    std::lock_guard lock(condition_.Mutex());
    active_ = false;
    ++generation_;
    finished_ = nullptr;
}

void Fader::Set(double gain) {
    gain = std::clamp(gain, 0.0, 1.0);
    {
        std::lock_guard lock(condition_.Mutex());
        active_ = false;
        ++generation_;
        finished_ = nullptr;
        gain_ = gain;
    }
    apply_(gain);
}

double Fader::GetGain() {
    std::lock_guard lock(condition_.Mutex());
    return gain_;
}

bool Fader::IsFading() {
    std::lock_guard lock(condition_.Mutex());
    return active_;
}

bool Fader::IsCurrent(std::uint64_t generation) {
    std::lock_guard lock(condition_.Mutex());
    return generation == generation_;
}

void Fader::Stop() {
    {
        std::lock_guard lock(condition_.Mutex());
        if (exit_ && !thread_.joinable()) return;
        exit_ = true;
        active_ = false;
        finished_ = nullptr;
    }
    condition_.NotifyAll();
    if (!thread_.joinable()) return;
    // A thread cannot join itself, so a completion that calls Stop detaches it, and the loop ends
    // at its exit_ test.
    if (thread_.get_id() == std::this_thread::get_id()) {
        thread_.detach();
    } else {
        thread_.join();
    }
}

void Fader::Run() {
    midi_platform::SetCurrentThreadName("engine_fader");
    std::unique_lock lock(condition_.Mutex());
    while (!exit_) {
        if (!active_) {
            condition_.WaitUntil(lock, midi_platform::kNoDeadline, [&] { return exit_ || active_; });
            continue;
        }
        const std::int64_t now = midi_platform::NowNs();
        const double progress =
            std::clamp(static_cast<double>(now - startNs_) / static_cast<double>(durationNs_), 0.0, 1.0);
        // A ramp from 1.0 to 0.2 over 2 s has progress 0.25 after 0.5 s, which gives 0.8. The end
        // takes to_ itself, so no rounding is left in the final gain.
        const double gain = progress >= 1.0 ? to_ : from_ + (to_ - from_) * progress;
        gain_ = gain;
        const std::uint64_t generation = generation_;
        Finished finished;
        if (progress >= 1.0) {
            // Cleared before the completion runs, so that a Start made inside it is not
            // overwritten afterwards.
            active_ = false;
            finished = std::move(finished_);
            finished_ = nullptr;
        }
        lock.unlock();
        try {
            apply_(gain);
            if (finished) finished(gain, generation);
        } catch (const std::exception& e) {
            ZarnLogException(e.what(), __FILE__, __LINE__);
        }
        lock.lock();
        // The callbacks ran unlocked and may have started another ramp; that one gets its first
        // step without waiting.
        if (!active_ || generation != generation_) continue;
        const std::int64_t next = now + kStepNs;
        condition_.WaitUntil(lock, next, [&] { return exit_ || generation != generation_ || midi_platform::NowNs() >= next; });
    }
}

}  // namespace ke2
