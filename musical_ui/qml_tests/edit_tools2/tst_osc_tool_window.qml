import QtQuick
import QtTest
import com.tallowmere.zarn_ui
import com.tallowmere.musical_ui

// The OSC cue window: destination chooser, command text and microshift as
// OK sends them, and its keys.
TestCase {
    id: testCase
    name: "OscToolWindow"
    when: windowShown
    width: 100
    height: 100

    Component { id: oscTool; OscTool {} }

    ListModel {
        id: twoDestinations
        ListElement { name: "QLab"; label: "QLab"; networkId: "NETWORK2" }
        ListElement { name: "Kestrun"; label: "Kestrun"; networkId: "NETWORK1" }
    }
    ListModel { id: noDestinations }

    property var sent: []

    function record(tool, name) {
        tool[name].connect(function() { sent.push([name, Array.prototype.slice.call(arguments)]) })
    }

    function open(properties, networks) {
        const tool = createTemporaryObject(oscTool, testCase, properties || {})
        verify(tool)
        findChild(tool, "inBarInput").model = [{ bar: "1" }, { bar: "2" }]
        findChild(tool, "inBeatInput").model = [1, 2, 3, 4]
        findChild(tool, "inBarInput").currentIndex = 1
        findChild(tool, "inBeatInput").currentIndex = 2
        tool.networkModel = networks === undefined ? twoDestinations : networks
        tool.inShiftMax = 100
        sent = []
        for (const name of ["createRequest", "changeRequest", "toolClosing"])
            record(tool, name)
        tool.visible = true
        tool.requestActivate()
        tryVerify(() => tool.active)
        wait(0)
        return tool
    }

    function ok(tool) {
        mouseClick(findChild(tool, "editButtons").okButton)
    }

    function test_title_and_layout_data() {
        return [{ tag: "create", isEdit: false, title: "Create OSC Command" },
                { tag: "edit", isEdit: true, title: "Edit OSC Command" }]
    }

    function test_title_and_layout(data) {
        const tool = open({ isEdit: data.isEdit })
        compare(tool.title, data.title)
        const panel = findChild(tool, "barAndBeatPanel")
        compare(tool.width, Math.round(panel.comboBoxWidth * 4.5))
        compare(tool.maximumHeight, tool.height)
        compare(findChild(tool, "outBarInput").visible, false)
        verify(findChild(tool, "inMicroshiftSlider").visible)
        compare(findChild(tool, "networkInput").width, 200)
        compare(findChild(tool, "eventIdLabel").visible, false)
        compare(findChild(tool, "exampleCommands").text,
                "/zarn/volume (-#db)\n/zarn/fadeout (#time)\n/zarn/fadeto (-#db) (#time)\n")
        verify(findChild(tool, "exampleCommands").readOnly)
    }

    // The arguments of OK: bar, beat as a number, the text as typed, the
    // chosen row's id (empty for none) and the unrounded shift.
    function test_request_arguments_data() {
        return [
            { tag: "first destination preselected", typed: " /zarn/volume -6 ", shift: 12.6,
              args: ["2", 3, " /zarn/volume -6 ", "NETWORK2", 12.6] },
            { tag: "second destination", index: 1, typed: "/go", shift: 0, args: ["2", 3, "/go", "NETWORK1", 0] },
            { tag: "none chosen", index: -1, typed: "", shift: 3, args: ["2", 3, "", "", 3] },
            { tag: "no destinations", networks: "none", typed: "/x", shift: 0, args: ["2", 3, "/x", "", 0] },
            { tag: "edit", isEdit: true, typed: "/y", shift: 99.5, args: ["2", 3, "/y", "NETWORK2", 99.5] }
        ]
    }

    function test_request_arguments(data) {
        const tool = open({ isEdit: data.isEdit === true }, data.networks === "none" ? noDestinations : undefined)
        if (data.networks === "none")
            compare(tool.networkCurrentIndex, -1)
        else
            compare(tool.networkCurrentIndex, 0)
        if (data.index !== undefined)
            tool.networkCurrentIndex = data.index
        for (const ch of data.typed)
            keyClick(ch)
        tool.inShift = data.shift
        ok(tool)
        compare(sent.map(entry => entry[0]),
                [data.isEdit ? "changeRequest" : "createRequest", "toolClosing"])
        compare(sent[0][1], data.args)
    }

    function test_shift_tool_tip_rounds_but_the_value_does_not() {
        const tool = open()
        tool.inShift = 12.6
        compare(findChild(tool, "microshiftToolTip").text, "Value: 13")
        compare(tool.inShift, 12.6)
    }

    // The slider takes a lowest below zero (an edit moved onto the lead-in
    // beat) and keeps to a range of nothing after the beat.
    function test_shift_range_data() {
        return [
            { tag: "negative lowest", min: -190, max: 479, set: -190, value: -190 },
            { tag: "nothing after the beat", min: 0, max: 0, set: 3, value: 0 }
        ]
    }

    function test_shift_range(data) {
        const tool = open()
        tool.inShiftMax = data.max
        tool.inShiftMin = data.min
        tool.inShift = data.set
        compare(tool.inShift, data.value)
    }

    // The command field has the focus: typing goes there, Return is OK.
    function test_return_in_the_command_field() {
        const tool = open()
        verify(findChild(tool, "commandInput").field.activeFocus)
        keyClick("/")
        keyClick("a")
        keyClick(Qt.Key_Return)
        compare(sent.map(entry => entry[0]), ["createRequest", "toolClosing"])
        compare(sent[0][1][2], "/a")
    }

    // A text its owner refuses: the reason shows under the field, OK is
    // grey, and neither Return nor a click on OK sends anything. The window
    // keeps its size, so a long reason leaves the buttons inside it.
    function test_refused_command_data() {
        return [
            { tag: "short reason", problem: "Type an OSC command such as \"/cue/1/go\"." },
            { tag: "long reason", problem: "An OSC command starts with an address beginning with \"/\" "
                + "(such as \"/cue/1/go\"); \"" + "x".repeat(300) + "\" does not." }
        ]
    }

    function test_refused_command(data) {
        const tool = open()
        const height = tool.height
        tool.commandProblem = data.problem
        // The layout places the reason line on its next polish.
        waitForItemPolished(tool.mainColumn)
        waitForRendering(tool.contentItem)
        const reason = findChild(tool, "commandProblemText")
        compare(reason.text, data.problem)
        verify(reason.visible)
        const okButton = findChild(tool, "editButtons").okButton
        compare(okButton.enabled, false)
        keyClick(Qt.Key_Return)
        mouseClick(okButton)
        compare(sent, [])
        verify(tool.visible)
        compare(tool.height, height)
        const bottom = okButton.mapToItem(null, 0, okButton.height).y
        verify(bottom <= tool.height, "OK ends at " + bottom + " in a window " + tool.height + " high")
        verify(reason.mapToItem(null, 0, reason.height).y <= okButton.mapToItem(null, 0, 0).y)

        tool.commandProblem = ""
        compare(okButton.enabled, true)
        keyClick(Qt.Key_Return)
        compare(sent.map(entry => entry[0]), ["createRequest", "toolClosing"])
    }

    function test_return_in_the_closed_network_chooser() {
        const tool = open()
        findChild(tool, "networkInput").comboControl.forceActiveFocus()
        keyClick(Qt.Key_Return)
        compare(sent.map(entry => entry[0]), ["createRequest", "toolClosing"])
    }

    function test_escape_cancels() {
        const tool = open()
        keyClick(Qt.Key_Escape)
        compare(sent.map(entry => entry[0]), ["toolClosing"])
    }
}
