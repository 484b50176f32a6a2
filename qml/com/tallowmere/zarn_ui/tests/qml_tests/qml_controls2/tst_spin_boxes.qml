import QtQuick
import QtTest
import com.tallowmere.zarn_ui

TestCase {
    id: testCase
    name: "SpinBoxes"
    when: windowShown
    visible: true
    width: 300
    height: 200

    Component {
        id: recessed
        RecessedSpinBox { x: 10; y: 10; width: 125 }
    }
    Component {
        id: custom
        CustomSpinBox { x: 10; y: 60; width: 125; from: 0; to: 127; intValue: 78 }
    }
    Component {
        id: otherField
        RecessedTextInput { x: 10; y: 150; width: 100 }
    }

    SignalSpy { id: incrementSpy; signalName: "incrementValue" }

    function make(component, properties) {
        const box = createTemporaryObject(component, testCase, properties)
        verify(box)
        return box
    }

    // The user of a RecessedSpinBox does the stepping.
    function test_recessed_start_states_data() {
        return [
            { tag: "repeat", properties: { from: 1, to: 500, defaultValue: "2" }, intValue: 2, text: "2", minus: true, plus: true },
            { tag: "tempo scale", properties: { from: 50, to: 200, defaultValue: "100" }, intValue: 100, text: "100", minus: true, plus: true },
            { tag: "transpose", properties: { from: -6, to: 6, defaultValue: "0" }, intValue: 0, text: "0", minus: true, plus: true },
            { tag: "vamp", properties: { from: 0, to: 500 }, intValue: 0, text: "\u221e", minus: false, plus: true }
        ]
    }

    function test_recessed_start_states(data) {
        const box = make(recessed, data.properties)
        compare(box.intValue, data.intValue)
        compare(box.value, data.text)
        compare(box.decrementButton.enabled, data.minus, "-")
        compare(box.incrementButton.enabled, data.plus, "+")
        compare(box.height, 25)
    }

    function test_recessed_buttons_only_report() {
        const box = make(recessed, { from: 1, to: 500, defaultValue: "2" })
        incrementSpy.target = box
        incrementSpy.clear()
        mouseClick(box.incrementButton)
        compare(incrementSpy.count, 1)
        compare(box.intValue, 2, "unhandled + changes nothing")
        compare(box.value, "2")
        mouseDoubleClickSequence(box.incrementButton)
        compare(incrementSpy.count, 2, "a double click emits once")
    }

    function test_recessed_buttons_follow_int_value() {
        const box = make(recessed, { from: 1, to: 3, defaultValue: "2" })
        box.intValue = 3
        verify(!box.incrementButton.enabled)
        verify(box.decrementButton.enabled)
        box.intValue = 1
        verify(!box.decrementButton.enabled)
        verify(box.incrementButton.enabled)
    }

    function finishTyping(box, text) {
        box.value = text
        const other = make(otherField)
        findChild(box, "field").children[0].forceActiveFocus()
        other.forceActiveFocus()
    }

    function test_custom_typing_data() {
        return [
            { tag: "too large", text: "200", intValue: 127, shown: "127", plus: false },
            { tag: "not a number", text: "abc", intValue: 78, shown: "78", plus: true },
            { tag: "leading digits", text: "12abc", intValue: 12, shown: "12", plus: true },
            { tag: "negative", text: "-5", intValue: 0, shown: "0", plus: true }
        ]
    }

    function test_custom_typing(data) {
        const box = make(custom)
        compare(box.value, "78")
        finishTyping(box, data.text)
        compare(box.intValue, data.intValue)
        compare(box.value, data.shown)
        compare(findChild(box, "incrementButton").enabled, data.plus)
    }

    function test_custom_steps_and_limits() {
        const box = make(custom, { intValue: 126 })
        const plus = findChild(box, "incrementButton")
        mouseClick(plus)
        compare(box.intValue, 127)
        verify(!plus.enabled)
        const minus = findChild(box, "decrementButton")
        mouseDoubleClickSequence(minus)
        compare(box.intValue, 125, "a double click steps twice")
    }

    function test_custom_underflow_with_infinite() {
        const box = make(custom, { underflowWithInfinite: true, from: 1, intValue: 1 })
        const minus = findChild(box, "decrementButton")
        verify(minus.enabled)
        mouseClick(minus)
        compare(box.intValue, 0)
        compare(box.value, "Infinite")
        verify(!minus.enabled)
        box.intValue = 5
        finishTyping(box, "none")
        compare(box.value, "Infinite")
        compare(box.intValue, 0)
    }

    function test_custom_out_of_range_assignment_shows_the_clamped_number_data() {
        return [
            { tag: "above", value: 300, expected: 127 },
            { tag: "below", value: -4, expected: 0 }
        ]
    }

    function test_custom_out_of_range_assignment_shows_the_clamped_number(data) {
        const box = make(custom)
        box.intValue = data.value
        compare(box.intValue, data.expected)
        compare(box.value, String(data.expected))
    }
}
