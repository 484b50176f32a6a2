// The stock-effect name list: growth, paths beside ids, failures that leave
// the list unchanged, and writers on several threads.
#include <atomic>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "sfx/Sources/cross_platform/sfx_vector.h"

namespace {

using zarn::audio::sfx::SfxVector;

// Copies every id into a string of its own, so tests compare text rather than pointers and the
// result outlives changes to the list.
std::vector<std::string> Ids(const SfxVector& list) { return {list.begin(), list.end()}; }

// Room starts at 5 and doubles only when an Add finds it full: the fifth entry still fits, the
// sixth raises it to 10.
TEST(SfxVectorGrowth, DoublesWhenFullAndShrinksToFit) {
    SfxVector list;
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_EQ(list.Capacity(), 5u);
    for (const char* id : {"a", "b", "c", "d", "e"}) list.Add(id);
    EXPECT_EQ(list.Capacity(), 5u);
    list.Add("f");
    EXPECT_EQ(list.Capacity(), 10u);
    EXPECT_EQ(Ids(list), (std::vector<std::string>{"a", "b", "c", "d", "e", "f"}));

    // Three entries shrunk to a room of 3 make the next Add double it to 6. The path at index 1
    // has to survive both the shrink and the growth.
    SfxVector three;
    for (const char* id : {"a", "b", "c"}) three.Add(id);
    three.SetPath(1, "pb");
    three.ShrinkToFit();
    EXPECT_EQ(three.Capacity(), 3u);
    three.Add("d");
    EXPECT_EQ(three.Capacity(), 6u);
    EXPECT_STREQ(three.GetPath(1), "pb");
    EXPECT_STREQ(three.Get(3), "d");
}

// Twice 0 is still 0, so doubling alone would give these lists no slot. Room 0 is reached in two
// ways: shrinking an empty list and moving a list away.
TEST(SfxVectorGrowth, ListsWithoutRoomStillTakeAnEntry) {
    SfxVector shrunk;
    shrunk.ShrinkToFit();
    SfxVector moved;
    SfxVector taker(std::move(moved));
    // The moved-from list is read on purpose: it has to remain a valid empty list that can be
    // walked and filled again.
    EXPECT_EQ(moved.Count(), 0u);
    EXPECT_EQ(moved.Capacity(), 0u);
    EXPECT_EQ(moved.begin(), moved.end());
    for (SfxVector* list : {&shrunk, &moved}) {
        EXPECT_EQ(list->Capacity(), 0u);
        list->Add("x");
        EXPECT_EQ(list->Count(), 1u);
        EXPECT_STREQ(list->Get(0), "x");
        EXPECT_EQ(list->GetPath(0), nullptr);
    }
}

// Removing "a" slides "b" down to index 0. If only the ids slid, index 0 would still answer with
// "pa".
TEST(SfxVectorEntries, PathsMoveWithTheirIds) {
    SfxVector list;
    list.Add("a");
    list.Add("b");
    list.SetPath(0, "pa");
    list.SetPath(1, "pb");
    list.Remove("a");
    EXPECT_EQ(list.Count(), 1u);
    EXPECT_STREQ(list.Get(0), "b");
    EXPECT_STREQ(list.GetPath(0), "pb");
}

TEST(SfxVectorEntries, FindGivesTheFirstAndEqualityIgnoresPaths) {
    SfxVector one;
    for (const char* id : {"x", "dup", "dup"}) one.Add(id);
    EXPECT_EQ(one.Find("dup"), 1u);
    EXPECT_EQ(one.Find("none"), SfxVector::kNotFound);

    SfxVector two;
    for (const char* id : {"x", "dup", "dup"}) two.Add(id);
    one.SetPath(0, "p1");
    two.SetPath(0, "p2");
    EXPECT_TRUE(one == two);
    EXPECT_TRUE(one == one);
    // The size_t picks the overload that removes by index; the other one takes a name. What is
    // left of two is a prefix of one, so equality has to look at the length too.
    two.Remove(size_t{2});
    EXPECT_FALSE(one == two);
}

TEST(SfxVectorEntries, CopiesAreIndependent) {
    SfxVector list;
    list.Add("a");
    list.SetPath(0, "pa");
    list.Add("b");  // no path
    SfxVector copy(list);
    // A copy that shared its strings with the source would now show "changed", or freed memory
    // after the Clear.
    list.SetPath(0, "changed");
    list.Clear();
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_EQ(list.Capacity(), 5u);
    EXPECT_STREQ(copy.GetPath(0), "pa");
    EXPECT_EQ(copy.GetPath(1), nullptr);

    SfxVector assigned;
    assigned = copy;
    copy.Remove("a");
    EXPECT_EQ(Ids(assigned), (std::vector<std::string>{"a", "b"}));
}

TEST(SfxVectorFailures, RefusedCallsLeaveTheListUnchanged) {
    SfxVector list;
    list.Add("a");
    list.Add("b");
    // Lambdas without captures convert to plain function pointers, which lets the table hold them.
    // In the Resize row kNotFound serves merely as a size too large to accept.
    const struct {
        const char* what;
        void (*call)(SfxVector&);
        const char* message;
    } cases[] = {
        {"Get", [](SfxVector& l) { l.Get(2); }, "Index out of range from SfxVector::Get(const size_t) const"},
        {"GetPath", [](SfxVector& l) { l.GetPath(3); },
         "Index out of range from SfxVector::GetPath(3) const with an sfxCount_ of 2"},
        {"SetPath", [](SfxVector& l) { l.SetPath(2, "p"); },
         "Index out of range from SfxVector::SetPath(const size_t, char*)"},
        {"Remove(index)", [](SfxVector& l) { l.Remove(size_t{5}); },
         "Index out of range from SfxVector::Remove(const size_t)"},
        {"Remove(name)", [](SfxVector& l) { l.Remove("zz"); }, "Sfx not found"},
        {"Resize(max)", [](SfxVector& l) { l.Resize(SfxVector::kNotFound); }, "Size is too large"},
    };
    for (const auto& c : cases) {
        try {
            c.call(list);
            ADD_FAILURE() << c.what << " did not fail";
        } catch (const std::exception& error) {
            EXPECT_EQ(std::string(error.what()), c.message) << c.what;
        }
        // The cases share one list, so it is checked after each call and damage is reported under
        // the case that caused it.
        EXPECT_EQ(Ids(list), (std::vector<std::string>{"a", "b"})) << c.what;
        EXPECT_EQ(list.Capacity(), 5u) << c.what;
    }
    // Index 2 is the first one past the two entries, and a size of 1 could not hold them both.
    EXPECT_THROW(list.GetPath(2), std::out_of_range);
    EXPECT_THROW(list.Remove("zz"), std::invalid_argument);
    EXPECT_THROW(list.Resize(1), std::invalid_argument);
}

// Each writer's check, growth and append must be one step: with the growth
// outside the lock, the other writer could fill the new room first and the
// append would land past the end of the arrays.
TEST(SfxVectorConcurrency, TwoWritersLoseNothing) {
    constexpr int kPerThread = 10000;
    SfxVector list;
    // The temporary string dies at the end of the statement, so the list has to keep its own copy
    // of the text.
    auto writer = [&list](const char* prefix) {
        for (int i = 0; i < kPerThread; ++i) list.Add((std::string(prefix) + std::to_string(i)).c_str());
    };
    std::thread first(writer, "a");
    std::thread second(writer, "b");
    first.join();
    second.join();

    ASSERT_EQ(list.Count(), 2u * kPerThread);
    EXPECT_GE(list.Capacity(), list.Count());
    const std::vector<std::string> ids = Ids(list);
    // The set drops duplicates: 20,000 entries that are also 20,000 distinct ids mean that no
    // entry stands in for a lost one.
    const std::set<std::string> distinct(ids.begin(), ids.end());
    EXPECT_EQ(distinct.size(), 2u * kPerThread);
    for (int i = 0; i < kPerThread; ++i) {
        ASSERT_TRUE(distinct.count(std::string("a").append(std::to_string(i)))) << i;
        ASSERT_TRUE(distinct.count(std::string("b").append(std::to_string(i)))) << i;
    }
    EXPECT_NE(list.Find("a9999"), SfxVector::kNotFound);
    EXPECT_NE(list.Find("b0"), SfxVector::kNotFound);
}

// A third thread keeps the list full, so nearly every Add must grow: any gap
// between growing and appending lets the shrink in and the append overflow.
TEST(SfxVectorConcurrency, AddsStayInsideWhileAnotherThreadShrinks) {
    constexpr int kPerThread = 5000;
    SfxVector list;
    std::atomic<bool> writing{true};
    auto writer = [&list](const char* prefix) {
        for (int i = 0; i < kPerThread; ++i) list.Add((std::string(prefix) + std::to_string(i)).c_str());
    };
    std::thread shrinker([&] {
        while (writing) {
            list.ShrinkToFit();
            // In the other order, a capacity of 5 could be read, the list grow, and a count of 6
            // then look like an overflow.
            const size_t count = list.Count();  // the count only grows: read it first
            const size_t capacity = list.Capacity();
            // A failed ASSERT returns from the lambda only, so the shrinker ends while the writers
            // run on and can still be joined.
            ASSERT_LE(count, capacity);
        }
    });
    std::thread first(writer, "a");
    std::thread second(writer, "b");
    first.join();
    second.join();
    // Cleared only after both writers are joined, so shrinking goes on through the last Add; the
    // shrinker's loop ends only through this flag.
    writing = false;
    shrinker.join();
    EXPECT_EQ(list.Count(), 2u * kPerThread);
    EXPECT_LE(list.Count(), list.Capacity());
    EXPECT_NE(list.Find("a4999"), SfxVector::kNotFound);
    EXPECT_NE(list.Find("b4999"), SfxVector::kNotFound);
}

}  // namespace
