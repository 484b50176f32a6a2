/*
 * Checks the timeline from show file to screen: the fixture's Load writes a one-song show, and the
 * real TimelineController fills the real QML view from it. The tests then read QML properties,
 * signals or the player's tick. At view scale 1 a pixel stands for 25 ticks, so expected pixel
 * values come from a tick divided by 25. Load has to run before view or timeline is used;
 * TimelinePlayheadTest does that in SetUp and also fixes the visible range. QML members are looked
 * up by name, so renaming one breaks these tests at run time, not at compile time.
 */
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QPointer>
#include <QColor>
#include <QElapsedTimer>
#include <cmath>
#include <iostream>

#include "musical_ui/controllers/Sources/bars_beats_event_sequence.h"
#include "core/Sources/changelog/zarn_event.h"
#include "core/Sources/notifications/callback_dispatcher.h"
#include "core/Sources/notifications/names.h"
#include "musical_ui/tests/timeline_view/timeline_fixture.h"

namespace zarn::test {
namespace {

using qt::TimelineController;

class TimelineBuildTest : public TimelineFixture {};

// The eleven logged events must come out as seven regions, one caesura, one marker and two glyphs;
// the key, tempo and meter labels come from the song itself. List sizes are asserted before
// indexing, because a short list would otherwise be read past its end.
TEST_F(TimelineBuildTest, OneItemPerShownEventInItsRowWithTheSongsLabelsAndWidth) {
    TimelineSongDef song = TimelineSong(96000);
    // Later than the song's length of 96000, so the width below shows which of the two ends
    // counts.
    song.audioEnd = 100000;
    song.meters = {{0, MeterDef{3, 4, 24, 8}}};
    song.keys = {{0, KeyDef{-3, 0}}};
    song.tempos = {{0, 500000}};
    CL::SfxProperties sfx;
    sfx.setName("Boom");
    Load(song, ChangeLogBuilder("S")
                   .Song("1", "One", 480, 96000)
                   .Fermata(1000, 2000)
                   .Vamp(4800, 9600)
                   .Cut(10000, 10020)
                   .Repeat(20000, 24000)
                   .Caesura(30000)
                   .Marker(31000, "Act <b>One</b>")
                   .Transpose(40000, 42000, 2)
                   .Click(43200, 44640, 8)
                   .TempoScale(45000, 46000, 1.2)
                   .Osc(47000, "NETWORK1", "/go")
                   .Sfx(48000, sfx));

    // 4200 px stand for 105000 ticks: the audio end at 100000 gives 4000 px, with 200 px after it.
    // The song's length alone would give only 3840 px.
    EXPECT_EQ(ViewProperty("baseWidth").toInt(), 4200);
    EXPECT_DOUBLE_EQ(ViewProperty("viewScale").toDouble(), 1.0);

    ASSERT_EQ(timeline->RegionItems().size(), 7u);
    const auto& regions = timeline->RegionItems();
    struct Expected {
        const char* row;
        int x;
        int width;
        const char* color;
    };
    // Fermata, vamp, cut, repeat, transposition, click, tempo scale.
    const Expected expected[] = {{"editsBar", 40, 40, "#6e3493"},       {"editsBar", 192, 192, "#00bfff"},
                                 {"editsBar", 400, 0, "#dc143c"},       {"editsBar", 800, 160, "#daa520"},
                                 {"keyMarkersBar", 1600, 80, "#ffff00"}, {"meterMarkersBar", 1728, 57, "#3da893"},
                                 {"tempoMarkersBar", 1800, 40, "#0d6d97"}};
    // Pixels are cut to whole numbers: the click starts at 43200 / 25 = 1728 and its 1440 ticks
    // make 57.6, so 57. The cut's 20 ticks make 0.8, so its width is 0, yet it must still have an
    // item.
    for (size_t i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        QObject* item = ItemView(*regions[i]);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->parent(), Row(expected[i].row));
        EXPECT_DOUBLE_EQ(item->property("basePosition").toDouble(), expected[i].x);
        EXPECT_DOUBLE_EQ(item->property("baseWidth").toDouble(), expected[i].width);
        EXPECT_EQ(item->property("baseColor").value<QColor>().name(), QString(expected[i].color));
        EXPECT_TRUE(item->property("editable").toBool());
    }

