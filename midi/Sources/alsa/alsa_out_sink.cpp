#include "midi/Sources/alsa/alsa_out_sink.h"

#include <algorithm>
#include <cerrno>
#include <utility>
#include <vector>

#include "midi/Sources/platform/channel_record.h"
#include "midi/Sources/platform/error.h"

namespace midi_platform {

bool RecordToSeqEvent(const ShortEvent& record, snd_seq_event_t& event) {
    ChannelMessage m;
    if (!DecodeChannelRecord(record, m)) return false;
    snd_seq_ev_clear(&event);
    const int ch = m.Channel();
    switch (m.Kind()) {
        case 0x80: snd_seq_ev_set_noteoff(&event, ch, m.data1, m.data2); break;
        case 0x90: snd_seq_ev_set_noteon(&event, ch, m.data1, m.data2); break;
        case 0xA0: snd_seq_ev_set_keypress(&event, ch, m.data1, m.data2); break;
        case 0xB0: snd_seq_ev_set_controller(&event, ch, m.data1, m.data2); break;
        case 0xC0: snd_seq_ev_set_pgmchange(&event, ch, m.data1); break;
        case 0xD0: snd_seq_ev_set_chanpress(&event, ch, m.data1); break;
        case 0xE0: snd_seq_ev_set_pitchbend(&event, ch, (m.data1 | m.data2 << 7) - 8192); break;
        default: return false;
    }
    return true;
}

std::string AlsaOutSink::PortName(unsigned port) { return std::string(kPortName) + " " + std::to_string(port + 1); }

AlsaOutSink::AlsaOutSink(std::shared_ptr<AlsaSeqBackend> backend, unsigned ports) : backend_(std::move(backend)) {
    try {
        for (unsigned port = 0; port < std::max(1U, ports); ++port) {
            ports_.push_back(backend_->CreateOutputPort(PortName(port).c_str()));
        }
    } catch (...) {
        for (int made : ports_) backend_->DeleteOutputPort(made);
        throw;
    }
}

AlsaOutSink::~AlsaOutSink() {
    for (int port : ports_) backend_->DeleteOutputPort(port);
}

int AlsaOutSink::PortId(unsigned port) const { return port < ports_.size() ? ports_[port] : -1; }

int AlsaOutSink::Prepare(const Block& block) {
    std::lock_guard lock(mutex_);
    prepared_.insert(block.records);
    return 0;
}

int AlsaOutSink::Unprepare(const Block& block) {
    std::lock_guard lock(mutex_);
    return prepared_.erase(block.records) == 1 ? 0 : EINVAL;
}

int AlsaOutSink::Send(const Block& block, BlockDone onDone) {
    {
        std::lock_guard lock(mutex_);
        if (!prepared_.contains(block.records)) return EINVAL;
    }
    std::vector<snd_seq_event_t> events;
    events.reserve(block.count);
    for (std::uint32_t i = 0; i < block.count; ++i) {
        snd_seq_event_t event;
        if (RecordToSeqEvent(block.records[i], event)) events.push_back(event);
    }
    if (block.port < ports_.size()) {
        if (const int code = backend_->SendDirect(ports_[block.port], events.data(), events.size()); code != 0) {
            return code;
        }
    }
    if (onDone) onDone(block);
    return 0;
}

int AlsaOutSink::Restart() { return 0; }
void AlsaOutSink::Stop() {}
std::uintptr_t AlsaOutSink::Handle() const { return reinterpret_cast<std::uintptr_t>(this); }
void AlsaOutSink::SetGain(float) {}

SynthSinkFactory AlsaOutFactory() {
    return []() -> std::unique_ptr<SynthSink> {
        auto alsa = std::dynamic_pointer_cast<AlsaSeqBackend>(GetBackend());
        if (!alsa) throw Error(ENODEV, "The ALSA sequencer is not in use, so there is no port \"" + AlsaOutSink::PortName(0) + "\".");
        return std::make_unique<AlsaOutSink>(std::move(alsa), OpeningSinkPorts());
    };
}

}  // namespace midi_platform
