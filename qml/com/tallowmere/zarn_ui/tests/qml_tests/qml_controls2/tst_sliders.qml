import QtQuick
import QtTest
import com.tallowmere.zarn_ui
import "colors.js" as Colors

TestCase {
    id: testCase
    name: "Sliders"
    when: windowShown
    visible: true
    width: 400
    height: 300

    readonly property real minimumPosition: 0.04076220398
    readonly property real markPosition: 0.7866278611

    Component {
        id: volumeComponent
        ZarnCustomVolumeSlider { x: 20; y: 40; width: 300 }
    }
    Component {
        id: plainComponent
        ZarnCustomSlider { x: 20; y: 40; width: 300 }
    }
    Component {
        id: dialComponent
        ZarnCustomDial { x: 20; y: 200 }
    }

    SignalSpy { id: movedSpy; signalName: "moved" }

    function make(component, properties) {
        const item = createTemporaryObject(component, testCase, properties || {})
        verify(item)
        movedSpy.target = item
        movedSpy.clear()
        return item
    }

    // A drag that ends at `value`, as the slider reports it.
    function moveTo(slider, value) {
        slider.value = value
        slider.moved()
    }

    function openValuePopup(slider) {
        mouseClick(slider, 30, slider.height / 2, Qt.RightButton)
        const popup = findChild(slider, "valuePopup")
        tryVerify(() => popup.opened)
        return popup
    }

    function test_volume_law_data() {
        return [
            { tag: "minimum", position: 0.04076220398, tip: "Value: -80.0 dB", popup: "-80.000", gain: 0.0001 },
            { tag: "zero mark", position: 0.7866278611, tip: "Value: -6.0 dB", popup: "-6.000", gain: 0.5012 },
            { tag: "top", position: 1.0, tip: "Value: 0.0 dB", popup: "0.000", gain: 1.0 }
        ]
    }

    function test_volume_law(data) {
        const slider = make(volumeComponent, { value: data.position })
        compare(findChild(slider, "valueToolTip").text, data.tip)
        fuzzyCompare(slider.linearGain, data.gain, 0.00005)
        const popup = openValuePopup(slider)
        compare(findChild(popup.contentItem, "valueInput").text, data.popup)
        popup.close()
    }

    function test_volume_slider_setup() {
        const slider = make(volumeComponent)
        fuzzyCompare(slider.from, minimumPosition, 1e-9)
        compare(slider.to, 1.0)
        compare(slider.sliderStep, 0.01)
        fuzzyCompare(slider.zeroMark, markPosition, 1e-9)
        verify(slider.showZeroMark)
    }

    function test_move_snapping_data() {
        return [
            { tag: "-5.5 dB snaps", level: -5.5, snaps: true },
            { tag: "-7.5 dB stays", level: -7.5, snaps: false },
            { tag: "-6.9 dB snaps", level: -6.9, snaps: true }
        ]
    }

    function test_move_snapping(data) {
        const slider = make(volumeComponent)
        const position = Math.exp(data.level / 25)
        moveTo(slider, position)
        fuzzyCompare(slider.value, data.snaps ? markPosition : position, 1e-9)
    }

    function test_typed_values_data() {
        return [
            { tag: "-80 is the minimum", text: "-80", value: 0.04076220398, moved: 1 },
            { tag: "3 is clamped to the top", text: "3", value: 1.0, moved: 1 },
            { tag: "-5.5 snaps to the mark", text: "-5.5", value: 0.7866278611, moved: 1 },
            { tag: "no number keeps the value", text: "loud", value: 0.5, moved: 0 }
        ]
    }

    function test_typed_values(data) {
        const slider = make(volumeComponent, { value: 0.5 })
        const popup = openValuePopup(slider)
        const input = findChild(popup.contentItem, "valueInput")
        tryVerify(() => input.field.activeFocus, 10000, "the field takes the focus")
        input.text = data.text
        keyClick(Qt.Key_Return)
        tryVerify(() => !popup.visible)
        fuzzyCompare(slider.value, data.value, 1e-9)
        compare(movedSpy.count, data.moved)
    }

    function test_popup_ok_button_and_escape() {
        const slider = make(volumeComponent, { value: 0.5 })
        let popup = openValuePopup(slider)
        const input = findChild(popup.contentItem, "valueInput")
        input.text = "0"
        mouseClick(findChild(popup.contentItem, "valueOkButton"))
        tryVerify(() => !popup.visible)
        compare(slider.value, 1.0)
        popup = openValuePopup(slider)
        input.text = "-40"
        keyClick(Qt.Key_Escape)
        tryVerify(() => !popup.visible)
        compare(slider.value, 1.0, "Escape keeps the value")
        compare(movedSpy.count, 1)
    }

    // The arrow step (0.01) is smaller than the snap distance (0.0288): a
    // step snaps only when it comes nearer the mark, so the keys can pass it.
    function test_arrow_keys_near_the_mark_data() {
        return [
            { tag: "Right x3 from the mark", start: 0.7866278611, keys: [Qt.Key_Right, Qt.Key_Right, Qt.Key_Right], value: 0.8166278611 },
            { tag: "Left x3 from the mark", start: 0.7866278611, keys: [Qt.Key_Left, Qt.Key_Left, Qt.Key_Left], value: 0.7566278611 },
            { tag: "Right from 0.75 snaps", start: 0.75, keys: [Qt.Key_Right], value: 0.7866278611 },
            { tag: "Left from 0.81 snaps", start: 0.81, keys: [Qt.Key_Left], value: 0.7866278611 },
            { tag: "Left at the minimum stays", start: 0.04076220398, keys: [Qt.Key_Left], value: 0.04076220398 },
            { tag: "Right near the top stops at 1", start: 0.995, keys: [Qt.Key_Right], value: 1.0 }
        ]
    }

    function test_arrow_keys_near_the_mark(data) {
        const slider = make(volumeComponent, { value: data.start })
        slider.forceActiveFocus()
        verify(slider.isFocused)
        for (const key of data.keys)
            keyClick(key)
        fuzzyCompare(slider.value, data.value, 1e-6)
        compare(movedSpy.count, data.keys.length)
    }

    function test_plain_slider_arrow_step_data() {
        return [
            { tag: "score zoom: Right goes to the end", properties: { from: 1, to: 3, value: 1, zeroMark: 1, snapTolerance: 0 }, key: Qt.Key_Right, value: 3 },
            { tag: "transposition: Left moves by 5", properties: { from: -6, to: 6, value: 2, zeroMark: 0 }, key: Qt.Key_Left, value: -3 }
        ]
    }

    function test_plain_slider_arrow_step(data) {
        const slider = make(plainComponent, data.properties)
        slider.forceActiveFocus()
        keyClick(data.key)
        compare(slider.value, data.value)
    }

    function test_alt_right_click_data() {
        return [
            { tag: "to the mark", properties: { from: -50, to: 50, value: 20, zeroMark: 10 }, value: 10 },
            { tag: "to 0 without a mark", properties: { from: -6, to: 6, value: 4, showZeroMark: false }, value: 0 },
            { tag: "0 clamped into the range", properties: { from: 1, to: 3, value: 2.5, showZeroMark: false }, value: 1 }
        ]
    }

    function test_alt_right_click(data) {
        const slider = make(plainComponent, data.properties)
        mouseClick(slider, 30, slider.height / 2, Qt.RightButton, Qt.AltModifier)
        compare(slider.value, data.value)
        compare(movedSpy.count, 1)
        verify(!findChild(slider, "valuePopup").visible)
    }

    function test_no_snapping_without_a_mark() {
        const slider = make(plainComponent, { showZeroMark: false })
        moveTo(slider, 0.51)
        compare(slider.value, 0.51)
        verify(!findChild(slider, "zeroMark").visible)
    }

    function test_track_fill_and_mark_geometry() {
        const slider = make(volumeComponent, { value: 0.7866278611 })
        const track = findChild(slider, "track")
        const fill = findChild(slider, "fill")
        verify(Colors.near(track.color, "#555555"))
        verify(Colors.near(fill.color, "#26a5de"))
        fuzzyCompare(fill.width, slider.visualPosition * track.width, 0.01)
        const mark = findChild(slider, "zeroMark")
        const handle = slider.handle
        // The mark is centred where the handle's centre stands at the mark.
        fuzzyCompare(track.x + mark.x + mark.width / 2, handle.x + handle.width / 2, 0.01)
        compare(handle.width, 16)
        compare(handle.height, 12)
    }

    function test_dial_snaps_to_the_centre_data() {
        return [
            { tag: "0.08 snaps", value: 0.08, expected: 0 },
            { tag: "-0.08 snaps", value: -0.08, expected: 0 },
            { tag: "0.12 stays", value: 0.12, expected: 0.12 }
        ]
    }

    function test_dial_snaps_to_the_centre(data) {
        const dial = make(dialComponent)
        compare(dial.width, 25)
        compare(dial.from, -1)
        compare(dial.to, 1)
        moveTo(dial, data.value)
        fuzzyCompare(dial.value, data.expected, 1e-9)
    }

    function test_dial_drag_ending_near_the_centre_snaps() {
        const dial = make(dialComponent, { value: -0.5 })
        mouseDrag(dial, 12, 12, 14, 0)
        verify(movedSpy.count > 0, "the drag moved the dial")
        verify(dial.value === 0 || Math.abs(dial.value) >= 0.1, "never left just beside the centre: " + dial.value)
    }
}
