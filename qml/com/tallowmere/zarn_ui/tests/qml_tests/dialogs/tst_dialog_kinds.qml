import QtQuick
import QtTest
import com.tallowmere.zarn_ui

// Both dialog windows choose icon and tint from `type`, in any letter case.
TestCase {
    id: testCase
    name: "DialogKinds"
    when: windowShown
    visible: true
    width: 100
    height: 100

    Component { id: messageWindow; FlatDialogWindow {} }
    Component { id: inputWindow; FlatInputWindow {} }

    function test_kind_table_data() {
        const rows = [
            { type: "error", icon: "qrc:/images/error_icon.svg", tint: "#FF5757" },
            { type: "Error", icon: "qrc:/images/error_icon.svg", tint: "#FF5757" },
            { type: "ERROR", icon: "qrc:/images/error_icon.svg", tint: "#FF5757" },
            { type: "warning", icon: "qrc:/images/warning_icon.svg", tint: "#FFC400" },
            { type: "info", icon: "qrc:/images/info_icon.svg", tint: "#00AEEF" },
            { type: "INFO", icon: "qrc:/images/info_icon.svg", tint: "#00AEEF" },
            { type: "note", icon: "", tint: "Silver" }
        ]
        const data = []
        for (const row of rows) {
            data.push(Object.assign({ tag: "message " + row.type, window: messageWindow }, row))
            data.push(Object.assign({ tag: "input " + row.type, window: inputWindow }, row))
        }
        return data
    }

    function test_kind_table(data) {
        const window = createTemporaryObject(data.window, testCase, { type: data.type })
        const icon = findChild(window.contentItem, "icon")
        verify(icon)
        compare(icon.source.toString(), data.icon)
        compare(icon.visible, data.icon !== "")
        verify(Qt.colorEqual(icon.tint, data.tint), "tint " + icon.tint)
        compare(findChild(icon, "iconImage").sourceSize, Qt.size(72, 72))
    }

    function test_default_type_is_info() {
        const window = createTemporaryObject(messageWindow, testCase)
        compare(window.type, "INFO")
        compare(findChild(window.contentItem, "icon").source.toString(), "qrc:/images/info_icon.svg")
    }
}
