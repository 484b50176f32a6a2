import QtQuick
import QtTest
import com.tallowmere.zarn_ui

TestCase {
    id: testCase
    name: "SfxPropertyTool"
    when: windowShown
    visible: true
    width: 100
    height: 100

    Component {
        id: effectsComponent
        ListModel {
            ListElement { displayname: "Door slam"; sfxid: "fx-door" }
            ListElement { displayname: "Rain"; sfxid: "fx-rain" }
        }
    }
    Component {
        id: toolComponent
        SfxPropertyTool {}
    }

    SignalSpy { id: updateSpy; signalName: "updateCustomAudioEntry" }

    property var order: []

    function makeTool(properties) {
        const tool = createTemporaryObject(toolComponent, testCase, properties || {})
        updateSpy.target = tool
        updateSpy.clear()
        order = []
        tool.updateCustomAudioEntry.connect(() => order.push("update"))
        tool.toolClosing.connect(() => order.push("closing"))
        return tool
    }

    function show(tool) {
        tool.visible = true
        tool.requestActivate()
        tryCompare(tool, "active", true)
    }

    function child(tool, name) {
        const found = findChild(tool.contentItem, name) || findChild(tool, name)
        verify(found, name)
        return found
    }

    function test_ok_sends_the_entry_in_order() {
        const tool = makeTool({ fadeIn: "1.2345", fadeOut: "3s", loop: true, commandIndex: 1, pan: 25 })
        show(tool)
        mouseClick(child(tool, "editButtons").okButton)
        compare(order, ["update", "closing"])
        const a = updateSpy.signalArguments[0]
        compare(String(a[0]), "qrc:/qt/qml/com/tallowmere/zarn_ui/qml/molecules/", "the file input's default")
        compare(a[1], 1)
        fuzzyCompare(a[2], 0.5012, 0.00005)
        compare(a[3], 25)
        compare(a[4], 1234)
        compare(a[5], 3000)
        compare(a[6], true)
        verify(!tool.visible)
    }

    function test_starting_values() {
        const tool = makeTool()
        compare(tool.commandIndex, 0)
        compare(child(tool, "commandCombo").displayText, "Play")
        compare(child(tool, "volumeToolTip").text, "Value: -6.0 dB")
        compare(tool.fadeIn, "")
        compare(tool.fadeOut, "")
        compare(tool.loop, false)
        compare(tool.title, "Custom Audio Parameters")
    }

    function test_every_close_data() {
        return [
            { tag: "ok", act: (tool) => mouseClick(child(tool, "editButtons").okButton), order: ["update", "closing"] },
            { tag: "cancel", act: (tool) => mouseClick(child(tool, "editButtons").cancelButton), order: ["closing"] },
            { tag: "escape in the buttons", act: (tool) => {
                child(tool, "editButtons").okButton.forceActiveFocus()
                keyClick(Qt.Key_Escape)
            }, order: ["closing"] },
            { tag: "close()", act: (tool) => tool.close(), order: ["closing"] }
        ]
    }

    function test_every_close(data) {
        const tool = makeTool()
        show(tool)
        tool.isNameDirty = true
        data.act(tool)
        compare(order, data.order)
        verify(!tool.isNameDirty, "every close resets the dirty name")
        verify(!tool.visible)
    }

    function test_source_mode_data() {
        return [
            { tag: "custom audio file", uses: true, file: true, combo: false, idLine: false },
            { tag: "sound effect", uses: false, file: false, combo: true, idLine: true }
        ]
    }

    function test_source_mode(data) {
        const tool = makeTool({ usesCustomAudioFile: data.uses })
        tool.effectModel = createTemporaryObject(effectsComponent, testCase)
        compare(child(tool, "fileInput").visible, data.file)
        compare(child(tool, "effectCombo").visible, data.combo)
        compare(child(tool, "eventIdLabel").visible, data.idLine)
        compare(findChild(child(tool, "eventIdLabel"), "idText").text, "(none)")
        compare(tool.effectId, "fx-door")
        compare(tool.name, "Door slam", "the hidden name follows the effect")
        show(tool)
        mouseClick(child(tool, "editButtons").okButton)
        compare(String(updateSpy.signalArguments[0][0]), "qrc:/qt/qml/com/tallowmere/zarn_ui/qml/molecules/")
    }

    function test_output_path_by_name() {
        const tool = makeTool()
        tool.outputPathsModel = [{ path_name: "Main", path_id: "p-main" }, { path_name: "Foyer", path_id: "p-foyer" }]
        tool.setOutputPathIndexFromName("p-foyer")
        compare(tool.outputPathIndex, 1)
        compare(tool.outputPath, "p-foyer")
        tool.setOutputPathIndexFromName("p-gone")
        compare(tool.outputPathIndex, -1)
    }
}
