#pragma once
// MIDI on the ALSA sequencer. Our client "ZARN Kestrun" has one input port,
// "ZARN In", that only we can connect: no other client may subscribe it, we
// subscribe the chosen sources ourselves, and events from any other sender
// are dropped. A reader thread delivers the input.
#include <alsa/asoundlib.h>

#include <atomic>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "midi/Sources/platform/backend.h"
#include "zarn_midi_export.h"

namespace midi_platform {

class ZARN_MIDI_API AlsaSeqBackend : public Backend, public std::enable_shared_from_this<AlsaSeqBackend> {
    struct Passkey {};

public:
    static constexpr const char* kClientName = "ZARN Kestrun";
    static constexpr const char* kPortName = "ZARN In";

    // Opens the sequencer, names the client and makes the port; throws Error
    // (no /dev/snd/seq gives ENOENT).
    static std::shared_ptr<AlsaSeqBackend> Open();
    struct State;
    AlsaSeqBackend(Passkey, std::unique_ptr<State> state);
    ~AlsaSeqBackend() override;
    AlsaSeqBackend(const AlsaSeqBackend&) = delete;
    AlsaSeqBackend& operator=(const AlsaSeqBackend&) = delete;

    // Our input port's address.
    int ClientId() const;
    int PortId() const;
    std::thread::id ReaderThreadId() const;

    unsigned InputCount() override;
    std::optional<std::string> InputName(unsigned device) override;
    std::unique_ptr<InputConnection> OpenInput(unsigned device, ShortMessageCallback callback) override;
    unsigned OutputCount() override;
    int OutputCaps(unsigned device, OutputDeviceCaps& caps) override;
    std::string ErrorText(int code) override;
    // The sequencer has no synthesizer of its own: FluidSynth, playing live
    // (FluidSynthSink::OpenLive). Throws Error.
    std::unique_ptr<SynthSink> OpenSynth() override;
    // SCHED_FIFO at the highest priority; 0 or the errno value.
    int SetCurrentThreadPriorityHighest() override;

    // An output port of our client that others may subscribe to (AlsaOutSink).
    // Its id; throws Error.
    int CreateOutputPort(const char* name);
    void DeleteOutputPort(int port);
    // The events from the port to its subscribers, at once, then drains the
    // output. 0 or the errno of the failed call.
    int SendDirect(int port, snd_seq_event_t* events, std::size_t count);

private:
    class Connection;
    struct InputState;
    struct PortEntry {
        int client = 0;
        int port = 0;
        std::string name;
        unsigned type = 0;
        int synthVoices = 0;
        int midiVoices = 0;
        int midiChannels = 0;
    };
    using Address = std::pair<int, int>;

    // Other clients' ports that have all the capability bits, in client and
    // port order.
    std::vector<PortEntry> Ports(unsigned capabilities);
    void Run();
    void DrainInput();
    void Remove(const std::shared_ptr<InputState>& state);

    std::unique_ptr<State> state_;
    // Every sequencer call other than the reader's poll.
    std::mutex seqMutex_;
    // The connections and subscriptions; taken before seqMutex_, never inside it.
    std::mutex connectionsMutex_;
    std::vector<std::shared_ptr<InputState>> connections_;
    std::map<Address, int> subscriptions_;
    std::atomic<bool> stopping_{false};
    std::thread reader_;
};

}  // namespace midi_platform
