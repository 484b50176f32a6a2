// The loop regions the playhead is inside, in the order the flow control
// deals with them.
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Sources/changelog/repeat.h"
#include "core/Sources/changelog/vamp.h"
#include "kit/cout_buffer.h"
#include "player_core/Sources/flow_control/loop_event_list.h"

// Readable failures: gtest finds this through the argument's namespace.
static void PrintTo(const LoopEvent& e, std::ostream* out) {
    *out << e.code << "[" << e.startTick << ", " << e.endTick << ") max " << e.maxCount << " count " << e.count
         << (e.canceled ? " cancelled" : "");
}

namespace {

// Vamps carry the code '@' and default to a maxCount of 0. The count and canceled fields are not
// passed, so they keep their defaults, which later tests show to be 1 and false.
LoopEvent Vamp(uint32_t start, uint32_t end, int max = 0) { return {start, end, max, '@'}; }
LoopEvent Repeat(uint32_t start, uint32_t end, int max = 2) { return {start, end, max, 'A'}; }
// Code 'M' is the kind that GetHasVampOrFermata also accepts and RemoveFermata removes.
LoopEvent Skip(uint32_t start, uint32_t end) { return {start, end, 0, 'M'}; }

// Inserts in the given order and returns the order the list chose. Each insertion must be
// accepted, so the input may not hold two events with the same start, end and code.
std::vector<LoopEvent> Order(const std::vector<LoopEvent>& inserted) {
    LoopEventList list;
    for (const LoopEvent& e : inserted) EXPECT_TRUE(list.InsertLoopEvent(e));
    return list.GetEvents();
}

// The sort key is the end tick ascending, then the start tick descending, then the code ascending:
// '@' before 'A' before 'M'. With nested regions this puts the innermost one at the front, where
// GetFirstLoopEvent finds it.
TEST(LoopEventList, KeepsTheRegionThatEndsFirstAndTheInnerOneAtTheFront) {
    struct Case {
        const char* name;
        std::vector<LoopEvent> inserted;
        std::vector<LoopEvent> ordered;
    };
    // Each case is inserted out of order, so a list that merely appended would fail. In the last
    // one the ends 3840, 2880 and 960 have to come back as 960, 2880, 3840.
    const Case cases[] = {
        {"same end: the later start first", {Vamp(0, 1920), Repeat(960, 1920)}, {Repeat(960, 1920), Vamp(0, 1920)}},
        {"same region: the vamp first", {Repeat(960, 1920), Vamp(960, 1920)}, {Vamp(960, 1920), Repeat(960, 1920)}},
        {"same region: repeat before skip", {Skip(960, 1920), Repeat(960, 1920)}, {Repeat(960, 1920), Skip(960, 1920)}},
        {"earlier end first", {Vamp(0, 3840), Skip(1920, 2880), Repeat(480, 960)},
         {Repeat(480, 960), Skip(1920, 2880), Vamp(0, 3840)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Order(c.inserted), c.ordered);
    }
}

// Re-inserting a region that is already held must not reset its progress: the stored count of 2
// and maximum of 3 survive an attempt that carries a maximum of 5.
TEST(LoopEventList, AnEqualEventIsRefusedAndTheListKeepsItsCounts) {
    LoopEventList list;
    ASSERT_TRUE(list.InsertLoopEvent(Repeat(960, 1920, 3)));
    // GetFirstLoopEvent returns a reference into the list, so this assignment changes the stored
    // entry itself.
    list.GetFirstLoopEvent().count = 2;
    // Same start, end and code; the other fields do not matter.
    LoopEvent again = Repeat(960, 1920, 5);
    again.canceled = true;
    EXPECT_FALSE(list.InsertLoopEvent(again));
    EXPECT_EQ(list.GetSize(), 1u);
    EXPECT_EQ(list.GetFirstLoopEvent().count, 2);
    EXPECT_EQ(list.GetFirstLoopEvent().maxCount, 3);
    // Start and end match the stored repeat, but '@' differs from 'A', so both entries coexist.
    EXPECT_TRUE(list.InsertLoopEvent(Vamp(960, 1920))) << "another code is another event";
}

// CancelVamp marks an entry instead of erasing it. The three entries sort as skip (ends 960), vamp
// (ends 1920), repeat (ends 3840); after the cancel two of them still count.
TEST(LoopEventList, CancelledEventsAreNotCountedOrHandedOut) {
    LoopEventList list;
    list.InsertLoopEvent(Vamp(0, 1920));
    list.InsertLoopEvent(Repeat(0, 3840));
    list.InsertLoopEvent(Skip(480, 960));
    list.CancelVamp();
    EXPECT_EQ(list.GetSize(), 2u);
    // The search passes over the skip because of its code and over the vamp because it is
    // cancelled, which leaves the repeat although it is last in the order.
    EXPECT_EQ(list.GetFirstVampOrRepeat(), Repeat(0, 3840));
    EXPECT_FALSE(list.GetHasVamp());
    EXPECT_TRUE(list.GetHasVampOrFermata()) << "the skip region";
}

// Each CancelVamp call takes the first vamp that is still active, so two calls use up both vamps
// and the third finds none and must not throw.
TEST(LoopEventList, OnlyCancelledEventsLeaveItEmpty) {
    LoopEventList list;
    list.InsertLoopEvent(Vamp(0, 1920));
    list.InsertLoopEvent(Vamp(960, 3840));
    list.CancelVamp();
    list.CancelVamp();
    list.CancelVamp();  // none left to cancel: nothing happens
    EXPECT_EQ(list.GetSize(), 0u);
    // GetEntryCount includes cancelled entries while GetSize leaves them out. IsEmpty follows
    // GetSize, so a list can be empty and still hold entries.
    EXPECT_EQ(list.GetEntryCount(), 2u);
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_FALSE(list.GetHasVamp());
    EXPECT_FALSE(list.HasVampOrRepeat());

    struct Case {
        const char* message;
        // A plain function pointer is enough because the lambdas capture nothing. Their results
        // are dropped, since only the exception matters.
        void (*ask)(LoopEventList&);
    };
    const Case cases[] = {
        {"LoopEventList is empty", [](LoopEventList& l) { l.GetFirstLoopEvent(); }},
        {"LoopEventList does not have a vamp.", [](LoopEventList& l) { l.GetFirstVampLoopEvent(); }},
        {"LoopEventList does not have a vamp or repeat.", [](LoopEventList& l) { l.GetFirstVampOrRepeat(); }},
    };
    // The getters throw std::logic_error when nothing active matches, even though two cancelled
    // vamps are still stored. Callers therefore need to ask IsEmpty, GetHasVamp or HasVampOrRepeat
    // first.
    for (const Case& c : cases) {
        try {
            c.ask(list);
            FAIL() << "expected: " << c.message;
        } catch (const std::logic_error& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

// GetHasRepeat differs from the other queries in that it looks at cancelled entries too. The same
// single entry makes it true and HasVampOrRepeat false.
TEST(LoopEventList, AnyRepeatCountsForGetHasRepeatCancelledOrNot) {
    LoopEventList list;
    LoopEvent repeat = Repeat(0, 1920);
    repeat.canceled = true;
    list.InsertLoopEvent(repeat);
    EXPECT_TRUE(list.GetHasRepeat());
    EXPECT_FALSE(list.HasVampOrRepeat());
}

TEST(LoopEventList, RemovalsDropWhatTheySayAndKeepTheRest) {
    // Cancelled: the vamp [0, 1920) and the skip [2880, 3840).
    const auto fill = [] {
        LoopEventList list;
        list.InsertLoopEvent(Vamp(0, 1920));
        list.InsertLoopEvent(Vamp(960, 3840));
        list.InsertLoopEvent(Repeat(480, 2880));
        LoopEvent skip = Skip(2880, 3840);
        skip.canceled = true;
        list.InsertLoopEvent(skip);
        // Cancels the vamp [0, 1920), because it ends first. The list is now vamp [0, 1920),
        // repeat [480, 2880), skip [2880, 3840), vamp [960, 3840); the last two share an end, so
        // the later start comes first.
        list.CancelVamp();
        return list;
    };
    struct Case {
        const char* name;
        void (*remove)(LoopEventList&);
        std::vector<LoopEvent> left;
    };
    // The bounds matter here. RemoveInactiveEvents(2000) drops [0, 1920) and stops at [480, 2880),
    // which holds 2000, so the skip behind it stays although it does not hold 2000. "Ending on or
    // before" includes its tick: 1920 drops the cancelled vamp and 1919 keeps it. "Starting after"
    // excludes its tick: 2879 drops the cancelled skip and 2880 keeps it.
    const Case cases[] = {
        {"RemoveVamp: the cancelled vamps, then the first vamp left",
         [](LoopEventList& l) { l.RemoveVamp(); }, {Repeat(480, 2880), Skip(2880, 3840)}},
        {"RemoveFermata", [](LoopEventList& l) { l.RemoveFermata(); },
         {Vamp(0, 1920), Repeat(480, 2880), Vamp(960, 3840)}},
        {"RemoveFirstLoopEvent", [](LoopEventList& l) { l.RemoveFirstLoopEvent(); },
         {Repeat(480, 2880), Skip(2880, 3840), Vamp(960, 3840)}},
        {"RemoveInactiveEvents(2000): up to the first region holding it",
         [](LoopEventList& l) { l.RemoveInactiveEvents(2000); }, {Repeat(480, 2880), Skip(2880, 3840), Vamp(960, 3840)}},
        {"RemoveInactiveEvents(5000): all", [](LoopEventList& l) { l.RemoveInactiveEvents(5000); }, {}},
        {"RemoveCanceledEvents", [](LoopEventList& l) { l.RemoveCanceledEvents(); },
         {Repeat(480, 2880), Vamp(960, 3840)}},
        {"RemoveCanceledVamps", [](LoopEventList& l) { l.RemoveCanceledVamps(); },
         {Repeat(480, 2880), Skip(2880, 3840), Vamp(960, 3840)}},
        {"RemoveCanceledEventsEndingOnOrBefore(1920)",
         [](LoopEventList& l) { l.RemoveCanceledEventsEndingOnOrBefore(1920); },
         {Repeat(480, 2880), Skip(2880, 3840), Vamp(960, 3840)}},
        {"RemoveCanceledEventsEndingOnOrBefore(1919)",
         [](LoopEventList& l) { l.RemoveCanceledEventsEndingOnOrBefore(1919); },
         {Vamp(0, 1920), Repeat(480, 2880), Skip(2880, 3840), Vamp(960, 3840)}},
        {"RemoveCanceledEventsStartingAfter(2879)",
         [](LoopEventList& l) { l.RemoveCanceledEventsStartingAfter(2879); },
         {Vamp(0, 1920), Repeat(480, 2880), Vamp(960, 3840)}},
        {"RemoveCanceledEventsStartingAfter(2880)",
         [](LoopEventList& l) { l.RemoveCanceledEventsStartingAfter(2880); },
         {Vamp(0, 1920), Repeat(480, 2880), Skip(2880, 3840), Vamp(960, 3840)}},
        {"Clear", [](LoopEventList& l) { l.Clear(); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The removals change the list, so each case starts from a newly filled one.
        LoopEventList list = fill();
        c.remove(list);
        // Equality covers start, end and code only, so a cancelled entry matches its uncancelled
        // expectation; this checks which entries are left, not their flags.
        EXPECT_EQ(list.GetEvents(), c.left);
    }
    LoopEventList empty;
    // Removing the first event needs an entry to remove; on an empty list it throws instead of
    // doing nothing.
    EXPECT_THROW(empty.RemoveFirstLoopEvent(), std::logic_error);
}

// Both a change to a stored entry and an insertion are tried on the copy. The inserted repeat ends
// at 960 and so goes to the copy's front, while the original still has one entry with a count of
// 1.
TEST(LoopEventList, CopiesAreIndependent) {
    LoopEventList list;
    list.InsertLoopEvent(Vamp(0, 1920));
    LoopEventList copy = list;
    copy.GetFirstLoopEvent().count = 4;
    copy.InsertLoopEvent(Repeat(0, 960));
    EXPECT_EQ(list.GetFirstLoopEvent().count, 1);
    EXPECT_EQ(list.GetEntryCount(), 1u);
}

TEST(LoopEvent, IsBuiltFromAChangeLogEvent) {
    // The repeat's id is not carried over. Its last argument, 3, becomes maxCount, and count
    // starts at 1, not 0.
    const LoopEvent repeat(CL::Repeat(480, 1920, "id", 3));
    EXPECT_EQ(repeat.startTick, 480u);
    EXPECT_EQ(repeat.endTick, 1920u);
    EXPECT_EQ(repeat.maxCount, 3);
    EXPECT_EQ(repeat.count, 1);
    EXPECT_EQ(repeat.code, 'A');
    EXPECT_FALSE(repeat.canceled);
}

TEST(LoopEventList, PrintsItsEntries) {
    LoopEventList list;
    list.InsertLoopEvent(Repeat(480, 1920, 2));
    LoopEvent vamp = Vamp(0, 3840);
    vamp.canceled = true;
    list.InsertLoopEvent(vamp);
    std::ostringstream text;
    {
        // The inner scope destroys the buffer before the text is read.
        kit::CoutBuffer out(text);
        list.print_loops(out);
    }
    // The size in the heading counts active entries only, so it says 1 less than the number of
    // entries printed below it would suggest: size=2 would need both active.
    EXPECT_EQ(text.str(),
              "Loops: size=2\n  type: Repeat, start: 480, end: 1920, maxCount = 2, count = 1, canceled = 0\n"
              "\n  type: Vamp, start: 0, end: 3840, maxCount = 0, count = 1, canceled = 1\n\n\n\n");
}

}  // namespace
