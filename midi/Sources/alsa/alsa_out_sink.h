#pragma once
// The sequencer's music to other MIDI programs and devices: our client's
// output port "ZARN Out". Each record of a block goes as a direct event to
// the port's subscribers, the output is drained, and the block is given back
// at once. Gain is the receiver's business: SetGain changes nothing.
#include <alsa/asoundlib.h>

#include <memory>
#include <mutex>
#include <set>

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

    // Makes the port on the backend's client; throws Error.
    explicit AlsaOutSink(std::shared_ptr<AlsaSeqBackend> backend);
    // Removes the port.
    ~AlsaOutSink() override;
    AlsaOutSink(const AlsaOutSink&) = delete;
    AlsaOutSink& operator=(const AlsaOutSink&) = delete;

    int PortId() const { return port_; }

    int Prepare(const Block& block) override;
    int Unprepare(const Block& block) override;
    // 0, or the errno of the failed sequencer output.
    int Send(const Block& block, BlockDone onDone) override;
    int Restart() override;
    // Nothing is held; the receivers keep their notes.
    void Stop() override;
    std::uintptr_t Handle() const override;
    void SetGain(float gain) override;

private:
    std::shared_ptr<AlsaSeqBackend> backend_;
    int port_ = -1;
    std::mutex mutex_;
    std::set<const ShortEvent*> prepared_;
};

// A factory for InstallSynthSinkFactory: "ZARN Out" on the process's backend,
// which must be the ALSA sequencer (else Error ENODEV at open).
ZARN_MIDI_API SynthSinkFactory AlsaOutFactory();

}  // namespace midi_platform