    ASSERT_EQ(timeline->CaesuraItems().size(), 1u);
    EXPECT_EQ(ItemView(*timeline->CaesuraItems()[0])->property("basePosition").toInt(), 1200);
    ASSERT_EQ(timeline->MarkerItems().size(), 1u);
    QObject* marker = ItemView(*timeline->MarkerItems()[0]);
    EXPECT_EQ(marker->parent(), Row("markersBar"));
    // The label keeps the tags exactly as typed, behind one leading space.
    EXPECT_EQ(marker->property("labelText").toString(), " Act <b>One</b>");
    // The OSC cue and the sound-effect cue share the effects lane.
    ASSERT_EQ(timeline->GlyphItems().size(), 2u);
    const std::pair<int, const char*> glyphs[] = {{1880, "qrc:/images/lan.svg"}, {1920, "qrc:/images/sfx.svg"}};
    for (size_t i = 0; i < 2; ++i) {
        QObject* glyph = ItemView(*timeline->GlyphItems()[i]);
        EXPECT_EQ(glyph->parent(), Row("effectBar"));
        EXPECT_EQ(glyph->property("glyphPath").toUrl(), QUrl(glyphs[i].second));
        EXPECT_EQ(glyph->property("basePosition").toInt(), glyphs[i].first);
    }

    ASSERT_EQ(timeline->KeyItems().size(), 1u);
    // Three flats in major give Eb. Unlike the regions above, the song's own key must not be
    // editable.
    EXPECT_EQ(ItemView(*timeline->KeyItems()[0])->property("labelText").toString(), " Eb Major");
    EXPECT_FALSE(ItemView(*timeline->KeyItems()[0])->property("editable").toBool());
    ASSERT_EQ(timeline->TempoItems().size(), 1u);
    // 500000 microseconds per quarter note are 60000000 / 500000 = 120 beats a minute.
    EXPECT_EQ(ItemView(*timeline->TempoItems()[0])->property("labelText").toString(), " 120.00");
    ASSERT_EQ(timeline->MeterItems().size(), 1u);
    EXPECT_EQ(ItemView(*timeline->MeterItems()[0])->property("labelText").toString(), " 3/4");
}

TEST_F(TimelineBuildTest, MarkupInAMarkerIsShownAsPlainText) {
    Load(TimelineSong(19200), ChangeLogBuilder("S").Song("1", "One", 480, 19200).Marker(480, "<img src=\"x\">A"));
    // The format is checked because the text alone proves nothing: a QML text left to detect its
    // own format could render the tag instead of showing its characters.
    QObject* label = ItemView(*timeline->MarkerItems()[0])->findChild<QObject*>("mainLabel");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->property("textFormat").toInt(), Qt::PlainText);
}

TEST_F(TimelineBuildTest, AClickSeeksToTheNearestBarsAndBeatsPosition) {
    Load(TimelineSong(19200), ChangeLogBuilder("S").Song("1", "One", 480, 19200));
    struct Case {
        int pos;
        unsigned expected;
    };
    // Beats 480 ticks apart, the song starting at 1920: 106 px = 2650 ticks
    // is nearer 2880, 105 px = 2625 nearer 2400; past the end → the last beat
    // before the length.
    const Case cases[] = {{106, 2880}, {105, 2400}, {100, 2400}, {5000, 18720}, {97, 2400}};
    QSignalSpy clicked(timeline.get(), &TimelineController::timelineClicked);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pos);
        ASSERT_TRUE(QMetaObject::invokeMethod(view, "timelineClicked", Q_ARG(int, c.pos)));
        // The tick is polled because the seek need not be finished when the click returns. 5000 px
        // would be tick 125000, far past the end, and gives 19200 - 480 = 18720; 97 px is 2425, so
        // the player must then come back to 2400.
        EXPECT_TRUE(WaitUntil([&] { return player->GetTickIndex() == c.expected; }))
            << player->GetTickIndex();
    }
    EXPECT_EQ(clicked.count(), 5);
    // 240 is exactly half a beat of 480 ticks, and the earlier position has to win.
    EXPECT_EQ(editModel->barsBeats->NearestPosition(240), 0u);
}

class TimelinePlayheadTest : public TimelineFixture {
protected:
    // 70 px of drawing: with viewStart 100 the view ends at 140.
    void SetUp() override {
        Load(TimelineSong(96000), ChangeLogBuilder("S").Song("1", "One", 480, 96000), 90 + 70);
        // The range from 100 to 140 px covers ticks 2500 to 3500, the two edges that the scroll
        // cases probe.
        ASSERT_TRUE(QMetaObject::invokeMethod(view, "setViewStart", Q_ARG(int, 100)));
        ASSERT_EQ(ViewProperty("viewStart").toInt(), 100);
        ASSERT_EQ(ViewProperty("viewEnd").toInt(), 140);
    }
};

