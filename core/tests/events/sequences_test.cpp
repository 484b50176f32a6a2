// Sequence blocks: framing, the drop rules, bounds on counts read from a
// stream, and streams that end inside a block.
#include <gtest/gtest.h>

#include <cctype>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>

#include "core/Sources/changelog/caesura.h"
#include "core/Sources/changelog/change_log_sequence.h"
#include "core/Sources/changelog/click.h"
#include "core/Sources/changelog/custom_bar.h"
#include "core/Sources/changelog/cut.h"
#include "core/Sources/changelog/fermata.h"
#include "core/Sources/changelog/marker.h"
#include "core/Sources/changelog/marker_sequence.h"
#include "core/Sources/changelog/osc.h"
#include "core/Sources/changelog/repeat.h"
#include "core/Sources/changelog/sfx.h"
#include "core/Sources/changelog/sfx_ambient.h"
#include "core/Sources/changelog/tempo_scale.h"
#include "core/Sources/changelog/transpose.h"
#include "core/Sources/changelog/vamp.h"
#include "core/Sources/common/exceptions.h"
#include "core/tests/events/event_test_support.h"
#include "tests/support/hex_bytes.h"

namespace {

using events_test::Hex;
using events_test::UnseekableStream;
using zarn::test::HexToString;

// The version goes to writer and reader alike because it decides the record layout: a caesura
// takes 8 bytes at 2.0 but 4 at 1.1. Reading with another version than the one written would
// misplace the records.
const cmn::FileVersion kV6{6, 0};

// Serialises a sequence into a byte string: one code byte, a four-byte little-endian count, then
// the records. Tests compare it as hex or feed it back to a reader for a round trip.
template <class Sequence>
std::string Block(const Sequence& sequence, const cmn::FileVersion& version = kV6) {
    std::ostringstream out;
    sequence.WriteBinary(out, version);
    return out.str();
}

TEST(Block, EmptyIsTheCodeAndAZeroCount) {
    EXPECT_EQ(Hex(Block(CL::ChangeLogSequence<CL::Vamp>())), "40 00 00 00 00");
    EXPECT_EQ(Hex(Block(CL::MarkerSequence())), "45 00 00 00 00");
    EXPECT_EQ(Hex(Block(CL::ChangeLogSequence<CL::Osc>())), "53 00 00 00 00");
    EXPECT_EQ(Hex(Block(CL::ChangeLogSequence<CL::CustomBar>())), "4B 00 00 00 00");

    // The FF lies beyond the block. A position of 5 after reading shows that the reader took the
    // code byte and the four count bytes and nothing more.
    std::istringstream in(HexToString("4E 00 00 00 00 FF"));
    const CL::ChangeLogSequence<CL::Caesura> caesuras(in, kV6);
    EXPECT_EQ(caesuras.size(), 0u);
    EXPECT_EQ(in.tellg(), 5);
    std::istringstream bars(HexToString("4B 00 00 00 00"));
    EXPECT_EQ(CL::ChangeLogSequence<CL::CustomBar>(bars, kV6).size(), 0u);
}

// Osc cues and custom bars can be written as empty blocks, but a single event makes the writer
// throw.
TEST(Block, KindsWithoutARecordAreNotWrittenWithEvents) {
    CL::ChangeLogSequence<CL::Osc> cues;
    cues.push_back(CL::Osc(480, "osc.1", CL::OscProperties("/go", "n")));
    std::ostringstream out;
    EXPECT_THROW(cues.WriteBinary(out, kV6), std::logic_error);
    CL::ChangeLogSequence<CL::CustomBar> bars;
    bars.push_back(CL::CustomBar(1920, "12A"));
    EXPECT_THROW(bars.WriteBinary(out, kV6), std::logic_error);
    // Both refused writes used this same stream, so one check covers the two. It holds because the
    // refusal comes before the code byte goes out; a later throw would leave half a block in the
    // file.
    EXPECT_EQ(out.str(), "") << "nothing of a refused block is written";

    // A block that counts custom bars cannot be read back either.
    std::istringstream in(HexToString("4B 02 00 00 00"));
    // Reading reports a count of 2 as a ZARNException, a different type from the logic_error
    // raised on writing. A zero count for the same kind is accepted.
    EXPECT_THROW(CL::ChangeLogSequence<CL::CustomBar>(in, kV6), cmn::ZARNException);
}

// Each record is start, end and the scale as a four-byte float, all little-endian: 960 is C0 03 00
// 00, 1920 is 80 07 00 00 and 1.0 is 00 00 80 3F.
TEST(Block, RecordsFollowTheCountInSequenceOrder) {
    CL::ChangeLogSequence<CL::TempoScale> tempos;
    tempos.push_back(CL::TempoScale(960, 1920, "", 1.0));
    tempos.push_back(CL::TempoScale(0, 960, "", 1.0));  // appended as given, never sorted
    EXPECT_EQ(Hex(Block(tempos)),
              "44 02 00 00 00 "
              "C0 03 00 00 80 07 00 00 00 00 80 3F "
              "00 00 00 00 C0 03 00 00 00 00 80 3F");
}

// The drop happens on reading: the writer puts out all three records, and the reader consumes the
// one at tick 0 without keeping it.
TEST(Block, CaesuraAtTickZeroIsDroppedAndTheStreamStandsAfterTheBlock) {
    CL::ChangeLogSequence<CL::Caesura> written;
    for (uint32_t tick : {960u, 0u, 2880u}) written.push_back(CL::Caesura(tick, "", 1));
    std::istringstream in(Block(written, {2, 0}) + "\x7F");
    const CL::ChangeLogSequence<CL::Caesura> read(in, {2, 0});
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].abs_time(), 960u);
    EXPECT_EQ(read[1].abs_time(), 2880u);
    EXPECT_EQ(read[1].VersionTarget(), 1u);
    // Three records of 8 bytes after the 5-byte header put the stream at 29, in front of the 7F.
    // If the dropped record were not consumed in full, whatever follows the block would be read
    // from the wrong place.
    EXPECT_EQ(in.tellg(), 5 + 3 * 8);
}

