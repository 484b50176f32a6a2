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

    // A chosen URL, given to the dialog and accepted from code.
    function choose(control, url) {
        const fileDialog = findChild(control, "fileDialog")
        if (fileDialog) {
            fileDialog.selectedFile = url
            fileDialog.accept()
        } else {
            const folderDialog = findChild(control, "folderDialog")
            verify(folderDialog, "a dialog")
            folderDialog.selectedFolder = url
            folderDialog.accept()
        }
    }

    function test_chosen_paths_data() {
        return [
            { tag: "file", component: fileComponent, url: "file:///home/show/sounds/a.wav",
              value: "/home/show/sounds/a.wav" },
            { tag: "folder", component: folderComponent, url: "file:///home/show/sounds/a.wav",
              value: "/home/show/sounds/a.wav" },
            { tag: "file keeps escapes", component: fileComponent, url: "file:///home/show/100%25/a.wav",
              value: "/home/show/100%25/a.wav" },
            { tag: "folder decodes escapes", component: folderComponent, url: "file:///home/show/100%25",
              value: "/home/show/100%" }
        ]
    }

    function test_chosen_paths(data) {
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
        keyClick(Qt.Key_End)
        keyClick(Qt.Key_X)
        compare(editedSpy.count, 1)
        compare(area.text, "set by the holderx")
    }
}
