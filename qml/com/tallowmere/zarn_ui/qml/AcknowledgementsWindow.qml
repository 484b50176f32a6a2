import QtQuick
import QtQuick.Window
import QtQuick.Layouts
import QtQuick.Controls.Basic
import com.tallowmere.zarn_ui

// The software components the program uses and their licence notices, in a
// scrollable read-only text that can be selected, with a Close button. The
// window shows itself when it is made.
Window {
    id: root

    property alias acknowledgementText: textArea.text

    ZarnTheme { id: theme }
    // Escape closes, as Cancel or Close does in every dialog.
    Shortcut {
        sequence: "Esc"
        onActivated: root.close()
    }

    width: 640
    height: 480
    visible: true
    modality: Qt.ApplicationModal
    flags: Qt.WindowCloseButtonHint | Qt.CustomizeWindowHint | Qt.Dialog | Qt.WindowTitleHint
    color: theme.default_bg_color

    Item {
        anchors.fill: parent
        anchors.margins: 15

        ColumnLayout {
            anchors.fill: parent

            Text {
                objectName: "heading"
                Layout.fillWidth: true
                text: "Tallowmere uses a variety of software components in its code. We acknowledge the following software components and licenses used in our code."
                font: theme.default_font
                color: theme.light_text_color
                wrapMode: Text.WordWrap
            }
            Flickable {
                id: textView
                objectName: "textView"
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                // The text is selected by dragging, so the view itself never
                // drags or flicks; the wheel and the scroll bar move it.
                interactive: false
                boundsBehavior: Flickable.StopAtBounds
                contentWidth: width
                contentHeight: textArea.implicitHeight

                TextArea.flickable: TextArea {
                    id: textArea
                    objectName: "acknowledgementText"
                    text: ""
                    readOnly: true
                    selectByMouse: true
                    wrapMode: TextEdit.WordWrap
                    font: theme.default_font
                    color: theme.default_text_color
                    background: null
                    rightPadding: 24
                }

                ScrollBar.vertical: CustomScrollBar {
                    objectName: "scrollBar"
                    policy: ScrollBar.AlwaysOn
                }

                MouseArea {
                    anchors.fill: parent
                    acceptedButtons: Qt.NoButton
                    cursorShape: Qt.IBeamCursor
                    onWheel: (wheel) => {
                        const limit = Math.max(0, textView.contentHeight - textView.height)
                        textView.contentY = Math.max(0, Math.min(limit, textView.contentY - wheel.angleDelta.y))
                    }
                }
            }
            FlatButton {
                objectName: "closeButton"
                Layout.alignment: Qt.AlignHCenter
                text: "Close"
                isDefault: true
                onClicked: root.close()
            }
        }
    }
}
