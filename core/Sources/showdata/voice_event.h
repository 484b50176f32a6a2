#pragma once
// One timed channel message of a voice track. Its in-memory image is its
// 8-byte file record (tick, status, data1, data2, reserved), so a track's
// events are read and written as one block.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <type_traits>

#include "core/Sources/std_midi/voice_message.h"
#include "zarn_core_export.h"

namespace zarn_midi {

class ZARN_CORE_API VoiceEvent {
public:
    VoiceEvent() = default;
    explicit VoiceEvent(uint32_t tick) : tick_(tick) {}
    VoiceEvent(uint32_t tick, const std_midi::VoiceMessage& message) : tick_(tick), message_(message) {}
    VoiceEvent(uint32_t tick, uint8_t status, uint8_t data1, uint8_t data2)
        : tick_(tick), message_(status, data1, data2) {}
    // The status is kind | (channel & 0x0F).
    VoiceEvent(uint32_t tick, uint8_t kind, uint16_t channel, uint8_t data1, uint8_t data2)
        : tick_(tick), message_(static_cast<uint8_t>(kind | (channel & 0x0F)), data1, data2) {}

    uint32_t GetAbsTime() const { return tick_; }
    void SetAbsTime(uint32_t tick) { tick_ = tick; }
    uint8_t GetStatus() const { return message_.GetStatus(); }
    uint8_t GetStatusType() const { return message_.GetCode(); }
    uint8_t GetChannel() const { return message_.GetChannel(); }
    void SetChannel(uint8_t channel) {
        message_.SetStatus(static_cast<uint8_t>((message_.GetStatus() & 0xF0) | (channel & 0x0F)));
    }
    uint8_t GetData1() const { return message_.GetData1(); }
    void SetData1(uint8_t value) { message_.SetData1(value); }
    uint8_t GetData2() const { return message_.GetData2(); }
    void SetData2(uint8_t value) { message_.SetData2(value); }
    const std_midi::VoiceMessage& GetVoiceMessage() const { return message_; }

    // A channel voice kind with both data bytes below 0x80.
    bool IsValidVoiceEvent() const;

    // Orders by tick alone.
    bool operator<(const VoiceEvent& other) const { return tick_ < other.tick_; }
    // Tick and the three message bytes; the reserved byte is not compared.
    bool operator==(const VoiceEvent& other) const { return tick_ == other.tick_ && message_ == other.message_; }
    bool operator!=(const VoiceEvent& other) const { return !(*this == other); }

    // "480: NoteOn(status=0x90, data1=60, data2=100)".
    void WriteString(std::ostream& out) const;
    void WriteStringMessage(std::ostream& out) const { message_.WriteString(out); }

    // Records read from a file keep whatever their reserved byte held; the
    // writer clears it so that every event is written with 0 there.
    bool HasReserved() const { return reserved_ != 0; }
    void ClearReserved() { reserved_ = 0; }

private:
    uint32_t tick_ = 0;
    std_midi::VoiceMessage message_;
    uint8_t reserved_ = 0;
};

ZARN_CORE_API std::ostream& operator<<(std::ostream& out, const VoiceEvent& event);

static_assert(std::endian::native == std::endian::little, "event records are stored as little-endian images");
static_assert(sizeof(VoiceEvent) == 8 && std::is_trivially_copyable_v<VoiceEvent> &&
                  std::is_standard_layout_v<VoiceEvent>,
              "a voice event is its 8-byte record");

}  // namespace zarn_midi
