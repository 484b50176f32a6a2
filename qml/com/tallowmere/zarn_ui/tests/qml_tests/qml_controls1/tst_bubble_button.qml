import QtQuick
import QtTest
import com.tallowmere.zarn_ui
import "colors.js" as Colors

TestCase {
    id: testCase
    name: "BubbleButton"
    when: windowShown
    visible: true
    width: 400
    height: 200

    ZarnTheme { id: theme }

    Component {
        id: bubbleButton
        BubbleButton { x: 20; y: 20; imageSource: "qrc:/images/arrow_drop_down.svg" }
    }

    Component {
        id: transport
        Rectangle {
            property alias first: first
            property alias bubble: bubble
            width: 300; height: 100; color: "white"
            FlatButton { id: first; text: "First" }
            BubbleButton { id: bubble; x: 100; y: 20 }
        }
    }

    SignalSpy { id: holdSpy; signalName: "shortPressAndHold" }
    SignalSpy { id: clickSpy; signalName: "clicked" }

    function test_size_and_focus_policy() {
        const button = createTemporaryObject(bubbleButton, testCase)
        compare(button.width, 52)
        compare(button.height, 52)
        compare(button.focusPolicy, Qt.TabFocus)
    }

    function test_press_and_hold_data() {
        return [
            { tag: "early release", holdMs: 0, expected: 0 },
            { tag: "long hold", holdMs: 400, expected: 1 }
        ]
    }

    function test_press_and_hold(data) {
        const button = createTemporaryObject(bubbleButton, testCase, { shortPressAndHoldDelay: 100 })
        holdSpy.target = button
        holdSpy.clear()
        clickSpy.target = button
        clickSpy.clear()
        mousePress(button)
        if (data.holdMs > 0)
            wait(data.holdMs)
        mouseRelease(button)
        wait(200)
        compare(holdSpy.count, data.expected)
        compare(clickSpy.count, 1, "the hold leaves the click alone")
    }

    function test_a_click_takes_no_focus_and_tab_does() {
        const holder = createTemporaryObject(transport, testCase)
        mouseClick(holder.bubble)
        verify(!holder.bubble.activeFocus)
        holder.first.forceActiveFocus()
        keyClick(Qt.Key_Tab)
        verify(holder.bubble.activeFocus)
    }

    function test_return_and_space_click_data() {
        return [
            { tag: "Return", key: Qt.Key_Return },
            { tag: "Space", key: Qt.Key_Space }
        ]
    }

    function test_return_and_space_click(data) {
        const button = createTemporaryObject(bubbleButton, testCase)
        clickSpy.target = button
        clickSpy.clear()
        button.forceActiveFocus()
        keyClick(data.key)
        compare(clickSpy.count, 1)
    }

    function test_gradient_data() {
        return [
            { tag: "resting", state: "resting", top: "#000000", bottom: "#333333" },
            { tag: "hovered", state: "hovered", top: "#161616", bottom: "#333333" },
            { tag: "pressed", state: "pressed", top: "#0e0e0e", bottom: "#303030" },
            { tag: "disabled", state: "disabled", top: "#181818", bottom: "#333333" }
        ]
    }

    function test_gradient(data) {
        mouseMove(testCase, 390, 190)
        const button = createTemporaryObject(bubbleButton, testCase)
        if (data.state === "hovered") {
            mouseMove(button)
            tryVerify(() => button.hovered)
        } else if (data.state === "pressed") {
            mousePress(button)
        } else if (data.state === "disabled") {
            button.enabled = false
        }
        const stops = button.background.children[0].gradient.stops
        verify(Colors.near(stops[0].color, data.top), Colors.describe(stops[0].color))
        verify(Colors.near(stops[1].color, data.bottom), Colors.describe(stops[1].color))
        if (data.state === "pressed")
            mouseRelease(button)
    }

    function test_icon_source_and_tint_data() {
        return [
            { tag: "toggled without a toggled source", props: { toggled: true }, source: "arrow_drop_down", tinted: false },
            { tag: "toggled with a toggled source", props: { toggled: true, toggledOnImageSource: "qrc:/images/zarn_flat_logo.svg" }, source: "zarn_flat_logo", tinted: false },
            { tag: "untoggled ignores the toggled source", props: { toggledOnImageSource: "qrc:/images/zarn_flat_logo.svg", colorToggledOn: true }, source: "arrow_drop_down", tinted: false },
            { tag: "colorToggledOn, enabled", props: { toggled: true, colorToggledOn: true }, source: "arrow_drop_down", tinted: true },
            { tag: "colorToggledOn, disabled", props: { toggled: true, colorToggledOn: true, enabled: false }, source: "arrow_drop_down", tinted: false }
        ]
    }

    function test_icon_source_and_tint(data) {
        const button = createTemporaryObject(bubbleButton, testCase, data.props)
        const icon = findChild(button, "icon")
        verify(String(icon.source).indexOf(data.source) >= 0, String(icon.source))
        compare(findChild(button, "toggledTint").visible, data.tinted)
    }

    function test_icon_and_chevron_shift_while_pressed() {
        const button = createTemporaryObject(bubbleButton, testCase, { showDownChevron: true })
        const chevron = findChild(button, "chevron")
        verify(chevron.visible)
        compare(chevron.width, 10)
        compare(chevron.height, 5)
        compare(chevron.x + chevron.width, 52 - 5)
        compare(chevron.y + chevron.height, 52 - 7)
        const icon = findChild(button, "icon")
        const restingX = icon.parent.mapToItem(button, 0, 0).x
        const restingY = icon.parent.mapToItem(button, 0, 0).y
        mousePress(button)
        compare(chevron.x + chevron.width, 52 - 2)
        compare(chevron.y + chevron.height, 52 - 4)
        fuzzyCompare(icon.opacity, 0.5, 0.001)
        waitForItemPolished(icon.parent.parent)
        verify(icon.parent.mapToItem(button, 0, 0).x > restingX)
        verify(icon.parent.mapToItem(button, 0, 0).y > restingY)
        mouseRelease(button)
    }

    // The glow animates only while it shows, and its lightness cycle resumes
    // where it paused.
    function test_glow_runs_only_while_shown() {
        const button = createTemporaryObject(bubbleButton, testCase, { enabled: false })
        const glow = findChild(button, "glow")
        const restingLightness = glow.lightness
        button.radiant = true
        verify(!glow.visible)
        wait(300)
        compare(glow.lightness, restingLightness, "hidden glow does not animate")
        button.enabled = true
        verify(glow.visible)
        tryVerify(() => glow.lightness !== restingLightness, 10000, "shown glow animates")
        button.enabled = false
        const frozen = glow.lightness
        wait(300)
        compare(glow.lightness, frozen, "paused while disabled")
        button.enabled = true
        compare(glow.lightness, frozen, "resumes from where it paused")
        tryVerify(() => glow.lightness !== frozen, 10000)
        button.radiant = false
    }
}
