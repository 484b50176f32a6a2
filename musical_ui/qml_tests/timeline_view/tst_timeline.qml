import QtQuick
import QtTest
import com.tallowmere.musical_ui

TestCase {
    id: testCase
    name: "TimeLine"
    when: windowShown
    visible: true
    width: 1000
    height: 240

    Component {
        id: timelineComponent
        TimeLine {
            width: 1000
            height: 220
            baseWidth: 2000
        }
    }

    SignalSpy { id: scaleSpy; signalName: "timelineScaleChanged" }
    SignalSpy { id: clickSpy; signalName: "timelineClicked" }

    function createTimeline() {
        const timeline = createTemporaryObject(timelineComponent, testCase)
        verify(timeline)
        scaleSpy.target = timeline
        scaleSpy.clear()
        clickSpy.target = timeline
        clickSpy.clear()
        return timeline
    }

    function child(parentItem, name) {
        const found = findChild(parentItem, name)
        verify(found, name)
        return found
    }

    function test_rows_and_labels() {
        const timeline = createTimeline()
        const labels = ["Bars:Beats", "Key", "Tempo", "Meter", "Markers", "Events", "Effects"]
        for (let i = 0; i < labels.length; ++i) {
            const label = child(timeline, "rowLabel" + i)
            compare(label.text, labels[i])
            compare(label.mapToItem(timeline, 0, 0).y, 8 + 26 * i)
        }
        const rows = [timeline.keyMarkersBar, timeline.tempoMarkersBar, timeline.meterMarkersBar,
                      timeline.markersBar, timeline.editsBar, timeline.effectBar]
        for (let r = 0; r < rows.length; ++r)
            compare(rows[r].mapToItem(child(timeline, "mainTimeBarsContent"), 0, 0).y, 8 + 26 * (r + 1))
        compare(timeline.playheadItem.objectName, "playhead")
        compare(timeline.barsRegion.objectName, "bars")
    }

    function test_zoom_buttons_data() {
        return [
            { tag: "plus", button: "zoomInButton", from: 1.0, steps: [1.6, 2.2, 2.8, 3.4, 4.0], bound: true },
            { tag: "minus", button: "zoomOutButton", from: 1.0, steps: [0.4, 0.15], bound: true },
            { tag: "plus from the floor", button: "zoomInButton", from: 0.15, steps: [0.75, 1.35], bound: false },
        ]
    }

    function test_zoom_buttons(data) {
        const timeline = createTimeline()
        timeline.viewScale = data.from
        const button = child(timeline, data.button)
        for (let i = 0; i < data.steps.length; ++i) {
            mouseClick(button)
            // Animated: the scale passes through intermediate values.
            tryVerify(() => Math.abs(timeline.viewScale - data.steps[i]) < 1e-9, 10000,
                      "step " + i + ": " + timeline.viewScale)
            wait(50)
        }
        if (data.bound) {
            scaleSpy.clear()
            mouseClick(button)
            wait(300)
            compare(scaleSpy.count, 0, "at the bound the scale does not change")
        }
    }

    function test_ctrl_wheel_data() {
        return [
            { tag: "in to the top", delta: 120, events: 36, target: 4.0 },
            { tag: "out to the floor", delta: -120, events: 11, target: 0.15 },
            { tag: "no vertical delta zooms out", delta: 0, events: 1, target: 1.0 - 1 / 12 },
        ]
    }

    function test_ctrl_wheel(data) {
        const timeline = createTimeline()
        const area = child(timeline, "wheelArea")
        for (let i = 0; i < data.events; ++i) {
            if (i === data.events - 1)
                verify(Math.abs(timeline.viewScale - data.target) > 1e-6, "one event short of the target")
            mouseWheel(area, 200, 50, 0, data.delta, Qt.NoButton, Qt.ControlModifier)
        }
        verify(Math.abs(timeline.viewScale - data.target) < 1e-9, "scale " + timeline.viewScale)
    }

    function test_wheel_scrolls_by_25_data() {
        return [
            { tag: "towards the end", dx: 0, dy: -120, from: 100, to: 75 },
            { tag: "towards the start", dx: 0, dy: 120, from: 100, to: 125 },
            { tag: "mostly horizontal", dx: 240, dy: -120, from: 100, to: 125 },
            { tag: "no vertical delta", dx: 120, dy: 0, from: 100, to: 100 },
            { tag: "not before the start", dx: 0, dy: -120, from: 10, to: 0 },
        ]
    }

    function test_wheel_scrolls_by_25(data) {
        const timeline = createTimeline()
        const flick = child(timeline, "mainFlick")
        flick.contentX = data.from
        mouseWheel(child(timeline, "wheelArea"), 200, 50, data.dx, data.dy)
        compare(flick.contentX, data.to)
    }

    function test_click_seeks_at_the_unscaled_position() {
        const timeline = createTimeline()
        timeline.viewScale = 2.0
        const area = child(timeline, "selectionArea")
        mouseClick(area, 101, 100)
        compare(clickSpy.count, 1)
        compare(clickSpy.signalArguments[0][0], 50)
        verify(!timeline.selectionActive)
    }

    function test_drag_selects_without_a_click_data() {
        return [
            { tag: "right", moves: [40], start: 200, end: 240, active: true },
            { tag: "right then left of the press", moves: [40, -20], start: 180, end: 200, active: true },
        ]
    }

    function test_drag_selects_without_a_click(data) {
        const timeline = createTimeline()
        const area = child(timeline, "selectionArea")
        mousePress(area, 200, 100)
        for (const x of data.moves)
            mouseMove(area, 200 + x, 100)
        mouseRelease(area, 200 + data.moves[data.moves.length - 1], 100)
        compare(clickSpy.count, 0)
        compare(timeline.selectionActive, data.active)
        compare(timeline.selectionStart, data.start)
        compare(timeline.selectionEnd, data.end)
        compare(child(timeline, "selectionRect").width, data.end - data.start)
    }

    function test_a_press_inside_the_selection_hides_it_and_seeks() {
        const timeline = createTimeline()
        timeline.selectionStart = 100
        timeline.selectionEnd = 300
        timeline.selectionActive = true
        mouseClick(child(timeline, "selectionArea"), 150, 100)
        verify(!timeline.selectionActive)
        compare(clickSpy.count, 1)
    }

    function test_scale_change_is_reported_before_the_view_follows() {
        const timeline = createTimeline()
        timeline.setViewStart(100)
        compare(timeline.viewStart, 100)
        let seen = -1
        const record = () => { seen = timeline.viewStart }
        timeline.timelineScaleChanged.connect(record)
        timeline.viewScale = 2.0
        timeline.timelineScaleChanged.disconnect(record)
        compare(seen, 100)
        compare(timeline.viewStart, 50)
        compare(scaleSpy.count, 1)
        compare(scaleSpy.signalArguments[0][0], 2.0)
        compare(scaleSpy.signalArguments[0][1], false)
    }

    function test_calculate_scaled_position() {
        const timeline = createTimeline()
        timeline.viewScale = 0.15
        compare(timeline.calculateScaledPosition(31 * timeline.viewScale), 774.9999999999999)
        timeline.viewScale = 2
        compare(timeline.calculateScaledPosition(101), 1262.5)
    }
}
