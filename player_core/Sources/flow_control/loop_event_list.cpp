/*
 * Searches, marks and drops the loop regions held in a sorted map. Searches walk from the front,
 * so the first match is the one that ends soonest, the innermost on a tie. Cancelling only sets a
 * flag: the entry stays in the map until one of the removing calls erases it. IsEmpty can
 * therefore be true while entries remain, and the calls that work on the raw front,
 * RemoveFirstLoopEvent and RemoveInactiveEvents, meet cancelled entries too.
 */
#include "player_core/Sources/flow_control/loop_event_list.h"

#include <stdexcept>

namespace {

constexpr char kVamp = '@';
constexpr char kRepeat = 'A';
constexpr char kFermata = 'M';

}  // namespace

LoopEventList::LoopEventList() = default;
LoopEventList::LoopEventList(const LoopEventList& other) = default;
LoopEventList& LoopEventList::operator=(const LoopEventList& other) = default;
LoopEventList::~LoopEventList() = default;

// The pointer leads into the map's own node. It survives inserts and the erasing of other entries,
// and dangles once its own entry is erased or the list is cleared or assigned to.
template <class Predicate>
LoopEvent* LoopEventList::FindFirst_(Predicate predicate) {
    for (auto& [key, event] : events_) {
        if (predicate(event)) return &event;
    }
    return nullptr;
}

template <class Predicate>
bool LoopEventList::Any_(Predicate predicate) const {
    for (const auto& [key, event] : events_) {
        if (predicate(event)) return true;
    }
    return false;
}

template <class Predicate>
void LoopEventList::RemoveIf_(Predicate predicate) {
    std::erase_if(events_, [&](const auto& entry) { return predicate(entry.second); });
}

// On a duplicate the stored entry keeps its count and cancelled flag, so inserting a region again
// during its third pass does not set it back to the first.
bool LoopEventList::InsertLoopEvent(const LoopEvent& event) {
    // Equal events are exactly those with the same key.
    return events_.try_emplace(KeyOf(event), event).second;
}

std::size_t LoopEventList::GetSize() const {
    std::size_t size = 0;
    for (const auto& [key, event] : events_) {
        if (!event.canceled) ++size;
    }
    return size;
}

bool LoopEventList::IsEmpty() const {
    return !Any_([](const LoopEvent& e) { return !e.canceled; });
}

std::vector<LoopEvent> LoopEventList::GetEvents() const {
    std::vector<LoopEvent> events;
    events.reserve(events_.size());
    for (const auto& [key, event] : events_) events.push_back(event);
    return events;
}

LoopEvent& LoopEventList::GetFirstLoopEvent() {
    LoopEvent* first = FindFirst_([](const LoopEvent& e) { return !e.canceled; });
    if (first == nullptr) throw std::logic_error("LoopEventList is empty");
    return *first;
}

LoopEvent& LoopEventList::GetFirstVampLoopEvent() {
    LoopEvent* first = FindFirst_([](const LoopEvent& e) { return !e.canceled && e.code == kVamp; });
    if (first == nullptr) throw std::logic_error("LoopEventList does not have a vamp.");
    return *first;
}

LoopEvent& LoopEventList::GetFirstVampOrRepeat() {
    LoopEvent* first =
        FindFirst_([](const LoopEvent& e) { return !e.canceled && (e.code == kVamp || e.code == kRepeat); });
    if (first == nullptr) throw std::logic_error("LoopEventList does not have a vamp or repeat.");
    return *first;
}

bool LoopEventList::GetHasVamp() const {
    return Any_([](const LoopEvent& e) { return !e.canceled && e.code == kVamp; });
}

// Unlike its neighbours this also counts cancelled entries: with one cancelled repeat as the sole
// entry it is true while HasVampOrRepeat is false.
bool LoopEventList::GetHasRepeat() const {
    return Any_([](const LoopEvent& e) { return e.code == kRepeat; });
}

bool LoopEventList::GetHasVampOrFermata() const {
    return Any_([](const LoopEvent& e) { return !e.canceled && (e.code == kVamp || e.code == kFermata); });
}

bool LoopEventList::HasVampOrRepeat() const {
    return Any_([](const LoopEvent& e) { return !e.canceled && (e.code == kVamp || e.code == kRepeat); });
}

// The search skips vamps already cancelled, so with two nested vamps a second call cancels the
// next one.
void LoopEventList::CancelVamp() {
    if (LoopEvent* vamp = FindFirst_([](const LoopEvent& e) { return !e.canceled && e.code == kVamp; })) {
        vamp->canceled = true;
    }
}

void LoopEventList::RemoveVamp() {
    // With the cancelled vamps gone, the loop below can only meet a live one. One call may thus
    // drop several entries.
    RemoveCanceledVamps();
    // The list never holds two equal events: removing the one removes every equal one.
    for (auto it = events_.begin(); it != events_.end(); ++it) {
        if (it->second.code == kVamp) {
            // Erasing invalidates the iterator, so the function has to return before the loop
            // increments it.
            events_.erase(it);
            return;
        }
    }
}

void LoopEventList::RemoveFermata() {
    for (auto it = events_.begin(); it != events_.end(); ++it) {
        if (it->second.code == kFermata) {
            events_.erase(it);
            return;
        }
    }
}

void LoopEventList::RemoveFirstLoopEvent() {
    // Tests the map itself, not IsEmpty: a list of cancelled events alone loses its front one
    // without throwing.
    if (events_.empty()) throw std::logic_error("LoopEventList is empty");
    events_.erase(events_.begin());
}

// A front region that has not started yet is dropped as well as one that has ended. The walk stops
// at the first region holding the tick, so at tick 100 with [0, 480) in front, a following [200,
// 960) stays.
void LoopEventList::RemoveInactiveEvents(uint32_t tick) {
    while (!events_.empty() && !events_.begin()->second.Contains(tick)) events_.erase(events_.begin());
}

void LoopEventList::RemoveCanceledEvents() {
    RemoveIf_([](const LoopEvent& e) { return e.canceled; });
}

void LoopEventList::RemoveCanceledVamps() {
    RemoveIf_([](const LoopEvent& e) { return e.canceled && e.code == kVamp; });
}

// The end tick is exclusive, so a cancelled [480, 960) is already over at tick 960 and goes.
void LoopEventList::RemoveCanceledEventsEndingOnOrBefore(uint32_t tick) {
    RemoveIf_([tick](const LoopEvent& e) { return e.canceled && e.endTick <= tick; });
}

// A cancelled region starting exactly at the tick contains it and is kept.
void LoopEventList::RemoveCanceledEventsStartingAfter(uint32_t tick) {
    RemoveIf_([tick](const LoopEvent& e) { return e.canceled && e.startTick > tick; });
}

void LoopEventList::Clear() { events_.clear(); }

void LoopEventList::print_loops() const {
    kit::CoutBuffer out;
    print_loops(out);
}

void LoopEventList::print_loops(kit::CoutBuffer& out) const {
    out << "Loops: size=" << events_.size();
    for (const auto& [key, event] : events_) out << "\n  " << event;
    out << "\n\n" << kit::endl;
}

void print_loops(const LoopEventList& list) { list.print_loops(); }
