/*
 * Records what the manager asks of its players and its ramp sleeper, so that tests can compare
 * call orders and step counts without sound or real waiting. The fake player writes to a log
 * shared with the test and keeps a playing flag and a volume to answer queries. The sleeper can
 * block one ramp step: call HoldAt before the ramp starts, then WaitUntilHeld, then Release. Each
 * object has its own mutex, because ramp threads and the test use it at the same time.
 */
#include "sfx/tests/sfx_assets/manager_test_kit.h"

#include <utility>

namespace zarn::audio::test {

void PlayerLog::Add(PlayerCall call) {
    std::lock_guard lock(mutex_);
    calls_.push_back(std::move(call));
}

std::vector<PlayerCall> PlayerLog::Calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

std::vector<PlayerCall> PlayerLog::CallsNamed(const std::string& what) const {
    std::vector<PlayerCall> named;
    // Calls() returns a copy, so moving entries out of it leaves the log intact.
    for (PlayerCall& call : Calls()) {
        if (call.what == what) named.push_back(std::move(call));
    }
    return named;
}

FakePlayer::FakePlayer(std::shared_ptr<PlayerLog> log, sfx::SfxDto dto, float volume, bool blockingWait)
    : log_(std::move(log)), dto_(std::move(dto)), blockingWait_(blockingWait), volume_(volume) {}

void FakePlayer::Play(double startFraction) {
    // Logged before mutex_ is taken, so the log's lock and this one are not held together.
    log_->Add({"Play", static_cast<float>(startFraction), {}});
    std::lock_guard lock(mutex_);
    playing_ = true;
}

void FakePlayer::Stop(bool isUrgent) {
    log_->Add({isUrgent ? "StopUrgent" : "Stop", 0.0f, {}});
    std::lock_guard lock(mutex_);
    playing_ = false;
    stopped_.notify_all();
}

void FakePlayer::Stop() { Stop(false); }

void FakePlayer::SetOutputDevice(const wchar_t* deviceId) {
    log_->Add({"SetOutputDevice", 0.0f, deviceId == nullptr ? L"" : deviceId});
}

void FakePlayer::SetVolume(float volume) {
    log_->Add({"SetVolume", volume, {}});
    std::lock_guard lock(mutex_);
    volume_ = volume;
}

float FakePlayer::Volume() {
    std::lock_guard lock(mutex_);
    return volume_;
}

bool FakePlayer::Done() {
    std::lock_guard lock(mutex_);
    return !playing_;
}

void FakePlayer::WaitUntilDone() {
    std::unique_lock lock(mutex_);
    if (blockingWait_) stopped_.wait(lock, [this] { return !playing_; });
}

SfxSleeper RecordingSleeper::Function() {
    return [this](std::chrono::milliseconds time) {
        std::unique_lock lock(mutex_);
        steps_.push_back({time});
        // Compared after the push, so the default 0 never matches and no step is held.
        if (steps_.size() == holdAt_) {
            held_ = true;
            changed_.notify_all();
            // The wait gives up mutex_, so Steps() and Release() work while the step is held.
            // released_ is never reset, so one sleeper can hold one step only.
            changed_.wait(lock, [this] { return released_; });
        }
    };
}

void RecordingSleeper::HoldAt(size_t step) {
    std::lock_guard lock(mutex_);
    holdAt_ = step;
}

bool RecordingSleeper::WaitUntilHeld() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(10), [this] { return held_; });
}

void RecordingSleeper::Release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
}

std::vector<RecordingSleeper::Step> RecordingSleeper::Steps() const {
    std::lock_guard lock(mutex_);
    return steps_;
}

sfx::SfxDto EffectRecord(const std::string& effectId, SfxType type, const std::string& name) {
    return sfx::SfxDto::builder().name(name).effectId(effectId).type(type).build();
}

}  // namespace zarn::audio::test
