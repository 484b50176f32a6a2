#pragma once
// A sequence over a vector of events of one kind, held by value in the order
// they were put in: appending never sorts and nothing checks ticks or overlaps.
// Those who fill a sequence keep it in tick order.
#include <cstddef>
#include <cstdint>
#include <istream>
#include <ostream>
#include <stdexcept>
#include <utility>
#include <vector>

#include "core/Sources/changelog/codes.h"
#include "core/Sources/common/file_version.h"
#include "core/Sources/sequences/block_io.h"
#include "core/Sources/sequences/zarn_sequence.h"
#include "kit/cout_buffer.h"
#include "zarn_core_export.h"

namespace cmn {

namespace detail {
inline void EndLine(std::ostream& out) { out << std::endl; }
inline void EndLine(kit::CoutBuffer& out) { out << kit::endl; }

template <class Sink>
void Tabs(Sink& out, int count) {
    for (int i = 0; i < count; ++i) out << '\t';
}
}  // namespace detail

// Records a block reader leaves out: a ranged event that ends where it
// starts, or a single-tick event at tick 0.
template <class T>
bool DroppedWhenRead(const T& event) {
    return event.IsPairedEvent() ? event.end() == event.start() : event.abs_time() == 0;
}

template <class T>
class ZARN_CORE_API SequenceTemplate : public ZARNSequence {
public:
    using value_type = T;
    using iterator = typename std::vector<T>::iterator;
    using const_iterator = typename std::vector<T>::const_iterator;
    using reverse_iterator = typename std::vector<T>::reverse_iterator;
    using const_reverse_iterator = typename std::vector<T>::const_reverse_iterator;

    SequenceTemplate() = default;
    // Empty, with room for n events.
    explicit SequenceTemplate(size_t n) { events_.reserve(n); }
    SequenceTemplate(const SequenceTemplate&) = default;
    SequenceTemplate(SequenceTemplate&&) noexcept = default;
    SequenceTemplate& operator=(const SequenceTemplate&) = default;
    SequenceTemplate& operator=(SequenceTemplate&&) noexcept = default;
    virtual ~SequenceTemplate() = default;

    // Reads a block with T's record reader, leaving out what DroppedWhenRead
    // drops. A stream that ends inside the block stops the reading at the
    // record that failed, keeps none of it and stays failed.
    SequenceTemplate(std::istream& in, const FileVersion& version) {
        const uint32_t count = ReadBlockStart(in, T::evt_code);
        if (count == 0) return;
        events_.reserve(BlockReserve(in, T::evt_code, count, SmallestRecordBytes<T>(version)));
        for (uint32_t i = 0; i < count; ++i) {
            T& event = events_.emplace_back(in, version);
            if (!in) {
                events_.pop_back();
                break;
            }
            if (DroppedWhenRead(event)) events_.pop_back();
        }
    }

    uint8_t code() const override { return T::evt_code; }
    uint64_t Size() override { return events_.size(); }

    void WriteString(kit::CoutBuffer& out) const override { Header(out); }
    void WriteString(std::ostream& out) const override { Header(out); }
    void WriteStringEvents(kit::CoutBuffer& out, int indent) const override { Lines(out, indent); }
    void WriteStringEvents(std::ostream& out, int indent) const override { Lines(out, indent); }

    T& at(size_t i) { return events_.at(i); }
    const T& at(size_t i) const { return events_.at(i); }
    T& operator[](size_t i) { return events_[i]; }
    const T& operator[](size_t i) const { return events_[i]; }
    T& front() { return events_.front(); }
    const T& front() const { return events_.front(); }
    T& back() { return events_.back(); }
    const T& back() const { return events_.back(); }

    iterator begin() { return events_.begin(); }
    iterator end() { return events_.end(); }
    const_iterator begin() const { return events_.begin(); }
    const_iterator end() const { return events_.end(); }
    reverse_iterator rbegin() { return events_.rbegin(); }
    reverse_iterator rend() { return events_.rend(); }
    const_reverse_iterator rbegin() const { return events_.rbegin(); }
    const_reverse_iterator rend() const { return events_.rend(); }

    void push_back(const T& event) { events_.push_back(event); }
    void pop_back() { events_.pop_back(); }
    iterator erase(const_iterator position) { return events_.erase(position); }
    iterator erase(const_iterator first, const_iterator last) { return events_.erase(first, last); }
    void clear() { events_.clear(); }
    void reserve(size_t n) { events_.reserve(n); }

    size_t size() const { return events_.size(); }
    const std::vector<T>& events() const { return events_; }
    // True when at least one event has an id.
    bool HasEventIds() const {
        for (const T& event : events_) {
            if (!event.EventId().empty()) return true;
        }
        return false;
    }

protected:
    std::vector<T> events_;

private:
    // "<edit name>Sequence(code=0x4e, event count = 3)"; leaves the sink in
    // decimal without the base prefix.
    template <class Sink>
    void Header(Sink& out) const {
        out << codes::EditName(T::evt_code) << "Sequence(" << "code=" << std::hex << std::showbase
            << static_cast<unsigned>(T::evt_code) << ", " << std::dec << std::noshowbase
            << "event count = " << events_.size() << ")";
    }

    template <class Sink>
    void Lines(Sink& out, int indent) const {
        detail::Tabs(out, indent);
        Header(out);
        detail::EndLine(out);
        for (const T& event : events_) {
            detail::Tabs(out, indent + 1);
            event.WriteString(out);
            detail::EndLine(out);
        }
    }
};

}  // namespace cmn
