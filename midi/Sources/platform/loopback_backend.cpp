#include "midi/Sources/platform/loopback_backend.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <system_error>
#include <utility>

#include "kit/thread_priority.h"
#include "midi/Sources/platform/clock.h"
#include "midi/Sources/platform/delivery_gate.h"

namespace midi_platform {

struct LoopbackBackend::InputState {
    InputState(unsigned d, ShortMessageCallback cb) : device(d), callback(std::move(cb)) {}
    const unsigned device;
    const ShortMessageCallback callback;
    std::atomic<bool> started{false};
    DeliveryGate gate;
};

class LoopbackBackend::Connection : public InputConnection {
public:
    Connection(std::shared_ptr<LoopbackBackend> owner, std::shared_ptr<InputState> state)
        : owner_(std::move(owner)), state_(std::move(state)) {}
    ~Connection() override { Close(); }

    void Start() override {
        int code = 0;
        {
            std::lock_guard lock(owner_->mutex_);
            code = owner_->failStart_;
        }
        if (code != 0) throw Error(code, owner_->ErrorText(code));
        state_->started = true;
    }
    void Reset() override { state_->started = false; }
    void Close() override {
        if (closed_) return;
        closed_ = true;
        state_->started = false;
        state_->gate.Close();
        owner_->Remove(state_.get());
    }

private:
    std::shared_ptr<LoopbackBackend> owner_;
    std::shared_ptr<InputState> state_;
    bool closed_ = false;
};

class LoopbackBackend::Synth : public SynthSink {
public:
    explicit Synth(std::shared_ptr<LoopbackBackend> owner) : owner_(std::move(owner)) {}
    ~Synth() override { Stop(); }

    int Prepare(const Block& block) override {
        std::lock_guard lock(owner_->mutex_);
        if (owner_->failPrepare_ != 0) return owner_->failPrepare_;
        prepared_.insert(block.records);
        return 0;
    }
    int Unprepare(const Block& block) override {
        std::lock_guard lock(owner_->mutex_);
        return prepared_.erase(block.records) == 1 ? 0 : EINVAL;
    }
    int Send(const Block& block, BlockDone onDone) override {
        {
            std::lock_guard lock(owner_->mutex_);
            if (!prepared_.contains(block.records)) return EINVAL;
            if (owner_->failSend_ != 0) return owner_->failSend_;
            SentBlock sent{block.port, {}, NowNs()};
            for (std::uint32_t i = 0; i < block.count; ++i) {
                if (!IsCallbackRecord(block.records[i])) sent.records.push_back(block.records[i]);
            }
            owner_->sent_.push_back(std::move(sent));
            if (owner_->holdSends_) {
                owner_->held_.push_back({block, std::move(onDone)});
                return 0;
            }
        }
        if (onDone) onDone(block);
        return 0;
    }
    int Restart() override {
        std::lock_guard lock(owner_->mutex_);
        ++owner_->restarts_;
        return 0;
    }
    void Stop() override {
        for (auto& held : owner_->TakeHeld()) {
            if (held.onDone) held.onDone(held.block);
        }
    }
    std::uintptr_t Handle() const override { return reinterpret_cast<std::uintptr_t>(this); }
    void SetGain(float gain) override {
        std::lock_guard lock(owner_->mutex_);
        owner_->gains_.push_back({NowNs(), std::clamp(gain, 0.0f, 1.0f)});
    }

private:
    std::shared_ptr<LoopbackBackend> owner_;
    std::set<const ShortEvent*> prepared_;  // under the owner's mutex
};

std::shared_ptr<LoopbackBackend> LoopbackBackend::Create() { return std::make_shared<LoopbackBackend>(Passkey{}); }

LoopbackBackend::LoopbackBackend(Passkey) : thread_([this] { Run(); }) {}

LoopbackBackend::~LoopbackBackend() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    queueChanged_.notify_all();
    // The last owner may be a callback on the loopback's own thread.
    if (thread_.get_id() == std::this_thread::get_id()) {
        thread_.detach();
    } else {
        thread_.join();
    }
}

