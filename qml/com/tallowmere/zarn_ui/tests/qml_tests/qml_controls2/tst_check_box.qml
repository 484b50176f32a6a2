import QtQuick
import QtTest
import com.tallowmere.zarn_ui
import "colors.js" as Colors

TestCase {
    id: testCase
    name: "CustomCheckbox"
    when: windowShown
    visible: true
    width: 300
    height: 120

    Component {
        id: checkBox
        CustomCheckbox { x: 10; y: 10; checkboxTextStr: "Do not show again" }
    }

    function make(properties) {
        const box = createTemporaryObject(checkBox, testCase, properties || {})
        verify(box)
        return box
    }

    function test_box_colours_data() {
        return [
            { tag: "unchecked", checked: false, fill: "white", tick: false },
            { tag: "checked", checked: true, fill: "#4682b4", tick: true }
        ]
    }

    function test_box_colours(data) {
        const box = make({ checked: data.checked })
        const square = findChild(box, "box")
        verify(Colors.near(square.color, data.fill), Colors.describe(square.color))
        compare(square.width, 22)
        compare(square.radius, 3)
        compare(findChild(box, "tick").visible, data.tick)
        compare(box.indicator.x, 0)
    }

    function test_focus_border_and_highlight() {
        const box = make()
        const square = findChild(box, "box")
        compare(square.border.color, Qt.color("transparent"))
        box.forceActiveFocus()
        verify(Colors.near(square.border.color, "steelblue"))
    }

    function test_label_colour_data() {
        return [
            { tag: "theme default", properties: {}, colour: "#a4a4a4" },
            { tag: "white", properties: { checkboxTextColor: "white" }, colour: "white" }
        ]
    }

    function test_label_colour(data) {
        const box = make(data.properties)
        verify(box.text.indexOf("<font color='" + data.colour + "'>Do not show again</font>") === 0, box.text)
    }

    SignalSpy { id: toggledSpy; signalName: "toggled" }

    function test_click_and_space_toggle() {
        const box = make()
        toggledSpy.target = box
        mouseClick(box, 11, box.height / 2)
        verify(box.checked)
        keyClick(Qt.Key_Space)
        verify(!box.checked)
        compare(toggledSpy.count, 2)
    }
}
