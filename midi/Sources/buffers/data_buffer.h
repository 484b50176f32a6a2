#pragma once
// One output port's block of stream records in a MidiBufferWin32: 12-byte
// records {delta time, stream id 0, event word}, little-endian, back to
// back; the delta time is microseconds after the block's clock (0: at once). The block is prepared for one
// synthesizer sink, marked in use while the sink holds it, and given back
// through SignalMidiStreamOutDone.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/Sources/showdata/voice_event.h"
#include "midi/Sources/midi_message.h"
#include "midi/Sources/platform/synth_sink.h"
#include "zarn_midi_export.h"

class ZARN_MIDI_API DataBuffer {
public:
    using ShortEvent = midi_platform::ShortEvent;

    // Room for sizeBytes / 12 records, allocated here once.
    DataBuffer(unsigned short sizeBytes, unsigned char port, const std::string& name);
    ~DataBuffer();
    // The block, its locks and the header move; the header's owner follows
    // to the new object. A moved-from buffer holds nothing and must only be
    // destroyed or assigned.
    DataBuffer(DataBuffer&& other) noexcept;
    DataBuffer& operator=(DataBuffer&& other) noexcept;
    DataBuffer(const DataBuffer&) = delete;
    DataBuffer& operator=(const DataBuffer&) = delete;

    // Writes the next record: status | data1 << 8 | data2 << 16, on the
    // event's own channel (every port keeps its 16 channels). An invalid event (see
    // zarn_midi::VoiceEvent::IsValidVoiceEvent) is logged and not written: its
    // data bytes would reach the receiver as status bytes. Callers check
    // GetBufferIsFull first; a full block writes nothing. True when written.
    bool AddVoiceEvent(const zarn_midi::VoiceEvent& event, std::uint32_t delayMicroseconds = 0);
    // Writes the next record with the given event word (a position callback);
    // false, with nothing written, when the block is full.
    bool AddCallbackEvent(std::uint32_t event);

    bool GetBufferIsFull() const { return eventCount_ >= capacity_; }
    unsigned short GetEventCount() const { return eventCount_; }
    // The records stay; the next fill overwrites them.
    void ResetEventCount() { eventCount_ = 0; }
    unsigned short GetSizeBytes() const { return sizeBytes_; }
    unsigned short GetCapacity() const { return capacity_; }
    unsigned char GetPortIndex() const { return port_; }

    // The records as bytes, at least GetSizeBytes() long.
    void* GetRawData();
    const ShortEvent* GetRecords() const { return records_.get(); }
    // The first GetEventCount() records as (status, data1, data2), position
    // callbacks left out.
    std::vector<MIDIMessage> GetMessages() const;

    void SetTickIndex(unsigned int tickIndex) { tickIndex_ = tickIndex; }
    unsigned int GetTickIndex() const { return tickIndex_; }

    // "<buffer name> data buffer <port>".
    std::string GetBufferName() const;

    // The block as the sink sees it; its count is first set to the event count.
    const midi_platform::Block& GetMidiHeader();
    bool GetHeaderIsPrepared() const { return headerIsPrepared_; }
    // The Handle() of the sink the block is prepared for; 0 when unprepared.
    std::uintptr_t GetPreparedOutputHandle() const { return preparedHandle_; }
    // Sink Prepare / Unprepare. A non-zero code raises MidiImplementationError
    // ("... calling midiOutPrepareHeader caused error <code>, <text>.") and
    // leaves the prepared state as it was.
    void PrepareHeader(midi_platform::SynthSink& sink);
    void UnprepareHeader(midi_platform::SynthSink& sink);

    // Marks the block held by the sink; MidiImplementationError
    // "<buffer name> in use" when it already is.
    void SetInUse();
    bool GetInUse() const;
    // The sink gave the block back: clears in-use and wakes the waiter.
    void SignalMidiStreamOutDone();
    // The BlockDone a sink calls: SignalMidiStreamOutDone of the block's owner.
    static void OnBlockDone(const midi_platform::Block& block);
    // True at once when the block is not in use, true when it is given back
    // within the wait, false when the wait passes first.
    bool WaitForMidiStreamOutDone(int seconds);
    bool WaitForMidiStreamOutDone(std::chrono::milliseconds wait);

private:
    ShortEvent& GetMidiMessageAtMessageIndex(unsigned short index) { return records_[index]; }
    void WriteRecord(std::uint32_t event, std::uint32_t delayMicroseconds = 0);

    unsigned short sizeBytes_;
    unsigned short capacity_;
    std::unique_ptr<ShortEvent[]> records_;
    unsigned short eventCount_ = 0;
    midi_platform::Block header_;
    bool headerIsPrepared_ = false;
    std::uintptr_t preparedHandle_ = 0;
    unsigned int tickIndex_ = 0;
    unsigned char port_;
    std::string name_;
    bool inUse_ = false;  // under *mutex_
    std::unique_ptr<std::mutex> mutex_;
    std::unique_ptr<std::condition_variable> doneCondition_;
};
