import QtQuick
import QtTest
import com.tallowmere.zarn_ui
import com.tallowmere.musical_ui

// The repeat, vamp, tempo and transpose windows driven by keys and clicks:
// what their count field shows, which step buttons are enabled, and what OK
// sends.
TestCase {
    id: testCase
    name: "RangeToolWindows"
    when: windowShown
    width: 100
    height: 100

    Component { id: repeatTool; RepeatTool {} }
    Component { id: vampTool; VampTool {} }
    Component { id: tempoTool; TempoTool {} }
    Component { id: transposeTool; TransposeTool {} }

    readonly property var kinds: ({
        repeat: { component: repeatTool, create: "createRepeatRequest", change: "changeRepeatRequest",
                  closing: "repeatToolClosing", titles: ["Create Repeat", "Edit Repeat"],
                  input: "repeatCountInput", label: "Repeat Count", width: 125, idShown: false, selectAll: false },
        vamp: { component: vampTool, create: "createVampRequest", change: "changeVampRequest",
                closing: "vampToolClosing", titles: ["Create Vamp", "Edit Vamp"],
                input: "vampCountInput", label: "Vamp Count", width: 125, idShown: true, selectAll: false },
        tempo: { component: tempoTool, create: "createTempoRequest", change: "changeTempoRequest",
                 closing: "tempoToolClosing", titles: ["Scale Tempo", "Edit Tempo Scale"],
                 input: "tempoScaleInput", label: "Percent Change", width: 100, idShown: false, selectAll: true },
        transpose: { component: transposeTool, create: "createTransposeRequest", change: "changeTransposeRequest",
                     closing: "transposeToolClosing", titles: ["Transpose Key", "Edit Transposition"],
                     input: "transposeHalfStepsInput", label: "Half Steps", width: 125, idShown: false,
                     selectAll: true }
    })

    // What the window sent, in order: [signal name, arguments].
    property var sent: []

    function record(tool, name) {
        tool[name].connect(function() { sent.push([name, Array.prototype.slice.call(arguments)]) })
    }

    // A tool filled as its controller fills it, shown and active.
    function open(kind, properties) {
        const k = kinds[kind]
        const tool = createTemporaryObject(k.component, testCase, properties || {})
        verify(tool, kind)
        for (const name of ["inBarInput", "outBarInput"])
            findChild(tool, name).model = [{ bar: "1" }, { bar: "2" }, { bar: "3" }]
        findChild(tool, "inBeatInput").model = [1, 2, 3, 4]
        findChild(tool, "outBeatInput").model = [1, 2, 3]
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

    function spin(tool, kind) {
        return findChild(tool, kinds[kind].input)
    }

    function editor(tool, kind) {
        return findChild(spin(tool, kind), "field").field
    }

    // Replaces the field's text by typing, as the user does.
    function type(tool, kind, text) {
        const field = editor(tool, kind)
        field.forceActiveFocus()
        field.selectAll()
        if (text === "")
            keyClick(Qt.Key_Backspace)
        for (const ch of text)
            keyClick(ch)
    }

    function test_count_data() {
        return [
            { tag: "vamp new", kind: "vamp", ops: [], shows: "\u221e", minus: false, plus: true, sends: 0 },
            { tag: "vamp plus on endless", kind: "vamp", ops: ["plus"], shows: "1", minus: true, sends: 1 },
            { tag: "vamp plus then minus", kind: "vamp", ops: ["plus", "minus"], shows: "\u221e", minus: false,
              sends: 0 },
            // "-" is disabled while the field shows "∞": typing ends first.
            { tag: "vamp minus on 5", kind: "vamp", ops: ["type:5", "tab", "minus"], shows: "4", sends: 4 },
            { tag: "vamp minus on 5 then plus", kind: "vamp", ops: ["type:5", "tab", "minus", "plus"], shows: "5",
              sends: 5 },
            { tag: "vamp typed 7 then plus", kind: "vamp", ops: ["type:7", "plus"], shows: "8", sends: 8 },
            { tag: "vamp 750", kind: "vamp", ops: ["type:750", "tab"], shows: "500", minus: true, plus: false,
              sends: 500 },
            { tag: "vamp abc tab", kind: "vamp", ops: ["type:abc", "tab"], shows: "\u221e", minus: false,
              sends: 0 },
            { tag: "vamp -3 tab", kind: "vamp", ops: ["type:-3", "tab"], shows: "\u221e", sends: 0 },
            { tag: "vamp fraction cut", kind: "vamp", ops: ["type:7.5", "tab"], sends: 7 },
            { tag: "vamp emptied", kind: "vamp", ops: ["type:", "tab"], shows: "\u221e", sends: 0 },
            { tag: "repeat new", kind: "repeat", ops: [], shows: "2", minus: true, plus: true, sends: 2 },
            { tag: "repeat minus to 1", kind: "repeat", ops: ["minus"], shows: "1", minus: false, sends: 1 },
            { tag: "repeat 750 at ok", kind: "repeat", ops: ["type:750"], showsAtOk: "500", sends: 500 },
            { tag: "repeat abc", kind: "repeat", ops: ["type:abc"], showsAtOk: "2", sends: 2 },
            { tag: "repeat zero", kind: "repeat", ops: ["type:0"], showsAtOk: "1", sends: 1 },
            { tag: "repeat half", kind: "repeat", ops: ["type:0.5"], sends: 1 },
            { tag: "repeat emptied", kind: "repeat", ops: ["type:"], sends: 1 },
            // Checked only at OK: a step after typing starts from the count held.
            { tag: "repeat typed then plus", kind: "repeat", ops: ["type:9", "plus"], shows: "3", sends: 3 },
            { tag: "tempo new", kind: "tempo", ops: [], shows: "100", minus: true, plus: true, sends: 100 },
            { tag: "tempo 250 tab", kind: "tempo", ops: ["type:250", "tab"], shows: "200", minus: true,
              plus: false, sends: 200 },
            { tag: "tempo 10 tab", kind: "tempo", ops: ["type:10", "tab"], shows: "50", minus: false, sends: 50 },
            { tag: "tempo emptied", kind: "tempo", ops: ["type:", "tab"], shows: "50", sends: 50 },
            { tag: "tempo abc", kind: "tempo", ops: ["type:120", "tab", "type:abc", "tab"], shows: "120",
              sends: 120 },
            { tag: "tempo typed then plus", kind: "tempo", ops: ["type:120", "plus"], shows: "121", sends: 121 },
            { tag: "transpose new", kind: "transpose", ops: [], shows: "0", sends: 0 },
            { tag: "transpose emptied", kind: "transpose", ops: ["type:", "tab"], shows: "", sends: 0 },
            { tag: "transpose -9", kind: "transpose", ops: ["type:-9", "tab"], shows: "-6", minus: false,
              plus: true, sends: -6 },
            { tag: "transpose 9", kind: "transpose", ops: ["type:9", "tab"], shows: "6", plus: false, sends: 6 },
            { tag: "transpose abc", kind: "transpose", ops: ["type:2", "tab", "type:abc", "tab"], shows: "2",
              sends: 2 },
            { tag: "transpose minus to -6", kind: "transpose", ops: ["type:-5", "tab", "minus"], shows: "-6",
              minus: false, sends: -6 }
        ]
    }

    function test_count(data) {
        const k = kinds[data.kind]
        const tool = open(data.kind)
        findChild(tool, "inBarInput").currentIndex = 1
        findChild(tool, "inBeatInput").currentIndex = 1
        findChild(tool, "outBarInput").currentIndex = 2
        findChild(tool, "outBeatInput").currentIndex = 2
        const box = spin(tool, data.kind)
        for (const op of data.ops) {
            if (op === "plus")
                mouseClick(box.incrementButton)
            else if (op === "minus")
                mouseClick(box.decrementButton)
            else if (op === "tab")
                keyClick(Qt.Key_Tab)
            else
                type(tool, data.kind, op.substring(5))
        }
        if (data.shows !== undefined)
            compare(tool.value, data.shows)
        if (data.minus !== undefined)
            compare(box.decrementButton.enabled, data.minus, "minus")
        if (data.plus !== undefined)
            compare(box.incrementButton.enabled, data.plus, "plus")
        mouseClick(findChild(tool, "editButtons").okButton)
        compare(names(), [k.create, k.closing])
        compare(sent[0][1], ["2", 2, "3", 3, data.sends])
        if (data.showsAtOk !== undefined)
            compare(tool.value, data.showsAtOk)
    }

    function test_title_size_and_parts_data() {
        const rows = []
        for (const kind of Object.keys(kinds))
            for (const isEdit of [false, true])
                rows.push({ tag: kind + (isEdit ? " edit" : " create"), kind: kind, isEdit: isEdit })
        return rows
    }

    function test_title_size_and_parts(data) {
        const k = kinds[data.kind]
        const tool = open(data.kind, { isEdit: data.isEdit })
        compare(tool.title, k.titles[data.isEdit ? 1 : 0])
        const panel = findChild(tool, "barAndBeatPanel")
        compare(tool.width, Math.round(panel.comboBoxWidth * 2.5))
        compare(tool.maximumWidth, tool.width)
        compare(tool.maximumHeight, tool.height)
        compare(findChild(tool, "countLabel").text, k.label)
        compare(spin(tool, data.kind).width, k.width)
        compare(findChild(tool, "eventIdLabel").visible, k.idShown)
        compare(findChild(tool, "selectAllButton").visible, k.selectAll)
        compare(findChild(tool, "outBarInput").visible, true)
        compare(findChild(tool, "inMicroshiftSlider").visible, false)
    }

    // The count field holds the focus, so typing and Return work at once;
    // Return there checks the count and is OK, once.
    function test_return_in_the_count_field_data() {
        return [
            { tag: "repeat", kind: "repeat", text: "750", sends: 500 },
            { tag: "vamp", kind: "vamp", text: "abc", sends: 0 },
            { tag: "tempo", kind: "tempo", text: "150", sends: 150 },
            { tag: "transpose", kind: "transpose", text: "-2", sends: -2 }
        ]
    }

    function test_return_in_the_count_field(data) {
        const k = kinds[data.kind]
        const tool = open(data.kind, { isEdit: true })
        const field = editor(tool, data.kind)
        verify(field.activeFocus)
        tryVerify(() => field.selectedText === field.text)
        for (const ch of data.text)
            keyClick(ch)
        keyClick(Qt.Key_Return)
        compare(names(), [k.change, k.closing])
        compare(sent[0][1][4], data.sends)
    }

    function test_escape_in_the_count_field_cancels() {
        const tool = open("vamp")
        keyClick(Qt.Key_Escape)
        compare(names(), ["vampToolClosing"])
        verify(!tool.visible)
    }

    // The controller writes intValue, then value; the buttons follow the
    // count's bounds.
    function test_edit_preset_data() {
        return [
            { tag: "endless vamp", kind: "vamp", intValue: 0, value: "\u221e", minus: false, plus: true },
            { tag: "vamp 12", kind: "vamp", intValue: 12, value: "12", minus: true, plus: true },
            { tag: "tempo 50", kind: "tempo", intValue: 50, value: "50", minus: false, plus: true },
            { tag: "tempo 250", kind: "tempo", intValue: 250, value: "250", minus: true, plus: false, sends: 200 },
            { tag: "repeat 0", kind: "repeat", intValue: 0, value: "0", minus: false, plus: true, sends: 1 }
        ]
    }

    function test_edit_preset(data) {
        const tool = open(data.kind, { isEdit: true })
        tool.intValue = data.intValue
        tool.value = String(data.intValue)
        tool.value = data.value
        const box = spin(tool, data.kind)
        compare(tool.value, data.value)
        compare(box.decrementButton.enabled, data.minus)
        compare(box.incrementButton.enabled, data.plus)
        mouseClick(findChild(tool, "editButtons").okButton)
        compare(sent[0][1][4], data.sends !== undefined ? data.sends : data.intValue)
    }

    SignalSpy { id: inBarSpy; signalName: "inBarChanged" }

    // Select All takes the first and last entries of the lists the combos
    // hold; it sends nothing by itself.
    function test_select_all() {
        const tool = open("tempo")
        findChild(tool, "inBarInput").currentIndex = 1
        findChild(tool, "inBeatInput").currentIndex = 2
        findChild(tool, "outBarInput").currentIndex = 1
        findChild(tool, "outBeatInput").currentIndex = 0
        wait(0)
        inBarSpy.target = tool
        inBarSpy.clear()
        mouseClick(findChild(tool, "selectAllButton"))
        compare(findChild(tool, "inBarInput").currentIndex, 0)
        compare(findChild(tool, "outBarInput").currentIndex, 2)
        compare(findChild(tool, "inBeatInput").currentIndex, 0)
        compare(findChild(tool, "outBeatInput").currentIndex, 2)
        tryCompare(inBarSpy, "count", 1)
        compare(names(), [])
        mouseClick(findChild(tool, "editButtons").okButton)
        compare(sent[0][1], ["1", 1, "3", 3, 100])
    }
}
