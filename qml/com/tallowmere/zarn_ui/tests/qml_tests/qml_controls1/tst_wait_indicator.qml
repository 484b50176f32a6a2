import QtQuick
import QtTest
import com.tallowmere.zarn_ui
import "colors.js" as Colors

TestCase {
    id: testCase
    name: "WaitIndicator"
    when: windowShown
    visible: true
    width: 400
    height: 200

    Component {
        id: waitIndicator
        WaitIndicator { x: 10; y: 10 }
    }

    function test_defaults() {
        const indicator = createTemporaryObject(waitIndicator, testCase)
        compare(indicator.width, 32)
        compare(indicator.height, 32)
        verify(!indicator.visible)
        verify(!indicator.timer.running)
        compare(indicator.timer.interval, 50)
        compare(indicator.totalTime, 10)
        verify(Colors.near(indicator.pieColor, "#219ebc"))
    }

    function test_start_without_a_positive_time_does_nothing_data() {
        return [ { tag: "0", time: 0 }, { tag: "-1", time: -1 } ]
    }

    function test_start_without_a_positive_time_does_nothing(data) {
        const indicator = createTemporaryObject(waitIndicator, testCase)
        indicator.start(data.time)
        verify(!indicator.visible)
        verify(!indicator.timer.running)
        compare(indicator.totalTime, 10)
    }

    function test_two_seconds() {
        const indicator = createTemporaryObject(waitIndicator, testCase)
        const started = Date.now()
        indicator.start(2)
        verify(indicator.visible)
        compare(indicator.totalTime, 2)
        // A quarter after 0.5 s: never sooner (ticks may come late on a busy
        // machine, so the test waits for the quarter rather than for the time).
        tryVerify(() => indicator.angle >= 90, 10000)
        verify(Date.now() - started >= 500, "a quarter only after 0.5 s")
        // Half the pie only after a second. The pie is held where the
        // quarter was seen, so that the picture is of that angle however
        // long a busy machine takes to draw it; the timer started again
        // below begins the two seconds anew.
        indicator.timer.stop()
        const seen = indicator.angle
        verify(seen < 180 || Date.now() - started >= 1000, "angle " + seen)
        waitForRendering(indicator)
        const image = grabImage(indicator)
        verify(Colors.near(image.pixel(22, 6), "#219ebc", 2), "upper right " + Colors.describe(image.pixel(22, 6)))
        // the window's white shows through where the pie is not (the lower
        // left point is at 225 degrees, the upper left at 315)
        if (seen < 200)
            verify(Colors.near(image.pixel(8, 24), "#ffffff", 2), "nothing lower left " + Colors.describe(image.pixel(8, 24)))
        if (seen < 290)
            verify(Colors.near(image.pixel(8, 8), "#ffffff", 2), "nothing upper left " + Colors.describe(image.pixel(8, 8)))
        if (seen < 360)
            indicator.timer.start()
        tryVerify(() => !indicator.visible, 10000)
        verify(Date.now() - started >= 2000, "hidden only from 2 s")
        compare(indicator.progress, 1)
        compare(indicator.angle, 360)
        verify(!indicator.timer.running)
    }

    function test_start_while_running_keeps_the_start_time() {
        const indicator = createTemporaryObject(waitIndicator, testCase)
        indicator.start(10)
        const startTime = indicator.startTime
        verify(startTime > 0)
        wait(120)
        indicator.start(5)
        compare(indicator.startTime, startTime)
        compare(indicator.totalTime, 5)
        indicator.stop()
        verify(!indicator.visible)
        verify(!indicator.timer.running)
    }
}