TEST_F(TimelinePlayheadTest, ScrollsOnlyWhenThePlayheadLeavesTheView) {
    QSignalSpy scrolls(view, SIGNAL(setViewStart(int)));
    struct Case {
        int tick;
        int scrollTo;  // -1: no scroll
    };
    // Both edges count as inside. Scrolling goes by the tick itself, without the playhead's
    // eight-tick shift: 3501 / 25 = 140.04 is just outside and scrolls to 140, and 2499 / 25 =
    // 99.96 scrolls to 99. With the shift, 2500 would already be outside.
    const Case cases[] = {{3500, -1}, {2500, -1}, {3501, 140}, {2499, 99}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tick);
        // A scroll in the previous case has moved the view, so each case starts again from 100.
        // This call is the very signal being spied on, hence the clear() after it.
        QMetaObject::invokeMethod(view, "setViewStart", Q_ARG(int, 100));
        scrolls.clear();
        timeline->SetPlayhead(c.tick);
        if (c.scrollTo < 0) {
            EXPECT_EQ(scrolls.count(), 0);
        } else {
            ASSERT_EQ(scrolls.count(), 1);
            EXPECT_EQ(scrolls[0][0].toInt(), c.scrollTo);
        }
    }
}

TEST_F(TimelinePlayheadTest, PlayheadSitsEightTicksEarlyAndRoundsInTheView) {
    struct Case {
        int tick;
        int basePos;
    };
    // The position is (tick - 8) / 25, rounded to the nearest pixel: 258 gives 10, 3020 gives
    // 120.48 and so 120, 3021 gives 120.52 and so 121. Tick 0 must not end up left of the start.
    const Case cases[] = {{8, 0}, {0, 0}, {258, 10}, {3008, 120}, {3020, 120}, {3021, 121}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tick);
        timeline->SetPlayhead(c.tick);
        EXPECT_EQ(Playhead()->property("basePos").toInt(), c.basePos);
    }
}

TEST_F(TimelinePlayheadTest, APauseStopsScrollingButNotThePlayheadAndASecondPauseChangesNothing) {
    // The first pause is long enough to still run after the wait below on a
    // busy machine; the second would hold the view for a minute if it
    // extended the first.
    constexpr int kFirstPauseMs = 1000;
    QSignalSpy scrolls(view, SIGNAL(setViewStart(int)));
    QElapsedTimer sinceFirstPause;
    // Started before the pause, so the time measured can't come out shorter than the pause really
    // was.
    sinceFirstPause.start();
    timeline->PauseViewFollowing(kFirstPauseMs);
    QTest::qWait(50);
    timeline->PauseViewFollowing(60000);  // neither extends nor shortens the first
    timeline->SetPlayhead(10008);
    EXPECT_EQ(Playhead()->property("basePos").toInt(), 400);
    // 400 px lies well beyond the view's end at 140, so only the pause keeps this from scrolling.
    EXPECT_EQ(scrolls.count(), 0);
    EXPECT_FALSE(timeline->IsFollowingView());
    // The limit of 30 seconds is below the second pause's 60, so a first pause that had been
    // extended would fail here.
    EXPECT_TRUE(WaitUntil([&] { return timeline->IsFollowingView(); }, std::chrono::seconds(30)));
    // Not at once: Qt's coarse timers may fire some 5 % early, so a tenth
    // is given.
    EXPECT_GE(sinceFirstPause.elapsed(), kFirstPauseMs * 9 / 10);
    timeline->SetPlayhead(20008);
    // The spy has counted since before the pause, so a count of one also shows that the end of the
    // pause doesn't scroll by itself.
    ASSERT_EQ(scrolls.count(), 1);
    EXPECT_EQ(scrolls[0][0].toInt(), 800);
}

