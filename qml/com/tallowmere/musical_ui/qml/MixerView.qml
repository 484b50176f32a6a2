import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import com.tallowmere.zarn_ui
import com.tallowmere.musical_ui

// The mixer: a vertically scrolling column with the general section (click
// volume, Reset Mixer and, when asked for, tempo scale and transposition) and
// one instruments section per row of `mixerModel`. The view shows what it is
// given and turns the user's moves into signals and model writes; it sets no
// value of its own in answer.
Item {
    id: control

    property alias mixerModel: mixerSections.model
    property bool showTempoScale: false
    property bool showTranspose: false
    property bool showClickVolume: true
    // The last values emitted. The tempo starts at 1.0, so a first move to 0
    // is reported.
    property double prevTempoScale: 1.0
    property int prevTranspose: 0
    // The click volume slider's position v (not dB): the level is 25 ln v.
    property alias clickVolumeControlValueScaledDb: clickVolumeControl.value
    // Level in dB at the low end of the click volume slider.
    property double minClickVolumeDB: -15.0

    signal clickVolumeSet(double valueDB)
    signal tempoScaleSet(double value)
    signal transposeSet(double value)
    signal resetMixerClicked()

    // "+" for 0 and above, then the value as a plain number.
    function signedText(value) {
        return (value >= 0 ? "+" : "") + value
    }

    function levelDb(position) {
        return 25 * Math.log(position)
    }

    ZarnTheme { id: theme }

    RowLayout {
        anchors.fill: parent

        Flickable {
            id: flickable
            objectName: "flickable"
            Layout.fillWidth: true
            Layout.fillHeight: true
            flickableDirection: Flickable.VerticalFlick
            clip: true
            contentWidth: parent.width
            contentHeight: mainColumn.height

            ScrollBar.vertical: CustomScrollBar {
                id: scrollBar
                objectName: "scrollBar"
            }

            ColumnLayout {
                id: mainColumn
                objectName: "mainColumn"
                anchors.left: parent.left
                anchors.leftMargin: 7
                anchors.right: parent.right
                anchors.rightMargin: scrollBar.width + 7
                anchors.top: parent.top
                spacing: 10

                MixerSection {
                    id: generalSection
                    objectName: "generalSection"
                    Layout.fillWidth: true
                    title: control.showTempoScale || control.showTranspose ? "General Settings" : ""

                    mainContent: ColumnLayout {
                        anchors.left: parent ? parent.left : undefined
                        anchors.right: parent ? parent.right : undefined
                        anchors.top: parent ? parent.top : undefined
                        anchors.margins: 7

                        GridLayout {
                            id: generalGrid
                            objectName: "generalGrid"
                            Layout.fillWidth: true
                            columns: 3

                            Text {
                                objectName: "clickVolumeLabel"
                                visible: control.showClickVolume
                                text: "Click Volume"
                                font: theme.default_font
                                color: theme.default_text_color

                                MouseArea {
                                    id: clickVolumeLabelMouse
                                    anchors.fill: parent
                                    hoverEnabled: true
                                }
                                ZarnToolTip {
                                    objectName: "clickVolumeToolTip"
                                    text: "Click volume cannot be muted"
                                    delay: 500
                                    visible: clickVolumeLabelMouse.containsMouse
                                }
                            }

                            ZarnCustomVolumeSlider {
                                id: clickVolumeControl
                                objectName: "clickVolumeControl"
                                visible: control.showClickVolume
                                Layout.preferredWidth: 160
                                value: 1.0
                                from: Math.exp(control.minClickVolumeDB / 25)
                                to: 1.0
                                onMoved: control.clickVolumeSet(control.levelDb(value))
                            }

                            RowLayout {
                                objectName: "resetCell"
                                Layout.fillWidth: true

                                Text {
                                    objectName: "clickVolumeText"
                                    visible: control.showClickVolume
                                    Layout.preferredWidth: 48
                                    text: control.levelDb(clickVolumeControl.value).toFixed(1) + " dB"
                                    font: theme.default_font
                                    color: theme.default_text_color
                                }
                                Item {
                                    Layout.fillWidth: true
                                }
                                FlatButton {
                                    objectName: "resetMixerButton"
                                    Layout.alignment: Qt.AlignRight
                                    text: "Reset Mixer"
                                    onClicked: control.resetMixerClicked()
                                }
                            }

                            Text {
                                objectName: "tempoScaleLabel"
                                visible: control.showTempoScale
                                text: "Tempo Scale"
                                font: theme.default_font
                                color: theme.default_text_color
                            }

                            ZarnCustomSlider {
                                id: tempoScaleControl
                                objectName: "tempoScaleControl"
                                visible: control.showTempoScale
                                Layout.preferredWidth: 160
                                value: 0
                                from: -50
                                to: 50
                                stepSize: 1
                                snapMode: Slider.SnapAlways
                                zeroMark: 0
                                onMoved: {
                                    if (value !== control.prevTempoScale) {
                                        control.tempoScaleSet(value)
                                        control.prevTempoScale = value
                                    }
                                }
                            }

                            Text {
                                objectName: "tempoScaleText"
                                visible: control.showTempoScale
                                text: control.signedText(tempoScaleControl.value) + "%"
                                font: theme.default_font
                                color: theme.default_text_color
                            }

                            Text {
                                objectName: "transposeLabel"
                                visible: control.showTranspose
                                text: "Transpose"
                                font: theme.default_font
                                color: theme.default_text_color
                            }

                            ZarnCustomSlider {
                                id: transposeControl
                                objectName: "transposeControl"
                                visible: control.showTranspose
                                Layout.preferredWidth: 160
                                value: 0
                                from: -6
                                to: 6
                                stepSize: 1
                                snapMode: Slider.SnapAlways
                                zeroMark: 0
                                onMoved: {
                                    if (value !== control.prevTranspose) {
                                        control.transposeSet(value)
                                        control.prevTranspose = value
                                    }
                                }
                            }

                            Text {
                                objectName: "transposeText"
                                visible: control.showTranspose
                                text: control.signedText(transposeControl.value)
                                font: theme.default_font
                                color: theme.default_text_color
                            }
                        }
                    }
                }

                Repeater {
                    id: mixerSections
                    objectName: "mixerSections"

                    MixerSectionInstruments {
                        id: section
                        objectName: "mixerSection"
                        Layout.fillWidth: true

                        required property var model

                        title: model.name
                        tracksModel: model.tracksModel
                        toolTipText: model.tooltip
                        isMuted: model.isMuted
                        isSolo: model.isSolo

                        onMuteClicked: model.isMuted = !model.isMuted
                        onSoloClicked: model.isSolo = !model.isSolo
                    }
                }
            }
        }
    }
}
