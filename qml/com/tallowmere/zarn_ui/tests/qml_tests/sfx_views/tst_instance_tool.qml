import QtQuick
import QtTest
import com.tallowmere.zarn_ui

TestCase {
    id: testCase
    name: "StandaloneSfxTool"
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
        id: pathsComponent
        ListModel {
            ListElement { path_name: "Main"; path_id: "p-main" }
            ListElement { path_name: "Foyer"; path_id: "p-foyer" }
        }
    }
    Component {
        id: toolComponent
        StandaloneSfxTool {}
    }

    SignalSpy { id: createSpy; signalName: "createRequest" }
    SignalSpy { id: changeSpy; signalName: "changeRequest" }
    SignalSpy { id: closingSpy; signalName: "toolClosing" }

    // Signal names in the order the tool emits them.
    property var order: []

    function makeTool(properties, withPaths) {
        const tool = createTemporaryObject(toolComponent, testCase, properties || {})
        tool.effectModel = createTemporaryObject(effectsComponent, testCase)
        if (withPaths !== false)
            tool.outputPathsModel = createTemporaryObject(pathsComponent, testCase)
        for (const spy of [createSpy, changeSpy, closingSpy]) {
            spy.target = tool
            spy.clear()
        }
        order = []
        tool.createRequest.connect(() => order.push("create"))
        tool.changeRequest.connect(() => order.push("change"))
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

    function clickOk(tool) {
        mouseClick(child(tool, "editButtons").okButton)
    }

    // The request's arguments by name.
    function lastRequest() {
        const spy = createSpy.count ? createSpy : changeSpy
        const a = spy.signalArguments[spy.count - 1]
        return { name: a[0], outputPath: a[1], outputPathIndex: a[2], effectId: a[3], effectIdIndex: a[4],
                 volume: a[5], pan: a[6], reverb: a[7], fadeIn: a[8], fadeOut: a[9], repeats: a[10] }
    }

    function test_fade_text_data() {
        return [
            { tag: "empty", text: "", ms: 0 },
            { tag: "fraction", text: "1.5", ms: 1500 },
            { tag: "unit after the number", text: "2s", ms: 2000 },
            { tag: "no number", text: "abc", ms: 0 },
            { tag: "negative", text: "-1", ms: -1000 },
            { tag: "below a millisecond", text: "0.0004", ms: 0 },
            { tag: "cut toward zero", text: "1.2345", ms: 1234 },
            { tag: "decimal point moved exactly", text: "0.57", ms: 570 },
            { tag: "leading blanks and exponent", text: "  2.5e-1 s", ms: 250 }
        ]
    }

    function test_fade_text(data) {
        const tool = makeTool({ fadeIn: data.text, fadeOut: data.text })
        show(tool)
        clickOk(tool)
        compare(lastRequest().fadeIn, data.ms)
        compare(lastRequest().fadeOut, data.ms)
    }

    function test_volume_data() {
        return [
            { tag: "bottom", position: Math.exp(-80 / 25), gain: 0.0001 },
            { tag: "top", position: 1.0, gain: 1.0 },
            { tag: "untouched", position: undefined, gain: 0.1360 },
            { tag: "the -6 dB mark", position: 0.7866278611, gain: 0.5012 }
        ]
    }

    function test_volume(data) {
        const tool = makeTool()
        if (data.position !== undefined)
            tool.volume = data.position
        show(tool)
        clickOk(tool)
        fuzzyCompare(lastRequest().volume, data.gain, 0.00005)
    }

    function test_loop_data() {
        return [
            { tag: "loop", loop: true, repeats: -1 },
            { tag: "once", loop: false, repeats: 0 }
        ]
    }

    function test_loop(data) {
        const tool = makeTool({ loop: data.loop })
        show(tool)
        clickOk(tool)
        compare(lastRequest().repeats, data.repeats)
    }

    function test_output_path_data() {
        return [
            { tag: "no model", withPaths: false, byName: "", path: "", index: -1 },
            { tag: "first row", withPaths: true, byName: "", path: "p-main", index: 0 },
            { tag: "by name", withPaths: true, byName: "p-foyer", path: "p-foyer", index: 1 },
            { tag: "unknown name", withPaths: true, byName: "p-gone", path: "", index: -1 }
        ]
    }

    function test_output_path(data) {
        const tool = makeTool({}, data.withPaths)
        if (data.byName !== "")
            tool.setOutputPathIndexFromName(data.byName)
        show(tool)
        clickOk(tool)
        compare(lastRequest().outputPath, data.path)
        compare(lastRequest().outputPathIndex, data.index)
        verify(!child(tool, "outputPathCombo").visible, "the output path is carried, not shown")
    }

    function test_request_kind_data() {
        return [
            { tag: "create", isEdit: false, title: "Create Instance", order: ["create", "closing"] },
            { tag: "edit", isEdit: true, title: "Edit Instance", order: ["change", "closing"] }
        ]
    }

    function test_request_kind(data) {
        const tool = makeTool({ isEdit: data.isEdit, eventId: "ev-7" })
        compare(tool.title, data.title)
        tool.effectIdIndex = 1
        tool.pan = 30
        show(tool)
        clickOk(tool)
        compare(order, data.order)
        compare(lastRequest(), { name: "Rain", outputPath: "p-main", outputPathIndex: 0, effectId: "fx-rain",
                                 effectIdIndex: 1, volume: lastRequest().volume, pan: 30, reverb: 50, fadeIn: 0,
                                 fadeOut: 0, repeats: 0 })
        verify(!tool.visible, "OK hides the tool")
    }

    function test_name_follows_the_source_until_typed() {
        const tool = makeTool()
        compare(tool.name, "Door slam")
        tool.effectIdIndex = 1
        compare(tool.name, "Rain")
        show(tool)
        const field = child(tool, "nameField")
        field.forceActiveFocus()
        tryCompare(field.field, "selectedText", "Rain")
        keyClick(Qt.Key_S)
        keyClick(Qt.Key_Z)
        compare(tool.name, "sz")
        verify(tool.isNameDirty)
        tool.effectIdIndex = 0
        compare(tool.name, "sz", "a typed name is kept")
        clickOk(tool)
        compare(lastRequest().name, "sz")
        show(tool)
        compare(tool.name, "sz", "shown again, the typed name is still there")
        tool.effectIdIndex = 1
        compare(tool.name, "sz", "and still kept")
    }

    function test_escape_closes_without_a_request() {
        const tool = makeTool()
        show(tool)
        child(tool, "fadeInField").forceActiveFocus()
        keyClick(Qt.Key_Escape)
        compare(order, ["closing"])
        verify(!tool.visible)
    }

    function test_return_accepts() {
        const tool = makeTool()
        show(tool)
        child(tool, "fadeInField").forceActiveFocus()
        keyClick(Qt.Key_Return)
        compare(order, ["create", "closing"])
    }

    function test_close_resets_the_dirty_name() {
        const tool = makeTool()
        show(tool)
        tool.isNameDirty = true
        tool.name = "kept until closed"
        tool.close()
        compare(order, ["closing"])
        verify(!tool.isNameDirty)
        compare(tool.name, "Door slam", "the name follows the source again")
    }

    function test_pan_snaps_to_the_centre_data() {
        return [
            { tag: "48 snaps", typed: "48", value: 50 },
            { tag: "54 stays", typed: "54", value: 54 }
        ]
    }

    function test_pan_snaps_to_the_centre(data) {
        const tool = makeTool()
        const slider = child(tool, "panSlider")
        slider.value = 20
        slider.acceptPopupText(data.typed)
        compare(tool.pan, data.value)
    }

    function test_volume_slider_reads_decibels() {
        const tool = makeTool()
        const slider = child(tool, "volumeSlider")
        compare(slider.customDisplayFunction(1.0), "0.000")
        slider.acceptPopupText("-80")
        fuzzyCompare(tool.volume, Math.exp(-80 / 25), 1e-9)
        slider.acceptPopupText("-5.5")
        fuzzyCompare(tool.volume, 0.7866278611, 1e-9, "within the mark's reach it snaps to -6 dB")
        compare(child(tool, "volumeToolTip").text, "Value: -6.0 dB")
        verify(!child(tool, "reverbSlider").visible)
    }

    function test_size_is_fixed_around_the_form() {
        const tool = makeTool()
        verify(tool.width > 200 && tool.height > 200, tool.width + " x " + tool.height)
        compare(tool.minimumWidth, tool.maximumWidth)
        compare(tool.minimumHeight, tool.maximumHeight)
        compare(tool.modality, Qt.ApplicationModal)
        verify(!tool.visible, "the owner shows it")
    }
}
