import QtQuick
import QtQuick.Controls.Basic
import QtTest
import com.tallowmere.zarn_ui
import "colors.js" as Colors

TestCase {
    id: testCase
    name: "CustomComboBox"
    when: windowShown
    visible: true
    width: 400
    height: 400

    // The combo box reads the theme of the document that places it.
    ZarnTheme { id: theme }

    // The combo inside a holder that counts the Return keys reaching it, as a
    // tool window's column would.
    Component {
        id: holder
        Item {
            property int returnsReachingHolder: 0
            property int escapesReachingHolder: 0
            property alias box: box
            width: 400
            height: 400
            Keys.onReturnPressed: ++returnsReachingHolder
            Keys.onEnterPressed: ++returnsReachingHolder
            Keys.onEscapePressed: ++escapesReachingHolder
            CustomComboBox {
                id: box
                x: 20
                y: 20
                model: ["alpha", "beta", "gamma", "delta"]
            }
        }
    }
    Component {
        id: plain
        CustomComboBox { x: 20; y: 20 }
    }
    ListModel {
        id: listModel
        ListElement { name: "first row" }
        ListElement { name: "second row" }
    }

    SignalSpy { id: activatedSpy; signalName: "activated" }
    SignalSpy { id: enterSpy; signalName: "enterPressed" }

    function makeHeld(startIndex) {
        const h = createTemporaryObject(holder, testCase)
        verify(h)
        h.box.currentIndex = startIndex
        activatedSpy.target = h.box
        activatedSpy.clear()
        enterSpy.target = h.box
        enterSpy.clear()
        h.box.comboControl.forceActiveFocus()
        verify(h.box.comboControl.activeFocus)
        return h
    }

    function make(properties) {
        const box = createTemporaryObject(plain, testCase, properties)
        verify(box)
        return box
    }

    // The list lays out its rows in the first frame after the popup has
    // opened, and a click before that frame misses the row it is aimed at:
    // a pointer aimed at a row waits for that layout.
    function openPopup(box) {
        box.choices.open()
        tryVerify(() => box.choices.opened)
        verify(waitForItemPolished(box.comboControl.popupList), "the open list was laid out")
    }

    function rowTexts(box) {
        const list = box.comboControl.popupList
        const texts = []
        for (let i = 0; i < list.count; ++i) {
            const row = list.itemAtIndex(i)
            texts.push(row ? findChild(row, "rowText").text : null)
        }
        return texts
    }

    function test_keys_data() {
        return [
            { tag: "closed Space opens", open: false, start: 1, keys: [Qt.Key_Space], index: 1, activated: [], enter: 0, popup: true },
            { tag: "closed Return", open: false, start: 1, keys: [Qt.Key_Return], index: 1, activated: [], enter: 1, popup: false },
            { tag: "closed Enter", open: false, start: 1, keys: [Qt.Key_Enter], index: 1, activated: [], enter: 1, popup: false },
            { tag: "closed Up", open: false, start: 1, keys: [Qt.Key_Up], index: 1, activated: [], enter: 0, popup: false },
            { tag: "closed Down", open: false, start: 1, keys: [Qt.Key_Down], index: 1, activated: [], enter: 0, popup: false },
            { tag: "open Down Space", open: true, start: 0, keys: [Qt.Key_Down, Qt.Key_Space], index: 1, activated: [], enter: 0, popup: false },
            { tag: "open Down Return", open: true, start: 0, keys: [Qt.Key_Down, Qt.Key_Return], index: 1, activated: [1], enter: 0, popup: false },
            { tag: "open Down Enter", open: true, start: 0, keys: [Qt.Key_Down, Qt.Key_Enter], index: 1, activated: [1], enter: 0, popup: false },
            { tag: "open Return unchanged", open: true, start: 2, keys: [Qt.Key_Return], index: 2, activated: [2], enter: 0, popup: false },
            { tag: "open Up on row 0 stays", open: true, start: 0, keys: [Qt.Key_Up, Qt.Key_Return], index: 0, activated: [0], enter: 0, popup: false },
            { tag: "open Down on the last stays", open: true, start: 2, keys: [Qt.Key_Down, Qt.Key_Down, Qt.Key_Down, Qt.Key_Return], index: 3, activated: [3], enter: 0, popup: false },
            { tag: "open Escape closes unchanged", open: true, start: 2, keys: [Qt.Key_Down, Qt.Key_Escape], index: 2, activated: [], enter: 0, popup: false }
        ]
    }

    function test_keys(data) {
        const h = makeHeld(data.start)
        const box = h.box
        if (data.open)
            openPopup(box)
        for (const key of data.keys)
            keyClick(key)
        compare(box.currentIndex, data.index, "currentIndex")
        const activated = []
        for (let i = 0; i < activatedSpy.count; ++i)
            activated.push(activatedSpy.signalArguments[i][0])
        compare(activated, data.activated, "activated")
        compare(enterSpy.count, data.enter, "enterPressed")
        tryCompare(box.choices, "visible", data.popup)
        compare(h.returnsReachingHolder, 0, "the combo box keeps Return and Enter")
    }

    function test_escape_goes_on_only_with_the_list_closed() {
        const h = makeHeld(1)
        openPopup(h.box)
        keyClick(Qt.Key_Escape)
        tryCompare(h.box.choices, "visible", false)
        compare(h.escapesReachingHolder, 0, "Escape closes the open list")
        keyClick(Qt.Key_Escape)
        compare(h.escapesReachingHolder, 1, "with the list closed it goes on")
    }

    function test_arrow_selection_until_the_pointer_enters_a_row() {
        const h = makeHeld(0)
        openPopup(h.box)
        keyClick(Qt.Key_Down)
        verify(h.box.comboControl.arrowSelection)
        const row = h.box.comboControl.popupList.itemAtIndex(2)
        mouseMove(row, 10, 10)
        tryVerify(() => !h.box.comboControl.arrowSelection)
    }

    function test_row_click_chooses_the_row() {
        const h = makeHeld(0)
        openPopup(h.box)
        mouseClick(h.box.comboControl.popupList.itemAtIndex(2))
        compare(h.box.currentIndex, 2)
        compare(activatedSpy.count, 1)
        compare(activatedSpy.signalArguments[0][0], 2)
        tryCompare(h.box.choices, "visible", false)
    }

    function test_press_outside_closes_unchanged() {
        const h = makeHeld(1)
        openPopup(h.box)
        mouseClick(testCase, 380, 380)
        tryCompare(h.box.choices, "visible", false)
        compare(h.box.currentIndex, 1)
        compare(activatedSpy.count, 0)
    }

    function test_wheel_on_the_closed_box_changes_nothing() {
        const h = makeHeld(1)
        mouseWheel(h.box, 20, 10, 0, -120)
        mouseWheel(h.box, 20, 10, 0, 120)
        compare(h.box.currentIndex, 1)
        verify(!h.box.choices.visible)
    }

    function test_popup_width() {
        const box = make({ width: 100, minimumPopupWidth: 220, model: ["a", "b"] })
        openPopup(box)
        compare(box.choices.width, 220)
        box.choices.close()
        const wide = make({ width: 300, minimumPopupWidth: 220, model: ["a", "b"] })
        openPopup(wide)
        compare(wide.choices.width, 300)
    }

    function popupBottomInWindow(box) {
        return box.choices.contentItem.parent.mapToItem(null, 0, box.choices.height).y
    }

    function test_popup_near_the_bottom_meets_the_window_bottom() {
        const box = make({ y: testCase.height - 40, model: ["a", "b", "c", "d"] })
        openPopup(box)
        verify(box.choices.y < 0, "pushed up")
        fuzzyCompare(popupBottomInWindow(box), box.Window.height, 1)
    }

    function test_popup_taller_than_the_window_is_limited_and_scrolls() {
        const box = make({ model: 128 })
        openPopup(box)
        compare(box.choices.height, box.Window.height)
        const bar = box.comboControl.popupList.ScrollBar.vertical
        verify(bar.visible)
        compare(bar.policy, ScrollBar.AlwaysOn)
        verify(bar.size < 1)
    }

    function test_count_model_rows_are_numbers() {
        const box = make({ model: 128 })
        compare(box.count, 128)
        openPopup(box)
        const list = box.comboControl.popupList
        compare(findChild(list.itemAtIndex(0), "rowText").text, "0")
        list.positionViewAtEnd()
        compare(findChild(list.itemAtIndex(127), "rowText").text, "127")
    }

    function test_index_of_value_on_strings() {
        const box = make({ model: ["Built-in Output", "USB Interface"] })
        compare(box.indexOfValue("USB Interface"), 1)
        compare(box.indexOfValue("Speakers"), -1)
        compare(box.valueAt(0), "Built-in Output")
    }

    function test_row_text_data() {
        return [
            { tag: "no role", properties: { model: ["one", "two"] }, texts: ["one", "two"] },
            { tag: "array of objects", properties: { model: [{ name: "x1" }, { name: "x2" }], textRole: "name" }, texts: ["x1", "x2"] },
            { tag: "list model", properties: { model: listModel, textRole: "name" }, texts: ["first row", "second row"] },
            { tag: "missing member", properties: { model: [{ other: 1 }], textRole: "name" }, texts: ["Undefined"] }
        ]
    }

    function test_row_text(data) {
        const box = make(data.properties)
        openPopup(box)
        compare(rowTexts(box), data.texts)
    }

    function test_box_colours_data() {
        return [
            { tag: "resting", state: "resting", colour: "#1b1b1b" },
            { tag: "hovered", state: "hovered", colour: "#232323" },
            { tag: "pressed", state: "pressed", colour: "#161616" },
            { tag: "disabled", state: "disabled", colour: "#292929" }
        ]
    }

    function test_box_colours(data) {
        const box = make({ model: ["a", "b"] })
        mouseMove(testCase, 390, 390)
        if (data.state === "hovered")
            mouseMove(box, 30, 10)
        if (data.state === "pressed")
            mousePress(box, 30, 10)
        if (data.state === "disabled")
            box.enabled = false
        const background = box.comboControl.background
        tryVerify(() => Colors.near(background.color, data.colour), 10000, Colors.describe(background.color))
        if (data.state === "pressed")
            mouseRelease(box, 30, 10)
        compare(box.height, 30)
        compare(box.width, 120)
    }

    function test_row_colours() {
        const box = make({ model: ["a", "b", "c"], currentIndex: 1 })
        openPopup(box)
        mouseMove(testCase, 390, 390)
        const list = box.comboControl.popupList
        verify(Colors.near(findChild(list.itemAtIndex(0), "rowBackground").color, "#313131"))
        verify(Colors.near(findChild(list.itemAtIndex(1), "rowBackground").color, "#3f3f3f"), "highlighted row")
        compare(list.itemAtIndex(0).height, 40)
    }

    function test_elided_row_shows_its_text_as_a_tool_tip() {
        const longText = "A very long output device name that cannot fit"
        const box = make({ model: [longText] })
        openPopup(box)
        const row = box.comboControl.popupList.itemAtIndex(0)
        verify(findChild(row, "rowText").truncated)
        mouseMove(row, 20, 20)
        const tip = row.toolTip
        compare(tip.text, longText)
        compare(tip.delay, 1000)
        tryVerify(() => tip.visible)
    }
}