TEST(Block, SoundEffectAtTickZeroIsDropped) {
    CL::ChangeLogSequence<CL::Sfx> written;
    written.push_back(CL::Sfx(0, "", CL::SfxProperties()));
    written.push_back(CL::Sfx(10, "", CL::SfxProperties()));
    std::istringstream in(Block(written));
    const CL::ChangeLogSequence<CL::Sfx> read(in, kV6);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].abs_time(), 10u);
}

// Every ranged kind drops a record whose end equals its start and keeps one
// whose end lies before its start.
template <class T>
class RangedBlock : public testing::Test {};
using RangedKinds = testing::Types<CL::Vamp, CL::Repeat, CL::Cut, CL::Transpose, CL::TempoScale, CL::Click,
                                   CL::Fermata, CL::SfxAmbient>;
TYPED_TEST_SUITE(RangedBlock, RangedKinds);

// Of the four regions, 100-100 and 0-0 are dropped, while 200-150 and 10-20 stay in their written
// order. The rule is equality of start and end, so a reader that tested for end <= start would
// wrongly lose 200-150.
TYPED_TEST(RangedBlock, DropsEmptyRegionsOnly) {
    CL::ChangeLogSequence<TypeParam> written;
    for (auto [start, end] : {std::pair{100u, 100u}, std::pair{200u, 150u}, std::pair{0u, 0u}, std::pair{10u, 20u}}) {
        // Built empty and filled through the setters because the constructors of these kinds
        // differ in their last argument. A kind added to RangedKinds therefore needs a default
        // constructor as well as start and end setters.
        TypeParam event;
        event.start(start);
        event.end(end);
        written.push_back(event);
    }
    std::istringstream in(Block(written));
    const CL::ChangeLogSequence<TypeParam> read(in, kV6);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].bounds(), std::make_pair(200u, 150u));
    EXPECT_EQ(read[1].bounds(), std::make_pair(10u, 20u));
    // Nothing is left over, so the two dropped records were consumed along with the kept ones.
    EXPECT_EQ(in.peek(), std::char_traits<char>::eof());
}

