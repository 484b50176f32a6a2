import QtQuick
import QtTest
import com.tallowmere.zarn_ui

TestCase {
    id: testCase
    name: "SmallControls"
    when: windowShown
    visible: true
    width: 400
    height: 300

    Component {
        id: textComponent
        TextInputControl { width: 200 }
    }
    Component {
        id: folderComponent
        DirectoryInputControl { width: 300 }
    }
    Component {
        id: fileComponent
        FileInputControl { width: 300 }
    }
    Component {
        id: packageHolder
        Item {
            property int keysPassedOn: 0
            width: 300
            height: 40
            Keys.onReturnPressed: ++keysPassedOn
            PackageControl { objectName: "package"; anchors.fill: parent; toggleText: "Zip" }
        }
    }
    Component {
        id: areaComponent
        RecessedTextArea { width: 200; height: 80 }
    }

    SignalSpy { id: textSpy; signalName: "textChanged" }
    SignalSpy { id: valueSpy; signalName: "valueChanged" }
    SignalSpy { id: clickSpy; signalName: "clicked" }
    SignalSpy { id: editedSpy; signalName: "textEdited" }

    function watch(control) {
        for (const spy of [textSpy, valueSpy]) {
            spy.target = control
            spy.clear()
        }
    }

    // "Choose" opens the dialog; the chosen URL is given to it and accepted
    // from code, never by clicking inside it.
    function choose(control, url) {
        const dialog = findChild(control, "fileDialog") || findChild(control, "folderDialog")
        verify(dialog, "a dialog")
        if (dialog.objectName === "fileDialog") {
            dialog.currentFolder = url.substring(0, url.lastIndexOf("/"))
            dialog.selectedFile = url
        }
        mouseClick(control.button)
        tryCompare(dialog, "visible", true)
        if (dialog.objectName === "folderDialog")
            dialog.selectedFolder = url
        dialog.accept()
        tryCompare(dialog, "visible", false)
    }

    // The dialogs take only paths that exist: the files of chosen/ stand in
    // for a show's sounds, one of them in a folder named "100%".
    function test_chosen_paths_data() {
        const chosen = Qt.resolvedUrl("chosen/").toString()
        const folderPath = chosen.substring("file://".length)
        return [
            { tag: "file", component: fileComponent, url: chosen + "a.wav", value: folderPath + "a.wav" },
            { tag: "folder", component: folderComponent, url: chosen + "100%25", value: folderPath + "100%" },
            { tag: "file keeps escapes", component: fileComponent, url: chosen + "100%25/a.wav",
              value: folderPath + "100%25/a.wav" }
        ]
    }

    function test_chosen_paths(data) {
        verify(data.value.startsWith("/"), data.value)
        const control = createTemporaryObject(data.component, testCase)
        watch(control)
        choose(control, data.url)
        compare(control.value, data.value)
        compare(textSpy.count, 1, "one textChanged() per choice")
        if (data.component === fileComponent)
            compare(String(control.fileUrl), data.url)
    }

    function test_file_member_without_a_choice() {
        const control = createTemporaryObject(fileComponent, testCase)
        compare(control.value, "")
        compare(String(control.fileUrl), "qrc:/qt/qml/com/tallowmere/zarn_ui/qml/molecules/")
        verify(!findChild(control, "label").visible, "the file member shows no label")
        verify(!control.field.enabled, "the path is set only through the dialog")
    }

    function test_typing_signals_data() {
        return [
            { tag: "text", component: textComponent },
            { tag: "folder", component: folderComponent }
        ]
    }

    function test_typing_signals(data) {
        const control = createTemporaryObject(data.component, testCase)
        watch(control)
        control.value = "from the holder"
        compare(valueSpy.count, 1)
        compare(textSpy.count, 0, "a holder's value is not an edit")
        control.field.forceActiveFocus()
        tryCompare(control.field, "selectedText", "from the holder")
        keyClick(Qt.Key_A)
        keyClick(Qt.Key_B)
        compare(control.value, "ab")
        compare(textSpy.count, 2, "one textChanged() per edit")
        compare(control.text, "Label")
    }

    function test_text_member_focus_goes_to_the_field() {
        const control = createTemporaryObject(textComponent, testCase)
        control.hasFocus = true
        verify(control.field.activeFocus)
    }

    function test_package_return_on_the_button() {
        const holder = createTemporaryObject(packageHolder, testCase)
        const control = findChild(holder, "package")
        clickSpy.target = control
        clickSpy.clear()
        control.button.forceActiveFocus()
        keyClick(Qt.Key_Return)
        compare(clickSpy.count, 1)
        compare(holder.keysPassedOn, 0, "the key goes no further")
        mouseClick(control.button)
        compare(clickSpy.count, 2)
        compare(control.toggled, false)
        control.toggle.forceActiveFocus()
        keyClick(Qt.Key_Return)
        compare(control.toggled, true, "Return flips the focused switch")
        compare(holder.keysPassedOn, 0)
        compare(control.buttonText, "Package")
    }

    function test_text_area_reports_only_typing() {
        const area = createTemporaryObject(areaComponent, testCase)
        editedSpy.target = area
        editedSpy.clear()
        area.text = "set by the holder"
        compare(editedSpy.count, 0)
        compare(findChild(area, "editor").text, "set by the holder")
        area.forceActiveFocus()
        tryCompare(findChild(area, "editor"), "selectedText", "set by the holder")
        keyClick(Qt.Key_End)
        keyClick(Qt.Key_X)
        compare(editedSpy.count, 1)
        compare(area.text, "set by the holderx")
    }
}
