import QtQuick
import QtQuick.Layouts
import QtTest
import com.tallowmere.zarn_ui

TestCase {
    id: testCase
    name: "EditToolFrame"
    when: windowShown
    visible: true
    width: 500
    height: 400

    // Panel and id line read the `theme` of their tool window.
    ZarnTheme { id: theme }

    Component {
        id: panelComponent
        BarAndBeatPanel { x: 10; y: 10; width: 400 }
    }
    Component {
        id: buttonsComponent
        StandardEditButtons { x: 10; y: 300; width: 300 }
    }
    Component {
        id: idLabelComponent
        EventIdLabel { x: 10; y: 350 }
    }
    Component {
        id: pasteTarget
        TextInput { x: 300; y: 350; width: 100; height: 20 }
    }
    Component {
        id: toolComponent
        EditTool {
            property real widthFactor: 2.5
            width: 100 * widthFactor
            height: 280
        }
    }

    SignalSpy { id: inBarSpy; signalName: "inBarInputChanged" }
    SignalSpy { id: outBarSpy; signalName: "outBarInputChanged" }
    SignalSpy { id: inBeatSpy; signalName: "inBeatInputChanged" }
    SignalSpy { id: outBeatSpy; signalName: "outBeatInputChanged" }
    SignalSpy { id: inRequestSpy; signalName: "inBeatInputUpdateRequest" }
    SignalSpy { id: outRequestSpy; signalName: "outBeatInputUpdateRequest" }
    SignalSpy { id: enterSpy; signalName: "pressEnter" }
    SignalSpy { id: okSpy; signalName: "okayClicked" }
    SignalSpy { id: cancelSpy; signalName: "cancelClicked" }
    SignalSpy { id: closingSpy; signalName: "windowClosing" }

    readonly property var bars: [{ bar: "1" }, { bar: "2" }, { bar: "3" }, { bar: "4" }]

    function combo(panel, name) {
        const box = findChild(panel, name)
        verify(box, name)
        return box
    }

    function makePanel(properties) {
        const panel = createTemporaryObject(panelComponent, testCase, properties || {})
        verify(panel)
        for (const name of ["inBarInput", "outBarInput"])
            combo(panel, name).model = bars
        combo(panel, "inBeatInput").model = [1, 2, 3, 4]
        combo(panel, "outBeatInput").model = [1, 2, 3]
        for (const spy of [inBarSpy, outBarSpy, inBeatSpy, outBeatSpy, inRequestSpy, outRequestSpy, enterSpy]) {
            spy.target = panel
            spy.clear()
        }
        wait(0)
        for (const spy of [inBarSpy, outBarSpy, inBeatSpy, outBeatSpy])
            spy.clear()
        return panel
    }

    function openList(box) {
        box.comboControl.forceActiveFocus()
        box.choices.open()
        tryVerify(() => box.choices.opened)
        // A click before the open list's first layout misses its row.
        verify(waitForItemPolished(box.comboControl.popupList), "the open list was laid out")
    }

    function test_select_all_sets_first_in_and_last_out() {
        const panel = makePanel()
        combo(panel, "inBarInput").currentIndex = 2
        combo(panel, "inBeatInput").currentIndex = 1
        wait(0)
        inBarSpy.clear()
        inBeatSpy.clear()
        panel.selectAll()
        compare(combo(panel, "inBarInput").currentIndex, 0)
        compare(combo(panel, "outBarInput").currentIndex, 3)
        compare(combo(panel, "inBeatInput").currentIndex, 0)
        compare(combo(panel, "outBeatInput").currentIndex, 2)
        tryCompare(inBarSpy, "count", 1)
        compare(outBarSpy.count, 1)
        compare(inBeatSpy.count, 1)
        compare(outBeatSpy.count, 1)
        // The beat lists of the first and last bars are asked for; nothing
        // answers here, so the lists held stay.
        compare(inRequestSpy.count, 1)
        compare(inRequestSpy.signalArguments[0][0], 0)
        compare(outRequestSpy.count, 1)
        compare(outRequestSpy.signalArguments[0][0], 3)
        compare(panel.inBar, "1")
        compare(panel.outBar, "4")
        compare(panel.outBeat, "3")
    }

    function test_select_all_again_signals_nothing() {
        const panel = makePanel()
        panel.selectAll()
        wait(0)
        for (const spy of [inBarSpy, outBarSpy, inBeatSpy, outBeatSpy])
            spy.clear()
        panel.selectAll()
        wait(0)
        compare(inBarSpy.count + outBarSpy.count + inBeatSpy.count + outBeatSpy.count, 0, "only real changes signal")
    }

    function test_select_all_with_an_empty_out_beat_list() {
        const panel = makePanel()
        combo(panel, "outBeatInput").model = []
        panel.selectAll()
        compare(combo(panel, "outBeatInput").currentIndex, -1)
    }

    function test_select_all_button_data() {
        return [
            { tag: "shown", showSelectAll: true },
            { tag: "hidden", showSelectAll: false }
        ]
    }

    function test_select_all_button(data) {
        const panel = makePanel({ showSelectAll: data.showSelectAll })
        const button = findChild(panel, "selectAllButton")
        compare(button.visible, data.showSelectAll)
        if (!data.showSelectAll)
            return
        combo(panel, "outBarInput").currentIndex = 0
        mouseClick(button)
        compare(combo(panel, "outBarInput").currentIndex, 3)
    }

    function test_configurations_data() {
        return [
            { tag: "one position", properties: { hasDuration: false }, outVisible: false, inShift: false, outShift: false },
            { tag: "one position with microshift", properties: { hasDuration: false, hasMicroshift: true }, outVisible: false, inShift: true, outShift: false },
            { tag: "in and out", properties: {}, outVisible: true, inShift: false, outShift: false },
            { tag: "in and out with microshift", properties: { hasMicroshift: true }, outVisible: true, inShift: true, outShift: true }
        ]
    }

    function test_configurations(data) {
        const panel = makePanel(data.properties)
        for (const name of ["outBarInput", "outBeatInput"])
            compare(combo(panel, name).visible, data.outVisible, name + " exists under its name, shown or not")
        compare(findChild(panel, "inMicroshiftSlider").visible, data.inShift)
        compare(findChild(panel, "outMicroshiftSlider").visible, data.outShift)
        verify(findChild(panel, "barColumn"))
        verify(findChild(panel, "beatColumn"))
        verify(findChild(panel, "microshiftColumn"))
        compare(panel.comboBoxWidth, 100)
    }

    function test_beat_requests_come_only_from_choices_in_the_list() {
        const panel = makePanel()
        combo(panel, "inBarInput").currentIndex = 3
        combo(panel, "outBarInput").currentIndex = 1
        compare(inRequestSpy.count + outRequestSpy.count, 0, "code changes request nothing")
        const inBar = combo(panel, "inBarInput")
        openList(inBar)
        mouseClick(inBar.comboControl.popupList.itemAtIndex(1))
        compare(inRequestSpy.count, 1)
        compare(inRequestSpy.signalArguments[0][0], 1)
        const outBar = combo(panel, "outBarInput")
        openList(outBar)
        keyClick(Qt.Key_Down)
        keyClick(Qt.Key_Return)
        compare(outRequestSpy.count, 1)
        compare(outRequestSpy.signalArguments[0][0], 2)
        compare(enterSpy.count, 0, "Return in the open list is a choice")
    }

    function test_press_enter_from_each_closed_combo_data() {
        return [
            { tag: "in bar", name: "inBarInput" },
            { tag: "in beat", name: "inBeatInput" },
            { tag: "out bar", name: "outBarInput" },
            { tag: "out beat", name: "outBeatInput" }
        ]
    }

    function test_press_enter_from_each_closed_combo(data) {
        const panel = makePanel()
        combo(panel, data.name).comboControl.forceActiveFocus()
        keyClick(Qt.Key_Return)
        keyClick(Qt.Key_Enter)
        compare(enterSpy.count, 2)
    }

    function test_microshift_tool_tip() {
        const panel = makePanel({ hasMicroshift: true, inMinMicroshift: -20, inMaxMicroshift: 20 })
        const slider = findChild(panel, "inMicroshiftSlider")
        slider.value = 12.6
        const tip = findChild(slider, "microshiftToolTip")
        compare(tip.text, "Value: 13")
        compare(tip.delay, 500)
        verify(!slider.showZeroMark)
        compare(panel.inShift, 12.6)
    }

    function test_buttons_keys_whichever_button_has_focus_data() {
        return [
            { tag: "OK focused, Escape", button: "okButton", key: Qt.Key_Escape, ok: 0, cancel: 1 },
            { tag: "Cancel focused, Escape", button: "cancelButton", key: Qt.Key_Escape, ok: 0, cancel: 1 },
            { tag: "OK focused, Return", button: "okButton", key: Qt.Key_Return, ok: 1, cancel: 0 },
            { tag: "Cancel focused, Return", button: "cancelButton", key: Qt.Key_Return, ok: 1, cancel: 0 }
        ]
    }

    function test_buttons_keys_whichever_button_has_focus(data) {
        const buttons = createTemporaryObject(buttonsComponent, testCase)
        okSpy.target = buttons
        cancelSpy.target = buttons
        okSpy.clear()
        cancelSpy.clear()
        buttons[data.button].forceActiveFocus()
        keyClick(data.key)
        compare(okSpy.count, data.ok)
        compare(cancelSpy.count, data.cancel)
    }

    function test_buttons_layout_and_clicks() {
        const buttons = createTemporaryObject(buttonsComponent, testCase)
        okSpy.target = buttons
        okSpy.clear()
        tryCompare(buttons.cancelButton, "width", 80)
        tryCompare(buttons.okButton, "width", 80)
        verify(buttons.okButton.isDefault)
        verify(buttons.okButton.x > buttons.cancelButton.x, "Cancel, then OK at the right")
        compare(buttons.okButton.x + buttons.okButton.width, buttons.width)
        mouseClick(buttons.okButton)
        compare(okSpy.count, 1)
    }

    function test_tool_size_limits_are_taken_once() {
        const tool = createTemporaryObject(toolComponent, testCase)
        compare(tool.width, 250)
        tool.widthFactor = 4.5
        compare(tool.width, 450)
        compare(tool.minimumWidth, 250)
        compare(tool.maximumWidth, 250)
        compare(tool.minimumHeight, 280)
        compare(tool.maximumHeight, 280)
        verify(!tool.visible, "hidden until its holder shows it")
        compare(tool.title, "Edit Tool")
        compare(tool.modality, Qt.ApplicationModal)
    }

    function test_window_closing_on_close_not_on_hiding() {
        const tool = createTemporaryObject(toolComponent, testCase)
        closingSpy.target = tool
        closingSpy.clear()
        tool.visible = true
        tool.visible = false
        compare(closingSpy.count, 0)
        tool.visible = true
        tool.close()
        compare(closingSpy.count, 1)
        verify(!tool.visible)
    }

    function pastedClipboard() {
        const target = createTemporaryObject(pasteTarget, testCase)
        target.paste()
        return target.text
    }

    function test_event_id_label_shows_and_copies_data() {
        return [
            { tag: "empty", value: "", shown: "(none)" },
            { tag: "an id", value: "{3f2a-77}", shown: "{3f2a-77}" }
        ]
    }

    function test_event_id_label_shows_and_copies(data) {
        const label = createTemporaryObject(idLabelComponent, testCase, { value: data.value })
        const idText = findChild(label, "idText")
        compare(idText.text, data.shown)
        compare(findChild(label, "caption").text, "Event ID:")
        mouseClick(findChild(label, "copyArea"))
        compare(pastedClipboard(), data.shown)
        verify(findChild(label, "copiedNotice").visible)
    }

    function test_copied_notice_is_not_extended_by_a_second_click() {
        const label = createTemporaryObject(idLabelComponent, testCase, { value: "abc" })
        const area = findChild(label, "copyArea")
        const notice = findChild(label, "copiedNotice")
        // When the notice went, as it went: polling would add its own delay.
        let hiddenAt = 0
        notice.visibleChanged.connect(() => { if (!notice.visible) hiddenAt = Date.now() })
        mouseClick(area)
        wait(600)
        if (!notice.visible)
            skip("the machine took the notice's whole second to come back from a 600 ms wait")
        const secondClick = Date.now()
        mouseClick(area)
        verify(notice.visible)
        tryVerify(() => !notice.visible, 10000)
        // Extended by the second click it would stay at least 1000 ms after it.
        const afterSecond = hiddenAt - secondClick
        verify(afterSecond < 1000, "gone about 1000 ms after the first click, not the second: " + afterSecond)
    }
}
