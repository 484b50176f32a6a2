// Events dragged with the mouse on the timeline of the real main window on
// the demo show: the event lands on the beat the pointer was taken to, its
// whole travel from the press counting, as the operator sees the item follow
// the pointer. A pick in the event or marker list is brought into view.
#include <QCoreApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <cmath>
#include <cstdlib>
#include <string>

#include "core/Sources/changelog/zarn_event.h"
#include "musical_ui/controllers/Sources/edit_controller.h"
#include "musical_ui/controllers/Sources/edit_model.h"
#include "musical_ui/tests/main_window/walkthrough_fixture.h"

namespace zarn::test {
namespace {

// The demo show's first song, in 4/4: a vamp from 3|01 to 5A|01, the marker
// "Theme" at 5A|01 and a caesura at 9|01.
struct DragCase {
    const char* name;
    unsigned char code;
    const char* row;        // the timeline's row item
    const char* component;  // the item's QML type
    const char* area;       // the mouse area pressed
    int beats;              // the pointer's travel
    bool movesStart;        // else only the end moves
    bool movesEnd;          // else only the start moves
};

void PrintTo(const DragCase& drag, std::ostream* out) { *out << drag.name; }

class TimelineDrag : public WalkthroughFixture, public ::testing::WithParamInterface<DragCase> {
protected:
    qt::EditModel& Model() const { return *controller->GetEditController()->GetEditModel(); }

    const cmn::ZarnEvent* Event(unsigned char code) const {
        if (code == 'E') return Model().markers.empty() ? nullptr : Model().markers.back();
        for (const auto& event : Model().events)
            if (event->code() == code) return event.get();
        return nullptr;
    }

    QQuickItem* ItemAt(const char* row, const char* component, int basePosition) const {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QObject* timeline = qvariant_cast<QObject*>(Property("timelineControl"));
        auto* rowItem = qvariant_cast<QQuickItem*>(timeline->property(row));
        for (QQuickItem* item : rowItem->childItems()) {
            if (QString::fromLatin1(item->metaObject()->className()).startsWith(QLatin1String(component)) &&
                static_cast<int>(item->property("basePosition").toDouble()) == basePosition) {
                return item;
            }
        }
        return nullptr;
    }

    // The tick `beats` beats away from the beat at `tick`.
    unsigned int BeatsAway(unsigned int tick, int beats) {
        const auto list = Player().GetBarsBeats(Player().GetCurrentSongNumber(), true);
        for (size_t i = 0; i < list.size(); ++i) {
            if (list[i].abs_time() != tick) continue;
            const auto target = static_cast<long>(i) + beats;
            if (target < 0 || target >= static_cast<long>(list.size())) break;
            return list[static_cast<size_t>(target)].abs_time();
        }
        ADD_FAILURE() << "no beat " << beats << " away from tick " << tick;
        return tick;
    }

    // Pressed at the area's centre, taken across in steps of 4 pixels and let
    // go; the step is below the platform's drag threshold.
    static void Drag(QQuickItem* area, int pixels) {
        QQuickWindow* window = area->window();
        const QPoint from = area->mapToScene(QPointF(area->width() / 2, area->height() / 2)).toPoint();
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, from);
        const int step = pixels < 0 ? -4 : 4;
        for (int travelled = step; std::abs(travelled) < std::abs(pixels); travelled += step)
            QTest::mouseMove(window, from + QPoint(travelled, 0));
        QTest::mouseMove(window, from + QPoint(pixels, 0));
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, from + QPoint(pixels, 0));
    }
};

TEST_P(TimelineDrag, TheEventLandsWhereThePointerWasLetGo) {
    const DragCase& drag = GetParam();
    Open();
    auto* mainWindow = qobject_cast<QQuickWindow*>(window);
    ASSERT_NE(mainWindow, nullptr);
    Focus(mainWindow);
    ASSERT_TRUE(DrainBus());

    const cmn::ZarnEvent* event = Event(drag.code);
    ASSERT_NE(event, nullptr);
    const unsigned int start = event->start();
    const unsigned int end = event->IsPairedEvent() ? event->end() : start;
    QObject* timeline = qvariant_cast<QObject*>(Property("timelineControl"));
    const double scale = timeline->property("viewScale").toDouble();
    ASSERT_EQ(scale, 1.0) << "a song opens at zoom 1";
    QQuickItem* item = ItemAt(drag.row, drag.component, static_cast<int>(start / 25));
    ASSERT_NE(item, nullptr);
    auto* area = item->findChild<QQuickItem*>(QString::fromLatin1(drag.area));
    ASSERT_NE(area, nullptr);

    const unsigned int expectedStart = drag.movesStart ? BeatsAway(start, drag.beats) : start;
    const unsigned int expectedEnd = drag.movesEnd ? BeatsAway(end, drag.beats) : end;
    const unsigned int from = drag.movesStart ? start : end;
    const unsigned int to = drag.movesStart ? expectedStart : expectedEnd;
    const int pixels = static_cast<int>(std::lround((static_cast<double>(to) - from) * scale / 25));
    Drag(area, pixels);
    Process(std::chrono::milliseconds(50));

    const cmn::ZarnEvent* moved = Event(drag.code);
    ASSERT_NE(moved, nullptr);
    // The item's place is a whole unscaled pixel (25 ticks); the change log
    // aligns all but the caesura to the nearest beat.
    EXPECT_NEAR(moved->start(), expectedStart, 24);
    if (moved->IsPairedEvent()) EXPECT_NEAR(moved->end(), expectedEnd, 24);
}

