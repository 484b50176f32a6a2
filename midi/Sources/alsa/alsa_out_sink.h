#pragma once
// The sequencer's music to other MIDI programs and devices: one output port
// of our client per output port of the sequencer, "ZARN Out 1", "ZARN Out
// 2", ..., so that each can feed its own instrument, every port with its own
// 16 channels. Each record of a block goes as a direct event to the
// subscribers of the block's port, the output is drained, and the block is
// given back at once. Gain is the receiver's business: SetGain changes
// nothing.
#include <alsa/asoundlib.h>

#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "midi/Sources/alsa/alsa_seq_backend.h"
#include "midi/Sources/platform/synth_choice.h"
#include "midi/Sources/platform/synth_sink.h"
#include "zarn_midi_export.h"

namespace midi_platform {

// The sequencer event of a record, source and destination left unset. False
// for a record that is no valid channel message (DecodeChannelRecord).
ZARN_MIDI_API bool RecordToSeqEvent(const ShortEvent& record, snd_seq_event_t& event);

class ZARN_MIDI_API AlsaOutSink : public SynthSink {
public:
    static constexpr const char* kPortName = "ZARN Out";
    // "ZARN Out 1" for port 0.
    static std::string PortName(unsigned port);

    // Makes that many ports (at least one) on the backend's client; throws
    // Error, and then leaves none.
    explicit AlsaOutSink(std::shared_ptr<AlsaSeqBackend> backend, unsigned ports = 1);
    // Removes the ports.
    ~AlsaOutSink() override;
    AlsaOutSink(const AlsaOutSink&) = delete;
    AlsaOutSink& operator=(const AlsaOutSink&) = delete;

    // The sequencer port id of an output port; -1 for one it does not have.
    int PortId(unsigned port = 0) const;
    unsigned PortCount() const { return static_cast<unsigned>(ports_.size()); }

    int Prepare(const Block& block) override;
    int Unprepare(const Block& block) override;
    // 0, or the errno of the failed sequencer output. A block of a port it
    // does not have goes nowhere.
    int Send(const Block& block, BlockDone onDone) override;
    int Restart() override;
    // Nothing is held; the receivers keep their notes.
    void Stop() override;
    std::uintptr_t Handle() const override;
    void SetGain(float gain) override;

private:
    std::shared_ptr<AlsaSeqBackend> backend_;
    std::vector<int> ports_;
    std::mutex mutex_;
    std::set<const ShortEvent*> prepared_;
};

// A factory for InstallSynthSinkFactory: a port per output port of the
// opening sequencer (OpeningSinkPorts) on the process's backend, which must
// be the ALSA sequencer (else Error ENODEV at open).
ZARN_MIDI_API SynthSinkFactory AlsaOutFactory();

}  // namespace midi_platform
