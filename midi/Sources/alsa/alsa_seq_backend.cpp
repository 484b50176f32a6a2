#include "midi/Sources/alsa/alsa_seq_backend.h"

#include <alsa/asoundlib.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "midi/Sources/alsa/alsa_event_codec.h"
#include "midi/Sources/fluidsynth/fluid_synth_sink.h"
#include "midi/Sources/platform/delivery_gate.h"

namespace midi_platform {

namespace {

Error AlsaError(int result) { return Error(-result, snd_strerror(result)); }

void QuietErrors(const char*, int, const char*, int, const char*, ...) {}

template <typename T, void (*Free)(T*)>
struct Freer {
    void operator()(T* p) const { Free(p); }
};
using ClientInfo = std::unique_ptr<snd_seq_client_info_t, Freer<snd_seq_client_info_t, snd_seq_client_info_free>>;
using PortInfo = std::unique_ptr<snd_seq_port_info_t, Freer<snd_seq_port_info_t, snd_seq_port_info_free>>;

}  // namespace

struct AlsaSeqBackend::State {
    ~State() {
        if (wakeFd >= 0) ::close(wakeFd);
        if (seq) snd_seq_close(seq);
    }
    snd_seq_t* seq = nullptr;
    int client = -1;
    int port = -1;
    int wakeFd = -1;
    std::unique_ptr<AlsaEventCodec> codec;  // the reader's only
};

struct AlsaSeqBackend::InputState {
    InputState(Address a, ShortMessageCallback cb) : source(a), callback(std::move(cb)) {}
    const Address source;
    const ShortMessageCallback callback;
    std::atomic<bool> started{false};
    DeliveryGate gate;
};

class AlsaSeqBackend::Connection : public InputConnection {
public:
    Connection(std::shared_ptr<AlsaSeqBackend> owner, std::shared_ptr<InputState> state)
        : owner_(std::move(owner)), state_(std::move(state)) {}
    ~Connection() override { Close(); }