// The same bytes go through both readers. MarkerSequence keeps the marker at tick 0, while the
// general ChangeLogSequence drops it, so swapping one type for the other would silently lose a
// marker at the very start.
TEST(MarkerBlock, TickZeroSurvivesTheMarkerReaderOnly) {
    CL::MarkerSequence written;
    written.push_back(CL::Marker(0, "Top", ""));
    written.push_back(CL::Marker(960, "Verse", ""));
    const std::string block = Block(written);

    std::istringstream forSongLog(block);
    const CL::MarkerSequence markers(forSongLog, kV6);
    ASSERT_EQ(markers.size(), 2u);
    EXPECT_EQ(markers[0].value(), "Top");

    std::istringstream generic(block);
    const CL::ChangeLogSequence<CL::Marker> dropped(generic, kV6);
    ASSERT_EQ(dropped.size(), 1u);
    EXPECT_EQ(dropped[0].value(), "Verse");
    // The readers differ in what they keep, not in what they consume, so data after the block is
    // found at the same place either way.
    EXPECT_EQ(generic.tellg(), forSongLog.tellg());
}

TEST(Block, AnotherKindsCodeIsRefused) {
    std::istringstream clicks(HexToString("4C 00 00 00 00"));
    // A try block instead of EXPECT_THROW, since the message is checked too. FAIL leaves the test
    // if the constructor returns.
    try {
        CL::ChangeLogSequence<CL::Vamp> vamps(clicks, kV6);
        FAIL() << "a click block was read as vamps";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "event_type does not match container type.");
    }
    EXPECT_EQ(clicks.tellg(), 1) << "the code byte stays consumed";

    std::istringstream vamps(HexToString("40 00 00 00 00"));
    EXPECT_THROW(CL::MarkerSequence(vamps, kV6), std::logic_error);
}

// A count read from a corrupt block is refused before anything is allocated.
struct HugeCountCase {
    const char* what;
    std::string block;
    const char* message;
};

class HugeCount : public testing::TestWithParam<HugeCountCase> {};

TEST_P(HugeCount, IsRefusedNamingCodeAndCount) {
    std::istringstream in(HexToString(GetParam().block));
    try {
        // Peeking leaves the code byte in the stream, because the sequence constructor reads and
        // checks it itself.
        const auto code = static_cast<unsigned char>(in.peek());
        if (code == 0x40) CL::ChangeLogSequence<CL::Vamp> read(in, kV6);
        if (code == 0x45) CL::MarkerSequence read(in, kV6);
        if (code == 0x51) CL::ChangeLogSequence<CL::Sfx> read(in, kV6);
        // Read at 1.1, where a caesura takes 4 bytes, to match the arithmetic of its table row. A
        // row with a code not listed here would reach FAIL, so a new kind needs its own branch.
        if (code == 0x4E) CL::ChangeLogSequence<CL::Caesura> read(in, {1, 1});
        FAIL() << "the count was accepted";
    } catch (const cmn::ZARNException& e) {
        EXPECT_STREQ(e.what(), GetParam().message);
    }
}

