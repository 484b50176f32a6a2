// Timeline sequences store raw entry images; an 8-byte entry stands in for
// the timeline's entry kinds here.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>

#include "core/Sources/common/exceptions.h"
#include "core/Sources/sequences/timeline_sequence.h"
#include "core/tests/events/event_test_support.h"
#include "kit/cout_buffer.h"
#include "tests/support/hex_bytes.h"

namespace {

using events_test::Hex;
using events_test::UnseekableStream;
using events_test::WriteToBothSinks;
using zarn::test::HexToString;

// A tempo-like entry: tick and microseconds per quarter, 8 raw bytes.
struct TestTempo {
    // The sequence takes its block code from this constant: 'F' is the 46 that opens the blocks
    // below.
    static constexpr uint8_t evt_code = 'F';
    uint32_t tick = 0;
    uint32_t usPerQuarter = 0;

    // One body serves both sinks, so the two WriteString overloads cannot drift apart in their
    // wording.
    template <class Sink>
    void Text(Sink& out) const {
        out << "Tempo(tick=" << tick << ", us=" << usPerQuarter << ")";
    }
    void WriteString(std::ostream& out) const { Text(out); }
    void WriteString(kit::CoutBuffer& out) const { Text(out); }
};
// Entries go to the stream as their memory image, so any padding or size change would shift the
// bytes the tests below spell out.
static_assert(sizeof(TestTempo) == 8);

using Tempos = TL::TimelineSequence<TestTempo>;
const cmn::FileVersion kVersion{2, 0};

// Both fields depend on the index, so a misplaced entry shows up by its values: entry 2 has tick
// 960 and 500002 microseconds.
Tempos Ramp(uint32_t count) {
    Tempos tempos;
    for (uint32_t i = 0; i < count; ++i) tempos.push_back(TestTempo{i * 480, 500000 + i});
    return tempos;
}

std::string Block(const Tempos& tempos) {
    std::ostringstream out;
    tempos.WriteBinary(out, kVersion);
    return out.str();
}

TEST(TimelineBlock, IsTheCodeTheCountAndTheRawEntries) {
    // 480 is E0 01 00 00 and 500000 is 20 A1 07 00, the memory image on a little-endian machine.
    EXPECT_EQ(Hex(Block(Ramp(2))), "46 02 00 00 00 00 00 00 00 20 A1 07 00 E0 01 00 00 21 A1 07 00");
    EXPECT_EQ(Hex(Block(Tempos())), "46 00 00 00 00");
}

TEST(TimelineBlock, ReadsBackEveryEntryUnchecked) {
    Tempos written = Ramp(3);
    written.push_back(TestTempo{0, 0});  // nothing is dropped, not even tick 0
    std::istringstream in(Block(written) + "X");
    const Tempos read(in, kVersion);
    ASSERT_EQ(read.size(), 4u);
    EXPECT_EQ(read[2].tick, 960u);
    EXPECT_EQ(read[2].usPerQuarter, 500002u);
    // The X directly follows the 5 + 4 * 8 = 37 bytes of the block, so getting it back shows that
    // the reader neither stopped early nor read ahead.
    EXPECT_EQ(in.get(), 'X');
}

TEST(TimelineBlock, RefusesAnotherKindsCode) {
    std::istringstream in(HexToString("47 00 00 00 00"));
    EXPECT_THROW(Tempos(in, kVersion), std::logic_error);
}

// Nine bytes would hold one whole entry, but the count is refused as a whole and nothing is
// salvaged on a seekable stream.
TEST(TimelineBlock, RefusesACountTheBytesLeftCannotHold) {
    std::istringstream in(HexToString("46 FF FF FF FF 01 02 03 04 05 06 07 08 09"));
    try {
        Tempos read(in, kVersion);
        FAIL() << "the count was accepted";
    } catch (const cmn::ZARNException& e) {
        EXPECT_STREQ(e.what(), "Sequence block 0x46 counts 4294967295 events, more than the 9 bytes left can hold");
    }
}

// 10000 entries are more than the 4096 that the second half allows as capacity for a corrupt
// count, so a large but honest block must still arrive complete.
TEST(TimelineBlock, UnseekableStreamReadsInChunksAndKeepsWholeEntries) {
    const Tempos written = Ramp(10000);
    UnseekableStream whole(Block(written));
    const Tempos read(whole, kVersion);
    ASSERT_EQ(read.size(), 10000u);
    EXPECT_EQ(read.back().usPerQuarter, 509999u);
    EXPECT_FALSE(whole.fail());

    // A corrupt count with 2.5 entries behind it.
    UnseekableStream cut(HexToString("46 FF FF FF FF") + Block(Ramp(3)).substr(5, 20));
    const Tempos partial(cut, kVersion);
    EXPECT_EQ(partial.size(), 2u);
    EXPECT_LE(partial.events().capacity(), 4096u);
    EXPECT_TRUE(cut.fail());
}

TEST(TimelineText, HeaderAndEntriesOnBothSinks) {
    const Tempos tempos = Ramp(1);
    const auto header = WriteToBothSinks([&](auto& sink) { tempos.WriteString(sink); });
    EXPECT_EQ(header.stream, "TempoSequence(code=0x46, event count = 1)");
    EXPECT_EQ(header.buffer, header.stream);
    // Depth 1 indents the header by one tab and the entry by two, as with the event sequences.
    const auto lines = WriteToBothSinks([&](auto& sink) { tempos.WriteStringEvents(sink, 1); });
    EXPECT_EQ(lines.stream, "\tTempoSequence(code=0x46, event count = 1)\n\t\tTempo(tick=0, us=500000)\n");
    EXPECT_EQ(lines.buffer, lines.stream);
}

}  // namespace
