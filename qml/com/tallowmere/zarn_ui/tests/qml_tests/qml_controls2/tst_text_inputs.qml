import QtQuick
import QtTest
import com.tallowmere.zarn_ui
import "colors.js" as Colors

TestCase {
    id: testCase
    name: "TextInputs"
    when: windowShown
    visible: true
    width: 400
    height: 300

    ZarnTheme { id: theme }

    Component {
        id: recessed
        RecessedTextInput { x: 20; y: 20; width: 150; text: "Marker 12" }
    }
    Component {
        id: plain
        CustomTextInput { x: 20; y: 120; width: 150 }
    }
    Component {
        id: disabledHolder
        Item {
            enabled: false
            RecessedTextInput { x: 20; y: 20; width: 150; text: "fixed" }
        }
    }
    Component {
        id: tabPair
        Column {
            x: 20; y: 20
            RecessedTextInput { width: 150; text: "first"; field.focus: true }
            RecessedTextInput { width: 150; text: "second" }
        }
    }
    Component {
        id: fieldInTool
        Item {
            property int returns: 0
            property int escapes: 0
            property alias field: field
            Keys.onReturnPressed: ++returns
            Keys.onEscapePressed: ++escapes
            RecessedTextInput { id: field; x: 20; y: 20; width: 150; text: "12" }
        }
    }

    SignalSpy { id: editedSpy; signalName: "textEdited" }
    SignalSpy { id: finishedSpy; signalName: "editingFinished" }

    function make(component, properties) {
        const item = createTemporaryObject(component, testCase, properties || {})
        verify(item)
        return item
    }

    function contextMenuOf(input) {
        return findChild(input, "contextMenu")
    }

    // Select-all arrives after the press that brought focus, so it is awaited.
    function verifyAllSelected(input) {
        tryCompare(input.field, "selectedText", input.text)
    }

    function test_select_all_on_focus_data() {
        return [
            { tag: "Tab", way: "tab" },
            { tag: "click", way: "click" },
            { tag: "forceActiveFocus()", way: "force" },
            { tag: "focus: true", way: "property" }
        ]
    }

    function test_select_all_on_focus(data) {
        let input
        switch (data.way) {
        case "tab": {
            const pair = make(tabPair)
            tryVerify(() => pair.children[0].field.activeFocus)
            keyClick(Qt.Key_Tab)
            input = pair.children[1]
            break
        }
        case "click":
            input = make(recessed)
            mouseClick(input, 40, input.height / 2)
            break
        case "force":
            input = make(recessed)
            input.forceActiveFocus()
            break
        case "property":
            input = make(recessed)
            input.focus = true
            break
        }
        tryVerify(() => input.field.activeFocus, 10000, "the editor has the focus")
        verifyAllSelected(input)
        keyClick(Qt.Key_X)
        compare(input.text, "x", "typing replaces the whole text")
    }

    function test_context_menu_actions_data() {
        return [
            { tag: "no selection", select: false, copy: false, cut: false },
            { tag: "with selection", select: true, copy: true, cut: true }
        ]
    }

    function test_context_menu_actions(data) {
        const input = make(recessed)
        input.forceActiveFocus()
        verifyAllSelected(input)
        if (!data.select)
            input.field.deselect()
        mouseClick(input, 40, input.height / 2, Qt.RightButton)
        const menu = contextMenuOf(input)
        tryVerify(() => menu.opened)
        compare(menu.count, 3)
        const texts = [menu.itemAt(0).text, menu.itemAt(1).text, menu.itemAt(2).text]
        compare(texts, ["Copy", "Cut", "Paste"])
        compare(menu.itemAt(0).enabled, data.copy, "Copy")
        compare(menu.itemAt(1).enabled, data.cut, "Cut")
        verify(menu.itemAt(2).enabled, "Paste is always on")
        menu.close()
    }

    function test_cut_then_paste_through_the_menu() {
        const input = make(recessed)
        input.forceActiveFocus()
        verifyAllSelected(input)
        mouseClick(input, 40, input.height / 2, Qt.RightButton)
        const menu = contextMenuOf(input)
        tryVerify(() => menu.opened)
        mouseClick(menu.itemAt(1))
        tryVerify(() => !menu.opened)
        compare(input.text, "", "Cut moved the text to the clipboard")
        mouseClick(input, 40, input.height / 2, Qt.RightButton)
        tryVerify(() => menu.opened)
        mouseClick(menu.itemAt(2))
        compare(input.text, "Marker 12")
    }

    function test_read_only_look_and_behaviour_data() {
        return [
            { tag: "editable false", holder: false },
            { tag: "inside a disabled item", holder: true }
        ]
    }

    function test_read_only_look_and_behaviour(data) {
        const input = data.holder ? make(disabledHolder).children[0] : make(recessed, { editable: false })
        verify(!input.editable)
        verify(Colors.near(input.backgroundColor, "#202020"), Colors.describe(input.backgroundColor))
        verify(Colors.near(input.textColor, "#838383"), Colors.describe(input.textColor))
        mouseClick(input, 40, input.height / 2)
        keyClick(Qt.Key_Z)
        compare(input.text, data.holder ? "fixed" : "Marker 12", "no typing")
        mouseClick(input, 40, input.height / 2, Qt.RightButton)
        wait(50)
        verify(!contextMenuOf(input).visible, "no menu")
    }

    function test_editable_colours_and_user_background() {
        const input = make(recessed)
        verify(Colors.near(input.backgroundColor, "#282828"), Colors.describe(input.backgroundColor))
        verify(Colors.near(input.textColor, "#a4a4a4"), Colors.describe(input.textColor))
        const custom = make(recessed, { backgroundColor: theme.light_background_color })
        verify(Colors.near(custom.backgroundColor, "#1b1b1b"))
        custom.editable = false
        verify(Colors.near(custom.backgroundColor, "#1b1b1b"), "the user's colour holds while read-only")
        compare(input.implicitHeight, input.field.implicitHeight + 6)
    }

    function test_focus_frame_shows_with_focus() {
        const input = make(recessed)
        const frame = findChild(input, "focusFrame")
        verify(!frame.visible)
        input.forceActiveFocus()
        verify(frame.visible)
        compare(frame.border.width, 2)
    }

    function test_text_edited_only_for_user_edits() {
        const input = make(recessed)
        editedSpy.target = input
        editedSpy.clear()
        input.text = "set by code"
        compare(editedSpy.count, 0)
        input.forceActiveFocus()
        verifyAllSelected(input)
        keyClick(Qt.Key_A)
        compare(editedSpy.count, 1)
        finishedSpy.target = input
        finishedSpy.clear()
        keyClick(Qt.Key_Return)
        compare(finishedSpy.count, 1)
    }

    // Tool windows accept on Return and cancel on Escape typed in a field.
    function test_return_and_escape_go_on_to_the_window() {
        const holder = make(fieldInTool)
        finishedSpy.target = holder.field
        finishedSpy.clear()
        holder.field.forceActiveFocus()
        keyClick(Qt.Key_Return)
        compare(finishedSpy.count, 1)
        compare(holder.returns, 1)
        keyClick(Qt.Key_Escape)
        compare(holder.escapes, 1)
    }

    function test_custom_text_input_return_adds_a_line_break() {
        const input = make(plain)
        compare(input.height, 25)
        compare(input.color, Qt.color("white"))
        finishedSpy.target = input
        finishedSpy.clear()
        mouseClick(input, 40, 12)
        keyClick(Qt.Key_A)
        keyClick(Qt.Key_Return)
        keyClick(Qt.Key_B)
        compare(input.text, "a\nb")
        compare(finishedSpy.count, 0, "Return does not end editing")
        const other = make(recessed)
        other.forceActiveFocus()
        compare(finishedSpy.count, 1, "losing the focus does")
    }
}
