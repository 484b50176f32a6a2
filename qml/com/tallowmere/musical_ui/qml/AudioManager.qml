import QtQuick
import QtQuick.Layouts
import com.tallowmere.zarn_ui
import com.tallowmere.musical_ui

// The audio output window. Its controller fills the device list and the
// hidden volume slider and reads them back when okay() arrives; the window
// never closes itself on OK.
FittedWindow {
    id: window

    property alias outputDeviceModel: deviceSelector.model
    property alias outputDeviceIndex: deviceSelector.currentIndex
    property alias outputVolume: volumeSlider.value
    readonly property real outputVolumeLinear: volumeSlider.linearGain
    // What the output really does now when it plays nothing; empty while it
    // sounds.
    property string silentOutputReason: ""
    // The SoundFont the synthesizer plays with, and whose it is.
    property string soundFontText: ""
    // The stems that reach the output on pairs of their own, as one line.
    property string stemsText: ""

    signal okay()
    // "Stems..." was pressed: the stems window opens above this one.
    signal stemsClicked()

    title: qsTr("Audio Manager")
    modality: Qt.ApplicationModal
    flags: Qt.CustomizeWindowHint | Qt.Dialog | Qt.WindowTitleHint | Qt.WindowCloseButtonHint
    // 360 wide at the least, as tall as the content; Escape is Cancel.
    content: content
    minimumFitWidth: 360
    color: theme.default_bg_color
    visible: false

    ZarnTheme { id: theme }

    ColumnLayout {
        id: content
        spacing: 16

        Text {
            text: qsTr("Audio Output")
            font: theme.heavy_label
            color: theme.light_text_color
        }

        Text {
            objectName: "outputStateText"
            visible: window.silentOutputReason !== ""
            Layout.fillWidth: true
            wrapMode: Text.WordWrap
            text: "Now: no sound. " + window.silentOutputReason
            font: theme.default_font
            color: "#ff6b6b"
        }

        Rectangle {
            objectName: "devicePanel"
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
                rowSpacing: 16
                columnSpacing: 10

                Text {
                    text: qsTr("Device")
                    font: theme.default_font
                    color: theme.default_text_color
                }
                CustomComboBox {
                    id: deviceSelector
                    objectName: "deviceSelector"
                    Layout.fillWidth: true
                    Layout.preferredWidth: Math.round(240 * theme.font_scale)
                    onEnterPressed: window.okay()
                }

                Item { Layout.preferredWidth: 1; Layout.preferredHeight: 1 }
                Text {
                    objectName: "deviceWarning"
                    Layout.fillWidth: true
                    // Wraps to the width the rest of the window gives it.
                    Layout.preferredWidth: Math.round(240 * theme.font_scale)
                    text: "• Bluetooth devices are not supported\n"
                          + "• Adding or removing an audio device while the application is running may cause stability issues"
                    wrapMode: Text.WordWrap
                    font: theme.small_font
                    color: theme.dim_text_color
                }

                Text {
                    text: qsTr("SoundFont")
                    font: theme.default_font
                    color: theme.default_text_color
                }
                Text {
                    objectName: "soundFontText"
                    Layout.fillWidth: true
                    Layout.preferredWidth: Math.round(240 * theme.font_scale)
                    text: window.soundFontText
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: theme.default_font
                    color: theme.default_text_color
                }

                Text {
                    Layout.alignment: Qt.AlignTop
                    text: qsTr("Stems")
                    font: theme.default_font
                    color: theme.default_text_color
                }
                RowLayout {
                    Layout.fillWidth: true
                    Layout.preferredWidth: Math.round(240 * theme.font_scale)
                    spacing: 10
                    Text {
                        objectName: "stemsText"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        text: window.stemsText
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font: theme.default_font
                        color: theme.default_text_color
                    }
                    FlatButton {
                        objectName: "stemsButton"
                        Layout.alignment: Qt.AlignTop
                        text: qsTr("Stems...")
                        onClicked: window.stemsClicked()
                    }
                }

                // The volume row stays hidden: it carries the player's volume
                // through the window unchanged.
                Text {
                    visible: false
                    text: qsTr("Volume")
                    font: theme.default_font
                    color: theme.default_text_color
                }
                ZarnCustomVolumeSlider {
                    id: volumeSlider
                    objectName: "volumeSlider"
                    visible: false
                    Layout.fillWidth: true
                }
            }
        }

        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: 10

            FlatButton {
                objectName: "cancelButton"
                text: qsTr("Cancel")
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
