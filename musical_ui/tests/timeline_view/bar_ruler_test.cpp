/*
 * Loads short songs into a timeline and reads the ruler's lines, labels and shaded audio boxes
 * back from the properties of their QML items. Tests change the zoom through the view's viewScale,
 * and imitate an edit by calling ClearItems and then Rebuild. Fades take time, so visibility and
 * opacity are polled with WaitUntil where they may lag behind the zoom. Replaced items are deleted
 * later through posted events, so a test flushes those events before it asks whether a line
 * survived. At scale 1 a pixel stands for 25 ticks, which is where the expected positions come
 * from.
 */
#include <QColor>
#include <QCoreApplication>
#include <QImage>
#include <QPointer>
#include <QTest>
#include <cmath>

#include "musical_ui/controllers/Sources/bars_beats_event_sequence.h"
#include "musical_ui/controllers/Sources/bars_beats_view_controller.h"
#include "musical_ui/tests/timeline_view/timeline_fixture.h"

namespace zarn::test {
namespace {

class BarRulerTest : public TimelineFixture {
protected:
    const std::vector<std::unique_ptr<qt::BarController>>& Lines() const { return timeline->BarRuler()->Lines(); }
    // A rebuild can replace the line's item, so a pointer taken before one should be held in a
    // QPointer or fetched again afterwards.
    QObject* LineView(size_t i) const { return Lines()[i]->GetQmlObject(); }
    int BarsInt(const char* name) const { return Bars()->property(name).toInt(); }
};

// length and audioEnd are in ticks, while the four expected values are in pixels at 25 ticks each.
struct AudioCase {
    const char* name;
    uint32_t length;
    uint32_t audioEnd;
    bool showFade;
    int fadeWidth, fadePos, outWidth, outPos;
};

class AudioBoxTest : public BarRulerTest, public ::testing::WithParamInterface<AudioCase> {};

TEST_P(AudioBoxTest, TheShadedBoxesCoverTheAudioOutsideTheSong) {
    const AudioCase& c = GetParam();
    TimelineSongDef song = TimelineSong(c.length);
    song.audioEnd = c.audioEnd;
    Load(song, ChangeLogBuilder("S").Song("1", "One", 480, c.length), 1000, c.showFade);
    EXPECT_EQ(BarsInt("audioFadeRegionWidth"), c.fadeWidth);
    EXPECT_EQ(BarsInt("audioFadeRegionPos"), c.fadePos);
    EXPECT_EQ(BarsInt("audioOutRegionWidth"), c.outWidth);
    EXPECT_EQ(BarsInt("audioOutRegionPos"), c.outPos);
    EXPECT_EQ(BarsInt("audioInRegionPos"), 0);
    // The in box covers the part before the song's start.
    EXPECT_EQ(BarsInt("audioInRegionWidth"), std::lround(player->GetCurrentStartTickIndex() / 25.0));
    // The fade box lies below the lowest line.
    QObject* fadeBox = Bars()->property("audioFadeBoxControl").value<QObject*>();
    // The lines take z values 0, -1, -2 and so on, so minus their count is one below the last. The
    // size is cast before the minus because negating an unsigned size would wrap round.
    EXPECT_EQ(fadeBox->property("z").toInt(), static_cast<int>(-static_cast<int>(Lines().size())));
}

// A song of 4000 ticks ends at pixel 160. Audio up to 9000 ends at 360, so the fade box starts at
// 160 and is 360 - 160 = 200 wide. Audio up to 2000 ends at 80, so the out box fills 80 to 160.
// Without the fade the out box starts at the audio's end, 360, and its width is 160 - 360 = -200,
// not clamped to zero.
INSTANTIATE_TEST_SUITE_P(
    Table, AudioBoxTest,
    ::testing::Values(AudioCase{"audio_ends_with_the_song", 4000, 4000, true, 0, 160, 0, 0},
                      AudioCase{"audio_runs_on_with_fade", 4000, 9000, true, 200, 160, 0, 0},
                      AudioCase{"audio_short", 4000, 2000, true, 0, 0, 80, 80},
                      AudioCase{"audio_long_without_fade", 4000, 9000, false, 0, 0, -200, 360}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BarRulerTest, OneLinePerBarAndBeatBeforeTheLengthAndTheEndBarLast) {
    TimelineSongDef song = TimelineSong(3 * 1440);
    song.meters = {{0, MeterDef{3, 4, 24, 8}}};
    Load(song, ChangeLogBuilder("S").Song("1", "One", 480, 3 * 1440));
    // Three bars of three beats give nine lines, and the end bar at tick 4320 makes ten. Its index
    // 9 is divisible by 3, so the IsBar check in the loop covers it as well.
    ASSERT_EQ(Lines().size(), 3u * 3u + 1u);
    for (size_t i = 0; i < Lines().size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Lines()[i]->IsBar(), i % 3 == 0);
        EXPECT_EQ(LineView(i)->property("basePos").toInt(), static_cast<int>(i * 480 / 25));
        EXPECT_EQ(LineView(i)->property("z").toInt(), -static_cast<int>(i));  // the end bar keeps the last z
        EXPECT_EQ(LineView(i)->property("isEndBar").toBool(), i == 9);
    }
    EXPECT_EQ(LineView(9)->property("barLabel").toString(), "");
    EXPECT_EQ(LineView(1)->property("barLabel").toString(), "2");
}

TEST_F(BarRulerTest, BeatLinesFadeOutBelowFullZoomAndBackIn) {
    Load(TimelineSong(7680), ChangeLogBuilder("S").Song("1", "One", 480, 7680));
    QObject* beat = LineView(1);
    ASSERT_FALSE(Lines()[1]->IsBar());
    ASSERT_TRUE(beat->property("visible").toBool());
    view->setProperty("viewScale", 0.8);
    // The line may go on being visible while it fades, so this is polled. Bar lines must not go
    // with it.
    EXPECT_TRUE(WaitUntil([&] { return !beat->property("visible").toBool(); }));
    EXPECT_TRUE(LineView(0)->property("visible").toBool());
    view->setProperty("viewScale", 1.0);
    EXPECT_TRUE(beat->property("visible").toBool());  // the fade in shows it at once
    QObject* line = beat->findChild<QObject*>("line");
    EXPECT_TRUE(WaitUntil([&] { return line->property("opacity").toDouble() == 1.0; }));
}

// An edit while zoomed out keeps the ruler's lines: the beat lines whose
// labels fit are drawn again at once, not left transparent by the zoom's
// fade-out until the next zoom.
TEST_F(BarRulerTest, ARebuildAtZoomOutDrawsTheBeatLinesWhoseLabelsFit) {
    Load(TimelineSong(7680), ChangeLogBuilder("S").Song("1", "One", 480, 7680));
    view->setProperty("viewScale", 0.8);
    QObject* beat = LineView(1);
    // The fade-out has to be over before the rebuild. Otherwise the line could still be opaque
    // from before, and the test would pass without any redrawing.
    ASSERT_TRUE(WaitUntil([&] { return !beat->property("visible").toBool(); }));
    QPointer<QObject> kept = beat;
    timeline->ClearItems();
    timeline->Rebuild();
    // deleteLater only posts an event. Handling it here makes a replaced line really disappear, so
    // its QPointer turns null and the comparison below fails.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(LineView(1), kept.data()) << "the lines are kept";

    const QImage shot = window->grabWindow();
    int drawn = 0;
    for (size_t i = 0; i < Lines().size(); ++i) {
        QObject* tick = LineView(i);
        if (Lines()[i]->IsBar() || !tick->property("visible").toBool() || !tick->property("showLabel").toBool())
            continue;
        auto* line = tick->findChild<QQuickItem*>("line");
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->opacity(), 1.0) << i;
        // Samples a point 4 pixels above the line's lower end, converted from the line's own
        // coordinates to those of the grabbed window.
        const QPoint at = line->mapToScene(QPointF(0, line->height() - 4)).toPoint();
        if (!shot.rect().contains(at)) continue;
        EXPECT_EQ(shot.pixelColor(at), tick->property("barColor").value<QColor>()) << "beat line " << i;
        ++drawn;
    }
    // The loop skips bars, hidden lines, lines without a label and points outside the picture.
    // Without this check it could pass having compared nothing.
    EXPECT_GT(drawn, 0);
}

TEST_F(BarRulerTest, TheSameScaleAgainWritesNothing) {
    Load(TimelineSong(7680), ChangeLogBuilder("S").Song("1", "One", 480, 7680));
    QObject* beat = LineView(1);
    beat->setProperty("viewScale", 3.0);  // a marker that a write would overwrite
    // 1.0 is already the timeline's scale, so the call must leave the lines alone. Any write would
    // put 1.0 over the marker.
    timeline->ViewScaleChanged_(1.0, false);
    EXPECT_DOUBLE_EQ(beat->property("viewScale").toDouble(), 3.0);
}

// An edit clears the timeline and rebuilds it: the ruler keeps its lines
// while the song's bars and length stay, and remakes them from a new index.
TEST_F(BarRulerTest, ARebuildRemakesTheLinesOnlyForNewBars) {
    Load(TimelineSong(7680), ChangeLogBuilder("S").Song("1", "One", 480, 7680));
    // 7680 / 480 = 16 beats, plus the end bar.
    ASSERT_EQ(Lines().size(), 17u);
    QPointer<QObject> first = LineView(0);
    timeline->ClearItems();
    timeline->Rebuild();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(LineView(0), first.data());

    // Two bars of 3/4 from tick 0: 6 lines and the end bar.
    TL::TimelineSequence<TL::BarsBeats> records;
    for (uint32_t beat = 0; beat < 6; ++beat)
        records.push_back(TL::BarsBeats(beat * 480, std::to_string(beat / 3 + 1), beat % 3 + 1));
    editModel->barsBeats = std::make_shared<qt::BarsBeatsEventSequence>(records);
    timeline->ClearItems();
    timeline->Rebuild();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    ASSERT_EQ(Lines().size(), 7u);
    EXPECT_EQ(LineView(3)->property("barLabel").toString(), "2");
    // Seven lines reach down to z -6, so the fade box has to move to -7 along with the new line
    // count.
    EXPECT_EQ(Bars()->property("audioFadeBoxControl").value<QObject*>()->property("z").toInt(), -7);
}

// Bar lines only (1/4): a bar label shows when it starts more than 20 px
// after the previous shown label ends; otherwise the whole line hides.
TEST_F(BarRulerTest, BarLabelsNeedTwentyOnePixelsOfRoom) {
    TimelineSongDef song = TimelineSong(480 * 20);
    song.meters = {{0, MeterDef{1, 4, 24, 8}}};
    Load(song, ChangeLogBuilder("S").Song("1", "One", 480, 480 * 20));
    ASSERT_TRUE(Lines()[1]->IsBar());
    const int width = LineView(0)->property("width").toInt();  // label width + 4
    const int step = LineView(1)->property("basePos").toInt();  // 480 / 25, truncated
    for (const auto& [gap, shown] : {std::pair{21, true}, std::pair{20, false}}) {
        SCOPED_TRACE(gap);
        view->setProperty("viewScale", static_cast<double>(width + gap) / step);
        ASSERT_EQ(LineView(1)->property("x").toInt() - (LineView(0)->property("x").toInt() + width), gap);
        // shown is copied into the lambda by name because, before C++20, a structured binding
        // cannot be captured directly.
        EXPECT_TRUE(WaitUntil([&, shown = shown] { return LineView(1)->property("visible").toBool() == shown; }));
        EXPECT_TRUE(LineView(0)->property("visible").toBool());
    }
}

}  // namespace
}  // namespace zarn::test
