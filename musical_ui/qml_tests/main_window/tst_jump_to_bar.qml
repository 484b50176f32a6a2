import QtQuick
import QtTest
import com.tallowmere.musical_ui

TestCase {
    id: testCase
    name: "JumpToBar"
    when: windowShown
    visible: true
    width: 700
    height: 400

    Component {
        id: jumpComponent
        JumpToBar {
            // The owner's answer, given inside the `ok` emission as the main
            // window's controller does; undefined answers nothing, a string
            // refuses the jump with that reason.
            property var answer
            property var submitted: []
            onOk: {
                submitted.push(barNum)
                if (typeof answer === "string")
                    refuse(answer)
                else if (answer !== undefined)
                    result(answer)
            }
        }
    }

    function openJump(answer) {
        const jump = createTemporaryObject(jumpComponent, testCase, { answer: answer })
        jump.open()
        const popup = findChild(jump, "jumpToBarPopup")
        tryCompare(popup, "opened", true)
        const field = findChild(jump, "barField")
        tryCompare(field, "activeFocus", true)
        return { jump: jump, popup: popup, field: field }
    }

    function test_return_submits_the_displayed_text_data() {
        return [
            { tag: "a bar number", typed: "12", submitted: "12" },
            { tag: "empty field", typed: "", submitted: "" },
            { tag: "not a number", typed: "b3", submitted: "b3" }
        ]
    }

    function test_return_submits_the_displayed_text(data) {
        const ui = openJump(undefined)
        for (const c of data.typed)
            keyClick(c)
        compare(ui.field.text, data.typed)
        keyClick(Qt.Key_Return)
        compare(ui.jump.submitted.length, 1)
        compare(ui.jump.barNum, data.submitted)
        compare(ui.field.text, "", "the field is cleared")
        verify(ui.field.activeFocus)
        verify(ui.popup.opened, "stays open until the owner answers")
    }

    function test_owner_answer_after_return_data() {
        return [
            { tag: "found", answer: true, open: false, text: "" },
            { tag: "not found", answer: false, open: true, text: "Bar not found!" }
        ]
    }

    function test_owner_answer_after_return(data) {
        const ui = openJump(data.answer)
        ui.field.text = "999"
        keyClick(Qt.Key_Enter)
        compare(ui.jump.barNum, "999")
        tryCompare(ui.popup, "visible", data.open)
        compare(ui.field.text, data.text)
        if (data.open) {
            compare(ui.field.selectedText, "Bar not found!", "selected, so typing replaces it")
            keyClick(Qt.Key_5)
            compare(ui.field.text, "5")
        }
    }

    function test_return_resubmits_the_failure_text() {
        const ui = openJump(false)
        ui.field.text = "999"
        keyClick(Qt.Key_Return)
        ui.jump.answer = undefined
        keyClick(Qt.Key_Return)
        compare(ui.jump.barNum, "Bar not found!")
    }

    function test_ok_always_closes_data() {
        return [
            { tag: "found", answer: true },
            { tag: "not found", answer: false },
            { tag: "no answer", answer: undefined }
        ]
    }

    function test_ok_always_closes(data) {
        const ui = openJump(data.answer)
        ui.field.text = "7"
        mouseClick(findChild(ui.jump, "okButton"))
        compare(ui.jump.submitted, ["7"])
        tryCompare(ui.popup, "visible", false)
        compare(ui.field.text, "", "no failure shown after OK")
    }

    // A bar that exists on a machine that follows another: the prompt says
    // why nothing moved and stays, whether Return or OK submitted it.
    function test_refusal_is_shown_and_keeps_the_prompt_data() {
        return [
            { tag: "Return", how: "return" },
            { tag: "OK", how: "ok" }
        ]
    }

    function test_refusal_is_shown_and_keeps_the_prompt(data) {
        const reason = "This machine follows the main: it takes no decision of its own. Press Take Over to lead."
        const ui = openJump(reason)
        const refusal = findChild(ui.jump, "refusalText")
        verify(!refusal.visible)
        const closedHeight = ui.popup.height
        ui.field.text = "3"
        if (data.how === "return")
            keyClick(Qt.Key_Return)
        else
            mouseClick(findChild(ui.jump, "okButton"))
        compare(ui.jump.submitted, ["3"])
        verify(ui.popup.visible)
        compare(refusal.text, reason)
        verify(refusal.visible)
        compare(ui.field.text, "", "not \"Bar not found!\": the bar exists")
        verify(ui.popup.height >= closedHeight + refusal.height, "the reason is cut")
        const okButton = findChild(ui.jump, "okButton")
        verify(refusal.y >= okButton.y + okButton.height, "the reason lies over the buttons")

        // The next submit starts anew; closing takes the reason away.
        ui.jump.answer = true
        ui.field.text = "4"
        keyClick(Qt.Key_Return)
        tryCompare(ui.popup, "visible", false)
        compare(ui.jump.refusal, "")
        verify(!refusal.visible)
    }

    function test_refusal_goes_with_cancel() {
        const ui = openJump("refused")
        ui.field.text = "3"
        keyClick(Qt.Key_Return)
        verify(findChild(ui.jump, "refusalText").visible)
        mouseClick(findChild(ui.jump, "cancelButton"))
        tryCompare(ui.popup, "visible", false)
        ui.jump.open()
        tryCompare(ui.popup, "opened", true)
        verify(!findChild(ui.jump, "refusalText").visible)
    }

    function test_cancel_and_escape_close_without_submitting_data() {
        return [
            { tag: "Cancel", how: "cancel" },
            { tag: "Escape", how: "escape" },
            { tag: "press outside", how: "outside" }
        ]
    }

    function test_cancel_and_escape_close_without_submitting(data) {
        const ui = openJump(true)
        ui.field.text = "12"
        if (data.how === "cancel")
            mouseClick(findChild(ui.jump, "cancelButton"))
        else if (data.how === "escape")
            keyClick(Qt.Key_Escape)
        else
            mouseClick(testCase, 20, 20)
        tryCompare(ui.popup, "visible", false)
        compare(ui.jump.submitted.length, 0)
        compare(ui.jump.barNum, "0", "keeps the last submitted text")
        compare(ui.field.text, "")
    }

    function test_failure_while_closed_shows_at_next_open() {
        const jump = createTemporaryObject(jumpComponent, testCase)
        jump.result(false)
        jump.open()
        const popup = findChild(jump, "jumpToBarPopup")
        tryCompare(popup, "opened", true)
        compare(findChild(jump, "barField").text, "Bar not found!")
    }

    function test_popup_geometry_and_prompt() {
        const ui = openJump(undefined)
        const topLeft = ui.popup.contentItem.mapToItem(testCase, 0, 0)
        compare(topLeft.x, 300)
        compare(topLeft.y, 220)
        // 280 x 50 at the least, and everything inside at the fonts in use.
        verify(ui.popup.width >= 280)
        verify(ui.popup.height >= 50)
        verify(ui.popup.modal)
        const prompt = findChild(ui.jump, "prompt")
        compare(prompt.text, "Enter Bar Number")
        verify(prompt.visible)
        verify(prompt.x + prompt.implicitWidth <= ui.field.width, "the prompt is cut")
        const ok = findChild(ui.jump, "okButton")
        verify(ok.x + ok.width <= ui.popup.width)
        verify(ok.implicitWidth <= ok.width)
        ui.field.text = "1"
        verify(!prompt.visible)
    }
}
