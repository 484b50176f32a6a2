import QtQuick
import QtQuick.Controls.Basic
import com.tallowmere.zarn_ui

// "Event ID:" and the id, which a click copies to the clipboard. It reads the
// `theme` of the tool window that holds it.
Item {
    id: label

    property string value: ""
    property alias text: caption.text

    implicitHeight: row.implicitHeight
    implicitWidth: row.implicitWidth

    Row {
        id: row
        spacing: 5

        Text {
            id: caption
            objectName: "caption"
            text: qsTr("Event ID:")
            font: theme.small_font
            color: theme.dim_text_color
        }

        TextEdit {
            id: idText
            objectName: "idText"
            readOnly: true
            wrapMode: TextEdit.Wrap
            selectByMouse: true
            selectionColor: "transparent"
            font: theme.small_font
            color: theme.dim_text_color
            text: label.value === "" ? "(none)" : label.value

            MouseArea {
                id: copyArea
                objectName: "copyArea"
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                hoverEnabled: true

                ToolTip.visible: containsMouse
                ToolTip.delay: 1000
                ToolTip.timeout: 5000
                ToolTip.text: qsTr("Click to Copy to Clipboard")

                onClicked: {
                    idText.selectAll()
                    idText.copy()
                    copied.visible = true
                    // A second click while the notice shows does not extend it.
                    if (!copiedTimer.running)
                        copiedTimer.start()
                }
            }
        }

        Text {
            id: copied
            objectName: "copiedNotice"
            text: qsTr("Copied!")
            font: theme.small_font
            color: theme.dim_text_color
            visible: false
        }
    }

    Timer {
        id: copiedTimer
        interval: 1000
        onTriggered: copied.visible = false
    }
}
