import QtQuick
import QtQuick.Layouts
import com.tallowmere.zarn_ui
import com.tallowmere.musical_ui

// The main and backup window: whether this machine is the main or the backup
// of a named main, the main's address, the port this machine listens on and
// the shared key. Its controller fills the fields and reads them back when
// okay() arrives; the stored key is never put back into the key field.
FittedWindow {
    id: window

    // 0: Main, 1: Backup.
    property alias roleIndex: roleSelector.currentIndex
    property alias mainHost: hostField.text
    property alias mainPortText: mainPortField.text
    property alias listenPortText: listenPortField.text
    // Typed here only; empty keeps the stored key.
    property alias keyText: keyField.text
    property bool keyStored: false
    // Why OK cannot keep what is typed; empty when it can.
    property string problem: ""
    readonly property bool backupRole: roleSelector.currentIndex === 1

    signal okay()

    title: qsTr("Main and Backup")
    modality: Qt.ApplicationModal
    flags: Qt.CustomizeWindowHint | Qt.Dialog | Qt.WindowTitleHint | Qt.WindowCloseButtonHint
    content: content
    minimumFitWidth: 420
    color: theme.default_bg_color
    visible: false

    ZarnTheme { id: theme }

    ColumnLayout {
        id: content
        spacing: 16

        Text {
            text: qsTr("Main and Backup")
            font: theme.heavy_label
            color: theme.light_text_color
        }

        Text {
            Layout.fillWidth: true
            Layout.preferredWidth: Math.round(380 * theme.font_scale)
            wrapMode: Text.WordWrap
            text: "Both machines play the show; the backup follows every decision of the main and leads when the "
                  + "main is lost. Moving the desk to the backup is the operator's."
            font: theme.small_font
            color: theme.dim_text_color
        }

        Rectangle {
            objectName: "settingsPanel"
            Layout.fillWidth: true
            Layout.preferredWidth: grid.implicitWidth + 32
            Layout.preferredHeight: grid.implicitHeight + 32
            radius: 3
            color: Qt.lighter(theme.default_bg_color, 1.25)

            GridLayout {
                id: grid
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.margins: 16
                columns: 2
                rowSpacing: 12
                columnSpacing: 10

                Text { text: qsTr("This machine"); font: theme.default_font; color: theme.default_text_color }
                CustomComboBox {
                    id: roleSelector
                    objectName: "roleSelector"
                    Layout.fillWidth: true
                    Layout.preferredWidth: Math.round(220 * theme.font_scale)
                    model: ["Main", "Backup"]
                    onEnterPressed: window.okay()
                }

                Text {
                    text: qsTr("Main's address")
                    font: theme.default_font
                    color: window.backupRole ? theme.default_text_color : theme.dim_text_color
                }
                RecessedTextInput {
                    id: hostField
                    objectName: "mainHostField"
                    Layout.fillWidth: true
                    editable: window.backupRole
                    backgroundColor: theme.light_background_color
                }

                Text {
                    text: qsTr("Main's port")
                    font: theme.default_font
                    color: window.backupRole ? theme.default_text_color : theme.dim_text_color
                }
                RecessedTextInput {
                    id: mainPortField
                    objectName: "mainPortField"
                    Layout.preferredWidth: Math.round(75 * theme.font_scale)
                    editable: window.backupRole
                    backgroundColor: theme.light_background_color
                }

                Text { text: qsTr("Listen on port"); font: theme.default_font; color: theme.default_text_color }
                RecessedTextInput {
                    id: listenPortField
                    objectName: "listenPortField"
                    Layout.preferredWidth: Math.round(75 * theme.font_scale)
                    backgroundColor: theme.light_background_color
                }

                Text { text: qsTr("Shared key"); font: theme.default_font; color: theme.default_text_color }
                RecessedTextInput {
                    id: keyField
                    objectName: "keyField"
                    Layout.fillWidth: true
                    field.echoMode: TextInput.Password
                    backgroundColor: theme.light_background_color
                }

                Item { Layout.preferredWidth: 1; Layout.preferredHeight: 1 }
                Text {
                    objectName: "keyStateText"
                    Layout.fillWidth: true
                    Layout.preferredWidth: Math.round(220 * theme.font_scale)
                    wrapMode: Text.WordWrap
                    text: window.keyStored
                          ? "A key is stored. Type a new one to replace it."
                          : "No key is stored: the link stays off until one is typed. Both machines need the same key."
                    font: theme.small_font
                    color: theme.dim_text_color
                }
            }
        }

        Text {
            objectName: "problemText"
            Layout.fillWidth: true
            Layout.preferredWidth: 0
            visible: text !== ""
            text: window.problem
            wrapMode: Text.Wrap
            font: theme.small_font
            color: theme.caesuraColor
        }

        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: 10

            FlatButton {
                objectName: "cancelButton"
                text: qsTr("Cancel")
                isCancel: true
                onClicked: window.close()
            }
            FlatButton {
                objectName: "okButton"
                text: qsTr("OK")
                isDefault: true
                onClicked: window.okay()
            }
        }
    }
}
