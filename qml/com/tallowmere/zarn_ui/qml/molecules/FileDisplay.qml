import QtQuick
import QtQuick.Controls.Basic
import com.tallowmere.zarn_ui

// A label over a framed, scrolling list of texts (file names).
Item {
    id: control

    property alias text: label.text
    property alias value: list.model
    property alias model: list.model
    readonly property alias theme: ownTheme
    property int spacing: 5
    property int fontSize: 16

    implicitHeight: label.implicitHeight + list.implicitHeight
    implicitWidth: label.implicitWidth + list.implicitWidth

    ZarnTheme { id: ownTheme }

    Label {
        id: label
        objectName: "label"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        font.pixelSize: control.fontSize
        color: ownTheme.default_text_color
    }

    Rectangle {
        id: frame
        objectName: "frame"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: label.bottom
        anchors.topMargin: control.spacing
        anchors.bottom: parent.bottom
        color: ownTheme.light_background_color
        border.width: 2
        border.color: ownTheme.light_border_color
        radius: 2

        ListView {
            id: list
            objectName: "list"
            anchors.fill: parent
            anchors.margins: 2
            clip: true

            delegate: Text {
                required property var modelData
                text: modelData
                padding: 5
                font.pixelSize: 14
                color: ownTheme.default_text_color
            }

            ScrollBar.vertical: CustomScrollBar { policy: ScrollBar.AsNeeded }
        }
    }
}
