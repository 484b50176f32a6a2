import QtQuick
import QtTest
import com.tallowmere.zarn_ui
import "colors.js" as Colors

TestCase {
    id: testCase
    name: "FlatButton"
    when: windowShown
    visible: true
    width: 400
    height: 200

    ZarnTheme { id: theme }

    Component {
        id: flatButton
        FlatButton { x: 20; y: 20; text: "Apply" }
    }

    function make(properties) {
        const button = createTemporaryObject(flatButton, testCase, properties)
        verify(button)
        return button
    }

    // Puts the button into one of its states; the pointer rests away from it
    // unless the state says otherwise.
    function enter(button, state) {
        mouseMove(testCase, 390, 190)
        switch (state) {
        case "resting":
            break
        case "hovered":
            mouseMove(button, button.width / 2, button.height / 2)
            tryVerify(() => button.hovered)
            break
        case "focused":
            button.forceActiveFocus()
            verify(button.activeFocus)
            verify(!button.hovered)
            break
        case "pressed":
            mousePress(button, button.width / 2, button.height / 2)
            verify(button.pressed)
            break
        case "disabled":
            button.enabled = false
            button.forceActiveFocus()
            mouseMove(button, button.width / 2, button.height / 2)
            break
        }
    }

    function test_background_data() {
        const kinds = [
            { kind: "default", flags: { isDefault: true }, colours: ["#26a5de", "#42c4ff", "#42c4ff", "#186a8e", "#424242"] },
            { kind: "cancel", flags: { isCancel: true }, colours: ["#de2926", "#ff4542", "#ff4542", "#8e1a18", "#424242"] },
            { kind: "normal", flags: {}, colours: ["#525252", "#676767", "#676767", "#353535", "#424242"] },
            { kind: "both flags", flags: { isDefault: true, isCancel: true }, colours: ["#26a5de", "#42c4ff", "#42c4ff", "#186a8e", "#424242"] }
        ]
        const states = ["resting", "hovered", "focused", "pressed", "disabled"]
        const rows = []
        for (const kind of kinds)
            for (let i = 0; i < states.length; ++i)
                rows.push({ tag: kind.kind + ", " + states[i], flags: kind.flags, state: states[i], colour: kind.colours[i] })
        return rows
    }

    function test_background(data) {
        const button = make(data.flags)
        enter(button, data.state)
        const actual = button.background.color
        verify(Colors.near(actual, data.colour), Colors.describe(actual) + " instead of " + data.colour)
        if (data.state === "pressed")
            mouseRelease(button, button.width / 2, button.height / 2)
    }

    function test_label_data() {
        return [
            { tag: "resting", state: "resting", colour: "white", opacity: 1.0 },
            { tag: "pressed", state: "pressed", colour: "silver", opacity: 1.0 },
            { tag: "disabled", state: "disabled", colour: "white", opacity: 0.3 }
        ]
    }

    function test_label(data) {
        const button = make({})
        enter(button, data.state)
        const label = findChild(button, "label")
        verify(Colors.near(label.color, data.colour), Colors.describe(label.color))
        fuzzyCompare(label.opacity, data.opacity, 0.001)
        if (data.state === "pressed")
            mouseRelease(button, button.width / 2, button.height / 2)
    }

    function test_size_data() {
        return [
            { tag: "normal", highVisMode: false, height: 25, margin: 25 },
            { tag: "high visibility", highVisMode: true, height: 35, margin: 35 }
        ]
    }

    function test_size(data) {
        const button = make({ highVisMode: data.highVisMode })
        compare(button.implicitHeight, data.height)
        compare(button.height, data.height)
        compare(button.implicitWidth, button.implicitContentWidth + data.margin)
        verify(button.implicitContentWidth > 20, "the label's width is part of the size")
    }

    function test_focus_by_click_and_tab() {
        const button = make({})
        mouseClick(button)
        verify(button.activeFocus, "a click focuses it")
        compare(button.focusPolicy, Qt.StrongFocus)
    }

    function test_focus_highlight_follows_active_focus() {
        const button = make({})
        const veil = button.background.children[0]
        verify(!veil.visible)
        button.forceActiveFocus()
        verify(veil.visible)
        compare(veil.width, button.width)
    }

    SignalSpy { id: clickSpy; signalName: "clicked" }

    function test_space_clicks_and_return_does_not() {
        const button = make({})
        clickSpy.target = button
        clickSpy.clear()
        button.forceActiveFocus()
        keyClick(Qt.Key_Space)
        compare(clickSpy.count, 1)
        keyClick(Qt.Key_Return)
        compare(clickSpy.count, 1)
    }

    function test_icon_shows_only_with_a_source() {
        const plain = make({})
        verify(!plain.hasImageSource)
        const withIcon = make({ imageSource: "qrc:/images/arrow_drop_down.svg" })
        verify(withIcon.hasImageSource)
        verify(withIcon.implicitWidth > plain.implicitWidth + 6, "icon and spacing widen the button")
    }
}
