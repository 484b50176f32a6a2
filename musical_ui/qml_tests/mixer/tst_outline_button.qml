import QtQuick
import QtTest
import com.tallowmere.musical_ui
import "colors.js" as Colors

TestCase {
    id: testCase
    name: "OutlineButton"
    when: windowShown
    visible: true
    width: 300
    height: 200

    Component {
        id: buttonComponent
        OutlineButton { x: 40; y: 40 }
    }

    SignalSpy { id: clickedSpy; signalName: "clicked" }

    function make(properties) {
        const button = createTemporaryObject(buttonComponent, testCase, properties || {})
        verify(button)
        clickedSpy.target = button
        clickedSpy.clear()
        return button
    }

    function label(button) {
        return findChild(button, "textControl")
    }

    function compareColor(actual, expected, what) {
        verify(Colors.near(actual, expected), what + ": " + Colors.describe(actual) + " is not " + expected)
    }

    function test_colours_data() {
        return [
            { tag: "off", properties: {}, hover: false, fill: "#202020", outline: "#333333", text: "#808080" },
            { tag: "off, hovered", properties: {}, hover: true, fill: "#282828", outline: "#4c4c4c", text: "#c0c0c0" },
            { tag: "on", properties: { checked: true }, hover: false, fill: "#092937", outline: "#26a5de", text: "#26a5de" },
            { tag: "on, hovered", properties: { checked: true }, hover: true, fill: "#0b3345", outline: "#7ad6ff", text: "#7ad6ff" },
            { tag: "disabled", properties: { enabled: false }, hover: false, fill: "#333333", outline: "#333333", text: "#696969" },
            { tag: "disabled, checked, hovered", properties: { enabled: false, checked: true }, hover: true, fill: "#333333", outline: "#333333", text: "#696969" },
            { tag: "solo on", properties: { checked: true, controlColor: "#D3AF37" }, hover: false, fill: "#342b0d", outline: "#d3af37", text: "#d3af37" }
        ]
    }

    function test_colours(data) {
        const button = make(data.properties)
        if (data.hover)
            mouseMove(button, button.width / 2, button.height / 2)
        compare(button.hovered, data.hover && button.enabled, "hovered")
        compareColor(button.color, data.fill, "fill")
        compareColor(button.border.color, data.outline, "outline")
        compareColor(label(button).color, data.text, "label")
        compare(button.border.width, 1)
        compare(button.radius, 4)
        mouseMove(testCase, 5, 5)
        compare(button.hovered, false, "leaving ends the hover")
    }

    function test_clicks_data() {
        return [
            { tag: "left click on an off button", properties: {}, button: Qt.LeftButton, clicks: 1 },
            { tag: "left click on an on button", properties: { checked: true }, button: Qt.LeftButton, clicks: 1 },
            { tag: "right click", properties: {}, button: Qt.RightButton, clicks: 0 },
            { tag: "disabled", properties: { enabled: false }, button: Qt.LeftButton, clicks: 0 }
        ]
    }

    // The button reports clicks; its state stays what the owner gave it.
    function test_clicks(data) {
        const button = make(data.properties)
        const checked = button.checked
        mouseClick(button, button.width / 2, button.height / 2, data.button)
        compare(clickedSpy.count, data.clicks)
        compare(button.checked, checked)
    }

    function test_size_data() {
        return [
            { tag: "M square", properties: { text: "M" }, square: true },
            { tag: "S square", properties: { text: "S" }, square: true },
            { tag: "wide label", properties: { text: "Mute all", makeSquare: false }, square: false },
            { tag: "wide label, padding 5", properties: { text: "Solo", makeSquare: false, textPadding: 5 }, square: false }
        ]
    }

    function test_size(data) {
        const button = make(data.properties)
        const text = label(button)
        const padding = button.textPadding * 2
        if (data.square) {
            // A line of the 14 px font is higher than the letter is wide.
            verify(text.implicitHeight > text.implicitWidth)
            compare(button.width, text.implicitHeight + padding)
            compare(button.height, button.width)
        } else {
            compare(button.width, text.implicitWidth + padding)
            compare(button.height, text.implicitHeight + padding)
        }
        compare(text.font.pixelSize, 14)
    }

    function test_tool_tip_data() {
        return [
            { tag: "empty text: none", text: "", shown: false },
            { tag: "Mute Track", text: "Mute Track", shown: true }
        ]
    }

    function test_tool_tip(data) {
        const button = make({ toolTipText: data.text })
        const tip = findChild(button, "toolTipControl")
        compare(tip.delay, 500)
        mouseMove(button, button.width / 2, button.height / 2)
        if (data.shown) {
            tryCompare(tip, "opened", true, 10000)
        } else {
            wait(700)
            compare(tip.opened, false)
        }
        mouseMove(testCase, 5, 5)
        tryCompare(tip, "visible", false)
    }
}
