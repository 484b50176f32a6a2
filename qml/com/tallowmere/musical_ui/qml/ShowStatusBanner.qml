import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import com.tallowmere.zarn_ui
import com.tallowmere.musical_ui

// The strip that tells the operator where the music stands: album art, song
// title and flow control, measure and beat, the song's values, the output
// level and the MIDI and OSC activity lamps. It shows what it is given and
// computes nothing but display forms.
Item {
    id: control

    property color labelColor: "#959595"
    property color backgroundColor: "#191919"
    property color valueColor: "white"
    property color defaultNotificationColor: theme.off_indicator_color
    property color highlightedNotificationColor: theme.on_indicator_color
    property int labelFontSize: 12
    property int bigLabelFontSize: 32
    property string songTitle: ""
    property string measure: "0000"
    property string beat: "00"
    property alias key: keyValue.valueText
    property alias transpose: transposeValue.valueText
    property alias tempo: tempoValue.valueText
    property alias tempoScale: tempoScaleValue.valueText
    property alias meter: meterValue.valueText
    property alias flowControlLabel: flowControl.labelText
    property alias flowControlValue: flowControl.valueText
    property color flowControlBackgroundColor: "#333"
    property alias volumeLevelPercent: volumeIndicator.value
    property alias act: actValue.text
    property alias scene: sceneValue.text
    property alias albumArtImageControl: albumArtImage
    property alias showAlbumArtImage: albumArtImage.visible
    // The width the cells need (with the album art while it shows): the
    // window keeps at least this much for the banner, so cells never slide
    // under the corner logo.
    readonly property real cellsWidth: mainRow.implicitWidth

    // The title paragraph: its first line starts past the caption, the
    // second runs under it. The title is show data, so it is escaped: markup
    // in a title is shown as written and can never fetch anything.
    readonly property string songParagraph: "<p style=\"text-indent:" + (songLabel.width + 5) + "px;\">"
                                            + escapeMarkup(songTitle) + "</p>"

    signal barBeatClicked()

    implicitWidth: 608
    implicitHeight: 75

    ZarnTheme { id: theme }

    function zeroFill(number, width) {
        const text = String(number)
        const missing = width - text.length
        if (missing <= 0)
            return text
        return "0".repeat(missing + (text.indexOf(".") >= 0 ? 1 : 0)) + text
    }

    function escapeMarkup(text) {
        return String(text).replace(/&/g, "&amp;").replace(/</g, "&lt;")
                           .replace(/>/g, "&gt;").replace(/"/g, "&quot;")
    }

    function highlightMidiNotice() {
        midiNotice.color = highlightedNotificationColor
        revertColorTimer.restart()
    }

    function highlightOscNotice() {
        oscNotice.color = highlightedNotificationColor
        revertOscColorTimer.restart()
    }

    function highlightOscOutgoingNotice() {
        oscNotice.color = "#FFD700"
        revertOscColorTimer.restart()
    }

    Timer {
        id: revertColorTimer
        objectName: "revertColorTimer"
        interval: 500
        repeat: false
        onTriggered: midiNotice.color = control.defaultNotificationColor
    }

    Timer {
        id: revertOscColorTimer
        objectName: "revertOscColorTimer"
        interval: 500
        repeat: false
        onTriggered: oscNotice.color = control.defaultNotificationColor
    }

    RowLayout {
        id: mainRow
        anchors.fill: parent
        spacing: 0

        Item { Layout.fillWidth: true }

        Image {
            id: albumArtImage
            objectName: "albumArtImage"
            visible: false
            smooth: true
            mipmap: true
            Layout.preferredWidth: 75
            Layout.preferredHeight: 75
            Layout.rightMargin: 10
            Layout.alignment: Qt.AlignVCenter
        }

        Rectangle {
            id: songCell
            objectName: "songCell"
            Layout.preferredWidth: 175
            Layout.fillHeight: true
            color: control.backgroundColor
            BasicBevel {}

            ColumnLayout {
                anchors.fill: parent
                anchors.leftMargin: 24
                anchors.rightMargin: 10
                spacing: 5

                Item { Layout.fillHeight: true }

                Item {
                    id: songGroup
                    objectName: "songGroup"
                    Layout.fillWidth: true
                    Layout.preferredHeight: 2 * songLabel.implicitHeight

                    Text {
                        id: songLabel
                        objectName: "songLabel"
                        text: qsTr("Song:")
                        color: control.labelColor
                        font.pixelSize: control.labelFontSize
                    }

                    Text {
                        id: songValue
                        objectName: "songValue"
                        anchors.fill: parent
                        anchors.rightMargin: 5
                        textFormat: Text.RichText
                        text: control.songParagraph
                        color: "white"
                        font.pixelSize: control.labelFontSize
                        wrapMode: Text.WordWrap
                        verticalAlignment: Text.AlignTop
                        elide: Text.ElideRight
                        clip: true

                        // Rich text reports no truncation: the title is cut
                        // when its paragraph needs more than the two lines.
                        readonly property bool cutOff: contentHeight > height + 1
                    }

                    MouseArea {
                        id: maSong
                        objectName: "maSong"
                        anchors.fill: songValue
                        hoverEnabled: true
                        acceptedButtons: Qt.NoButton
                        ToolTip.visible: containsMouse && songValue.cutOff
                        ToolTip.text: songValue.text
                        ToolTip.delay: 1000
                        ToolTip.timeout: 5000
                    }
                }

                ShowBannerValue {
                    id: flowControl
                    objectName: "flowControl"
                    spaceAroundText: 2
                    backgroundColor: control.flowControlBackgroundColor
                    barBackgroundOpacity: 0.7
                    labelColor: "white"
                    Layout.alignment: Qt.AlignLeft
                }

                Item {
                    id: actGroup
                    visible: false
                    Layout.fillWidth: true
                    Layout.preferredHeight: actLabel.implicitHeight
                    Text {
                        id: actLabel
                        text: qsTr("Act:")
                        color: control.labelColor
                        font.pixelSize: control.labelFontSize
                    }
                    Text {
                        id: actValue
                        anchors.left: actLabel.right
                        anchors.right: parent.right
                        anchors.leftMargin: 5
                        anchors.rightMargin: 5
                        text: qsTr("TBD")
                        color: "white"
                        font.pixelSize: control.labelFontSize
                        elide: Text.ElideRight
                    }
                }

                Item {
                    id: sceneGroup
                    visible: false
                    Layout.fillWidth: true
                    Layout.preferredHeight: actLabel.implicitHeight
                    Text {
                        id: sceneLabel
                        text: qsTr("Scene:")
                        color: control.labelColor
                        font.pixelSize: control.labelFontSize
                    }
                    Text {
                        id: sceneValue
                        anchors.left: sceneLabel.right
                        anchors.right: parent.right
                        anchors.leftMargin: 5
                        anchors.rightMargin: 5
                        text: qsTr("TBD")
                        color: "white"
                        font.pixelSize: control.labelFontSize
                        elide: Text.ElideRight
                        verticalAlignment: Text.AlignTop
                        clip: true
                        MouseArea {
                            id: ma
                            anchors.fill: parent
                            hoverEnabled: true
                            acceptedButtons: Qt.NoButton
                            ToolTip.visible: containsMouse && sceneValue.truncated
                            ToolTip.text: sceneValue.text
                            ToolTip.delay: 1000
                            ToolTip.timeout: 5000
                        }
                    }
                }

                Item { Layout.fillHeight: true }
            }
        }

        Rectangle {
            id: positionCell
            objectName: "positionCell"
            Layout.preferredWidth: 175
            Layout.fillHeight: true
            color: control.backgroundColor
            BasicBevel {}

            TextMetrics {
                id: textMetrics
                font: measureValue.font
                text: "0000"
            }
            TextMetrics {
                id: textMetrics2
                font: measureValue.font
                text: "00"
            }

            GridLayout {
                anchors.centerIn: parent
                columns: 3
                rowSpacing: 0

                Text {
                    id: measureValue
                    objectName: "measureValue"
                    text: control.zeroFill(control.measure, 4)
                    color: control.valueColor
                    font.pixelSize: control.bigLabelFontSize
                    horizontalAlignment: Text.AlignHCenter
                    Layout.fillWidth: true
                    Layout.preferredWidth: textMetrics.width
                    MouseArea {
                        anchors.fill: parent
                        acceptedButtons: Qt.LeftButton
                        onClicked: control.barBeatClicked()
                    }
                }
                Text {
                    objectName: "separator"
                    text: "|"
                    color: control.labelColor
                    font.pixelSize: control.bigLabelFontSize - 10
                    horizontalAlignment: Text.AlignHCenter
                    Layout.fillWidth: true
                    Layout.topMargin: -5
                    Layout.alignment: Qt.AlignVCenter
                }
                Text {
                    id: beatValue
                    objectName: "beatValue"
                    text: control.zeroFill(control.beat, 2)
                    color: control.valueColor
                    font.pixelSize: control.bigLabelFontSize
                    horizontalAlignment: Text.AlignHCenter
                    Layout.preferredWidth: textMetrics2.width
                    MouseArea {
                        anchors.fill: parent
                        acceptedButtons: Qt.LeftButton
                        onClicked: control.barBeatClicked()
                    }
                }

                Text {
                    objectName: "measureCaption"
                    text: "Measure"
                    color: control.labelColor
                    font.pixelSize: control.labelFontSize
                    font.family: "Helvetica Neue"
                    horizontalAlignment: Text.AlignHCenter
                    Layout.fillWidth: true
                }
                Text {
                    text: ""
                    font.pixelSize: control.labelFontSize
                }
                Text {
                    objectName: "beatCaption"
                    text: "Beat"
                    color: control.labelColor
                    font.pixelSize: control.labelFontSize
                    font.family: "Helvetica Neue"
                    horizontalAlignment: Text.AlignHCenter
                    Layout.fillWidth: true
                }
            }
        }

        Rectangle {
            id: valuesCell
            objectName: "valuesCell"
            Layout.preferredWidth: 280
            Layout.fillHeight: true
            color: control.backgroundColor
            BasicBevel {}

            GridLayout {
                anchors.fill: parent
                anchors.leftMargin: 24
                anchors.rightMargin: 24
                anchors.topMargin: 10
                anchors.bottomMargin: 10
                columns: 2
                rows: 3
                columnSpacing: 25
                rowSpacing: 5

                ShowBannerValue {
                    id: keyValue
                    objectName: "keyValue"
                    labelText: "Key:"
                    valueText: "TBD"
                    Layout.preferredWidth: 100
                }
                ShowBannerValue {
                    id: transposeValue
                    objectName: "transposeValue"
                    labelText: "Transpose:"
                    valueText: "TBD"
                }
                ShowBannerValue {
                    id: tempoValue
                    objectName: "tempoValue"
                    labelText: "Tempo:"
                    valueText: "TBD"
                }
                ShowBannerValue {
                    id: tempoScaleValue
                    objectName: "tempoScaleValue"
                    labelText: "Tempo Scale:"
                    valueText: "TBD"
                    Layout.preferredWidth: 100
                }
                ShowBannerValue {
                    id: meterValue
                    objectName: "meterValue"
                    labelText: "Meter:"
                    valueText: "TBD"
                }
                VolumeIndicatorSegmented {
                    id: volumeIndicator
                    objectName: "volumeIndicator"
                    segments: 10
                    value: 1
                    Layout.fillWidth: true
                    Layout.preferredHeight: transposeValue.implicitHeight
                }
            }
        }

        Rectangle {
            id: noticeCell
            objectName: "noticeCell"
            Layout.preferredWidth: 33
            Layout.fillHeight: true
            color: control.backgroundColor
            BasicBevel {}

            ColumnLayout {
                anchors.fill: parent
                anchors.topMargin: 10

                Text {
                    id: midiNotice
                    objectName: "midiNotice"
                    text: "MIDI"
                    font.pixelSize: 8
                    color: control.defaultNotificationColor
                    horizontalAlignment: Text.AlignHCenter
                    Layout.fillWidth: true
                }
                Text {
                    id: oscNotice
                    objectName: "oscNotice"
                    text: "OSC"
                    font.pixelSize: 8
                    color: control.defaultNotificationColor
                    horizontalAlignment: Text.AlignHCenter
                    Layout.fillWidth: true
                }
                Item { Layout.fillHeight: true }
            }
        }

        Item { Layout.fillWidth: true }
    }
}
