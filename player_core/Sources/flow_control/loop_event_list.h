#pragma once
// The loop regions the playhead is inside, always in LoopEvent order (the
// region that ends first, and of those the innermost, at the front), never
// two equal ones. It has no lock: the flow control calls it under its own.
//
// Events are kept in an ordered map, so inserting and finding stay cheap
// however many regions are nested. The references handed out allow changing
// an event's count and cancelled flag; its start, end and code place it in
// the order and must not be changed through them.
#include <cstddef>
#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

#include "kit/cout_buffer.h"
#include "player_core/Sources/flow_control/loop_event.h"
#include "zarn_player_core_export.h"

class ZARN_PLAYER_CORE_API LoopEventList {
public:
    LoopEventList();
    LoopEventList(const LoopEventList& other);
    LoopEventList& operator=(const LoopEventList& other);
    ~LoopEventList();

    // False, changing nothing, when an equal event is present.
    bool InsertLoopEvent(const LoopEvent& event);

    // Events that are not cancelled.
    std::size_t GetSize() const;
    // No event, or every event cancelled.
    bool IsEmpty() const;
    // Every event, cancelled ones included.
    std::size_t GetEntryCount() const { return events_.size(); }
    // Copies of every event in order, cancelled ones included.
    std::vector<LoopEvent> GetEvents() const;

    // The first event that is not cancelled; std::logic_error
    // "LoopEventList is empty" when there is none.
    LoopEvent& GetFirstLoopEvent();
    // std::logic_error "LoopEventList does not have a vamp." when none.
    LoopEvent& GetFirstVampLoopEvent();
    // std::logic_error "LoopEventList does not have a vamp or repeat." when none.
    LoopEvent& GetFirstVampOrRepeat();

    // An uncancelled vamp.
    bool GetHasVamp() const;
    // Any repeat, cancelled or not.
    bool GetHasRepeat() const;
    // An uncancelled vamp or fermata.
    bool GetHasVampOrFermata() const;
    // An uncancelled vamp or repeat.
    bool HasVampOrRepeat() const;

    // Marks the first uncancelled vamp cancelled; nothing when there is none.
    void CancelVamp();
    // Drops the cancelled vamps, then the first vamp left.
    void RemoveVamp();
    // Drops the first fermata, cancelled or not.
    void RemoveFermata();
    // Drops the first event; std::logic_error "LoopEventList is empty" on an
    // empty list.
    void RemoveFirstLoopEvent();
    // Drops events from the front until the front one contains the tick
    // (start <= tick < end) or the list is empty.
    void RemoveInactiveEvents(uint32_t tick);
    void RemoveCanceledEvents();
    void RemoveCanceledVamps();
    void RemoveCanceledEventsEndingOnOrBefore(uint32_t tick);
    void RemoveCanceledEventsStartingAfter(uint32_t tick);
    void Clear();

    // "Loops: size=<entries>", then "\n  " and each event's text, then "\n\n"
    // and an end of line; to standard output or the given buffer.
    void print_loops() const;
    void print_loops(kit::CoutBuffer& out) const;

private:
    // The LoopEvent order as a key: end, then start reversed, then code.
    struct Key {
        uint32_t end;
        uint32_t start;
        char code;
        bool operator<(const Key& other) const {
            return std::tie(end, other.start, code) < std::tie(other.end, start, other.code);
        }
    };
    using Map = std::map<Key, LoopEvent>;

    static Key KeyOf(const LoopEvent& event) { return Key{event.endTick, event.startTick, event.code}; }
    template <class Predicate>
    LoopEvent* FindFirst_(Predicate predicate);
    template <class Predicate>
    bool Any_(Predicate predicate) const;
    template <class Predicate>
    void RemoveIf_(Predicate predicate);

    Map events_;
};

ZARN_PLAYER_CORE_API void print_loops(const LoopEventList& list);
