// Ordering, equality, conversion and copying of events.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "core/Sources/changelog/caesura.h"
#include "core/Sources/changelog/caesura_version_target.h"
#include "core/Sources/changelog/click.h"
#include "core/Sources/changelog/copy_zarn_event.h"
#include "core/Sources/changelog/custom_bar.h"
#include "core/Sources/changelog/cut.h"
#include "core/Sources/changelog/fermata.h"
#include "core/Sources/changelog/in_point.h"
#include "core/Sources/changelog/marker.h"
#include "core/Sources/changelog/osc.h"
#include "core/Sources/changelog/out_point.h"
#include "core/Sources/changelog/repeat.h"
#include "core/Sources/changelog/sfx.h"
#include "core/Sources/changelog/sfx_ambient.h"
#include "core/Sources/changelog/tempo_scale.h"
#include "core/Sources/changelog/transpose.h"
#include "core/Sources/changelog/vamp.h"

namespace {

using EventPtr = std::shared_ptr<cmn::ZarnEvent>;

// Sequences grow by moving their events; a throwing move would make every
// reallocation copy the texts and properties.
static_assert(std::is_nothrow_move_constructible_v<CL::Marker>);
static_assert(std::is_nothrow_move_constructible_v<CL::Vamp>);
static_assert(std::is_nothrow_move_constructible_v<CL::Sfx>);
static_assert(std::is_nothrow_move_constructible_v<CL::SfxAmbient>);

CL::SfxProperties Named(const std::string& name) {
    CL::SfxProperties properties;
    properties.setName(name);
    return properties;
}

struct PairCase {
    const char* what;
    std::function<EventPtr()> left;
    std::function<EventPtr()> right;
    bool expected;
};

std::string CaseName(const char* what) {
    std::string name = what;
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return name;
}

class Ordering : public testing::TestWithParam<PairCase> {};

TEST_P(Ordering, FollowsTheLeftHandClass) {
    const auto& c = GetParam();
    EXPECT_EQ(*c.left() < *c.right(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Ordering,
    testing::Values(
        PairCase{"sfx before osc on one tick", [] { return std::make_shared<CL::Sfx>(480, "", CL::SfxProperties()); },
                 [] { return std::make_shared<CL::Osc>(480, "", CL::OscProperties()); }, true},
        PairCase{"osc not before sfx on one tick", [] { return std::make_shared<CL::Osc>(480, "", CL::OscProperties()); },
                 [] { return std::make_shared<CL::Sfx>(480, "", CL::SfxProperties()); }, false},
        PairCase{"earlier tick first whatever the code",
                 [] { return std::make_shared<CL::Osc>(479, "", CL::OscProperties()); },
                 [] { return std::make_shared<CL::Sfx>(480, "", CL::SfxProperties()); }, true},
        PairCase{"vamp -1 before vamp 0", [] { return std::make_shared<CL::Vamp>(0, 960, "", -1); },
                 [] { return std::make_shared<CL::Vamp>(0, 960, "", 0); }, true},
        PairCase{"vamp 0 not before vamp -1", [] { return std::make_shared<CL::Vamp>(0, 960, "", 0); },
                 [] { return std::make_shared<CL::Vamp>(0, 960, "", -1); }, false},
        PairCase{"paired: start before end", [] { return std::make_shared<CL::Cut>(10, 5000, "", 0); },
                 [] { return std::make_shared<CL::Cut>(20, 30, "", 0); }, true},
        PairCase{"paired: shorter region first", [] { return std::make_shared<CL::Repeat>(10, 20, "", 9); },
                 [] { return std::make_shared<CL::Repeat>(10, 30, "", 0); }, true},
        PairCase{"tempo scale 0.9 before 1.1", [] { return std::make_shared<CL::TempoScale>(0, 960, "", 0.9); },
                 [] { return std::make_shared<CL::TempoScale>(0, 960, "", 1.1); }, true},
        PairCase{"tempo scale 1.1 not before 0.9", [] { return std::make_shared<CL::TempoScale>(0, 960, "", 1.1); },
                 [] { return std::make_shared<CL::TempoScale>(0, 960, "", 0.9); }, false},
        // The float bits of -2.0 are a negative int larger than those of -1.0.
        PairCase{"tempo scale compares factors, not bits",
                 [] { return std::make_shared<CL::TempoScale>(0, 960, "", -2.0); },
                 [] { return std::make_shared<CL::TempoScale>(0, 960, "", -1.0); }, true},
        PairCase{"base order: sfx on the start of a vamp goes first by end",
                 [] { return std::make_shared<CL::Sfx>(100, "", CL::SfxProperties()); },
                 [] { return std::make_shared<CL::Vamp>(100, 200, "", 0); }, true},
        PairCase{"paired order: vamp not before the sfx on its start",
                 [] { return std::make_shared<CL::Vamp>(100, 200, "", 0); },
                 [] { return std::make_shared<CL::Sfx>(100, "", CL::SfxProperties()); }, false},
        PairCase{"markers on one tick by text", [] { return std::make_shared<CL::Marker>(5, "Chorus", ""); },
                 [] { return std::make_shared<CL::Marker>(5, "Verse", ""); }, true},
        PairCase{"marker prefix first", [] { return std::make_shared<CL::Marker>(5, "Verse", ""); },
                 [] { return std::make_shared<CL::Marker>(5, "Verse 2", ""); }, true},
        PairCase{"marker text bytes are unsigned", [] { return std::make_shared<CL::Marker>(5, "z", ""); },
                 [] { return std::make_shared<CL::Marker>(5, "\xC3\xA9", ""); }, true},
        PairCase{"marker tick before text", [] { return std::make_shared<CL::Marker>(4, "z", ""); },
                 [] { return std::make_shared<CL::Marker>(5, "a", ""); }, true},
        PairCase{"caesuras on one tick are unordered", [] { return std::make_shared<CL::Caesura>(960, "a", 1); },
                 [] { return std::make_shared<CL::Caesura>(960, "b", 2); }, false},
        PairCase{"custom bars on one tick are unordered", [] { return std::make_shared<CL::CustomBar>(960, "1"); },
                 [] { return std::make_shared<CL::CustomBar>(960, "2"); }, false}),
    [](const auto& info) { return CaseName(info.param.what); });

class Equality : public testing::TestWithParam<PairCase> {};

TEST_P(Equality, FollowsTheLeftHandClass) {
    const auto& c = GetParam();
    EXPECT_EQ(*c.left() == *c.right(), c.expected);
    EXPECT_EQ(*c.left() != *c.right(), !c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Equality,
    testing::Values(
        PairCase{"caesura targets are not compared", [] { return std::make_shared<CL::Caesura>(960, "c.1", 1); },
                 [] { return std::make_shared<CL::Caesura>(960, "c.1", 2); }, true},
        PairCase{"caesura ids are compared", [] { return std::make_shared<CL::Caesura>(960, "c.1", 1); },
                 [] { return std::make_shared<CL::Caesura>(960, "c.2", 1); }, false},
        PairCase{"custom bar ids are not compared", [] { return std::make_shared<CL::CustomBar>(1920, "12A"); },
                 [] {
                     auto bar = std::make_shared<CL::CustomBar>(1920, "12A");
                     bar->EventId("other");
                     return bar;
                 },
                 true},
        PairCase{"custom bar texts are compared", [] { return std::make_shared<CL::CustomBar>(1920, "12A"); },
                 [] { return std::make_shared<CL::CustomBar>(1920, "12B"); }, false},
        PairCase{"paired ids are compared", [] { return std::make_shared<CL::Vamp>(0, 10, "v.1", 1); },
                 [] { return std::make_shared<CL::Vamp>(0, 10, "v.2", 1); }, false},
        PairCase{"paired codes are compared", [] { return std::make_shared<CL::Vamp>(0, 10, "x", 1); },
                 [] { return std::make_shared<CL::Repeat>(0, 10, "x", 1); }, false},
        PairCase{"ambient properties are not compared",
                 [] { return std::make_shared<CL::SfxAmbient>(0, 10, "a.1", Named("rain")); },
                 [] { return std::make_shared<CL::SfxAmbient>(0, 10, "a.1", Named("wind")); }, true},
        PairCase{"sound effect properties are compared",
                 [] { return std::make_shared<CL::Sfx>(10, "s.1", Named("rain")); },
                 [] { return std::make_shared<CL::Sfx>(10, "s.1", Named("wind")); }, false},
        PairCase{"osc properties are compared",
                 [] { return std::make_shared<CL::Osc>(10, "o.1", CL::OscProperties("/go", "n.1")); },
                 [] { return std::make_shared<CL::Osc>(10, "o.1", CL::OscProperties("/stop", "n.1")); }, false},
        PairCase{"marker texts are compared", [] { return std::make_shared<CL::Marker>(5, "A", "m.1"); },
                 [] { return std::make_shared<CL::Marker>(5, "B", "m.1"); }, false},
        PairCase{"tempo factors narrowed alike are equal",
                 [] { return std::make_shared<CL::TempoScale>(0, 10, "t", 0.1); },
                 [] {
                     auto tempo = std::make_shared<CL::TempoScale>(0, 10, "t", 1.0);
                     tempo->float_value(0.1f);
                     return tempo;
                 },
                 true}),
    [](const auto& info) { return CaseName(info.param.what); });

TEST(TickComparisons, UseTheVirtualOrdering) {
    const CL::Vamp vamp(100, 200, "", 0);
    EXPECT_TRUE(vamp < 101u);
    EXPECT_TRUE(vamp > 99u);
    EXPECT_TRUE(vamp == 100u);
    EXPECT_TRUE(vamp >= 100u);
    EXPECT_TRUE(vamp <= 100u);
    EXPECT_FALSE(vamp >= 101u);
}

TEST(OscEquals, IgnoresTheIdAndRefusesOtherKinds) {
    const CL::Osc cue(480, "osc.1", CL::OscProperties("/go", "net.1"));
    EXPECT_TRUE(cue.equals(CL::Osc(480, "osc.9", CL::OscProperties("/go", "net.1"))));
    EXPECT_FALSE(cue.equals(CL::Osc(480, "osc.1", CL::OscProperties("/go", "net.2"))));
    EXPECT_FALSE(cue.equals(CL::Osc(481, "osc.1", CL::OscProperties("/go", "net.1"))));
    EXPECT_FALSE(cue.equals(CL::Sfx(480, "osc.1", CL::SfxProperties())));
}

TEST(Conversion, IntoPropertyKindsNeedsTheSameKind) {
    const CL::Vamp vamp(0, 10, "v.1", 1);
    const CL::Sfx sfx(10, "s.1", Named("rain"));
    const CL::Osc cue(10, "o.1", CL::OscProperties("/go", "n.1"));
    EXPECT_THROW(CL::Osc{static_cast<const cmn::ZarnEvent&>(sfx)}, std::bad_cast);
    EXPECT_THROW(CL::Sfx{static_cast<const cmn::ZarnEvent&>(cue)}, std::bad_cast);
    EXPECT_THROW(CL::SfxAmbient{static_cast<const cmn::ZarnEvent&>(vamp)}, std::bad_cast);
    EXPECT_THROW(CL::SfxAmbient{static_cast<const cmn::ZarnEvent&>(sfx)}, std::bad_cast);
}

TEST(Conversion, TakesWhatTheTargetHoldsFromAnyKind) {
    const CL::Fermata fermata(100, 200, "f.1", -4);
    const CL::Vamp vamp{static_cast<const cmn::ZarnEvent&>(fermata)};
    EXPECT_EQ(vamp.bounds(), std::make_pair(100u, 200u));
    EXPECT_EQ(vamp.int_value(), -4);
    EXPECT_EQ(vamp.EventId(), "f.1");

    const CL::Marker marker{static_cast<const cmn::ZarnEvent&>(CL::CustomBar(1920, std::string(300, 'b')))};
    EXPECT_EQ(marker.abs_time(), 1920u);
    EXPECT_EQ(marker.value().size(), 300u) << "conversion does not cut the text";

    const CL::Caesura caesura{static_cast<const cmn::ZarnEvent&>(CL::InPoint(50, 2))};
    EXPECT_EQ(caesura.abs_time(), 50u);
    EXPECT_EQ(caesura.VersionTarget(), 2u);
}

struct CopyCase {
    const char* what;
    std::function<EventPtr()> make;
};

class PolymorphicCopy : public testing::TestWithParam<CopyCase> {};

TEST_P(PolymorphicCopy, KeepsKindAndFields) {
    const EventPtr original = GetParam().make();
    const EventPtr copy = CL::CopyZarnEvent(*original);
    ASSERT_NE(copy, original);
    const cmn::ZarnEvent& copied = *copy;
    const cmn::ZarnEvent& source = *original;
    EXPECT_EQ(typeid(copied), typeid(source));
    EXPECT_EQ(*copy, *original);
    EXPECT_EQ(copy->end(), original->end());
    EXPECT_EQ(copy->VersionTarget(), original->VersionTarget());
    EXPECT_EQ(copy->value(), original->value());
    EXPECT_EQ(copy->sfx_properties().repeats(), original->sfx_properties().repeats());
}

INSTANTIATE_TEST_SUITE_P(
    EveryCopiedKind, PolymorphicCopy,
    testing::Values(CopyCase{"Vamp", [] { return std::make_shared<CL::Vamp>(1, 2, "v.1", 3); }},
                    CopyCase{"Repeat", [] { return std::make_shared<CL::Repeat>(1, 2, "r.1", 3); }},
                    CopyCase{"Cut", [] { return std::make_shared<CL::Cut>(1, 2, "c.1", 0); }},
                    CopyCase{"Transpose", [] { return std::make_shared<CL::Transpose>(1, 2, "t.1", -3); }},
                    CopyCase{"TempoScale", [] { return std::make_shared<CL::TempoScale>(1, 2, "t.1", 0.875); }},
                    CopyCase{"Marker", [] { return std::make_shared<CL::Marker>(1, std::string(300, 'x'), "m.1"); }},
                    CopyCase{"Click", [] { return std::make_shared<CL::Click>(1, 2, "c.1", 8); }},
                    CopyCase{"Fermata", [] { return std::make_shared<CL::Fermata>(1, 2, "f.1", 0); }},
                    CopyCase{"Caesura", [] { return std::make_shared<CL::Caesura>(1, "c.1", 2); }},
                    CopyCase{"Sfx",
                             [] {
                                 auto properties = Named("rain");
                                 properties.setFadeInMs(500);
                                 properties.setRepeats(2);
                                 return std::make_shared<CL::Sfx>(1, "s.1", properties);
                             }},
                    CopyCase{"SfxAmbient",
                             [] {
                                 auto properties = Named("wind");
                                 properties.setFadeOutMs(700);
                                 properties.setRepeats(4);
                                 return std::make_shared<CL::SfxAmbient>(1, 2, "a.1", properties);
                             }},
                    CopyCase{"Osc",
                             [] { return std::make_shared<CL::Osc>(1, "o.1", CL::OscProperties("/go", "n")); }}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(PolymorphicCopy, OfASoundEffectKeepsFadesAndRepeats) {
    auto properties = Named("rain");
    properties.setFadeInMs(500);
    properties.setRepeats(2);
    const auto copy = CL::CopyZarnEvent(CL::Sfx(480, "s.1", properties));
    EXPECT_EQ(copy->sfx_properties().fadeInMs(), 500);
    EXPECT_EQ(copy->sfx_properties().repeats(), 2);
}

TEST(PolymorphicCopy, RefusesKindsThatAreNotEdited) {
    struct Refused {
        EventPtr event;
        const char* message;
    };
    for (const auto& [event, message] :
         {Refused{std::make_shared<CL::CustomBar>(1, "1"), "Unsupported event code: 75"},
          Refused{std::make_shared<CL::InPoint>(1, 0), "Unsupported event code: 79"},
          Refused{std::make_shared<CL::OutPoint>(1, 0), "Unsupported event code: 80"}}) {
        try {
            CL::CopyZarnEvent(*event);
            ADD_FAILURE() << message;
        } catch (const std::logic_error& e) {
            EXPECT_STREQ(e.what(), message);
        }
    }
}

TEST(MarkerValue, CutsToWhatAStoredTextHolds) {
    const std::string ascii(300, 'a');
    CL::Marker marker(0, ascii, "");
    EXPECT_EQ(marker.value().size(), 300u) << "the constructor keeps the text whole";
    marker.value(ascii);
    EXPECT_EQ(marker.value(), ascii.substr(0, 255));
    std::ostringstream out;
    EXPECT_NO_THROW(marker.WriteBinary(out, {6, 0})) << "a cut marker can always be stored";

    // "é" (2 bytes) straddling the 255-byte limit is left out whole.
    std::string accented = std::string(254, 'a') + "\xC3\xA9" + "bc";
    marker.value(accented);
    EXPECT_EQ(marker.value(), std::string(254, 'a'));
    // A 4-byte character ending exactly at the limit is kept.
    accented = std::string(251, 'a') + "\xF0\x9F\x8E\xB5" + "z";
    marker.value(accented);
    EXPECT_EQ(marker.value(), accented.substr(0, 255));
    // Bytes that are no UTF-8 are cut at the limit.
    marker.value(std::string(300, '\x80'));
    EXPECT_EQ(marker.value().size(), 255u);
    marker.value("short");
    EXPECT_EQ(marker.value(), "short");
}

TEST(PairedEvent, RegionQueries) {
    CL::Cut backwards(100, 40, "", 0);
    EXPECT_EQ(backwards.GetLengthTicks(), 0u);
    const CL::Cut cut(40, 100, "", 0);
    EXPECT_EQ(cut.GetLengthTicks(), 60u);
    EXPECT_TRUE(cut.bounded(40));
    EXPECT_TRUE(cut.bounded(99));
    EXPECT_FALSE(cut.bounded(100));
    EXPECT_FALSE(cut.bounded(39));

    CL::Vamp half(10, CL::PairedEvent::kUnsetTick, "", 0);
    EXPECT_TRUE(half.is_start());
    EXPECT_FALSE(half.is_end());
    half.reset();
    EXPECT_EQ(half.bounds(), std::make_pair(0u, 0u));
}

TEST(PairedEvent, IntAndFloatShareTheValue) {
    CL::TempoScale tempo(0, 10, "", 1.0);
    EXPECT_EQ(tempo.int_value(), 0x3F800000);
    tempo.int_value(0x3F000000);
    EXPECT_EQ(tempo.float_value(), 0.5f);
}

TEST(SingleTickKinds, AnswerTheBaseDefaultsForWhatTheyDoNotHold) {
    CL::Caesura caesura(960, "c", 2);
    caesura.end(5000);
    caesura.int_value(9);
    caesura.value("ignored");
    EXPECT_EQ(caesura.end(), 0u);
    EXPECT_EQ(caesura.int_value(), 0);
    EXPECT_EQ(caesura.value(), "");
    EXPECT_EQ(caesura.GetLengthTicks(), 0u);
    EXPECT_FALSE(caesura.IsPairedEvent());
    caesura.start(10);
    EXPECT_EQ(caesura.abs_time(), 10u);

    CL::CustomBar bar(1920, "12A");
    bar.start(5);
    EXPECT_EQ(bar.abs_time(), 1920u) << "a custom bar does not move";
}

struct TempoRangeCase {
    float factor;
    bool within;
};

TEST(TempoScale, ValueWithinRangeIncludesBothEnds) {
    for (const auto& [factor, within] :
         {TempoRangeCase{0.5f, true}, TempoRangeCase{2.0f, true}, TempoRangeCase{1.0f, true},
          TempoRangeCase{0.49f, false}, TempoRangeCase{2.01f, false},
          TempoRangeCase{std::numeric_limits<float>::quiet_NaN(), false}}) {
        CL::TempoScale tempo;
        tempo.float_value(factor);
        EXPECT_EQ(tempo.ValueWithinRange(), within) << factor;
    }
}

TEST(Click, ClocksPerClick) {
    const CL::Click click(0, 960, "", 8);
    EXPECT_EQ(click.ClocksPerClick(8), 24u);
    EXPECT_EQ(click.ClocksPerClick(16), 12u);
    EXPECT_EQ(CL::Click(0, 960, "", 5).ClocksPerClick(8), 15u);
    EXPECT_EQ(CL::Click(0, 960, "", 1).ClocksPerClick(7), 3u) << "the quotient is truncated";
    EXPECT_THROW(click.ClocksPerClick(0), std::invalid_argument);
}

TEST(CaesuraVersionTarget, DerivesTheIgnoredTarget) {
    // The only test that sets the target, so the start values are still there.
    EXPECT_EQ(CL::GetCaesuraVersionTarget(), 0u);
    EXPECT_EQ(CL::GetCaesuraIgnoredVersionTarget(), 3u);
    struct Case {
        uint32_t selected;
        uint32_t ignored;
    };
    for (const auto& [selected, ignored] : {Case{7, 3}, Case{2, 1}, Case{1, 2}, Case{0, 3}, Case{3, 3}}) {
        CL::SetCaesuraVersionTarget(selected);
        EXPECT_EQ(CL::GetCaesuraVersionTarget(), selected);
        EXPECT_EQ(CL::GetCaesuraIgnoredVersionTarget(), ignored) << selected;
    }
}

TEST(SfxProperties, EqualityToleratesTinyLevelsAndIgnoresRepeats) {
    CL::SfxProperties a = Named("rain");
    CL::SfxProperties b = a;
    b.setVolume(a.volume() + 1e-7f);
    b.setRepeats(5);
    b.setEffectIdIndex(9);
    EXPECT_EQ(a, b);
    b.setFadeOutMs(1);
    EXPECT_FALSE(a == b);
    CL::SfxProperties c = a;
    c.setPan(0.6f);
    EXPECT_FALSE(a == c);
}

TEST(OscProperties, TakeTheMessageFirst) {
    const CL::OscProperties properties("/cue/1/go", "net.1");
    EXPECT_EQ(properties.Message(), "/cue/1/go");
    EXPECT_EQ(properties.NetworkId(), "net.1");
    EXPECT_FALSE(properties == CL::OscProperties("net.1", "/cue/1/go"));
}

}  // namespace
