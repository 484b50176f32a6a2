#pragma once
// The MIDI buffer of the stream synthesizer: one DataBuffer per output port,
// each message on its own channel of its port. A block the synthesizer does
// not give back in time is quarantined: set aside, still prepared, while a
// fresh block takes its port.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "midi/Sources/buffers/data_buffer.h"
#include "midi/Sources/buffers/midi_buffer.h"
#include "midi/Sources/platform/synth_sink.h"
#include "zarn_midi_export.h"

class ZARN_MIDI_API MidiBufferWin32 : public MidiBuffer {
public:
    // portCount blocks of bytesPerPort bytes each, allocated here once.
    MidiBufferWin32(unsigned char portCount, unsigned short bytesPerPort, const std::string& name);
    ~MidiBufferWin32() override;

    // False, with nothing stored, when the port is full. A port beyond the
    // port count (a show's track id can name one) drops the event, with one
    // "WARNING: " line in the buffer's life, and returns true so the fill
    // goes on. An invalid event is logged and dropped (DataBuffer).
    // Each record plays at the start of the span being filled (see
    // SetEventTiming); AddEventAtTick at the tick's own place.
    bool AddEventToBuffer(unsigned char port, const zarn_midi::VoiceEvent& event) override;
    bool AddEventAtTick(unsigned char port, const zarn_midi::VoiceEvent& event, unsigned int tick) override;
    void DoneAddingEventsToBuffer() override;
    // False for a port beyond the port count.
    bool GetBufferIsFull(unsigned char port) override;
    // The port's records; std::out_of_range for a port beyond the port count.
    void* GetPacketDataAtPortIndex(unsigned char port) override;
    // 0 for a port beyond the port count.
    unsigned short GetPortEventCount(unsigned char port) override;
    void ResetPortEventCounts() override;
    // Also the tick of port 0's block.
    void SetTickIndex(unsigned int tickIndex) override;

    // std::out_of_range for a port beyond the port count.
    DataBuffer& GetDataBuffer(unsigned char port);

    // A position-callback record on port 0; false, with nothing written, when
    // port 0 is full.
    bool AddPositionCallback();

    // Every port's block in port order; the first failure propagates and
    // leaves the later ports as they were.
    void PrepareHeaders(midi_platform::SynthSink& sink);
    void UnprepareHeaders(midi_platform::SynthSink& sink);

    // Sets the port's block aside and puts a fresh one, prepared for the sink,
    // in its place. std::out_of_range for a port beyond the port count; when
    // the fresh block cannot be prepared nothing changes.
    void QuarantineDataBuffer(unsigned char port, midi_platform::SynthSink& sink);
    // Unprepares and frees every quarantined block the sink has given back.
    void CleanUpQuarantinedDataBuffers(midi_platform::SynthSink& sink);
    bool GetHasQuarantinedDataBuffers();
    unsigned int GetQuarantinedDataBufferCount();

    void RetainDataBufferLock(unsigned char port);

private:
    std::shared_ptr<DataBuffer> MakeDataBuffer(unsigned char port) const;
    bool AddDelayed(unsigned char port, const zarn_midi::VoiceEvent& event, std::uint32_t delayMicroseconds);
    void CheckPort(unsigned char port, const char* operation) const;

    unsigned short dataBufferSize_;
    std::vector<std::shared_ptr<DataBuffer>> dataBuffers_;
    std::vector<std::shared_ptr<DataBuffer>> quarantinedDataBuffers_;
    std::set<unsigned char> retainedPorts_;
    bool warnedOfBadPort_ = false;
};
