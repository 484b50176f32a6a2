import QtQuick
import QtQuick.Layouts
import com.tallowmere.zarn_ui

// How a custom audio entry plays: its source (a user audio file, or one of the
// library's sound effects), a command (play or stop), volume, fades and
// looping. OK hands the values over in updateCustomAudioEntry and closes;
// every close resets the name's dirty mark and announces toolClosing().
// Name, output path, pan and reverb are carried for the holder but not shown.
EditTool {
    id: tool

    property bool usesCustomAudioFile: true
    property alias fileUrl: fileInput.fileUrl
    property alias filename: fileInput.value
    property alias effectModel: effectCombo.model
    readonly property alias effectId: effectCombo.currentValue
    property alias effectIdIndex: effectCombo.currentIndex
    property alias effectText: effectCombo.displayText
    property alias commandIndex: commandCombo.currentIndex
    property alias volume: volumeSlider.value
    property alias fadeIn: fadeInField.text
    property alias fadeOut: fadeOutField.text
    property alias loop: loopBox.checked
    property alias pan: panSlider.value
    property alias reverb: reverbSlider.value
    property alias name: nameField.text
    property bool isNameDirty: false
    property alias outputPathsModel: outputPathCombo.model
    readonly property alias outputPath: outputPathCombo.currentValue
    property alias outputPathIndex: outputPathCombo.currentIndex
    property int prefColumnWidth: 200

    signal updateCustomAudioEntry(url fileUrl, int commandIndex, real volume, real pan, int fadeIn, int fadeOut,
                                  bool loop)
    signal toolClosing()

    // Volume slider positions v read as 25 ln v dB: -80 dB at the floor, 0 dB
    // at the top, the mark at -6 dB.
    readonly property real volumeFloor: Math.exp(-80 / 25)
    readonly property real volumeMark: Math.exp(-6 / 25)

    function decibelsOfPosition(position) {
        return 25 * Math.log(position)
    }

    function gainOfPosition(position) {
        return Math.pow(10, decibelsOfPosition(position) / 20)
    }

    // The leading decimal number of a text of seconds, in whole milliseconds
    // cut toward zero ("1.5s" is 1500, "abc" 0). The decimal point is moved in
    // the text, so 0.57 s is 570 ms and not 569.99...
    function secondsTextToMs(text) {
        const match = /^\s*([+-]?(?:\d+\.?\d*|\.\d+))(?:[eE]([+-]?\d+))?/.exec(text)
        if (!match)
            return 0
        const exponent = match[2] === undefined ? 3 : Number(match[2]) + 3
        return Math.trunc(Number(match[1] + "e" + exponent)) || 0
    }

    function setOutputPathIndexFromName(name) {
        outputPathIndex = outputPathCombo.indexOfValue(name)
    }

    function accept() {
        updateCustomAudioEntry(fileUrl, commandIndex, gainOfPosition(volume), pan, secondsTextToMs(fadeIn),
                               secondsTextToMs(fadeOut), loop)
        closeTool()
    }

    // A tool that was never shown has no window to close; it still reports.
    function closeTool() {
        if (visible) {
            close()
        } else {
            isNameDirty = false
            toolClosing()
        }
    }

    function followEffectText() {
        if (!isNameDirty)
            nameField.text = effectText
    }

    title: qsTr("Custom Audio Parameters")
    flags: Qt.CustomizeWindowHint | Qt.Dialog | Qt.WindowTitleHint | Qt.WindowCloseButtonHint
    modality: Qt.ApplicationModal
    width: form.implicitWidth + 50
    height: form.implicitHeight + 50

    onEffectTextChanged: followEffectText()
    onIsNameDirtyChanged: followEffectText()
    onWindowClosing: {
        isNameDirty = false
        toolClosing()
    }
    Component.onCompleted: followEffectText()

    FocusScope {
        anchors.fill: parent
        focus: true

        ColumnLayout {
            id: form
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: 25
            spacing: 15

            GridLayout {
                columns: 2
                columnSpacing: 15
                rowSpacing: 10

                component FormLabel: Text {
                    Layout.alignment: Qt.AlignLeft | Qt.AlignVCenter
                    font: tool.theme.default_font
                    color: tool.theme.default_text_color
                }

                FormLabel {
                    text: qsTr("Source File")
                    Layout.topMargin: 5
                    Layout.bottomMargin: 2
                }
                FileInputControl {
                    id: fileInput
                    objectName: "fileInput"
                    Layout.preferredWidth: tool.prefColumnWidth
                    Layout.topMargin: 5
                    visible: tool.usesCustomAudioFile
                    spacing: 15
                    nameFilters: [qsTr("WAV Files (*.wav)"), qsTr("All files (*)")]
                }
                CustomComboBox {
                    id: effectCombo
                    objectName: "effectCombo"
                    Layout.preferredWidth: tool.prefColumnWidth
                    Layout.topMargin: 5
                    Layout.bottomMargin: 2
                    visible: !tool.usesCustomAudioFile
                    textRole: "displayname"
                    valueRole: "sfxid"
                }

                FormLabel {
                    text: qsTr("Command")
                    Layout.bottomMargin: 2
                }
                CustomComboBox {
                    id: commandCombo
                    objectName: "commandCombo"
                    Layout.preferredWidth: tool.prefColumnWidth
                    Layout.bottomMargin: 2
                    textRole: "displayName"
                    valueRole: "commandIndex"
                    model: [{ displayName: qsTr("Play"), commandIndex: 0 },
                            { displayName: qsTr("Stop"), commandIndex: 1 }]
                }

                FormLabel { text: qsTr("Volume") }
                ZarnCustomSlider {
                    id: volumeSlider
                    objectName: "volumeSlider"
                    Layout.preferredWidth: tool.prefColumnWidth
                    from: tool.volumeFloor
                    to: 1.0
                    value: tool.volumeMark
                    sliderStep: 0.01
                    zeroMark: tool.volumeMark
                    customDisplayFunction: (value) => tool.decibelsOfPosition(value).toFixed(3)
                    customInvertFunction: (text) => Math.exp(parseFloat(text) / 25)

                    ZarnToolTip {
                        objectName: "volumeToolTip"
                        delay: 500
                        visible: volumeSlider.hovered
                        text: "Value: " + tool.decibelsOfPosition(volumeSlider.value).toFixed(1) + " dB"
                    }
                }

                FormLabel { text: qsTr("Fade In (sec)") }
                RecessedTextInput {
                    id: fadeInField
                    objectName: "fadeInField"
                    Layout.preferredWidth: tool.prefColumnWidth / 2
                }

                FormLabel { text: qsTr("Fade Out (sec)") }
                RecessedTextInput {
                    id: fadeOutField
                    objectName: "fadeOutField"
                    Layout.preferredWidth: tool.prefColumnWidth / 2
                }

                CustomCheckbox {
                    id: loopBox
                    objectName: "loopBox"
                    Layout.columnSpan: 2
                    checkboxTextStr: qsTr("Loop")
                }

                // Carried for the holder, never shown.
                FormLabel { text: qsTr("Name"); visible: false }
                RecessedTextInput {
                    id: nameField
                    objectName: "nameField"
                    visible: false
                    onTextEdited: tool.isNameDirty = true
                }
                FormLabel { text: qsTr("Output Path"); visible: false }
                CustomComboBox {
                    id: outputPathCombo
                    objectName: "outputPathCombo"
                    visible: false
                    textRole: "path_name"
                    valueRole: "path_id"
                }
                FormLabel { text: qsTr("Pan"); visible: false }
                ZarnCustomSlider {
                    id: panSlider
                    objectName: "panSlider"
                    visible: false
                    from: 0
                    to: 100
                    value: 50
                    zeroMark: 50
                }
                FormLabel { text: qsTr("Reverb"); visible: false }
                ZarnCustomSlider {
                    id: reverbSlider
                    objectName: "reverbSlider"
                    visible: false
                    from: 0
                    to: 100
                    value: 50
                    showZeroMark: false
                }
            }

            StandardEditButtons {
                objectName: "editButtons"
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 5
                onOkayClicked: tool.accept()
                onCancelClicked: tool.closeTool()
            }

            EventIdLabel {
                objectName: "eventIdLabel"
                visible: !tool.usesCustomAudioFile
                value: tool.eventId
            }
        }
    }
}
