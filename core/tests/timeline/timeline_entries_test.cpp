// Timeline entries: their records, bar names, comparisons and texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "core/Sources/common/exceptions.h"
#include "core/Sources/sequences/timeline_sequence.h"
#include "core/Sources/timeline/bars_beats.h"
#include "core/Sources/timeline/key.h"
#include "core/Sources/timeline/meter.h"
#include "core/Sources/timeline/page_num.h"
#include "core/Sources/timeline/tempo.h"
#include "core/tests/events/event_test_support.h"
#include "core/tests/timeline/timeline_test_support.h"
#include "tests/support/hex_bytes.h"

namespace {

using events_test::Hex;
using events_test::WriteToBothSinks;
using timeline_test::Bytes;
using timeline_test::kV2;
using zarn::test::HexToString;

template <class T>
std::string OneEntryBlock(const T& entry) {
    TL::TimelineSequence<T> sequence;
    sequence.push_back(entry);
    return Hex(Bytes(sequence, kV2));
}

// The record of each kind is the entry's image, fields in order, little-endian.
TEST(TimelineEntry, RecordsAreTheFieldsInOrder) {
    const struct {
        std::string block, expected;
    } cases[] = {
        {OneEntryBlock(TL::Tempo(1920, 500000)), "46 01 00 00 00 80 07 00 00 20 A1 07 00"},
        {OneEntryBlock(TL::BarsBeats(1920, "12a", 3)),
         "47 01 00 00 00 80 07 00 00 31 32 61 00 00 00 00 00 03 00 00 00"},
        {OneEntryBlock(TL::Key(480, -3, 1)), "48 01 00 00 00 E0 01 00 00 FD FF 01 00"},
        {OneEntryBlock(TL::PageNum(960, 7)), "49 01 00 00 00 C0 03 00 00 07 00 00 00"},
        {OneEntryBlock(TL::Meter(1920, 6, 8, 36, 8)), "4A 01 00 00 00 80 07 00 00 06 08 24 08"},
        // Default entries are all zero bytes.
        {OneEntryBlock(TL::Tempo()), "46 01 00 00 00 00 00 00 00 00 00 00 00"},
        {OneEntryBlock(TL::BarsBeats()), "47 01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"},
        {OneEntryBlock(TL::Key()), "48 01 00 00 00 00 00 00 00 00 00 00 00"},
        {OneEntryBlock(TL::PageNum(5)), "49 01 00 00 00 05 00 00 00 00 00 00 00"},
        {OneEntryBlock(TL::Meter()), "4A 01 00 00 00 00 00 00 00 00 00 00 00"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.block, c.expected);
}

TEST(TimelineEntry, MeterFromMidiTimeSignatureKeepsTheDenominatorTo8Bits) {
    const struct {
        uint8_t data[4];
        unsigned denominator;
    } cases[] = {
        {{6, 3, 36, 8}, 8}, {{4, 2, 24, 8}, 4}, {{3, 0, 96, 8}, 1}, {{1, 7, 3, 8}, 128},
        {{1, 8, 3, 8}, 0},  {{1, 200, 3, 8}, 0},  // no 8-bit value: 0, never a shift past the width
    };
    for (const auto& c : cases) {
        const TL::Meter meter(960, c.data);
        EXPECT_EQ(meter.abs_time(), 960u);
        EXPECT_EQ(meter.numerator(), c.data[0]);
        EXPECT_EQ(meter.denominator(), c.denominator) << "power " << unsigned{c.data[1]};
        EXPECT_EQ(meter.clocks_per_click(), c.data[2]);
        EXPECT_EQ(meter.notated_32_per_quarter(), c.data[3]);
    }
}

TEST(BarName, SevenCharactersAtMost) {
    TL::BarsBeats entry(0, "1", 1);
    entry.bar_number(std::string("1234567"));
    EXPECT_EQ(entry.bar_number(), "1234567");
    entry.bar_number(-123456);
    EXPECT_EQ(entry.bar_number(), "-123456");
    entry.bar_number(0);
    EXPECT_EQ(entry.bar_number(), "0");

    const struct {
        std::function<void(TL::BarsBeats&)> set;
        const char* message;
    } refused[] = {
        {[](TL::BarsBeats& e) { e.bar_number(std::string("12345678")); },
         "bar number 12345678 is longer than 7 characters."},
        {[](TL::BarsBeats& e) { e.bar_number(12345678); }, "bar number = 12345678 is longer than 7 characters."},
        {[](TL::BarsBeats& e) { e.bar_number(-1234567); }, "bar number = -1234567 is longer than 7 characters."},
    };
    for (const auto& c : refused) {
        TL::BarsBeats kept(0, "7a", 1);
        try {
            c.set(kept);
            ADD_FAILURE() << "accepted, expected " << c.message;
        } catch (const TL::BarNameLengthError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        EXPECT_EQ(kept.bar_number(), "7a");
    }
    EXPECT_THROW(TL::BarsBeats(0, "12345678", 1), TL::TimelineException);
    EXPECT_THROW(TL::BarsBeats(0, 99999999, 1), TL::TimelineException);
}

TEST(BarName, ShorterNameLeavesNoTailOfTheLongerOne) {
    TL::BarsBeats entry(0, "1234567", 1);
    entry.bar_number(std::string("9"));
    EXPECT_EQ(entry.bar_number(), "9");
    EXPECT_EQ(OneEntryBlock(entry), "47 01 00 00 00 00 00 00 00 39 00 00 00 00 00 00 00 01 00 00 00");
    entry.bar_number(std::string("1234567"));
    entry.bar_number(-5);
    EXPECT_EQ(entry.bar_number(), "-5");
    EXPECT_EQ(OneEntryBlock(entry), "47 01 00 00 00 00 00 00 00 2D 35 00 00 00 00 00 00 01 00 00 00");
}

TEST(BarName, IntegerForms) {
    const struct {
        const char* name;
        bool isInt;
        int value;
    } cases[] = {{"12", true, 12}, {"-5", true, -5}, {"12a", false, 12}, {"a", false, 0}, {"", false, 0}};
    for (const auto& c : cases) {
        const TL::BarsBeats entry(0, c.name, 1);
        EXPECT_EQ(entry.bar_number_is_int(), c.isInt) << c.name;
        EXPECT_EQ(entry.bar_number_int(), c.value) << c.name;
    }
}

// Records from a file are taken as they are: a name may fill its 8 bytes
// without a terminator, or carry bytes after it.
TEST(BarName, RawRecordsReadAtMostTheField) {
    const std::string block = HexToString(
        "47 03 00 00 00"
        " 00 00 00 00 41 42 43 44 45 46 47 48 01 00 00 00"   // "ABCDEFGH", no terminator
        " 00 00 00 00 31 00 58 58 58 58 58 58 01 00 00 00"   // "1", then leftovers
        " 00 00 00 00 31 00 00 00 00 00 00 00 01 00 00 00");  // "1"
    std::istringstream in(block);
    const TL::TimelineSequence<TL::BarsBeats> bars(in, kV2);
    ASSERT_EQ(bars.size(), 3u);
    EXPECT_EQ(bars[0].bar_number(), "ABCDEFGH");
    EXPECT_EQ(bars[0].bar_name(), "ABCDEFGH");
    EXPECT_EQ(bars[1].bar_name(), "1");
    EXPECT_EQ(bars[0], bars[0]);
    EXPECT_NE(bars[0], bars[2]);
    EXPECT_EQ(bars[1].bar_number(), "1");
    EXPECT_EQ(bars[1], bars[2]);
    EXPECT_EQ(bars[1], TL::BarsBeats(0, "1", 1));
}

TEST(TimelineEntry, EqualityComparesEveryField) {
    EXPECT_EQ(TL::Tempo(0, 500000), TL::Tempo(0, 500000));
    EXPECT_NE(TL::Tempo(0, 500000), TL::Tempo(0, 500001));
    EXPECT_NE(TL::Tempo(0, 500000), TL::Tempo(1, 500000));
    EXPECT_NE(TL::BarsBeats(0, "1", 1), TL::BarsBeats(0, "1", 2));
    EXPECT_NE(TL::BarsBeats(0, "1", 1), TL::BarsBeats(0, "2", 1));
    EXPECT_NE(TL::Key(0, 1, 0), TL::Key(0, 1, 1));
    EXPECT_NE(TL::PageNum(0, 1), TL::PageNum(0, 2));
    const TL::Meter meter(0, 4, 4, 24, 8);
    for (const TL::Meter& other : {TL::Meter(1, 4, 4, 24, 8), TL::Meter(0, 3, 4, 24, 8), TL::Meter(0, 4, 2, 24, 8),
                                   TL::Meter(0, 4, 4, 12, 8), TL::Meter(0, 4, 4, 24, 16)}) {
        EXPECT_NE(meter, other);
    }
    EXPECT_EQ(meter, TL::Meter(0, 4, 4, 24, 8));
}

TEST(TimelineEntry, ComparesWithATickForSearches) {
    const TL::Meter meter(1920);
    EXPECT_TRUE(meter == 1920u && 1920u == meter && meter != 1919u);
    EXPECT_TRUE(meter < 1921u && meter <= 1920u && meter > 1919u && meter >= 1920u && 1919u < meter);
    EXPECT_FALSE(meter < 1920u || meter > 1920u || 1920u < meter);
    // Unsigned: the top tick is above every other.
    EXPECT_TRUE(TL::PageNum(0xFFFFFFFF) > 0u);
    EXPECT_TRUE(TL::Tempo(5) < TL::Tempo(6));
    EXPECT_FALSE(TL::Tempo(6, 1) < TL::Tempo(6, 2));

    const std::vector<TL::Tempo> tempos{TL::Tempo(0), TL::Tempo(480), TL::Tempo(960)};
    EXPECT_EQ(std::upper_bound(tempos.begin(), tempos.end(), 480u) - tempos.begin(), 2);
    EXPECT_EQ(std::lower_bound(tempos.begin(), tempos.end(), 480u) - tempos.begin(), 1);
}

template <class E>
events_test::BothSinks TextOf(const E& entry) {
    return WriteToBothSinks([&](auto& sink) { entry.WriteString(sink); });
}

TEST(TimelineEntry, TextsOnBothSinks) {
    const struct {
        events_test::BothSinks written;
        const char* text;
    } cases[] = {
        {TextOf(TL::Tempo(0, 500000)), "Tempo(abs_time=0, microseconds=500000)"},
        {TextOf(TL::BarsBeats(1920, 3, 1)), "BarsBeats(abs_time=1920, bar_number=3, beat_number=1, )"},
        {TextOf(TL::Key(0, -3, 0)), "Key(abs_time=0, sharps=-3, mode=0, name=Eb Major)"},
        {TextOf(TL::Key(7, 2, 9)), "Key(abs_time=7, sharps=2, mode=9, name=)"},
        {TextOf(TL::PageNum(3840, 12)), "PageNum(abs_time=3840, page_number=12, )"},
        {TextOf(TL::Meter(0, 4, 4, 24, 8)),
         "Meter(abs_time=0, numerator=4, denominator=4, clocks_per_click=24, notated_32_per_quarter=8)"},
        {TextOf(TL::Meter(4294967295u, 255, 128, 0, 32)),
         "Meter(abs_time=4294967295, numerator=255, denominator=128, clocks_per_click=0, notated_32_per_quarter=32)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.written.stream, c.text);
        EXPECT_EQ(c.written.buffer, c.text);
    }
}

TEST(TimelineEntry, KeyNameFollowsTransposition) {
    const TL::Key key(0, -3, 0);
    EXPECT_EQ(key.name(0), "Eb Major");
    EXPECT_EQ(key.name(2), "F Major");
    EXPECT_EQ(key.code(), 'H');
}

}  // namespace
