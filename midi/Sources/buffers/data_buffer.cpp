/*
 * Keeps one port's events as an array of fixed-size records and lends that array to a synthesizer
 * sink. AddVoiceEvent and AddCallbackEvent append records, and the count reaches header_ when
 * PrepareHeader or GetMidiHeader runs, so filling comes first. SetInUse then marks the block as
 * lent; the sink returns it through OnBlockDone, which finds this object by the header's owner and
 * releases a thread in WaitForMidiStreamOutDone. mutex_ guards inUse_ alone, so callers must
 * serialize access to the records, the count and the prepared state themselves.
 */
#include "midi/Sources/buffers/data_buffer.h"

#include <bit>
#include <utility>

#include "kit/cout_buffer.h"
#include "kit/format.h"
#include "midi/Sources/midi_errors.h"
#include "midi/Sources/ports/midi_diagnostics.h"

static_assert(std::endian::native == std::endian::little, "stream records are little-endian images");

namespace {

constexpr unsigned short kRecordBytes = sizeof(midi_platform::ShortEvent);

[[noreturn]] void ThrowSinkError(int line, const char* what, int code) {
    throw MidiImplementationError(kit::format("%s line %d: %s caused error %d, %s.", "data_buffer.cpp", line, what,
                                              code, GetMidiErrorAsString(static_cast<unsigned>(code)).c_str()));
}

}  // namespace

// Capacity rounds down and the allocation rounds up: 65535 bytes give room for 5461 events but
// allocate 5462 records (65544 bytes), so reading sizeBytes bytes stays inside the array.
DataBuffer::DataBuffer(unsigned short sizeBytes, unsigned char port, const std::string& name)
    : sizeBytes_(sizeBytes),
      capacity_(static_cast<unsigned short>(sizeBytes / kRecordBytes)),
      // Whole records covering every byte, so GetRawData is sizeBytes long.
      records_(std::make_unique<ShortEvent[]>((sizeBytes + kRecordBytes - 1) / kRecordBytes)),
      port_(port),
      name_(name),
      mutex_(std::make_unique<std::mutex>()),
      doneCondition_(std::make_unique<std::condition_variable>()) {
    header_.records = records_.get();
    header_.port = port;
    header_.owner = this;
}

DataBuffer::~DataBuffer() = default;

DataBuffer::DataBuffer(DataBuffer&& other) noexcept
    : sizeBytes_(other.sizeBytes_),
      capacity_(other.capacity_),
      records_(std::move(other.records_)),
      eventCount_(other.eventCount_),
      header_(other.header_),
      headerIsPrepared_(other.headerIsPrepared_),
      preparedHandle_(other.preparedHandle_),
      tickIndex_(other.tickIndex_),
      port_(other.port_),
      name_(std::move(other.name_)),
      inUse_(other.inUse_),
      mutex_(std::move(other.mutex_)),
      doneCondition_(std::move(other.doneCondition_)) {
    // The copied records pointer stays valid because the heap array only changes owner, but the
    // owner must be set anew: OnBlockDone would otherwise signal the old object, whose mutex_ is
    // now null.
    header_.owner = this;
    // With capacity and count both 0 the old object reports itself full, so the add methods return
    // before touching its null records_.
    other.capacity_ = 0;
    other.eventCount_ = 0;
    other.header_ = {};
    other.headerIsPrepared_ = false;
    other.preparedHandle_ = 0;
}

DataBuffer& DataBuffer::operator=(DataBuffer&& other) noexcept {
    if (this == &other) return *this;
    sizeBytes_ = other.sizeBytes_;
    capacity_ = std::exchange(other.capacity_, 0);
    records_ = std::move(other.records_);
    eventCount_ = std::exchange(other.eventCount_, 0);
    header_ = std::exchange(other.header_, {});
    header_.owner = this;
    headerIsPrepared_ = std::exchange(other.headerIsPrepared_, false);
    preparedHandle_ = std::exchange(other.preparedHandle_, 0);
    tickIndex_ = other.tickIndex_;
    port_ = other.port_;
    name_ = std::move(other.name_);
    inUse_ = other.inUse_;
    mutex_ = std::move(other.mutex_);
    doneCondition_ = std::move(other.doneCondition_);
    return *this;
}

// Does no bounds check; callers must have found GetBufferIsFull() false, or the write lands past
// the capacity.
void DataBuffer::WriteRecord(std::uint32_t event, std::uint32_t delayMicroseconds) {
    GetMidiMessageAtMessageIndex(eventCount_) = ShortEvent{delayMicroseconds, 0, event};
    ++eventCount_;
}

