/*
 * Stores one clock's messages in a block per output port and swaps out blocks the synthesizer is
 * slow to return. Both ways of adding an event turn its place in the clock into a delay in
 * microseconds and meet in AddDelayed, which picks the port's block and passes an accepted event
 * on to the base class's program record. Public methods that reach the blocks take the base
 * class's recursive lock, so a filler already holding it can call them. A block leaves its port
 * through QuarantineDataBuffer and is dropped by CleanUpQuarantinedDataBuffers once it is no
 * longer in use.
 */
#include "midi/Sources/buffers/midi_buffer_win32.h"

#include <mutex>
#include <stdexcept>

#include "kit/cout_buffer.h"
#include "kit/format.h"

MidiBufferWin32::MidiBufferWin32(unsigned char portCount, unsigned short bytesPerPort, const std::string& name)
    : MidiBuffer(portCount, name), dataBufferSize_(bytesPerPort) {
    dataBuffers_.reserve(portCount);
    for (unsigned port = 0; port < portCount; ++port) dataBuffers_.push_back(MakeDataBuffer(static_cast<unsigned char>(port)));
}

MidiBufferWin32::~MidiBufferWin32() = default;

std::shared_ptr<DataBuffer> MidiBufferWin32::MakeDataBuffer(unsigned char port) const {
    return std::make_shared<DataBuffer>(dataBufferSize_, port, GetName());
}

void MidiBufferWin32::CheckPort(unsigned char port, const char* operation) const {
    // With 4 blocks, ports 0 to 3 pass and 4 throws; the callers index dataBuffers_ unchecked
    // after this.
    if (port >= dataBuffers_.size()) {
        throw std::out_of_range(kit::format("%s: port %d of %s, which has %zu ports", operation, port,
                                            GetName().c_str(), dataBuffers_.size()));
    }
}

bool MidiBufferWin32::AddEventToBuffer(unsigned char port, const zarn_midi::VoiceEvent& event) {
    std::lock_guard lock(GetMutex());
    return AddDelayed(port, event, EventTimingLocked().Start());
}

bool MidiBufferWin32::AddEventAtTick(unsigned char port, const zarn_midi::VoiceEvent& event, unsigned int tick) {
    std::lock_guard lock(GetMutex());
    return AddDelayed(port, event, EventTimingLocked().DelayOf(tick));
}

// Under the buffer lock.
bool MidiBufferWin32::AddDelayed(unsigned char port, const zarn_midi::VoiceEvent& event,
                                 std::uint32_t delayMicroseconds) {
    if (port >= dataBuffers_.size()) {
        if (!warnedOfBadPort_) {
            warnedOfBadPort_ = true;
            kit::CoutBuffer() << "WARNING: " << GetName() << " has " << dataBuffers_.size()
                              << " ports; dropping events for port " << static_cast<int>(port) << kit::endl;
        }
        // False would read as a full port, yet no refill could make room on a port that does not
        // exist.
        return true;
    }
    DataBuffer& data = *dataBuffers_[port];
    // Tested before the add, because a false from AddVoiceEvent means a dropped event, not a full
    // block.
    if (data.GetBufferIsFull()) return false;
    // A dropped invalid event must not be announced as the port's program.
    if (data.AddVoiceEvent(event, delayMicroseconds)) FilterProgramChange(port, event);
    return true;
}

void MidiBufferWin32::DoneAddingEventsToBuffer() {}

bool MidiBufferWin32::GetBufferIsFull(unsigned char port) {
    std::lock_guard lock(GetMutex());
    // The range test comes first so a missing port is not indexed; it counts as not full, in step
    // with AddDelayed, which swallows its events.
    return port < dataBuffers_.size() && dataBuffers_[port]->GetBufferIsFull();
}

void* MidiBufferWin32::GetPacketDataAtPortIndex(unsigned char port) {
    std::lock_guard lock(GetMutex());
    CheckPort(port, "GetPacketDataAtPortIndex");
    return dataBuffers_[port]->GetRawData();
}

unsigned short MidiBufferWin32::GetPortEventCount(unsigned char port) {
    std::lock_guard lock(GetMutex());
    return port < dataBuffers_.size() ? dataBuffers_[port]->GetEventCount() : 0;
}

void MidiBufferWin32::ResetPortEventCounts() {
    std::lock_guard lock(GetMutex());
    for (auto& buffer : dataBuffers_) buffer->ResetEventCount();
}

void MidiBufferWin32::SetTickIndex(unsigned int tickIndex) {
    std::lock_guard lock(GetMutex());
    // The qualified call stores the tick in the base; unqualified, this override would call itself
    // without end.
    MidiBuffer::SetTickIndex(tickIndex);
    if (!dataBuffers_.empty()) dataBuffers_[0]->SetTickIndex(tickIndex);
}

DataBuffer& MidiBufferWin32::GetDataBuffer(unsigned char port) {
    std::lock_guard lock(GetMutex());
    CheckPort(port, "GetDataBuffer");
    return *dataBuffers_[port];
}

bool MidiBufferWin32::AddPositionCallback() {
    std::lock_guard lock(GetMutex());
    if (dataBuffers_.empty()) return false;
    // The record type goes into the top byte and the lower 24 bits stay 0.
    return dataBuffers_[0]->AddCallbackEvent(std::uint32_t{midi_platform::kCallbackRecord} << 24);
}

void MidiBufferWin32::PrepareHeaders(midi_platform::SynthSink& sink) {
    std::lock_guard lock(GetMutex());
    for (auto& buffer : dataBuffers_) buffer->PrepareHeader(sink);
}

void MidiBufferWin32::UnprepareHeaders(midi_platform::SynthSink& sink) {
    std::lock_guard lock(GetMutex());
    for (auto& buffer : dataBuffers_) buffer->UnprepareHeader(sink);
}

void MidiBufferWin32::QuarantineDataBuffer(unsigned char port, midi_platform::SynthSink& sink) {
    std::lock_guard lock(GetMutex());
    CheckPort(port, "QuarantineDataBuffer");
    // Prepare the replacement first: a failure then leaves the port with its
    // block instead of a block that is also quarantined.
    auto fresh = MakeDataBuffer(port);
    fresh->PrepareHeader(sink);
    // The move empties the port's slot until the next line refills it; the lock hides the gap from
    // the other methods.
    quarantinedDataBuffers_.push_back(std::move(dataBuffers_[port]));
    dataBuffers_[port] = std::move(fresh);
}

void MidiBufferWin32::CleanUpQuarantinedDataBuffers(midi_platform::SynthSink& sink) {
    std::lock_guard lock(GetMutex());
    for (auto it = quarantinedDataBuffers_.begin(); it != quarantinedDataBuffers_.end();) {
        if ((*it)->GetInUse()) {
            ++it;
            continue;
        }
        (*it)->UnprepareHeader(sink);
        // erase returns the following element, so this path must not advance the iterator as well.
        // With A in use and B and C given back, A is stepped over, B and C go, and one block
        // remains for a later call.
        it = quarantinedDataBuffers_.erase(it);
    }
}

bool MidiBufferWin32::GetHasQuarantinedDataBuffers() {
    std::lock_guard lock(GetMutex());
    return !quarantinedDataBuffers_.empty();
}

unsigned int MidiBufferWin32::GetQuarantinedDataBufferCount() {
    std::lock_guard lock(GetMutex());
    return static_cast<unsigned int>(quarantinedDataBuffers_.size());
}

void MidiBufferWin32::RetainDataBufferLock(unsigned char port) {
    std::lock_guard lock(GetMutex());
    retainedPorts_.insert(port);
}
