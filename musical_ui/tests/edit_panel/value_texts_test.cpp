// What the event list shows of an event, and where a dragged region lands.
#include <gtest/gtest.h>

#include <QFont>
#include <QFontDatabase>
#include <QRawFont>
#include <QStringList>
#include <algorithm>
#include <memory>

#include "core/Sources/changelog/caesura.h"
#include "core/Sources/changelog/click.h"
#include "core/Sources/changelog/cut.h"
#include "core/Sources/changelog/marker.h"
#include "core/Sources/changelog/osc.h"
#include "core/Sources/changelog/repeat.h"
#include "core/Sources/changelog/sfx.h"
#include "core/Sources/changelog/tempo_scale.h"
#include "core/Sources/changelog/transpose.h"
#include "core/Sources/changelog/vamp.h"
#include "musical_ui/controllers/Sources/drag_clamp.h"
#include "musical_ui/controllers/Sources/event_info_item.h"
#include "musical_ui/controllers/Sources/marker_info_item.h"
#include "tests/support/output_capture.h"
#include "tests/support/quick/qml_test_environment.h"

namespace zarn::test {
namespace {

// Checks, without opening a window, the conversions behind the edit panel: an event to its list
// row, an OSC message to its description, a marker to its row, and a dragged region to its clamped
// ticks. Value texts and clamping run from tables, with Cue and Effect building the events that
// need a properties object. Where the conversion can complain, stderr is captured around the call
// and compared too. The font test alone needs a GUI application.
CL::Osc Cue(const std::string& message) { return CL::Osc(4800, "", CL::OscProperties(message, "NETWORK1")); }

// The name goes into the properties, apart from the "sfx.001" argument, so the expected text
// "Bell" proves which of the two the list shows.
CL::Sfx Effect(const std::string& name) {
    CL::SfxProperties properties;
    properties.setName(name);
    return CL::Sfx(480, "sfx.001", properties);
}

// The event is held through a shared pointer to its base type: gtest copies parameters, and
// copying a ZarnEvent by value would slice off the derived part that the text is made from.
struct ValueCase {
    const char* name;
    std::shared_ptr<cmn::ZarnEvent> event;
    QString value;
};

class ValueTextTest : public ::testing::TestWithParam<ValueCase> {};

TEST_P(ValueTextTest, ShowsTheKindsValue) {
    OutputCapture capture;
    EXPECT_EQ(qt::MakeEventInfoItem(*GetParam().event).valueText, GetParam().value);
    capture.Stop();
    EXPECT_EQ(capture.Err(), "") << "only a broken sound-effect cue is reported";
}

// Some rules show only across cases. A vamp count of 0 means endless, and a transposition always
// has its sign, even at 0. Click values fit thirty-seconds in lowest terms: 4/32 is 1/8 and 12/32
// is 3/8. OSC messages are trimmed, commands match in either case and arguments after the command
// are dropped, while the effect's name keeps its spelling. The accented command takes two bytes in
// UTF-8, so capitalising its first byte would not do.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ValueTextTest,
    ::testing::Values(
        ValueCase{"vampForever", std::make_shared<CL::Vamp>(0, 960, "", 0), QStringLiteral("\u221E")},
        ValueCase{"vampFour", std::make_shared<CL::Vamp>(0, 960, "", 4), QStringLiteral("4x")},
        ValueCase{"repeatThree", std::make_shared<CL::Repeat>(0, 960, "", 3), QStringLiteral("3x")},
        ValueCase{"transposeDown", std::make_shared<CL::Transpose>(0, 960, "", -3), QStringLiteral("-3")},
        ValueCase{"transposeZero", std::make_shared<CL::Transpose>(0, 960, "", 0), QStringLiteral("+0")},
        ValueCase{"tempoQuarterUp", std::make_shared<CL::TempoScale>(0, 960, "", 1.25), QStringLiteral("125%")},
        ValueCase{"tempoRoundsHalfAway", std::make_shared<CL::TempoScale>(0, 960, "", 1.05), QStringLiteral("105%")},
        ValueCase{"cutEmpty", std::make_shared<CL::Cut>(0, 960, "", 0), QString()},
        ValueCase{"clickEighths", std::make_shared<CL::Click>(0, 960, "", 4), QStringLiteral("1/8")},
        ValueCase{"clickDottedQuarters", std::make_shared<CL::Click>(0, 960, "", 12), QStringLiteral("3/8")},
        ValueCase{"caesuraEveryProduct", std::make_shared<CL::Caesura>(480, "", 0), QString()},
        ValueCase{"caesuraSibling", std::make_shared<CL::Caesura>(480, "", 1), QStringLiteral("P|L Only")},
        ValueCase{"caesuraThisProduct", std::make_shared<CL::Caesura>(480, "", 2), QStringLiteral("K|N Only")},
        ValueCase{"sfxName", std::make_shared<CL::Sfx>(Effect("Bell")), QStringLiteral("Bell")},
        ValueCase{"oscPlay", std::make_shared<CL::Osc>(Cue("/zarn/sfx/thunder/play")), QStringLiteral("\u25B6 thunder")},
        ValueCase{"oscStopTrimmed", std::make_shared<CL::Osc>(Cue("  /zarn/sfx/door/STOP  ")),
                  QStringLiteral("\u23F9 door")},
        ValueCase{"oscFadeWithArguments", std::make_shared<CL::Osc>(Cue("/zarn/sfx/Rain/fadeto 0.5 2")),
                  QStringLiteral("Fade Rain")},
        ValueCase{"oscOtherCommandCapitalised", std::make_shared<CL::Osc>(Cue("/zarn/sfx/Rain/pause")),
                  QStringLiteral("Pause Rain")},
        ValueCase{"oscCommandCapitalisedAsACharacter", std::make_shared<CL::Osc>(Cue("/zarn/sfx/rain/\u00e9cho")),
                  QStringLiteral("\u00c9cho rain")},
        ValueCase{"oscVolume", std::make_shared<CL::Osc>(Cue("/zarn/volume -6")), QStringLiteral("Volume Change")},
        ValueCase{"oscFadeTo", std::make_shared<CL::Osc>(Cue("/zarn/fadeto 0.2")), QStringLiteral("Fade To...")},
        ValueCase{"oscOther", std::make_shared<CL::Osc>(Cue(" /light/go ")), QStringLiteral("/light/go")}),
    [](const auto& info) { return std::string(info.param.name); });

// The signs the list shows for a sound effect's play and stop must be drawn,
// not shown as an empty box: some installed font has each of them.
TEST(OscDescriptionTest, EverySignTheListShowsHasAFontThatDrawsIt) {
    // The font database can be queried only once a QGuiApplication exists.
    EnsureGuiApplication();
    for (const char* text : {"/zarn/sfx/rain/play", "/zarn/sfx/rain/stop"}) {
        const QString shown = qt::OscDescription(text);
        ASSERT_FALSE(shown.isEmpty()) << text;
        // Takes a whole code point, so a sign beyond 16 bits would not be cut into a surrogate.
        // The assertion above matters here, since front on an empty list is undefined.
        const char32_t sign = shown.toUcs4().front();
        const QStringList families = QFontDatabase::families();
        // QRawFont stands for one physical font, so this asks about that font's own glyphs. One
        // family that has the sign is enough.
        const bool drawn = std::any_of(families.begin(), families.end(), [&](const QString& family) {
            return QRawFont::fromFont(QFont(family)).supportsCharacter(sign);
        });
        EXPECT_TRUE(drawn) << "no installed font draws U+" << std::hex << static_cast<unsigned>(sign) << " of " << text;
    }
}

// After "/zarn/sfx/" the name should end at another slash. " /zarn/sfx/door " has none, so the
// text falls back to the trimmed message, and stderr must hold exactly this one line.
TEST(OscDescriptionTest, ASoundEffectCueWithoutItsSecondSlashIsReportedAndShownTrimmed) {
    OutputCapture capture;
    EXPECT_EQ(qt::OscDescription(" /zarn/sfx/door "), QStringLiteral("/zarn/sfx/door"));
    capture.Stop();
    EXPECT_EQ(capture.Err(), "Invalid format: Unable to find the ending '/'\n");
}

TEST(EventInfoItemTest, RowsCarryTicksCodeAndPairingAndCompareOnAllFields) {
    const qt::EventInfoItem vamp = qt::MakeEventInfoItem(CL::Vamp(960, 1920, "v", 2));
    // The fields in order are start, end, code, value text and whether the event is paired.
    EXPECT_EQ(vamp, (qt::EventInfoItem{960, 1920, '@', QStringLiteral("2x"), true}));
    const qt::EventInfoItem caesura = qt::MakeEventInfoItem(CL::Caesura(480, "", 0));
    // An event without a partner reports 0 as its end, not its own start.
    EXPECT_EQ(caesura, (qt::EventInfoItem{480, 0, 'N', QString(), false}));
    // Differs from the first vamp in the count alone, so "3x" against "2x" has to be enough to
    // make the rows unequal.
    EXPECT_FALSE(vamp == qt::MakeEventInfoItem(CL::Vamp(960, 1920, "v", 3)));

    const qt::MarkerInfoItem marker = qt::MakeMarkerInfoItem(CL::Marker(1920, "Theme", "m"));
    EXPECT_EQ(marker.name, "Theme");
    // The conversion leaves the location empty; it is not taken from the marker's third argument.
    EXPECT_EQ(marker.location, "");
    EXPECT_EQ(marker.tick, 1920);
}

// One drag in ticks, as reported and as expected back. With both adjust flags false the region
// moves whole; with one set, that edge alone was dragged. An event that is not paired is a point,
// and its end carries no meaning of its own.
struct ClampCase {
    const char* name;
    int start;
    int end;
    bool adjustLeft;
    bool adjustRight;
    bool paired;
    int expectStart;
    int expectEnd;
};

class DragClampTest : public ::testing::TestWithParam<ClampCase> {};

// Song start 1920, length 96000.
TEST_P(DragClampTest, KeepsTheRegionInsideTheSong) {
    const ClampCase& c = GetParam();
    // The last argument acts as the highest tick allowed, not as a span added to the start: a
    // region reported at 95000 to 97000 has to end at 96000.
    const qt::DraggedRegion region = qt::ClampDraggedRegion(c.start, c.end, c.adjustLeft, c.adjustRight, c.paired,
                                                            1920, 96000);
    EXPECT_EQ(region.start, c.expectStart);
    EXPECT_EQ(region.end, c.expectEnd);
}

// A whole move shifts both ends by the same amount: 1000 to 3000 goes up by 920 to 1920 to 3920. A
// dragged edge is cut off and the other stays, so 500 to 3000 becomes 1920 to 3000. For a point
// the two ends are limited separately: 95500 to 101300 keeps its start, where shifting it like a
// region would have pulled the cue back by 5300 to 90200.
INSTANTIATE_TEST_SUITE_P(
    Drags, DragClampTest,
    ::testing::Values(ClampCase{"beforeTheStartKeepsLength", 1000, 3000, false, false, true, 1920, 3920},
                      ClampCase{"pastTheEndKeepsLength", 95000, 97000, false, false, true, 94000, 96000},
                      ClampCase{"leftEdgeStopsAtTheStart", 500, 3000, true, false, true, 1920, 3000},
                      ClampCase{"rightEdgeStopsAtTheEnd", 90000, 99000, false, true, true, 90000, 96000},
                      ClampCase{"insideUnchanged", 4800, 9600, false, false, true, 4800, 9600},
                      // A glyph reports its icon's width as an end: a cue
                      // dropped near the song's end stays where it was put.
                      ClampCase{"pointNearTheEndKeepsItsTick", 95500, 101300, false, false, false, 95500, 96000},
                      ClampCase{"pointBeforeTheStart", 100, 5900, false, false, false, 1920, 5900}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zarn::test