INSTANTIATE_TEST_SUITE_P(
    Items, TimelineDrag,
    ::testing::Values(DragCase{"VampMovedWhole", '@', "editsBar", "TimeRegion", "mouseArea", -5, true, true},
                      DragCase{"VampStartTrimmed", '@', "editsBar", "TimeRegion", "leftHandleMouseArea", 5, true,
                               false},
                      DragCase{"VampEndTrimmed", '@', "editsBar", "TimeRegion", "rightHandleMouseArea", -5, false,
                               true},
                      DragCase{"MarkerMoved", 'E', "markersBar", "TimeLineMarker", "mouseTextArea", 5, true, true},
                      DragCase{"CaesuraMoved", 'N', "editsBar", "TimeLineCaesura", "mouseArea", -5, true, true}),
    [](const ::testing::TestParamInfo<DragCase>& info) { return std::string(info.param.name); });

struct PickCase {
    const char* name;
    const char* list;  // the list view, by object name
    const char* text;  // shown in the row clicked
    unsigned char code;
};

void PrintTo(const PickCase& pick, std::ostream* out) { *out << pick.name; }

class ListPick : public WalkthroughFixture, public ::testing::WithParamInterface<PickCase> {
protected:
    const qt::EditModel& Model() const { return *controller->GetEditController()->GetEditModel(); }
    // The demo's last marker ("Theme"), or its first event of the code.
    const cmn::ZarnEvent* Event(unsigned char code) const {
        if (code == 'E') return Model().markers.empty() ? nullptr : Model().markers.back();
        for (const auto& event : Model().events)
            if (event->code() == code) return event.get();
        return nullptr;
    }
    // The lists' rows are delegates: found in the visual tree.
    static QQuickItem* TextShowing(QQuickItem* item, const QString& text) {
        if (item->inherits("QQuickText") && item->property("text").toString() == text && item->isVisible())
            return item;
        for (QQuickItem* child : item->childItems())
            if (QQuickItem* found = TextShowing(child, text)) return found;
        return nullptr;
    }
};

// What the operator picks in the event list or, while stopped, in the marker
// list is brought into view on a zoomed-in timeline: the pick paused the
// following of the playhead first, and the pause swallowed the scroll to it,
// so the pick stayed off screen.
TEST_P(ListPick, TheTimelineScrollsToWhatWasPicked) {
    const PickCase& pick = GetParam();
    Open();
    auto* mainWindow = qobject_cast<QQuickWindow*>(window);
    ASSERT_NE(mainWindow, nullptr);
    Focus(mainWindow);
    ASSERT_TRUE(DrainBus());
    QObject* timeline = qvariant_cast<QObject*>(Property("timelineControl"));
    ASSERT_NE(timeline, nullptr);
    QQuickItem* zoomIn = Item(timeline, "zoomInButton");
    // Each press animates for 250 ms from the scale shown at the press, so
    // each waits for the last one's end: 1.6, 2.2, 2.8, 3.4, 4.0.
    for (const double step : {1.6, 2.2, 2.8, 3.4, 4.0}) {
        Click(zoomIn);
        ASSERT_TRUE(WaitUntil([&] { return std::abs(timeline->property("viewScale").toDouble() - step) < 1e-9; }))
            << "zoomed to " << timeline->property("viewScale").toDouble() << ", not " << step;
    }
    ASSERT_DOUBLE_EQ(timeline->property("viewScale").toDouble(), 4.0);
    ASSERT_EQ(timeline->property("viewStart").toInt(), 0);

    const cmn::ZarnEvent* event = Event(pick.code);
    ASSERT_NE(event, nullptr);
    const unsigned int tick = event->start();
    ASSERT_GT(static_cast<int>(tick / 25), timeline->property("viewEnd").toInt()) << "it must begin off screen";

    QQuickItem* list = window->findChild<QQuickItem*>(QLatin1String(pick.list));
    ASSERT_NE(list, nullptr) << pick.list;
    QQuickItem* row = TextShowing(list, QLatin1String(pick.text));
    ASSERT_NE(row, nullptr) << pick.text;
    Click(row);
    ASSERT_TRUE(DrainBus());
    ASSERT_NE(Model().selectedEvent, nullptr) << "the row was not picked";
    EXPECT_EQ(Model().selectedEvent->start(), tick);
    if (pick.code == 'E') EXPECT_EQ(Player().GetTickIndex(), tick) << "a marker picked while stopped moves the music";
    EXPECT_EQ(timeline->property("viewStart").toInt(), static_cast<int>(tick / 25));
}

INSTANTIATE_TEST_SUITE_P(Rows, ListPick,
                         ::testing::Values(PickCase{"EventListCaesura", "eventList", "Caesura", 'N'},
                                           PickCase{"EventListRepeat", "eventList", "Repeat", 'A'},
                                           PickCase{"MarkerListTheme", "markerList", "Theme", 'E'}),
                         [](const ::testing::TestParamInfo<PickCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zarn::test