// A count is refused when that many records of the smallest size exceed the bytes left. Two hex
// digits make a byte, so 46 zeros are 23 bytes, one short of two vamps, and 90 zeros are 45 bytes,
// one short of two sound effects. Three caesuras need 12 bytes and find 11. The message gives the
// code in hex but both numbers in decimal.
INSTANTIATE_TEST_SUITE_P(
    Table, HugeCount,
    testing::Values(
        HugeCountCase{"vamps", "40 FF FF FF FF 00 00 00 00",
                      "Sequence block 0x40 counts 4294967295 events, more than the 4 bytes left can hold"},
        // Two whole vamp records are 24 bytes; 23 are there.
        HugeCountCase{"vamps one byte short", "40 02 00 00 00" + std::string(46, '0'),
                      "Sequence block 0x40 counts 2 events, more than the 23 bytes left can hold"},
        HugeCountCase{"markers", "45 00 00 01 00 00 00 00 00 00",
                      "Sequence block 0x45 counts 65536 events, more than the 5 bytes left can hold"},
        // A sound effect record is at least 19 + 4 bytes at 6.0.
        HugeCountCase{"sound effects", "51 02 00 00 00" + std::string(2 * 23 * 2 - 2, '0'),
                      "Sequence block 0x51 counts 2 events, more than the 45 bytes left can hold"},
        // Caesuras at 1.1 are 4 bytes each.
        HugeCountCase{"caesuras at 1.1", "4E 03 00 00 00 01 00 00 00 02 00 00 00 03 00 00",
                      "Sequence block 0x4e counts 3 events, more than the 11 bytes left can hold"}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in these names, so "caesuras at
        // 1.1" becomes caesuras_at_1_1.
        std::string name = info.param.what;
        for (char& c : name) {
            // The cast matters where char is signed: isalnum is undefined for negative values
            // other than EOF.
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        }
        return name;
    });

// Without seeking, the bytes left cannot be measured, so the count cannot be refused up front as
// it is for a string stream. The reader goes on record by record and keeps the two whole vamps.
TEST(UnseekableStream, HugeCountReservesLittleAndReadsWhatIsThere) {
    UnseekableStream in(HexToString("40 FF FF FF FF "
                                    "00 00 00 00 10 00 00 00 01 00 00 00 "
                                    "20 00 00 00 30 00 00 00 02 00 00 00"));
    const CL::ChangeLogSequence<CL::Vamp> vamps(in, kV6);
    ASSERT_EQ(vamps.size(), 2u);
    EXPECT_EQ(vamps[1].int_value(), 2);
    // The reservation is capped instead of following the count; reserving for 4294967295 events
    // would exhaust memory before the first record is read.
    EXPECT_LE(vamps.events().capacity(), 4096u);
    EXPECT_TRUE(in.fail()) << "the block ended early";
}

// 5000 events exceed the 4096 allowed as a first reservation, so the vector has to grow while
// reading. Each region is one tick long, so the rule for empty regions drops none of them.
TEST(UnseekableStream, CountsBeyondTheFirstReserveGrow) {
    CL::ChangeLogSequence<CL::Vamp> written;
    for (uint32_t i = 0; i < 5000; ++i) written.push_back(CL::Vamp(i, i + 1, "", static_cast<int>(i)));
    UnseekableStream in(Block(written));
    const CL::ChangeLogSequence<CL::Vamp> read(in, kV6);
    ASSERT_EQ(read.size(), 5000u);
    EXPECT_EQ(read.back().int_value(), 4999);
    EXPECT_FALSE(in.fail());
}

TEST(TruncatedBlock, StopsAtTheRecordThatFailed) {
    // Three markers, the third cut inside its text: the count fits the bytes
    // left, the text does not.
    CL::MarkerSequence written;
    written.push_back(CL::Marker(1, "A", ""));
    written.push_back(CL::Marker(2, "B", ""));
    written.push_back(CL::Marker(3, "Coda", ""));
    const std::string block = Block(written);
    // Each marker takes 4 tick bytes, a length byte and its text, so the block is 5 + 6 + 6 + 9 =
    // 26 bytes. Without the last two, the third marker promises four letters and finds "Co"; it is
    // left out instead of being kept with a shortened text.
    std::istringstream in(block.substr(0, block.size() - 2));
    const CL::MarkerSequence read(in, kV6);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read.back().value(), "B");
    EXPECT_TRUE(in.fail());

    // The same with the stream raising its failure exception, as file readers set it.
    std::istringstream raising(block.substr(0, block.size() - 2));
    // With failbit in the exception mask the failed read throws out of the constructor, so the
    // caller gets no partial sequence, unlike the silent case above.
    raising.exceptions(std::ios::failbit | std::ios::badbit);
    EXPECT_THROW(CL::MarkerSequence(raising, kV6), std::ios_base::failure);

    // The count itself cut short.
    std::istringstream countCut(HexToString("40 01 00"));
    EXPECT_EQ(CL::ChangeLogSequence<CL::Vamp>(countCut, kV6).size(), 0u);
    EXPECT_TRUE(countCut.fail());
}