void LoopbackBackend::SetInputDevices(std::vector<std::string> names) {
    std::lock_guard lock(mutex_);
    inputs_ = std::move(names);
}

void LoopbackBackend::SetOutputDevices(std::vector<OutputDeviceCaps> devices) {
    std::lock_guard lock(mutex_);
    outputs_ = std::move(devices);
}

void LoopbackBackend::FailOpenInput(int code) {
    std::lock_guard lock(mutex_);
    failOpen_ = code;
}

void LoopbackBackend::FailStartInput(int code) {
    std::lock_guard lock(mutex_);
    failStart_ = code;
}

void LoopbackBackend::SetPriorityResult(int error) {
    std::lock_guard lock(mutex_);
    priorityResult_ = error;
}

void LoopbackBackend::SetOpenHook(std::function<void(unsigned)> hook) {
    std::lock_guard lock(mutex_);
    openHook_ = std::move(hook);
}

void LoopbackBackend::SetDeliveryHook(std::function<void()> hook) {
    std::lock_guard lock(mutex_);
    deliveryHook_ = std::move(hook);
}

void LoopbackBackend::Inject(unsigned device, std::vector<std::uint8_t> bytes) {
    Enqueue(static_cast<int>(device), std::move(bytes));
}

void LoopbackBackend::InjectForeign(std::vector<std::uint8_t> bytes) { Enqueue(kForeign, std::move(bytes)); }

void LoopbackBackend::Enqueue(int source, std::vector<std::uint8_t> bytes) {
    {
        std::lock_guard lock(mutex_);
        queue_.emplace_back(source, std::move(bytes));
    }
    queueChanged_.notify_all();
}

void LoopbackBackend::WaitUntilDelivered() {
    std::unique_lock lock(mutex_);
    queueChanged_.wait(lock, [&] { return stopping_ || (queue_.empty() && !delivering_); });
}

std::thread::id LoopbackBackend::DeliveryThreadId() const { return thread_.get_id(); }

unsigned LoopbackBackend::OpenInputCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<unsigned>(connections_.size());
}

void LoopbackBackend::Run() {
    SetCurrentThreadName("midi_loopback_input");
    std::unique_lock lock(mutex_);
    for (;;) {
        queueChanged_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        // Named, not a structured binding: the callback below captures the source.
        auto item = std::move(queue_.front());
        const auto source = item.first;
        auto& bytes = item.second;
        queue_.pop_front();
        delivering_ = true;
        lock.unlock();
        parsers_[source].Feed(bytes.data(), bytes.size(),
                              [&](std::uint8_t s, std::uint8_t d1, std::uint8_t d2) { Deliver(source, s, d1, d2); });
        lock.lock();
        delivering_ = false;
        queueChanged_.notify_all();
    }
}

void LoopbackBackend::Deliver(int source, std::uint8_t status, std::uint8_t data1, std::uint8_t data2) {
    std::vector<std::shared_ptr<InputState>> targets;
    std::function<void()> hook;
    {
        std::lock_guard lock(mutex_);
        hook = deliveryHook_;
        // Our input accepts only the devices that were opened; a foreign
        // sender matches none of them.
        for (const auto& c : connections_) {
            if (source != kForeign && c->device == static_cast<unsigned>(source)) targets.push_back(c);
        }
    }
    if (hook) hook();
    for (const auto& target : targets) {
        if (!target->gate.Enter()) continue;
        try {
            if (target->started) target->callback(status, data1, data2);
        } catch (...) {
            // A callback must not end the loopback's thread.
        }
        target->gate.Leave();
    }
}

void LoopbackBackend::Remove(const InputState* state) {
    std::lock_guard lock(mutex_);
    std::erase_if(connections_, [&](const auto& c) { return c.get() == state; });
}

void LoopbackBackend::FailOpenSynth(int code) {
    std::lock_guard lock(mutex_);
    failOpenSynth_ = code;
}

