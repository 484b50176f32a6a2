import QtQuick
import QtTest
import com.tallowmere.zarn_ui
import "colors.js" as Colors

TestCase {
    id: testCase
    name: "FlatProgressBar"
    when: windowShown
    visible: true
    width: 400
    height: 200

    Component {
        id: progressBar
        FlatProgressBar { x: 10; y: 10; width: 200 }
    }

    function parts(bar) {
        return { fill: findChild(bar, "fill"), tip: findChild(bar, "tip") }
    }

    function test_defaults() {
        const bar = createTemporaryObject(progressBar, testCase)
        compare(bar.from, 0)
        compare(bar.to, 1)
        compare(bar.height, 12)
        compare(bar.barHeight, 12)
        compare(bar.boxRadius, 3)
        verify(Colors.near(bar.fillColor, "#26a5de"))
        verify(Colors.near(bar.backgroundColor, "#525252"))
    }

    function test_fill_and_tip_data() {
        return [
            { tag: "0", value: 0, fill: 0, tip: 0, radius: 3 },
            { tag: "0.5", value: 0.5, fill: 100, tip: 32, radius: 0 },
            { tag: "1", value: 1, fill: 200, tip: 64, radius: 3 },
            { tag: "0.01", value: 0.01, fill: 2, tip: 0, radius: 3 }
        ]
    }

    function test_fill_and_tip(data) {
        const bar = createTemporaryObject(progressBar, testCase, { value: data.value })
        const p = parts(bar)
        fuzzyCompare(p.fill.width, data.fill, 0.01)
        fuzzyCompare(p.tip.width, data.tip, 0.01)
        compare(p.tip.radius, data.radius)
    }

    function test_pixels_at_half() {
        const bar = createTemporaryObject(progressBar, testCase, { value: 0.5 })
        waitForRendering(bar)
        const image = grabImage(bar)
        verify(Colors.near(image.pixel(50, 6), "#26a5de"), Colors.describe(image.pixel(50, 6)))
        verify(Colors.near(image.pixel(150, 6), "#525252"), Colors.describe(image.pixel(150, 6)))
    }

    function test_each_new_value_restarts_the_highlight() {
        const bar = createTemporaryObject(progressBar, testCase, { value: 0.5 })
        const stop = parts(bar).tip.gradient.stops[1]
        wait(600)
        verify(stop.position > 0.3, "the highlight moves: " + stop.position)
        bar.value = 0.6
        verify(stop.position < 0.1, "restarted: " + stop.position)
        const tipWidth = parts(bar).tip.width
        tryVerify(() => Math.abs(stop.position - (tipWidth - 1) / tipWidth) <= 0.001, 10000,
                  "the highlight ends at the tip: " + stop.position)
    }
}