    // The source is subscribed from the open on; starting only lets its
    // messages through.
    void Start() override { state_->started = true; }
    void Reset() override { state_->started = false; }
    void Close() override {
        if (closed_) return;
        closed_ = true;
        state_->started = false;
        state_->gate.Close();
        owner_->Remove(state_);
    }

private:
    std::shared_ptr<AlsaSeqBackend> owner_;
    std::shared_ptr<InputState> state_;
    bool closed_ = false;
};

std::shared_ptr<AlsaSeqBackend> AlsaSeqBackend::Open() {
    auto state = std::make_unique<State>();
    // A machine without a sequencer is normal here; the library would print
    // its own complaint about the missing device.
    snd_lib_error_set_handler(&QuietErrors);
    const int opened = snd_seq_open(&state->seq, "default", SND_SEQ_OPEN_DUPLEX, SND_SEQ_NONBLOCK);
    snd_lib_error_set_handler(nullptr);
    if (opened < 0) {
        state->seq = nullptr;
        throw AlsaError(opened);
    }
    if (const int r = snd_seq_set_client_name(state->seq, kClientName); r < 0) throw AlsaError(r);
    state->client = snd_seq_client_id(state->seq);
    // Writable, so subscribed sources can deliver, but not subscribable and
    // not routable by others: only we connect sources to it.
    state->port = snd_seq_create_simple_port(state->seq, kPortName,
                                             SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_NO_EXPORT,
                                             SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    if (state->port < 0) throw AlsaError(state->port);
    state->wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (state->wakeFd < 0) {
        const int error = errno;
        throw Error(error, snd_strerror(-error));
    }
    state->codec = std::make_unique<AlsaEventCodec>();
    return std::make_shared<AlsaSeqBackend>(Passkey{}, std::move(state));
}

AlsaSeqBackend::AlsaSeqBackend(Passkey, std::unique_ptr<State> state)
    : state_(std::move(state)), reader_([this] { Run(); }) {}

AlsaSeqBackend::~AlsaSeqBackend() {
    stopping_ = true;
    const std::uint64_t one = 1;
    if (::write(state_->wakeFd, &one, sizeof one) < 0) {
        // The counter cannot overflow from one write; nothing else can fail here.
    }
    if (reader_.get_id() == std::this_thread::get_id()) {
        reader_.detach();
    } else {
        reader_.join();
    }
}

int AlsaSeqBackend::ClientId() const { return state_->client; }
int AlsaSeqBackend::PortId() const { return state_->port; }
std::thread::id AlsaSeqBackend::ReaderThreadId() const { return reader_.get_id(); }

std::vector<AlsaSeqBackend::PortEntry> AlsaSeqBackend::Ports(unsigned capabilities) {
    snd_seq_client_info_t* rawClient = nullptr;
    snd_seq_port_info_t* rawPort = nullptr;
    if (snd_seq_client_info_malloc(&rawClient) < 0) return {};
    ClientInfo client(rawClient);
    if (snd_seq_port_info_malloc(&rawPort) < 0) return {};
    PortInfo port(rawPort);

    std::vector<PortEntry> ports;
    std::lock_guard lock(seqMutex_);
    snd_seq_client_info_set_client(client.get(), -1);
    while (snd_seq_query_next_client(state_->seq, client.get()) >= 0) {
        const int id = snd_seq_client_info_get_client(client.get());
        if (id == SND_SEQ_CLIENT_SYSTEM || id == state_->client) continue;
        const std::string clientName = snd_seq_client_info_get_name(client.get());
        snd_seq_port_info_set_client(port.get(), id);
        snd_seq_port_info_set_port(port.get(), -1);
        while (snd_seq_query_next_port(state_->seq, port.get()) >= 0) {
            if ((snd_seq_port_info_get_capability(port.get()) & capabilities) != capabilities) continue;
            PortEntry entry;
            entry.client = id;
            entry.port = snd_seq_port_info_get_port(port.get());
            entry.name = clientName + ":" + snd_seq_port_info_get_name(port.get());
            entry.type = snd_seq_port_info_get_type(port.get());
            entry.synthVoices = snd_seq_port_info_get_synth_voices(port.get());
            entry.midiVoices = snd_seq_port_info_get_midi_voices(port.get());
            entry.midiChannels = snd_seq_port_info_get_midi_channels(port.get());
            ports.push_back(std::move(entry));
        }
    }
    return ports;
}

namespace {
constexpr unsigned kSourceCaps = SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ;
constexpr unsigned kDestinationCaps = SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE;
}  // namespace

unsigned AlsaSeqBackend::InputCount() { return static_cast<unsigned>(Ports(kSourceCaps).size()); }

std::optional<std::string> AlsaSeqBackend::InputName(unsigned device) {
    auto ports = Ports(kSourceCaps);
    if (device >= ports.size()) return std::nullopt;
    return ports[device].name;
}

std::unique_ptr<InputConnection> AlsaSeqBackend::OpenInput(unsigned device, ShortMessageCallback callback) {
    const auto ports = Ports(kSourceCaps);
    if (device >= ports.size()) throw Error(ENODEV, ErrorText(ENODEV));
    const Address source{ports[device].client, ports[device].port};
    auto state = std::make_shared<InputState>(source, std::move(callback));
    {
        std::lock_guard lock(connectionsMutex_);
        // A source opened twice (a port replaced by one on the same device)
        // keeps one subscription.
        if (subscriptions_[source] == 0) {
            int r = 0;
            {
                std::lock_guard seqLock(seqMutex_);
                r = snd_seq_connect_from(state_->seq, state_->port, source.first, source.second);
            }
            if (r < 0) {
                subscriptions_.erase(source);
                throw AlsaError(r);
            }
        }
        ++subscriptions_[source];
        connections_.push_back(state);
    }
    return std::make_unique<Connection>(shared_from_this(), std::move(state));
}

void AlsaSeqBackend::Remove(const std::shared_ptr<InputState>& state) {
    std::lock_guard lock(connectionsMutex_);
    std::erase(connections_, state);
    auto it = subscriptions_.find(state->source);
    if (it == subscriptions_.end() || --it->second > 0) return;
    subscriptions_.erase(it);
    std::lock_guard seqLock(seqMutex_);
    // Fails only when the source has gone away, which ends the subscription too.
    snd_seq_disconnect_from(state_->seq, state_->port, state->source.first, state->source.second);
}

unsigned AlsaSeqBackend::OutputCount() { return static_cast<unsigned>(Ports(kDestinationCaps).size()); }

int AlsaSeqBackend::OutputCaps(unsigned device, OutputDeviceCaps& caps) {
    const auto ports = Ports(kDestinationCaps);
    if (device >= ports.size()) return kBadDeviceId;
    const auto& p = ports[device];
    caps = {};
    caps.name = p.name;
    constexpr unsigned synthTypes = SND_SEQ_PORT_TYPE_SYNTH | SND_SEQ_PORT_TYPE_SYNTHESIZER |
                                    SND_SEQ_PORT_TYPE_DIRECT_SAMPLE | SND_SEQ_PORT_TYPE_SAMPLE;
    if (p.type & synthTypes) {
        caps.technology = (p.type & SND_SEQ_PORT_TYPE_SOFTWARE) ? 7 : 2;  // software or hardware synthesizer
    } else {
        caps.technology = 1;  // a MIDI port
    }
    caps.voices = static_cast<std::uint16_t>(std::max(p.synthVoices, 0));
    caps.notes = static_cast<std::uint16_t>(std::max(p.midiVoices, 0));
    caps.channelMask = p.midiChannels <= 0 || p.midiChannels >= 16
                           ? 0xFFFF
                           : static_cast<std::uint16_t>((1u << p.midiChannels) - 1);
    return 0;
}

std::string AlsaSeqBackend::ErrorText(int code) { return snd_strerror(code > 0 ? -code : code); }

std::unique_ptr<SynthSink> AlsaSeqBackend::OpenSynth() { return FluidSynthSink::OpenLive(); }

int AlsaSeqBackend::CreateOutputPort(const char* name) {
    std::lock_guard lock(seqMutex_);
    const int port = snd_seq_create_simple_port(state_->seq, name, SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ,
                                                SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    if (port < 0) throw AlsaError(port);
    return port;
}

void AlsaSeqBackend::DeleteOutputPort(int port) {
    std::lock_guard lock(seqMutex_);
    snd_seq_delete_simple_port(state_->seq, port);
}

int AlsaSeqBackend::SendDirect(int port, snd_seq_event_t* events, std::size_t count) {
    // The client is non-blocking: while the output pool is full the kernel
    // answers EAGAIN (or leaves bytes undrained), and the receivers get a
    // moment to read before the output is tried again.
    constexpr int kAttempts = 200;
    std::lock_guard lock(seqMutex_);
    auto drain = [&] {
        int r = 0;
        for (int attempt = 0; attempt < kAttempts; ++attempt) {
            r = snd_seq_drain_output(state_->seq);
            if (r == 0 || (r < 0 && r != -EAGAIN)) return r;
            ::usleep(500);
        }
        return r > 0 ? -EAGAIN : r;
    };
    for (std::size_t i = 0; i < count; ++i) {
        snd_seq_event_t& event = events[i];
        snd_seq_ev_set_source(&event, port);
        snd_seq_ev_set_subs(&event);
        snd_seq_ev_set_direct(&event);
        int r = snd_seq_event_output(state_->seq, &event);
        if (r == -EAGAIN) {
            if (const int drained = drain(); drained < 0) return -drained;
            r = snd_seq_event_output(state_->seq, &event);
        }
        if (r < 0) return -r;
    }
    const int drained = drain();
    return drained < 0 ? -drained : 0;
}

int AlsaSeqBackend::SetCurrentThreadPriorityHighest() {
    sched_param param{};
    param.sched_priority = sched_get_priority_max(SCHED_FIFO);
    return pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);
}

void AlsaSeqBackend::Run() {
    SetCurrentThreadName("midi_alsa_input");
    std::vector<pollfd> fds;
    {
        std::lock_guard lock(seqMutex_);
        const int count = snd_seq_poll_descriptors_count(state_->seq, POLLIN);
        fds.resize(static_cast<std::size_t>(std::max(count, 0)));
        snd_seq_poll_descriptors(state_->seq, fds.data(), static_cast<unsigned>(fds.size()), POLLIN);
    }
    fds.push_back({state_->wakeFd, POLLIN, 0});
    while (!stopping_) {
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (fds.back().revents & POLLIN) {
            std::uint64_t value = 0;
            if (::read(state_->wakeFd, &value, sizeof value) < 0) {
                // Already drained; the flag decides.
            }
            if (stopping_) return;
        }
        DrainInput();
    }
}

void AlsaSeqBackend::DrainInput() {
    for (;;) {
        snd_seq_event_t* event = nullptr;
        int r = 0;
        {
            std::lock_guard lock(seqMutex_);
            r = snd_seq_event_input(state_->seq, &event);
        }
        if (r == -ENOSPC) continue;  // the kernel dropped events on overrun; read on
        if (r < 0 || event == nullptr) return;
        // Only this thread reads input, so the event stays valid until the
        // next snd_seq_event_input.
        if (event->dest.port != state_->port) continue;
        const Address sender{event->source.client, event->source.port};
        std::vector<std::shared_ptr<InputState>> targets;
        {
            std::lock_guard lock(connectionsMutex_);
            for (const auto& c : connections_) {
                if (c->source == sender) targets.push_back(c);
            }
        }
        // The kernel stamps the sending client, so an event from anyone but
        // a chosen source finds no target.
        if (targets.empty()) continue;
        state_->codec->Decode(*event, [&](std::uint8_t status, std::uint8_t data1, std::uint8_t data2) {
            for (const auto& target : targets) {
                if (!target->gate.Enter()) continue;
                try {
                    if (target->started) target->callback(status, data1, data2);
                } catch (...) {
                    // A callback must not end the reader.
                }
                target->gate.Leave();
            }
        });
    }
}

}  // namespace midi_platform
