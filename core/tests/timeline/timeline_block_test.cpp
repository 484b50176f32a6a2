// The timeline block: versions, sequence order, refusals, sharing copies,
// equality and the debug texts.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>

#include "core/Sources/common/exceptions.h"
#include "core/Sources/timeline/timeline.h"
#include "core/tests/events/event_test_support.h"
#include "core/tests/timeline/timeline_test_support.h"
#include "tests/support/hex_bytes.h"

namespace {

using events_test::Hex;
using events_test::WriteToBothSinks;
using timeline_test::Bytes;
using timeline_test::kV1;
using timeline_test::kV2;
using timeline_test::Populated;
using zarn::test::HexToString;

TL::Timeline Read(const std::string& bytes, const cmn::FileVersion& version) {
    std::istringstream in(bytes);
    return TL::Timeline(in, version);
}

template <class Error>
std::string ErrorOf(const std::string& bytes, const cmn::FileVersion& version) {
    try {
        Read(bytes, version);
    } catch (const Error& e) {
        return e.what();
    }
    return "(no error)";
}

void ExpectAllFiveEmpty(const TL::Timeline& timeline) {
    ASSERT_EQ(timeline.GetAllSequences().size(), 5u);
    EXPECT_EQ(timeline.GetTempos().size(), 0u);
    EXPECT_EQ(timeline.GetBarsBeats().size(), 0u);
    EXPECT_EQ(timeline.GetKeys().size(), 0u);
    EXPECT_EQ(timeline.GetPageNums().size(), 0u);
    EXPECT_EQ(timeline.GetMeters().size(), 0u);
}

const char* const kEmptyBlocks = "05 46 00 00 00 00 47 00 00 00 00 48 00 00 00 00 49 00 00 00 00 4A 00 00 00 00";

TEST(TimelineBlock, DefaultTimelineBytes) {
    const TL::Timeline timeline;
    const std::string v2 = Bytes(timeline, kV2);
    EXPECT_EQ(Hex(v2), std::string("00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 ") + kEmptyBlocks);
    EXPECT_EQ(v2.size(), 42u);
    EXPECT_EQ(Read(v2, kV2), timeline);
    const std::string v1 = Bytes(timeline, kV1);
    EXPECT_EQ(Hex(v1), kEmptyBlocks);
    EXPECT_EQ(v1.size(), 26u);
    ExpectAllFiveEmpty(Read(v1, kV1));
}

TEST(TimelineBlock, RoundTripsFromMajorVersion2WithItsTicks) {
    const TL::Timeline written = Populated();
    for (const cmn::FileVersion version : {cmn::FileVersion{2, 0}, cmn::FileVersion{5, 3}, cmn::FileVersion{255, 0}}) {
        const std::string bytes = Bytes(written, version);
        std::istringstream in(bytes + "Z");
        const TL::Timeline read(in, version);
        EXPECT_EQ(read, written);
        EXPECT_EQ(read.GetMidiStartTicks(), 1920u);
        EXPECT_EQ(read.GetMidiEndTicks(), 7680u);
        EXPECT_EQ(read.GetAudioStartTicks(), 1000u);
        EXPECT_EQ(read.GetAudioEndTicks(), 9000u);
        EXPECT_EQ(in.get(), 'Z');  // the stream stands right after the block
        EXPECT_EQ(Bytes(read, version), bytes);
    }
    EXPECT_EQ(Bytes(written, kV1).size() + 16, Bytes(written, kV2).size());
}

// Below major version 2 the ticks are not stored: the song starts at the
// first downbeat after the first entry and ends at the last entry.
TEST(TimelineBlock, OlderVersionsDeriveTheTicksFromTheBars) {
    const struct {
        const char* what;
        std::vector<TL::BarsBeats> bars;
        uint32_t start, end;
    } cases[] = {
        {"second bar line",
         {TL::BarsBeats(0, "1", 1), TL::BarsBeats(480, "1", 2), TL::BarsBeats(960, "2", 1),
          TL::BarsBeats(1440, "2", 2)},
         960,
         1440},
        {"no downbeat after the first entry", {TL::BarsBeats(0, "1", 1), TL::BarsBeats(480, "1", 2)}, 0, 480},
        {"one entry", {TL::BarsBeats(1920, "1", 1)}, 0, 1920},
        {"no entries", {}, 0, 0},
    };
    for (const auto& c : cases) {
        TL::Timeline written;
        written.SetMidiStartTicks(7);
        written.SetAudioEndTicks(7);
        for (const auto& bar : c.bars) written.GetBarsBeats().push_back(bar);
        const TL::Timeline read = Read(Bytes(written, kV1), cmn::FileVersion{1, 9});
        EXPECT_EQ(read.GetMidiStartTicks(), c.start) << c.what;
        EXPECT_EQ(read.GetAudioStartTicks(), c.start) << c.what;
        EXPECT_EQ(read.GetMidiEndTicks(), c.end) << c.what;
        EXPECT_EQ(read.GetAudioEndTicks(), c.end) << c.what;
        EXPECT_EQ(read, written) << c.what;
    }
}

TEST(TimelineBlock, SequencesInAnyOrderAndMissingKinds) {
    const TL::Timeline source = Populated();
    std::string reversed(1, '\x05');
    for (auto it = source.GetAllSequences().rbegin(); it != source.GetAllSequences().rend(); ++it) {
        reversed += Bytes(**it, kV1);
    }
    EXPECT_EQ(Read(reversed, kV1), source);

    // Only meters, and a count of 0: the other kinds are there, empty.
    const TL::Timeline metersOnly = Read("\x01" + Bytes(source.GetMeters(), kV1), kV1);
    EXPECT_EQ(metersOnly.GetMeters().size(), 2u);
    EXPECT_EQ(metersOnly.GetTempos().size(), 0u);
    EXPECT_EQ(metersOnly.GetAllSequences().size(), 5u);
    EXPECT_EQ(Hex(Bytes(metersOnly, kV1).substr(0, 11)), "05 46 00 00 00 00 47 00 00 00 00");
    const TL::Timeline none = Read(HexToString("00"), kV1);
    ExpectAllFiveEmpty(none);
    EXPECT_EQ(Hex(Bytes(none, kV1)), kEmptyBlocks);

    // A later block of a kind replaces an earlier one.
    TL::TimelineSequence<TL::PageNum> later;
    later.push_back(TL::PageNum(0, 99));
    const TL::Timeline replaced = Read("\x02" + Bytes(source.GetPageNums(), kV1) + Bytes(later, kV1), kV1);
    ASSERT_EQ(replaced.GetPageNums().size(), 1u);
    EXPECT_EQ(replaced.GetPageNums()[0].page_number(), 99u);
}

TEST(TimelineBlock, UnknownCodeNamesItsStreamOffset) {
    const struct {
        std::string bytes;
        cmn::FileVersion version;
        const char* message;
    } cases[] = {
        {HexToString("00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 01 58 00 00 00 00"), kV2,
         "Timeline found unknown event code: 0X58 at 17"},
        {HexToString("02 46 00 00 00 00 4E 00 00 00 00"), kV1, "Timeline found unknown event code: 0X4E at 6"},
        {HexToString("01 FF"), kV1, "Timeline found unknown event code: 0XFF at 1"},
    };
    for (const auto& c : cases) EXPECT_EQ(ErrorOf<TL::UnknownSequenceType>(c.bytes, c.version), c.message);
}

// Zero divisors of the tick arithmetic are refused where they enter.
TEST(TimelineBlock, RefusesMetersAndTemposThatDivideByZero) {
    const struct {
        TL::Meter meter;
        TL::Tempo tempo;
        const char* message;
    } cases[] = {
        {TL::Meter(960, 4, 0, 24, 8), TL::Tempo(0, 500000), "Invalid meter at tick 960"},
        {TL::Meter(480, 4, 4, 0, 8), TL::Tempo(0, 500000), "Invalid meter at tick 480"},
        {TL::Meter(7, 4, 4, 24, 0), TL::Tempo(0, 500000), "Invalid meter at tick 7"},
        {TL::Meter(0, 4, 4, 24, 8), TL::Tempo(1920, 0), "Invalid tempo at tick 1920"},
    };
    for (const auto& c : cases) {
        TL::Timeline written = Populated();
        written.GetMeters().push_back(c.meter);
        written.GetTempos().push_back(c.tempo);
        EXPECT_EQ(ErrorOf<TL::TimelineException>(Bytes(written, kV2), kV2), c.message);
    }
    // A numerator of 0 divides nothing.
    TL::Timeline silent;
    silent.GetMeters().push_back(TL::Meter(0, 0, 4, 24, 8));
    EXPECT_EQ(Read(Bytes(silent, kV2), kV2), silent);
}

TEST(TimelineBlock, HugeCountIsRefusedBeforeAllocating) {
    const std::string bytes = HexToString("00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 05 47 FF FF FF FF") +
                              std::string(64, '\0');
    EXPECT_EQ(ErrorOf<cmn::ZARNException>(bytes, kV2),
              "Sequence block 0x47 counts 4294967295 events, more than the 64 bytes left can hold");
}

// A block cut anywhere is an error, never a shorter timeline.
TEST(TimelineBlock, EveryCutIsAnError) {
    const std::string bytes = Bytes(Populated(), kV2);
    for (size_t length = 0; length < bytes.size(); ++length) {
        EXPECT_THROW(Read(bytes.substr(0, length), kV2), cmn::ZARNException) << "cut at " << length;
    }
    // An unseekable stream ends inside the bars the same way.
    events_test::UnseekableStream cut(bytes.substr(0, bytes.size() - 30));
    EXPECT_THROW(TL::Timeline(cut, kV2), TL::TimelineException);
}

TEST(TimelineCopy, SharesTheSequencesWithItsSource) {
    TL::Timeline source = Populated();
    TL::Timeline copy(source);
    copy.GetTempos().push_back(TL::Tempo(7680, 300000));
    EXPECT_EQ(source.GetTempos().size(), 3u);
    EXPECT_EQ(source.GetTempos().back(), TL::Tempo(7680, 300000));

    TL::Timeline assigned;
    assigned = source;
    assigned.GetMeters().clear();
    EXPECT_EQ(source.GetMeters().size(), 0u);
    EXPECT_EQ(assigned.GetMidiEndTicks(), 7680u);
    // The list of all sequences points at the shared ones.
    EXPECT_EQ(assigned.GetAllSequences()[1].get(), static_cast<cmn::ZARNSequence*>(&source.GetBarsBeats()));
    EXPECT_EQ(copy.GetAllSequences()[0].get(), static_cast<cmn::ZARNSequence*>(&source.GetTempos()));

    TL::Timeline& alias = assigned;  // a self-assignment the compiler does not see as one
    assigned = alias;  // self-assignment keeps everything
    EXPECT_EQ(assigned.GetAllSequences().size(), 5u);
    EXPECT_EQ(&assigned.GetKeys(), &source.GetKeys());
}

TEST(TimelineEquality, ComparesTheEntriesNotTheTicks) {
    TL::Timeline a = Populated();
    TL::Timeline b = Read(Bytes(a, kV2), kV2);
    b.SetAudioStartTicks(1);
    b.SetMidiEndTicks(2);
    EXPECT_EQ(a, b);

    const struct {
        const char* what;
        void (*change)(TL::Timeline&);
    } changes[] = {
        {"tempo", [](TL::Timeline& t) { t.GetTempos()[1].microseconds(1); }},
        {"bar", [](TL::Timeline& t) { t.GetBarsBeats()[3].bar_number(std::string("1a")); }},
        {"key", [](TL::Timeline& t) { t.GetKeys().push_back(TL::Key(960, 0, 0)); }},
        {"page", [](TL::Timeline& t) { t.GetPageNums().pop_back(); }},
        {"meter", [](TL::Timeline& t) { t.GetMeters()[1].clocks_per_click(12); }},
    };
    for (const auto& c : changes) {
        TL::Timeline changed = Read(Bytes(a, kV2), kV2);
        c.change(changed);
        EXPECT_NE(a, changed) << c.what;
    }
}

TEST(TimelineText, SummaryAndDetailOnBothSinks) {
    TL::Timeline timeline;
    timeline.SetMidiStartTicks(1920);
    timeline.SetAudioEndTicks(4000000000u);
    timeline.GetMeters().push_back(TL::Meter(0, 4, 4, 24, 8));
    const char* summary =
        "Timeline(midiStartTicks=1920\nmidiEndTicks=0\naudioStartTicks=0\naudioEndTicks=4000000000\nseq_count=5)";
    const auto text = WriteToBothSinks([&](auto& sink) { timeline.WriteString(sink); });
    EXPECT_EQ(text.stream, summary);
    EXPECT_EQ(text.buffer, summary);

    const auto detail = WriteToBothSinks([&](auto& sink) { timeline.WriteStringDetailed(sink, 1); });
    EXPECT_EQ(detail.stream, std::string("\t") + summary +
                                 "\n"
                                 "\t\tTempoSequence(code=0x46, event count = 0)\n"
                                 "\t\tBarsBeatsSequence(code=0x47, event count = 0)\n"
                                 "\t\tKeySequence(code=0x48, event count = 0)\n"
                                 "\t\tPageNumSequence(code=0x49, event count = 0)\n"
                                 "\t\tMeterSequence(code=0x4a, event count = 1)\n"
                                 "\t\t\tMeter(abs_time=0, numerator=4, denominator=4, clocks_per_click=24, "
                                 "notated_32_per_quarter=8)\n");
    EXPECT_EQ(detail.buffer, detail.stream);
}

}  // namespace
