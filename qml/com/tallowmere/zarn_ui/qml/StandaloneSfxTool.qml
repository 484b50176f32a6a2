import QtQuick
import QtQuick.Layouts
import com.tallowmere.zarn_ui

// Creates or edits one sound-effect instance: name, source file, volume, pan,
// fades and looping (plus an output path and a reverb that are carried but not
// shown). OK sends one request with every value and hides the tool; each way
// out announces itself with toolClosing().
EditTool {
    id: tool

    property alias effectModel: effectCombo.model
    property alias effectIdIndex: effectCombo.currentIndex
    readonly property alias effectId: effectCombo.currentValue
    property alias effectText: effectCombo.displayText
    property alias outputPathsModel: outputPathCombo.model
    property alias outputPathIndex: outputPathCombo.currentIndex
    readonly property alias outputPath: outputPathCombo.currentValue
    property alias name: nameField.text
    property alias volume: volumeSlider.value
    property alias pan: panSlider.value
    property alias reverb: reverbSlider.value
    property alias fadeIn: fadeInField.text
    property alias fadeOut: fadeOutField.text
    property alias loop: loopBox.checked
    property bool isNameDirty: false
    // Wide enough for the longest source name, in the field and the list.
    property int prefColumnWidth: Math.min(Math.max(Math.ceil(effectMetrics.averageCharacterWidth * 28),
                                                    Math.ceil(effectTextWidth + effectMetrics.height * 4)),
                                           Math.round(Screen.desktopAvailableWidth * 0.6))
    property real effectTextWidth: 0

    function measureEffects() {
        let widest = 0
        for (let row = 0; row < effectNames.count; ++row) {
            const entry = effectNames.objectAt(row)
            if (entry)
                widest = Math.max(widest, effectMetrics.advanceWidth(entry.displayname))
        }
        effectTextWidth = widest
    }

    signal createRequest(string name, string outputPath, int outputPathIndex, string effectId, int effectIdIndex,
                         real volume, real pan, int reverb, int fadeIn, int fadeOut, int repeats)
    signal changeRequest(string name, string outputPath, int outputPathIndex, string effectId, int effectIdIndex,
                         real volume, real pan, int reverb, int fadeIn, int fadeOut, int repeats)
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
    // cut toward zero ("2s" is 2000, "abc" 0). The decimal point is moved in
    // the text, so 0.57 s is 570 ms and not 569.99...
    function secondsTextToMs(text) {
        const match = /^\s*([+-]?(?:\d+\.?\d*|\.\d+))(?:[eE]([+-]?\d+))?/.exec(text)
        if (!match)
            return 0
        const exponent = match[2] === undefined ? 3 : Number(match[2]) + 3
        return Math.trunc(Number(match[1] + "e" + exponent)) || 0
    }

    function idText(value) {
        return value === undefined || value === null ? "" : String(value)
    }

    function setOutputPathIndexFromName(name) {
        outputPathIndex = outputPathCombo.indexOfValue(name)
    }

    function accept() {
        const args = [name, idText(outputPath), outputPathIndex, idText(effectId), effectIdIndex,
                      gainOfPosition(volume), pan, reverb, secondsTextToMs(fadeIn),
                      secondsTextToMs(fadeOut), loop ? -1 : 0]
        if (isEdit)
            changeRequest(...args)
        else
            createRequest(...args)
        visible = false
        toolClosing()
    }

    function cancel() {
        visible = false
        toolClosing()
    }

    // Until the user types a name, the name is the chosen source's.
    function followEffectText() {
        if (!isNameDirty)
            nameField.text = effectText
    }

    title: (isEdit ? qsTr("Edit ") : qsTr("Create ")) + qsTr("Instance")
    flags: Qt.CustomizeWindowHint | Qt.Dialog | Qt.WindowTitleHint | Qt.WindowCloseButtonHint
    modality: Qt.ApplicationModal
    readonly property real fittedWidth: form.implicitWidth + 50
    readonly property real fittedHeight: form.implicitHeight + 50

    // EditTool fixes the size at completion; the content grows later (the
    // models, the range and the fonts arrive after), so the fixed size
    // follows the content.
    function fitToContent() {
        const w = Math.ceil(fittedWidth)
        const h = Math.ceil(fittedHeight)
        if (w <= 0 || h <= 0 || (w === width && h === height && minimumWidth === w && minimumHeight === h))
            return
        minimumWidth = 0
        minimumHeight = 0
        maximumWidth = 16777215
        maximumHeight = 16777215
        width = w
        height = h
        minimumWidth = w
        maximumWidth = w
        minimumHeight = h
        maximumHeight = h
    }
    onFittedWidthChanged: fitToContent()
    onFittedHeightChanged: fitToContent()

    width: fittedWidth
    height: fittedHeight

    onEffectTextChanged: followEffectText()
    onIsNameDirtyChanged: followEffectText()
    onWindowClosing: {
        isNameDirty = false
        toolClosing()
    }
    Component.onCompleted: followEffectText()

    FontMetrics {
        id: effectMetrics
        font: effectCombo.font
        onFontChanged: tool.measureEffects()
    }
    Instantiator {
        id: effectNames
        model: effectCombo.model
        delegate: QtObject {
            required property string displayname
        }
        onObjectAdded: tool.measureEffects()
        onObjectRemoved: tool.measureEffects()
    }

    FocusScope {
        anchors.fill: parent
        focus: true

        Keys.onReturnPressed: tool.accept()
        Keys.onEnterPressed: tool.accept()
        Keys.onEscapePressed: tool.cancel()

        ColumnLayout {
            id: form
            x: 25
            y: 25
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

                FormLabel { text: qsTr("Name") }
                RecessedTextInput {
                    id: nameField
                    objectName: "nameField"
                    Layout.preferredWidth: tool.prefColumnWidth
                    onTextEdited: tool.isNameDirty = true
                }

                FormLabel { text: qsTr("Output Path"); visible: false }
                CustomComboBox {
                    id: outputPathCombo
                    objectName: "outputPathCombo"
                    Layout.preferredWidth: tool.prefColumnWidth
                    visible: false
                    textRole: "path_name"
                    valueRole: "path_id"
                }

                FormLabel { text: qsTr("Source File") }
                CustomComboBox {
                    id: effectCombo
                    objectName: "effectCombo"
                    Layout.preferredWidth: tool.prefColumnWidth
                    textRole: "displayname"
                    valueRole: "sfxid"
                }

                FormLabel { text: qsTr("Volume") }
                ZarnCustomSlider {
                    id: volumeSlider
                    objectName: "volumeSlider"
                    Layout.preferredWidth: tool.prefColumnWidth
                    from: tool.volumeFloor
                    to: 1.0
                    value: 0.5
                    sliderStep: 0.01
                    zeroMark: tool.volumeMark
                    customDisplayFunction: (value) => tool.decibelsOfPosition(value).toFixed(3)
                    customInvertFunction: (text) => Math.exp(parseFloat(text) / 25)

                    ZarnToolTip {
                        objectName: "volumeToolTip"
                        delay: 500
                        visible: volumeSlider.hovered || volumeSlider.activeFocus
                        text: "Value: " + tool.decibelsOfPosition(volumeSlider.value).toFixed(1) + " dB"
                    }
                }

                FormLabel { text: qsTr("Pan") }
                ZarnCustomSlider {
                    id: panSlider
                    objectName: "panSlider"
                    Layout.preferredWidth: tool.prefColumnWidth
                    from: 0
                    to: 100
                    value: 50
                    sliderStep: 5
                    zeroMark: 50

                    ZarnToolTip {
                        objectName: "panToolTip"
                        delay: 500
                        visible: panSlider.hovered || panSlider.activeFocus
                        text: "Value: " + panSlider.value.toFixed(2)
                    }
                }

                FormLabel { text: qsTr("Reverb"); visible: false }
                ZarnCustomSlider {
                    id: reverbSlider
                    objectName: "reverbSlider"
                    Layout.preferredWidth: tool.prefColumnWidth
                    visible: false
                    from: 0
                    to: 100
                    value: 50
                    sliderStep: 5
                    showZeroMark: false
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
            }

            StandardEditButtons {
                objectName: "editButtons"
                Layout.alignment: Qt.AlignHCenter
                onOkayClicked: tool.accept()
                onCancelClicked: tool.cancel()
            }

            EventIdLabel {
                objectName: "eventIdLabel"
                value: tool.eventId
            }
        }
    }
}
