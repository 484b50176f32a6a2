#pragma once
// An in-process MIDI backend for tests and for machines without a MIDI
// system: a device list set by the test, input injected as bytes and
// delivered on the loopback's own thread, a synthesizer sink that records
// what it is given, and fault modes. Make it with Create().
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "midi/Sources/platform/backend.h"
#include "midi/Sources/platform/midi_byte_parser.h"
#include "zarn_midi_export.h"

namespace midi_platform {

class ZARN_MIDI_API LoopbackBackend : public Backend, public std::enable_shared_from_this<LoopbackBackend> {
    struct Passkey {};

public:
    // Connections and sinks keep the backend alive, so it lives in a shared pointer.
    static std::shared_ptr<LoopbackBackend> Create();
    explicit LoopbackBackend(Passkey);
    ~LoopbackBackend() override;
    LoopbackBackend(const LoopbackBackend&) = delete;
    LoopbackBackend& operator=(const LoopbackBackend&) = delete;

    // Devices.
    void SetInputDevices(std::vector<std::string> names);
    void SetOutputDevices(std::vector<OutputDeviceCaps> devices);

    // Input faults: a non-zero code makes every later open or start fail
    // with Error{code, ErrorText(code)}; 0 lets them succeed again.
    void FailOpenInput(int code);
    void FailStartInput(int code);
    // What SetCurrentThreadPriorityHighest returns (0 unless set).
    void SetPriorityResult(int error);
    // Runs inside OpenInput on the opener's thread, before the device opens.
    void SetOpenHook(std::function<void(unsigned device)> hook);
    // Runs on the loopback's thread before each message is delivered.
    void SetDeliveryHook(std::function<void()> hook);

    // Bytes sent by input device `device`; they reach connections of that
    // device that are started. Messages split over several injections are
    // joined, as a device's byte stream would be.
    void Inject(unsigned device, std::vector<std::uint8_t> bytes);
    // Bytes written straight to our input by a sender that is no opened
    // device; no connection accepts them.
    void InjectForeign(std::vector<std::uint8_t> bytes);
    // Returns once everything injected so far has been delivered.
    void WaitUntilDelivered();
    std::thread::id DeliveryThreadId() const;
    // Input connections opened and not yet closed.
    unsigned OpenInputCount() const;

    // Synthesizer sink faults and records.
    struct SentBlock {
        std::uint8_t port = 0;
        std::vector<ShortEvent> records;  // the played ones: callbacks left out
        std::int64_t ns = 0;              // NowNs() when sent
    };
    struct GainChange {
        std::int64_t ns = 0;
        float gain = 0;
    };
    void FailOpenSynth(int code);
    // When set, OpenSynth opens this sink instead of the recording one (the
    // default backend plays through FluidSynth so).
    void SetSynthOpener(std::function<std::unique_ptr<SynthSink>()> opener);
    void FailPrepare(int code);
    // A non-zero code makes Send refuse every block with it, recording nothing.
    void FailSend(int code);
    // While set, Send keeps its blocks instead of giving them back at once.
    void HoldSends(bool hold);
    // Gives back every held block, as a device that answers late.
    void ReleaseHeldSends();
    unsigned HeldSendCount() const;
    std::vector<SentBlock> SentBlocks() const;
    std::vector<GainChange> GainChanges() const;
    unsigned RestartCount() const;

    // Backend.
    unsigned InputCount() override;
    std::optional<std::string> InputName(unsigned device) override;
    std::unique_ptr<InputConnection> OpenInput(unsigned device, ShortMessageCallback callback) override;
    unsigned OutputCount() override;
    int OutputCaps(unsigned device, OutputDeviceCaps& caps) override;
    std::string ErrorText(int code) override;
    std::unique_ptr<SynthSink> OpenSynth() override;
    int SetCurrentThreadPriorityHighest() override;

private:
    class Connection;
    class Synth;
    struct InputState;
    struct Held {
        Block block;
        BlockDone onDone;
    };
    static constexpr int kForeign = -1;

    void Enqueue(int source, std::vector<std::uint8_t> bytes);
    void Run();
    void Deliver(int source, std::uint8_t status, std::uint8_t data1, std::uint8_t data2);
    void Remove(const InputState* state);
    std::vector<Held> TakeHeld();

    mutable std::mutex mutex_;
    std::vector<std::string> inputs_;
    std::vector<OutputDeviceCaps> outputs_;
    int failOpen_ = 0;
    int failStart_ = 0;
    int priorityResult_ = 0;
    std::function<void(unsigned)> openHook_;
    std::function<void()> deliveryHook_;
    std::vector<std::shared_ptr<InputState>> connections_;

    // Injected bytes waiting for the loopback's thread.
    std::condition_variable queueChanged_;
    std::deque<std::pair<int, std::vector<std::uint8_t>>> queue_;
    bool delivering_ = false;
    bool stopping_ = false;
    std::map<int, MidiByteParser> parsers_;  // the thread's only

    int failOpenSynth_ = 0;
    std::function<std::unique_ptr<SynthSink>()> synthOpener_;
    int failPrepare_ = 0;
    int failSend_ = 0;
    bool holdSends_ = false;
    std::vector<Held> held_;
    std::vector<SentBlock> sent_;
    std::vector<GainChange> gains_;
    unsigned restarts_ = 0;

    std::thread thread_;
};

}  // namespace midi_platform