bool DataBuffer::AddVoiceEvent(const zarn_midi::VoiceEvent& event, std::uint32_t delayMicroseconds) {
    if (!event.IsValidVoiceEvent()) {
        kit::CoutBuffer() << "Attempting to add invalid voice event:"
                          << "\n  status = " << static_cast<int>(event.GetStatusType())
                          << "\n  data1 = " << static_cast<int>(event.GetData1())
                          << "\n  data2 = " << static_cast<int>(event.GetData2()) << kit::endl;
        return false;
    }
    if (GetBufferIsFull()) return false;
    // Status 0x90 with data 60 and 100 becomes 0x643C90: status in the low byte, then 0x3C, then
    // 0x64. GetMessages unpacks it in the same order.
    WriteRecord(std::uint32_t{event.GetStatus()} | static_cast<std::uint32_t>(event.GetData1()) << 8 |
                    static_cast<std::uint32_t>(event.GetData2()) << 16,
                delayMicroseconds);
    return true;
}

bool DataBuffer::AddCallbackEvent(std::uint32_t event) {
    if (GetBufferIsFull()) return false;
    WriteRecord(event);
    return true;
}

void* DataBuffer::GetRawData() { return records_.get(); }

std::vector<MIDIMessage> DataBuffer::GetMessages() const {
    std::vector<MIDIMessage> messages;
    messages.reserve(eventCount_);
    for (unsigned short i = 0; i < eventCount_; ++i) {
        const ShortEvent& record = records_[i];
        // Callback words carry no status and data bytes to unpack, so the result can be shorter
        // than eventCount_.
        if (midi_platform::IsCallbackRecord(record)) continue;
        messages.push_back({static_cast<unsigned char>(record.event & 0xFF),
                            static_cast<unsigned char>(record.event >> 8 & 0xFF),
                            static_cast<unsigned char>(record.event >> 16 & 0xFF)});
    }
    return messages;
}

std::string DataBuffer::GetBufferName() const { return kit::format("%s data buffer %d", name_.c_str(), port_); }

const midi_platform::Block& DataBuffer::GetMidiHeader() {
    header_.count = eventCount_;
    return header_;
}

void DataBuffer::PrepareHeader(midi_platform::SynthSink& sink) {
    // The sink is given the count as it stands now; events added later stay out of the header
    // until it is refreshed.
    header_.count = eventCount_;
    const int code = sink.Prepare(header_);
    if (code != 0) ThrowSinkError(__LINE__, "calling midiOutPrepareHeader", code);
    headerIsPrepared_ = true;
    preparedHandle_ = sink.Handle();
}

void DataBuffer::UnprepareHeader(midi_platform::SynthSink& sink) {
    const int code = sink.Unprepare(header_);
    if (code != 0) ThrowSinkError(__LINE__, "calling midiOutUnprepareHeader", code);
    headerIsPrepared_ = false;
    preparedHandle_ = 0;
}

void DataBuffer::SetInUse() {
    std::lock_guard lock(*mutex_);
    // Test and set happen under one lock, so two threads cannot both claim the block.
    if (inUse_) throw MidiImplementationError(kit::format("%s in use", GetBufferName().c_str()));
    inUse_ = true;
}

bool DataBuffer::GetInUse() const {
    std::lock_guard lock(*mutex_);
    return inUse_;
}

void DataBuffer::SignalMidiStreamOutDone() {
    {
        std::lock_guard lock(*mutex_);
        inUse_ = false;
    }
    // Notifying after the lock is released lets the woken thread take the mutex without blocking
    // on this one. Only one waiter is woken.
    doneCondition_->notify_one();
}

void DataBuffer::OnBlockDone(const midi_platform::Block& block) {
    // A block without an owner is ignored, since there is no buffer to signal.
    if (block.owner != nullptr) static_cast<DataBuffer*>(block.owner)->SignalMidiStreamOutDone();
}

bool DataBuffer::WaitForMidiStreamOutDone(int seconds) {
    return WaitForMidiStreamOutDone(std::chrono::milliseconds(std::chrono::seconds(seconds)));
}

bool DataBuffer::WaitForMidiStreamOutDone(std::chrono::milliseconds wait) {
    // One fixed deadline covers the whole wait, so spurious wake-ups do not lengthen it. Because
    // the predicate reads inUse_ under the lock, a block given back before the wait began is
    // noticed too.
    const auto deadline = std::chrono::steady_clock::now() + wait;
    std::unique_lock lock(*mutex_);
    return doneCondition_->wait_until(lock, deadline, [this] { return !inUse_; });
}