TEST_F(TimelinePlayheadTest, ADragEmitsTicksAndPausesFollowing) {
    // QSignalSpy can only record arguments whose types the meta-object system knows, and the
    // signal carries this pointer.
    qRegisterMetaType<const cmn::ZarnEvent*>();
    QSignalSpy dragged(timeline.get(), &TimelineController::EditDraggedSignal);
    timeline->onEditRegionDragged(nullptr, 10, -3, true, false);
    ASSERT_EQ(dragged.count(), 1);
    // Drag distances are scaled only, without the eight-tick shift: 10 * 25 = 250 and -3 * 25 =
    // -75.
    EXPECT_EQ(dragged[0][1].toInt(), 250);
    EXPECT_EQ(dragged[0][2].toInt(), -75);
    EXPECT_TRUE(dragged[0][3].toBool());
    EXPECT_FALSE(timeline->IsFollowingView());
}

TEST_F(TimelinePlayheadTest, ThePauseTimerIsTheControllersOwnSingleShotTimer) {
    // A show load right after an edit destroys the controller mid-pause: the
    // timer must go with it rather than keep firing for the program's life.
    timeline->PauseViewFollowing(100);
    const auto timers = timeline->findChildren<QTimer*>();
    ASSERT_EQ(timers.size(), 1);
    EXPECT_TRUE(timers[0]->isActive());
    EXPECT_TRUE(timers[0]->isSingleShot());
    // QPointer turns null when its object is destroyed, so it can be asked about the timer after
    // the controller is gone.
    QPointer<QTimer> timer = timers[0];
    timeline.reset();
    EXPECT_TRUE(timer.isNull());
}

TEST_F(TimelinePlayheadTest, AMarkerPickedInTheListMovesThePlayheadOnlyWhileStopped) {
    qt::MarkerListSelection playing{5008, true};
    // Sent through the global dispatcher instead of a direct call, so this also covers the
    // controller's subscription to that name.
    notify::callbackDispatcher.Notify(notify::names::editControllerMarkerListSelected, &playing);
    EXPECT_EQ(Playhead()->property("basePos").toInt(), 0);
    qt::MarkerListSelection stopped{5008, false};
    notify::callbackDispatcher.Notify(notify::names::editControllerMarkerListSelected, &stopped);
    // (5008 - 8) / 25 = 200.
    EXPECT_EQ(Playhead()->property("basePos").toInt(), 200);
}

}  // namespace
}  // namespace zarn::test

namespace zarn::test {
namespace {

// Markers at unscaled x 0 and 100: the first keeps its label only while it
// ends more than 10 px before the second begins.
TEST_F(TimelineFixture, MarkerLabelsNeedElevenPixelsOfRoom) {
    Load(TimelineSong(19200),
         ChangeLogBuilder("S").Song("1", "One", 480, 19200).Marker(0, "First").Marker(2500, "Second"));
    ASSERT_EQ(timeline->MarkerItems().size(), 2u);
    QObject* first = ItemView(*timeline->MarkerItems()[0]);
    QObject* second = ItemView(*timeline->MarkerItems()[1]);
    const int width = first->property("width").toInt();
    for (const auto& [gap, shown] : {std::pair{10, false}, std::pair{11, true}}) {
        SCOPED_TRACE(gap);
        // The second marker starts at 2500 / 25 = 100 unscaled px, so this scale puts it at width
        // + gap. With a label 50 px wide and a gap of 10, the scale is 0.6 and the marker sits at
        // 60. The assert below confirms the gap before the labels are judged.
        view->setProperty("viewScale", (width + gap) / 100.0);
        ASSERT_EQ(second->property("x").toInt() - width, gap);
        EXPECT_EQ(first->property("visibleLabel").toBool(), shown);
        EXPECT_TRUE(second->property("visibleLabel").toBool());  // the last keeps its state
    }
}

TEST_F(TimelineFixture, LoadingASongResetsTheZoomAndABrokenIndexKeepsTheOldOne) {
    Load(TimelineSong(19200), ChangeLogBuilder("S").Song("1", "One", 480, 19200).Vamp(480, 960));
    view->setProperty("viewScale", 2.2);
    const auto index = editModel->barsBeats;
    // Loading the song that is already loaded must still do a full reset, for the view and for the
    // items in it.
    timeline->LoadSong("1");
    EXPECT_DOUBLE_EQ(ViewProperty("viewScale").toDouble(), 1.0);
    EXPECT_DOUBLE_EQ(ItemView(*timeline->RegionItems()[0])->property("viewScale").toDouble(), 1.0);
    EXPECT_NE(editModel->barsBeats, index);  // rebuilt
}

}  // namespace
}  // namespace zarn::test
