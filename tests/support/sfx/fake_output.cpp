#include "tests/support/sfx/fake_output.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace zarn::audio::test {

class FakeSink : public SfxAudioSink {
public:
    FakeSink(FakeOutput& output, size_t index) : output_(output), index_(index) {}
    ~FakeSink() override { stop(); }

    void start(QIODevice* device) override {
        state_ = QAudio::ActiveState;
        {
            std::lock_guard lock(output_.mutex_);
            ++output_.started_;
        }
        puller_ = std::thread([this, device] { Pull(device); });
    }
    void stop() override {
        {
            // Set under the lock the puller checks it under: otherwise the
            // notify can fall between its check and its wait, and the join
            // below waits for a puller that sleeps until the next notify.
            std::lock_guard lock(output_.mutex_);
            stopping_ = true;
        }
        output_.changed_.notify_all();
        if (puller_.joinable() && puller_.get_id() != std::this_thread::get_id()) puller_.join();
        state_ = QAudio::StoppedState;
    }
    void setVolume(float volume) override {
        // Stored and recorded in one step, so that the record's order is
        // the order the volumes took effect in.
        std::unique_lock lock(output_.mutex_);
        volume_ = volume;
        output_.volumes_.push_back(volume);
        output_.sinkVolumes_[index_].push_back(volume);
        if (firstVolume_) {
            firstVolume_ = false;
            output_.Pass_(lock, FakeOutput::Stage::FirstVolume);
        }
    }
    float volume() const override { return volume_; }
    QAudio::State state() const override { return state_; }

private:
    void Pull(QIODevice* device) {
        char buffer[4096];
        while (!stopping_) {
            if (device->read(buffer, sizeof buffer) <= 0) break;
            // Endless effects would spin a core otherwise.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        if (stopping_) return;
        std::unique_lock lock(output_.mutex_);
        ++output_.atEnd_;
        output_.changed_.notify_all();
        output_.changed_.wait(lock, [this] { return stopping_ || !output_.hold_ || output_.releases_ > 0; });
        if (stopping_) return;
        if (output_.hold_) --output_.releases_;
        lock.unlock();
        state_ = QAudio::IdleState;
        emit stateChanged(QAudio::IdleState);
    }

    FakeOutput& output_;
    const size_t index_;
    bool firstVolume_ = true;  // only the playback's thread sets the first volume
    std::thread puller_;
    std::atomic<bool> stopping_{false};
    std::atomic<float> volume_{1.0f};
    std::atomic<QAudio::State> state_{QAudio::StoppedState};
};

SfxAudioBackend FakeOutput::Backend() {
    return SfxAudioBackend{
        [this](const QAudioFormat& format) -> std::unique_ptr<SfxAudioSink> {
            std::unique_lock lock(mutex_);
            formats_.push_back(format);
            Pass_(lock, Stage::MakingSink);
            sinkVolumes_.emplace_back();
            return std::make_unique<FakeSink>(*this, sinkVolumes_.size() - 1);
        },
        [this] { return hasOutput; },
        [](unsigned int) {},
    };
}

std::vector<float> FakeOutput::Volumes() const {
    std::lock_guard lock(mutex_);
    return volumes_;
}

int FakeOutput::SinksStarted() const {
    std::lock_guard lock(mutex_);
    return started_;
}

int FakeOutput::SinksAtEnd() const {
    std::lock_guard lock(mutex_);
    return atEnd_;
}

std::vector<QAudioFormat> FakeOutput::Formats() const {
    std::lock_guard lock(mutex_);
    return formats_;
}

void FakeOutput::HoldAtEnd(bool hold) {
    std::lock_guard lock(mutex_);
    hold_ = hold;
    changed_.notify_all();
}

void FakeOutput::Pass_(std::unique_lock<std::mutex>& lock, Stage stage) {
    Gate& gate = GateOf_(stage);
    ++gate.waiting;
    changed_.notify_all();
    changed_.wait(lock, [&gate] { return !gate.closed; });
    --gate.waiting;
}

void FakeOutput::Hold(Stage stage) {
    std::lock_guard lock(mutex_);
    GateOf_(stage).closed = true;
}

void FakeOutput::Release(Stage stage) {
    std::lock_guard lock(mutex_);
    GateOf_(stage).closed = false;
    changed_.notify_all();
}

int FakeOutput::HeldAt(Stage stage) const {
    std::lock_guard lock(mutex_);
    return GateOf_(stage).waiting;
}

std::vector<std::vector<float>> FakeOutput::VolumesBySink() const {
    std::lock_guard lock(mutex_);
    return sinkVolumes_;
}

void FakeOutput::ReleaseOne() {
    std::lock_guard lock(mutex_);
    ++releases_;
    changed_.notify_all();
}

}  // namespace zarn::audio::test
