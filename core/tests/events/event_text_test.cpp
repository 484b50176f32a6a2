// Debug texts and display values of events and sequences, on both sinks.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "core/Sources/changelog/caesura.h"
#include "core/Sources/changelog/change_log_sequence.h"
#include "core/Sources/changelog/custom_bar.h"
#include "core/Sources/changelog/fermata.h"
#include "core/Sources/changelog/in_point.h"
#include "core/Sources/changelog/marker.h"
#include "core/Sources/changelog/marker_sequence.h"
#include "core/Sources/changelog/osc.h"
#include "core/Sources/changelog/sfx.h"
#include "core/Sources/changelog/sfx_ambient.h"
#include "core/Sources/changelog/tempo_scale.h"
#include "core/Sources/changelog/transpose.h"
#include "core/Sources/changelog/vamp.h"
#include "core/tests/events/event_test_support.h"

namespace {

using events_test::WriteToBothSinks;

// One row of the debug text table: a factory and the exact text its event must print. The event is
// built inside the running test, not while the table is registered, and is held through the base
// class pointer, so WriteString is reached the way callers of the base type reach it.
struct TextCase {
    std::function<std::shared_ptr<cmn::ZarnEvent>()> make;
    std::string text;
};

class DebugText : public testing::TestWithParam<TextCase> {};

TEST_P(DebugText, IsTheSameOnBothSinks) {
    const auto event = GetParam().make();
    // The generic lambda runs twice, first with a string stream and then with a CoutBuffer, so
    // each call resolves to the WriteString overload for that sink.
    const auto written = WriteToBothSinks([&](auto& sink) { event->WriteString(sink); });
    // Both results are held against the literal instead of against each other, so a mistake shared
    // by the two overloads still fails.
    EXPECT_EQ(written.stream, GetParam().text);
    EXPECT_EQ(written.buffer, GetParam().text);
}

// Ranged kinds print start, end and value, while Osc, Sfx and InPoint print the general ZarnEvent
// form with their code letter and an empty id left blank. The Vamp row pins that ticks print as
// unsigned (4294967295, not -1) and that an end before its start is printed as given. The tempo
// rows pin six significant digits: 1.05 stays 1.05 and a third becomes 0.333333.
INSTANTIATE_TEST_SUITE_P(
    EveryForm, DebugText,
    testing::Values(
        TextCase{[] { return std::make_shared<CL::Fermata>(100, 200, "f.1", 0); }, "Skip(start=100, end=200, value=0)"},
        TextCase{[] { return std::make_shared<CL::SfxAmbient>(0, 480, "a.1", CL::SfxProperties()); },
                 "Ambient Sfx(start=0, end=480, value=0)"},
        TextCase{[] { return std::make_shared<CL::Vamp>(4294967295u, 7, "", -2); },
                 "Vamp(start=4294967295, end=7, value=-2)"},
        TextCase{[] { return std::make_shared<CL::CustomBar>(1920, "12A"); }, "CustomBar(tickIndex=1920, value=12A)"},
        TextCase{[] { return std::make_shared<CL::Caesura>(960, "c.1", 0); }, "Caesura(tickIndex=960, versionTarget=0)"},
        TextCase{[] { return std::make_shared<CL::Marker>(3840, "Verse 2", "m.1"); },
                 "Marker(tickIndex=3840, value=Verse 2)"},
        TextCase{[] { return std::make_shared<CL::Osc>(480, "osc.1", CL::OscProperties("/go", "n")); },
                 "ZarnEvent(code=S, abs_time=480, event_id=osc.1)"},
        TextCase{[] { return std::make_shared<CL::Sfx>(10, "", CL::SfxProperties()); },
                 "ZarnEvent(code=Q, abs_time=10, event_id=)"},
        TextCase{[] { return std::make_shared<CL::InPoint>(7, 1); }, "ZarnEvent(code=O, abs_time=7, event_id=)"},
        TextCase{[] { return std::make_shared<CL::TempoScale>(0, 960, "", 1.05); },
                 "TempoScale(start=0, end=960, value=1.05)"},
        TextCase{[] { return std::make_shared<CL::TempoScale>(0, 960, "", 1.0 / 3.0); },
                 "TempoScale(start=0, end=960, value=0.333333)"}));

// Pairs a factory with the string that value() must return, which can differ from the value shown
// in the debug text: a TempoScale of 1.05 prints as 1.05 there and as 105.00% here.
struct ValueCase {
    std::function<std::shared_ptr<cmn::ZarnEvent>()> make;
    std::string value;
};

class DisplayValue : public testing::TestWithParam<ValueCase> {};

TEST_P(DisplayValue, Reads) { EXPECT_EQ(GetParam().make()->value(), GetParam().value); }

// Transpose carries an explicit sign, with zero counted as positive (+0), while Vamp shows its
// plain number. TempoScale becomes a percentage with two decimals, so 0.875 reads 87.50%. Caesura
// and Osc have no display value and give an empty string, even when the caesura has a version
// target of 2.
INSTANTIATE_TEST_SUITE_P(
    EveryForm, DisplayValue,
    testing::Values(ValueCase{[] { return std::make_shared<CL::Transpose>(0, 1, "", -3); }, "-3"},
                    ValueCase{[] { return std::make_shared<CL::Transpose>(0, 1, "", 0); }, "+0"},
                    ValueCase{[] { return std::make_shared<CL::Transpose>(0, 1, "", 2); }, "+2"},
                    ValueCase{[] { return std::make_shared<CL::TempoScale>(0, 1, "", 0.875); }, "87.50%"},
                    ValueCase{[] { return std::make_shared<CL::TempoScale>(0, 1, "", 1.05); }, "105.00%"},
                    ValueCase{[] { return std::make_shared<CL::TempoScale>(0, 1, "", 0.5); }, "50.00%"},
                    ValueCase{[] { return std::make_shared<CL::Vamp>(0, 1, "", -1); }, "-1"},
                    ValueCase{[] { return std::make_shared<CL::SfxAmbient>(0, 1, "", CL::SfxProperties()); }, "0"},
                    ValueCase{[] { return std::make_shared<CL::CustomBar>(0, "12A"); }, "12A"},
                    ValueCase{[] { return std::make_shared<CL::Marker>(0, "Coda", ""); }, "Coda"},
                    ValueCase{[] { return std::make_shared<CL::Caesura>(9, "", 2); }, ""},
                    ValueCase{[] { return std::make_shared<CL::Osc>(9, "", CL::OscProperties("/go", "n")); }, ""}));

TEST(SequenceText, HeaderNamesTheKindAndLeavesTheSinkInDecimal) {
    CL::ChangeLogSequence<CL::Caesura> caesuras;
    for (uint32_t tick : {960u, 1920u, 2880u}) caesuras.push_back(CL::Caesura(tick, "", 0));
    const auto written = WriteToBothSinks([&](auto& sink) {
        caesuras.WriteString(sink);
        // The header prints its code in hex, so a hex flag left set on the sink would turn this
        // 255 into ff. The count inside the header must be back in decimal as well.
        sink << " " << 255;
    });
    EXPECT_EQ(written.stream, "CaesuraSequence(code=0x4e, event count = 3) 255");
    EXPECT_EQ(written.buffer, written.stream);

    // One row of the header table. The writer takes a std::ostream, so these rows cover the stream
    // overload alone; the CoutBuffer path is compared above.
    struct Header {
        std::function<void(std::ostream&)> write;
        const char* text;
    };
    for (const auto& [write, text] :
         {Header{[](auto& o) { CL::ChangeLogSequence<CL::Vamp>().WriteString(o); }, "VampSequence(code=0x40, event count = 0)"},
          Header{[](auto& o) { CL::ChangeLogSequence<CL::Fermata>().WriteString(o); },
                 "SkipSequence(code=0x4d, event count = 0)"},
          Header{[](auto& o) {
                     CL::ChangeLogSequence<CL::SfxAmbient> ambient;
                     ambient.push_back(CL::SfxAmbient(0, 10, "", CL::SfxProperties()));
                     ambient.push_back(CL::SfxAmbient(20, 30, "", CL::SfxProperties()));
                     ambient.WriteString(o);
                 },
                 "Ambient SfxSequence(code=0x52, event count = 2)"},
          Header{[](auto& o) { CL::MarkerSequence().WriteString(o); }, "MarkerSequence(code=0x45, event count = 0)"}}) {
        // A fresh stream for each row keeps text and format flags of one header from reaching the
        // next.
        std::ostringstream out;
        write(out);
        EXPECT_EQ(out.str(), text);
    }
}

// The second argument is the tab depth of the header; events go one deeper. With depth 1 the
// header gets one tab and each marker two. Here each line ends in a newline, the last one
// included, whereas WriteString alone adds none.
TEST(SequenceText, EventsFollowTheHeaderOneTabDeeper) {
    CL::MarkerSequence markers;
    markers.push_back(CL::Marker(0, "Intro", ""));
    markers.push_back(CL::Marker(960, "Verse", ""));
    const auto written = WriteToBothSinks([&](auto& sink) { markers.WriteStringEvents(sink, 1); });
    EXPECT_EQ(written.stream,
              "\tMarkerSequence(code=0x45, event count = 2)\n"
              "\t\tMarker(tickIndex=0, value=Intro)\n"
              "\t\tMarker(tickIndex=960, value=Verse)\n");
    EXPECT_EQ(written.buffer, written.stream);
}

// Volume and pan are not set here, so the expected 0.500000 also pins their defaults. The reverb
// of 0.25 is exact in binary, so its six decimals involve no rounding.
TEST(SfxPropertiesText, WritesEveryLevelWithSixDecimals) {
    CL::SfxProperties properties;
    properties.setName("Rain");
    properties.setOutputPath("out.1");
    properties.setEffectId("fx-3");
    properties.setReverb(0.25f);
    EXPECT_EQ(properties.toString(),
              "SfxProperties: { name: 'Rain', outputPath: 'out.1', effectId: 'fx-3', volume: 0.500000, reverb: "
              "0.250000, pan: 0.500000 }");
}

}  // namespace
