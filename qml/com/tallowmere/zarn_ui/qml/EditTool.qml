import QtQuick
import com.tallowmere.zarn_ui

// The window under every edit tool. Its controller talks to it only by name
// (isEdit, eventId, visible, inBarChanged(), inBeatChanged(), windowClosing()
// and the objects of its BarAndBeatPanel). The size a tool's bindings give at
// completion becomes fixed.
Window {
    id: window

    property bool isEdit: false
    property string eventId: ""
    property alias theme: zarnTheme
    property alias topSpacer: spacerRow
    property alias windowHeight: window.height

    signal inBarChanged()
    signal inBeatChanged()
    signal windowClosing()

    width: 360
    height: 300
    title: qsTr("Edit Tool")
    modality: Qt.ApplicationModal
    flags: Qt.Dialog

    onClosing: windowClosing()

    Component.onCompleted: {
        minimumWidth = width
        maximumWidth = width
        minimumHeight = height
        maximumHeight = height
    }

    ZarnTheme { id: zarnTheme }

    Rectangle {
        anchors.fill: parent
        color: zarnTheme.default_bg_color
    }

    Row {
        id: spacerRow
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        height: window.height * 0.1

        Rectangle {
            width: spacerRow.width
            height: spacerRow.height
            color: "transparent"
        }
    }
}