void LoopbackBackend::FailPrepare(int code) {
    std::lock_guard lock(mutex_);
    failPrepare_ = code;
}

void LoopbackBackend::FailSend(int code) {
    std::lock_guard lock(mutex_);
    failSend_ = code;
}

void LoopbackBackend::HoldSends(bool hold) {
    std::lock_guard lock(mutex_);
    holdSends_ = hold;
}

std::vector<LoopbackBackend::Held> LoopbackBackend::TakeHeld() {
    std::lock_guard lock(mutex_);
    return std::exchange(held_, {});
}

void LoopbackBackend::ReleaseHeldSends() {
    for (auto& held : TakeHeld()) {
        if (held.onDone) held.onDone(held.block);
    }
}

unsigned LoopbackBackend::HeldSendCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<unsigned>(held_.size());
}

std::vector<LoopbackBackend::SentBlock> LoopbackBackend::SentBlocks() const {
    std::lock_guard lock(mutex_);
    return sent_;
}

std::vector<LoopbackBackend::GainChange> LoopbackBackend::GainChanges() const {
    std::lock_guard lock(mutex_);
    return gains_;
}

unsigned LoopbackBackend::RestartCount() const {
    std::lock_guard lock(mutex_);
    return restarts_;
}

unsigned LoopbackBackend::InputCount() {
    std::lock_guard lock(mutex_);
    return static_cast<unsigned>(inputs_.size());
}

std::optional<std::string> LoopbackBackend::InputName(unsigned device) {
    std::lock_guard lock(mutex_);
    if (device >= inputs_.size()) return std::nullopt;
    return inputs_[device];
}

std::unique_ptr<InputConnection> LoopbackBackend::OpenInput(unsigned device, ShortMessageCallback callback) {
    std::function<void(unsigned)> hook;
    {
        std::lock_guard lock(mutex_);
        hook = openHook_;
    }
    if (hook) hook(device);
    int code = 0;
    {
        std::lock_guard lock(mutex_);
        if (failOpen_ != 0) {
            code = failOpen_;
        } else if (device >= inputs_.size()) {
            code = ENODEV;
        }
    }
    if (code != 0) throw Error(code, ErrorText(code));
    auto state = std::make_shared<InputState>(device, std::move(callback));
    {
        std::lock_guard lock(mutex_);
        connections_.push_back(state);
    }
    return std::make_unique<Connection>(shared_from_this(), std::move(state));
}

unsigned LoopbackBackend::OutputCount() {
    std::lock_guard lock(mutex_);
    return static_cast<unsigned>(outputs_.size());
}

int LoopbackBackend::OutputCaps(unsigned device, OutputDeviceCaps& caps) {
    std::lock_guard lock(mutex_);
    if (device >= outputs_.size()) return kBadDeviceId;
    caps = outputs_[device];
    return 0;
}

std::string LoopbackBackend::ErrorText(int code) { return std::generic_category().message(code); }

void LoopbackBackend::SetSynthOpener(std::function<std::unique_ptr<SynthSink>()> opener) {
    std::lock_guard lock(mutex_);
    synthOpener_ = std::move(opener);
}

std::unique_ptr<SynthSink> LoopbackBackend::OpenSynth() {
    int code = 0;
    std::function<std::unique_ptr<SynthSink>()> opener;
    {
        std::lock_guard lock(mutex_);
        code = failOpenSynth_;
        opener = synthOpener_;
    }
    if (code != 0) throw Error(code, ErrorText(code));
    if (opener) return opener();
    return std::make_unique<Synth>(shared_from_this());
}

int LoopbackBackend::SetCurrentThreadPriorityHighest() {
    {
        std::lock_guard lock(mutex_);
        if (priorityResult_ != 0) return priorityResult_;
    }
    // Without the sequencer the music still plays (through FluidSynth or
    // JACK): the thread that fills its buffers must keep up with the clock's
    // real-time thread on a busy machine too.
    kit::TryRealTimePriority();
    return 0;
}

}  // namespace midi_platform
