import QtQuick
import QtTest
import com.tallowmere.zarn_ui
import com.tallowmere.musical_ui

// The five tool windows as their controllers see them: titles, size, the
// OK and Cancel paths with their keys, and the requests' arguments.
TestCase {
    id: testCase
    name: "EditToolWindows"
    when: windowShown
    width: 100
    height: 100

    Component { id: cutTool; CutTool {} }
    Component { id: skipTool; SkipTool {} }
    Component { id: markerTool; MarkerTool {} }
    Component { id: caesuraTool; CaesuraTool {} }
    Component { id: clickTool; ClickTool {} }

    readonly property var kinds: ({
        cut: { component: cutTool, create: "createCutRequest", change: "changeCutRequest",
               closing: "cutToolClosing", titles: ["Create Cut", "Edit Cut"], factor: 2.5 },
        skip: { component: skipTool, create: "createSkipRequest", change: "changeSkipRequest",
                closing: "skipToolClosing", titles: ["Create Skip", "Edit Skip"], factor: 2.5 },
        marker: { component: markerTool, create: "createMarkerRequest", change: "changeMarkerRequest",
                  closing: "markerToolClosing", titles: ["Create Marker", "Edit Marker"], factor: 2.5 },
        caesura: { component: caesuraTool, create: "createCaesuraRequest", change: "changeCaesuraRequest",
                   closing: "caesuraToolClosing", titles: ["Create Caesura", "Edit Caesura"], factor: 4.5 },
        click: { component: clickTool, create: "createClickRequest", change: "changeClickRequest",
                 closing: "clickToolClosing", titles: ["Change Click Resolution", "Edit Click Resolution"],
                 factor: 2.5 }
    })

    // What the window sent, in order: [signal name, arguments].
    property var sent: []

    function record(tool, name) {
        tool[name].connect(function() { sent.push([name, Array.prototype.slice.call(arguments)]) })
    }

    // A tool filled as its controller fills it, shown and focused.
    function open(kind, properties) {
        const k = kinds[kind]
        const tool = createTemporaryObject(k.component, testCase, properties || {})
        verify(tool, kind)
        for (const name of ["inBarInput", "outBarInput"])
            findChild(tool, name).model = [{ bar: "1" }, { bar: "2" }, { bar: "3" }]
        for (const name of ["inBeatInput", "outBeatInput"])
            findChild(tool, name).model = [1, 2, 3, 4]
        if (kind === "click")
            tool.clickCountModel = [1, 2, 4, 8, 16]
        sent = []
        for (const name of [k.create, k.change, k.closing])
            record(tool, name)
        tool.visible = true
        tool.requestActivate()
        tryVerify(() => tool.active)
        wait(0)
        return tool
    }

    function names() {
        return sent.map(entry => entry[0])
    }

    function test_title_and_size_data() {
        const rows = []
        for (const kind of Object.keys(kinds))
            for (const isEdit of [false, true])
                rows.push({ tag: kind + (isEdit ? " edit" : " create"), kind: kind, isEdit: isEdit })
        return rows
    }

    function test_title_and_size(data) {
        const k = kinds[data.kind]
        const tool = open(data.kind, { isEdit: data.isEdit })
        compare(tool.title, k.titles[data.isEdit ? 1 : 0])
        const panel = findChild(tool, "barAndBeatPanel")
        compare(tool.width, Math.round(panel.comboBoxWidth * k.factor))
        compare(tool.minimumWidth, tool.width)
        compare(tool.maximumWidth, tool.width)
        compare(tool.minimumHeight, tool.height)
        compare(tool.maximumHeight, tool.height)
    }

    // OK sends the request of the mode, then the closing signal; Cancel and
    // close() send the closing signal alone.
    function test_ok_and_cancel_data() {
        const rows = []
        for (const kind of Object.keys(kinds)) {
            rows.push({ tag: kind + " ok create", kind: kind, isEdit: false, how: "ok" })
            rows.push({ tag: kind + " ok edit", kind: kind, isEdit: true, how: "ok" })
            rows.push({ tag: kind + " cancel", kind: kind, isEdit: false, how: "cancel" })
            rows.push({ tag: kind + " close", kind: kind, isEdit: true, how: "close" })
        }
        return rows
    }

    function test_ok_and_cancel(data) {
        const k = kinds[data.kind]
        const tool = open(data.kind, { isEdit: data.isEdit })
        const buttons = findChild(tool, "editButtons")
        if (data.how === "ok")
            mouseClick(buttons.okButton)
        else if (data.how === "cancel")
            mouseClick(buttons.cancelButton)
        else
            tool.close()
        const expected = data.how === "ok" ? [data.isEdit ? k.change : k.create, k.closing] : [k.closing]
        compare(names(), expected)
        verify(!tool.visible)
    }

    // Return is OK on the main column, in a closed combo box and with Cancel
    // focused; the keypad's Enter is OK only in a closed combo box.
    function test_keys_data() {
        return [
            { tag: "return on column", kind: "cut", focus: "column", key: Qt.Key_Return, ok: true },
            { tag: "enter on column", kind: "cut", focus: "column", key: Qt.Key_Enter, ok: false },
            { tag: "return in combo", kind: "skip", focus: "combo", key: Qt.Key_Return, ok: true },
            { tag: "enter in combo", kind: "caesura", focus: "combo", key: Qt.Key_Enter, ok: true },
            { tag: "return on cancel", kind: "cut", focus: "cancel", key: Qt.Key_Return, ok: true },
            { tag: "return in marker text", kind: "marker", focus: "text", key: Qt.Key_Return, ok: true },
            { tag: "return in click values", kind: "click", focus: "values", key: Qt.Key_Return, ok: true },
            { tag: "enter in click values", kind: "click", focus: "values", key: Qt.Key_Enter, ok: true },
            { tag: "escape on column", kind: "caesura", focus: "column", key: Qt.Key_Escape, ok: false, closes: true },
            { tag: "escape in marker text", kind: "marker", focus: "text", key: Qt.Key_Escape, ok: false, closes: true }
        ]
    }

    function test_keys(data) {
        const k = kinds[data.kind]
        const tool = open(data.kind)
        if (data.focus === "column")
            tool.mainColumn.forceActiveFocus()
        else if (data.focus === "combo")
            findChild(tool, "inBarInput").comboControl.forceActiveFocus()
        else if (data.focus === "cancel")
            findChild(tool, "editButtons").cancelButton.forceActiveFocus()
        else if (data.focus === "text")
            findChild(tool, "markerTextInput").forceActiveFocus()
        else
            findChild(tool, "clickCountInput").comboControl.forceActiveFocus()
        keyClick(data.key)
        if (data.ok)
            compare(names(), [k.create, k.closing])
        else if (data.closes)
            compare(names(), [k.closing])
        else
            compare(names(), [])
    }

    function test_focus_on_opening_data() {
        return [
            { tag: "cut", kind: "cut", holder: "mainColumn" },
            { tag: "caesura", kind: "caesura", holder: "mainColumn" },
            { tag: "marker", kind: "marker", holder: "markerTextInput" },
            { tag: "click", kind: "click", holder: "clickCountInput" }
        ]
    }

    function test_focus_on_opening(data) {
        const tool = open(data.kind)
        const holder = findChild(tool, data.holder)
        verify(holder.activeFocus || holder.comboControl && holder.comboControl.activeFocus
               || holder.field && holder.field.activeFocus, data.holder)
    }

    // Escape with a list open closes the list; the window stays.
    function test_escape_closes_only_the_open_list() {
        const tool = open("cut")
        const box = findChild(tool, "inBarInput")
        box.comboControl.forceActiveFocus()
        box.choices.open()
        tryVerify(() => box.choices.opened)
        keyClick(Qt.Key_Escape)
        tryVerify(() => !box.choices.visible)
        verify(tool.visible)
        compare(names(), [])
        keyClick(Qt.Key_Escape)
        compare(names(), ["cutToolClosing"])
    }

    function test_request_arguments_data() {
        return [
            { tag: "cut", kind: "cut", request: "createCutRequest", args: ["2", "3", "3", "4"] },
            { tag: "marker untrimmed", kind: "marker", text: "  A b ", request: "createMarkerRequest",
              args: ["2", 3, "  A b "] },
            { tag: "marker empty beat", kind: "marker", text: "", emptyBeat: true, request: "createMarkerRequest",
              args: ["2", 0, ""] },
            { tag: "caesura unrounded", kind: "caesura", shift: 2.75, request: "createCaesuraRequest",
              args: ["2", "3", 2.75] },
            { tag: "click", kind: "click", countIndex: 3, request: "createClickRequest", args: ["2", 3, "3", 4, 8] },
            { tag: "click empty list", kind: "click", emptyList: true, request: "createClickRequest",
              args: ["2", 3, "3", 4, 0] }
        ]
    }

    function test_request_arguments(data) {
        const tool = open(data.kind)
        findChild(tool, "inBarInput").currentIndex = 1
        findChild(tool, "inBeatInput").currentIndex = 2
        findChild(tool, "outBarInput").currentIndex = 2
        findChild(tool, "outBeatInput").currentIndex = 3
        if (data.emptyBeat)
            findChild(tool, "inBeatInput").model = []
        if (data.text !== undefined)
            tool.strValue = data.text
        if (data.shift !== undefined) {
            tool.inShiftMax = 10
            tool.inShift = data.shift
        }
        if (data.countIndex !== undefined)
            tool.clickCountIndex = data.countIndex
        if (data.emptyList)
            tool.clickCountModel = []
        mouseClick(findChild(tool, "editButtons").okButton)
        compare(sent[0][0], data.request)
        compare(sent[0][1], data.args)
    }

    function test_caesura_note_moves_the_id_line_up_data() {
        return [
            { tag: "no note", note: "", shown: false },
            { tag: "note", note: "Note: This caesura will only occur in Parlune.", shown: true }
        ]
    }

    function test_caesura_note_moves_the_id_line_up(data) {
        const tool = open("caesura", { isEdit: true, toolNote: data.note, eventId: "1.caesura.1" })
        const note = findChild(tool, "toolNote")
        const idLine = findChild(tool, "eventIdLabel")
        const buttons = findChild(tool, "editButtons")
        compare(note.visible, data.shown)
        verify(idLine.visible)
        const below = data.shown ? note.y + note.height : buttons.y + buttons.height
        compare(idLine.y - below, data.shown ? 15 - 10 : 15)
    }

    // Each change of one of the four choosers asks for the values once.
    function test_click_asks_for_values_per_change_data() {
        return [
            { tag: "in bar", combo: "inBarInput" },
            { tag: "in beat", combo: "inBeatInput" },
            { tag: "out bar", combo: "outBarInput" },
            { tag: "out beat", combo: "outBeatInput" }
        ]
    }

    SignalSpy { id: valuesSpy; signalName: "updateAvailableClicks" }

    function test_click_asks_for_values_per_change(data) {
        const tool = open("click")
        valuesSpy.target = tool
        wait(0)
        valuesSpy.clear()
        findChild(tool, data.combo).currentIndex = 2
        tryCompare(valuesSpy, "count", 1)
        wait(20)
        compare(valuesSpy.count, 1)
    }

    function test_click_shows_the_note_of_its_value_data() {
        return [
            { tag: "quarter", index: 3, source: "qrc:/images/notehead-8.svg" },
            { tag: "thirty-second", index: 0, source: "qrc:/images/notehead-1.svg" },
            { tag: "none", empty: true, source: "" }
        ]
    }

    function test_click_shows_the_note_of_its_value(data) {
        const tool = open("click")
        if (data.empty)
            tool.clickCountModel = []
        else
            tool.clickCountIndex = data.index
        const image = findChild(tool, "clickImage")
        compare(String(image.source), data.source)
        compare(findChild(tool, "clickImageOverlay").visible, !data.empty)
        if (!data.empty)
            tryCompare(image, "status", Image.Ready)
    }
}
