// The header's transposition and tempo scale on every pass of a vamp: where
// the music jumps back from inside a span at the vamp's end to the vamp's
// start, before the span, or from after a span at the vamp's start into it,
// the header reads what sounds there, as it does on the first pass.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "gui_bus.h"
#include "gui_update_fixture.h"
#include "player_core/Sources/gui_update/gui_update.h"

namespace player_test {
namespace {

// 4/4 at 480 ticks a quarter: bar 1 at 1920, bar 2 at 3840, bar 3 at 5760,
// bar 4 at 7680. The vamp runs over bars 1-3.
struct HeaderCase {
    const char* name;
    unsigned int spanStart;
    unsigned int spanEnd;
    // Adds the span to the log.
    std::function<void(zarn::test::ChangeLogBuilder&, unsigned int, unsigned int)> span;
    int kind;
    // The header's text outside and inside the span.
    const char* outside;
    const char* inside;
};

void PrintTo(const HeaderCase& c, std::ostream* os) { *os << c.name; }

std::string HeaderTextOf(const GuiEvent& e) { return e.type == kTransposition ? std::to_string(e.value) : e.text; }

void Transposition(zarn::test::ChangeLogBuilder& log, unsigned int start, unsigned int end) {
    log.Transpose(start, end, 2);
}

void TempoScale(zarn::test::ChangeLogBuilder& log, unsigned int start, unsigned int end) {
    log.TempoScale(start, end, 1.5);
}

class VampPassHeader : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(VampPassHeader, ReadsWhatSoundsOnEveryPass) {
    const HeaderCase& c = GetParam();
    zarn_midi::ShowData show = zarn::test::BuildShow(
        "Show", {zarn::test::SongDef{.number = "1", .name = "Vamp", .ppqn = 480, .length = 9600,
                                     .meters = {{0, {4, 4, 24, 8}}}, .tempos = {{0, 500000}}}});
    zarn::test::ChangeLogBuilder builder("Show");
    builder.Song("1", "Vamp", 480, 9600);
    c.span(builder, c.spanStart, c.spanEnd);
    CL::ChangeLog log = builder.Build();
    GuiBus bus;
    // Where the music is heard round by round: three passes over bars 1-3
    // (1|01, 1|03, 2|01, 3|01, 3|02, 3|03, 3|04), then on past it.
    const std::vector<unsigned int> pass = {1920, 2880, 3840, 5760, 6240, 6720, 7200, 7600};
    std::vector<unsigned int> script;
    for (int n = 0; n < 3; ++n) script.insert(script.end(), pass.begin(), pass.end());
    script.push_back(7680);
    script.push_back(8160);
    RunRounds(bus, show, log, script);

    // Each round sends its playhead first: what the header reads once a
    // round is over is the last value sent before the next playhead.
    std::vector<std::pair<unsigned int, std::string>> shown;
    std::string header = c.outside;
    for (const GuiEvent& e : bus.Drain()) {
        if (e.type == kPlayhead) {
            shown.emplace_back(static_cast<unsigned int>(e.value), header);
        } else if (e.type == c.kind) {
            header = HeaderTextOf(e);
            if (!shown.empty()) shown.back().second = header;
        }
    }
    std::vector<std::pair<unsigned int, std::string>> expected;
    for (const unsigned int tick : script) {
        expected.emplace_back(tick, c.spanStart <= tick && tick < c.spanEnd ? c.inside : c.outside);
    }
    EXPECT_EQ(shown, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Spans, VampPassHeader,
    ::testing::Values(
        // From 3|03 to the vamp's end: the jump back leaves it.
        HeaderCase{"TranspositionAtTheEnd", 6720, 7680, Transposition, kTransposition, "0", "2"},
        HeaderCase{"TempoScaleAtTheEnd", 6720, 7680, TempoScale, kTempoScale, "100%\n", "150%\n"},
        // Over bar 1: the jump back enters it.
        HeaderCase{"TranspositionAtTheStart", 1920, 3840, Transposition, kTransposition, "0", "2"},
        HeaderCase{"TempoScaleAtTheStart", 1920, 3840, TempoScale, kTempoScale, "100%\n", "150%\n"}),
    [](const ::testing::TestParamInfo<HeaderCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace player_test