// An ambient effect here is 31 bytes: 12 for start, end and value, then 19 for the properties. The
// second record stops after 13 bytes. Its region, 32 to 48, is complete, yet the record is
// discarded because its properties are not.
TEST(TruncatedBlock, UnseekableStreamKeepsTheWholeRecordsBefore) {
    UnseekableStream in(HexToString("52 02 00 00 00 "
                                    "00 00 00 00 10 00 00 00 00 00 00 00 "
                                    "00 00 00 00 00 00 3F 00 00 00 00 00 00 00 3F 00 00 00 00 "
                                    "20 00 00 00 30 00 00 00 00 00 00 00 01"));
    const CL::ChangeLogSequence<CL::SfxAmbient> read(in, kV6);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].bounds(), std::make_pair(0u, 16u));
    EXPECT_TRUE(in.fail());
}

TEST(Sequence, KeepsInsertionOrderAndAnswersQueries) {
    CL::ChangeLogSequence<CL::Cut> cuts;
    // HasEventIds needs at least one non-empty id: it is false for an empty sequence and for two
    // cuts without ids, and turns true with the third cut.
    EXPECT_FALSE(cuts.HasEventIds());
    cuts.push_back(CL::Cut(500, 600, "", 0));
    cuts.push_back(CL::Cut(100, 200, "", 0));
    EXPECT_EQ(cuts.back().start(), 100u) << "push_back never sorts";
    EXPECT_FALSE(cuts.HasEventIds());
    cuts.push_back(CL::Cut(700, 800, "1.cut.3", 0));
    EXPECT_TRUE(cuts.HasEventIds());
    EXPECT_EQ(cuts.Size(), 3u);
    EXPECT_EQ(cuts.code(), 'B');
    EXPECT_THROW(cuts.at(3), std::out_of_range);

    // Erasing returns the iterator to the following event, here the cut at 100, which has moved to
    // the front.
    const auto next = cuts.erase(cuts.begin());
    EXPECT_EQ(next->start(), 100u);
    // The range stops one before the end, so the last cut, the one with an id, remains.
    cuts.erase(cuts.begin(), cuts.end() - 1);
    ASSERT_EQ(cuts.size(), 1u);
    EXPECT_EQ(cuts.front().EventId(), "1.cut.3");

    const cmn::SequenceTemplate<CL::Cut>& asTemplate = cuts;
    CL::ChangeLogSequence<CL::Cut> copy = cuts;
    copy.push_back(CL::Cut(1, 2, "", 0));
    // The base reference looks at the original, so a size of 1 after the push into the copy shows
    // that the two share no storage.
    EXPECT_EQ(asTemplate.size(), 1u) << "a copy holds its own events";
    EXPECT_EQ(std::distance(copy.rbegin(), copy.rend()), 2);
    copy.clear();
    EXPECT_EQ(copy.size(), 0u);
}

// Appending needs the concrete type, hence the cast, but size, code and writing work through the
// interface pointer. Code 'E' is the 45 that opens the block; tick 5, length 1 and 78 for the
// letter x follow.
TEST(Sequence, SharedThroughTheInterface) {
    std::shared_ptr<cmn::ZARNSequence> sequence = std::make_shared<CL::MarkerSequence>();
    std::static_pointer_cast<CL::MarkerSequence>(sequence)->push_back(CL::Marker(5, "x", ""));
    EXPECT_EQ(sequence->Size(), 1u);
    EXPECT_EQ(sequence->code(), 'E');
    std::ostringstream out;
    sequence->WriteBinary(out, kV6);
    EXPECT_EQ(Hex(out.str()), "45 01 00 00 00 05 00 00 00 01 78");
}

}  // namespace
