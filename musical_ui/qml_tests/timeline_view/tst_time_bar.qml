import QtQuick
import QtTest
import com.tallowmere.musical_ui

TestCase {
    id: testCase
    name: "TimeBar"
    when: windowShown
    visible: true
    width: 400
    height: 200

    Item {
        id: bars
        width: 400
        height: 180
    }

    Component { id: tickComponent; TimeBar {} }

    function createTick(properties) {
        const tick = createTemporaryObject(tickComponent, bars, properties)
        verify(tick)
        return tick
    }

    function test_colours_and_geometry_data() {
        return [
            { tag: "bar", isBar: true, line: Qt.rgba(80 / 255, 80 / 255, 80 / 255, 1), label: "white" },
            { tag: "beat", isBar: false, line: Qt.rgba(52 / 255, 52 / 255, 52 / 255, 1),
              label: Qt.rgba(64 / 255, 64 / 255, 64 / 255, 1) },
        ]
    }

    function test_colours_and_geometry(data) {
        const tick = createTick({ isBar: data.isBar, basePos: 40, viewScale: 1.5, barLabel: "12" })
        verify(Qt.colorEqual(tick.barColor, data.line), String(tick.barColor))
        verify(Qt.colorEqual(tick.labelColor, data.label), String(tick.labelColor))
        compare(tick.x, 60)
        compare(tick.height, 180)
        const label = findChild(tick, "label")
        compare(tick.width, label.implicitWidth + 4)
        tick.showLabel = false
        compare(tick.width, label.implicitWidth + 4, "the width stays without the label")
        verify(!label.visible)
    }

    function test_fade_out_on_a_hidden_tick_starts_nothing() {
        const tick = createTick({ isBar: false })
        const line = findChild(tick, "line")
        line.opacity = 0
        tick.fadeOutMethod()
        wait(600)
        verify(tick.visible, "no fade ran, so the tick was not hidden")
    }

    function test_fade_in_during_a_fade_out_never_hides_the_tick() {
        const tick = createTick({ isBar: false })
        const line = findChild(tick, "line")
        let hidden = false
        tick.visibleChanged.connect(() => { if (!tick.visible) hidden = true })
        tick.fadeOutMethod()
        tryVerify(() => line.opacity < 0.8, 10000)
        tick.fadeInMethod()
        tryCompare(line, "opacity", 1, 10000)
        wait(100)
        verify(!hidden)
        verify(tick.visible)
    }

    function test_fade_out_then_in() {
        const tick = createTick({ isBar: false })
        tick.fadeOutMethod()
        tryCompare(tick, "visible", false, 10000)
        tick.fadeInMethod()
        verify(tick.visible)
        tryCompare(findChild(tick, "line"), "opacity", 1, 10000)
    }

    function test_end_bar_block() {
        const tick = createTick({ isEndBar: true })
        const block = findChild(tick, "endBlock")
        verify(block.visible)
        compare(block.x, 3)
        compare(block.width, 3)
    }
}
