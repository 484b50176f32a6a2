import QtQuick
import QtQuick.Layouts
import com.tallowmere.zarn_ui
import com.tallowmere.musical_ui

// One group of tracks: section mute and solo in the title bar, a header row
// and one MixerTrack per row of its tracks model, into which it writes the
// user's changes. Section and track states are independent: the section's
// buttons only report clicks to the section's user.
MixerSection {
    id: control

    property alias tracksModel: trackRepeater.model
    property int mainMargin: 7
    property alias isMuted: sectionMute.checked
    property alias isSolo: sectionSolo.checked

    signal muteClicked()
    signal soloClicked()

    titleMargin: mainMargin

    preTitleContent: RowLayout {
        width: 45
        height: parent ? parent.height : 0
        spacing: 3

        OutlineButton {
            id: sectionMute
            objectName: "sectionMute"
            Layout.alignment: Qt.AlignVCenter
            text: "M"
            controlColor: "#26a5de"
            checkedFillColor: "#26a5de"
            checkedFontColor: control.theme.default_bg_color
            toolTipText: "Mute entire group"
            onClicked: control.muteClicked()
        }
        OutlineButton {
            id: sectionSolo
            objectName: "sectionSolo"
            Layout.alignment: Qt.AlignVCenter
            text: "S"
            controlColor: "#D3AF37"
            checkedFillColor: "#D3AF37"
            checkedFontColor: control.theme.default_bg_color
            toolTipText: "Solo entire group"
            onClicked: control.soloClicked()
        }
        Item {
            Layout.preferredWidth: 5
        }
    }

    mainContent: ColumnLayout {
        anchors.left: parent ? parent.left : undefined
        anchors.right: parent ? parent.right : undefined
        anchors.top: parent ? parent.top : undefined

        Item {
            Layout.fillWidth: true
            Layout.preferredHeight: titleLayout.height + 2 * 5

            RowLayout {
                id: titleLayout
                anchors.top: parent.top
                anchors.topMargin: 5
                anchors.left: parent.left
                anchors.leftMargin: control.mainMargin
                anchors.right: parent.right
                spacing: 10

                Repeater {
                    model: ListModel {
                        id: headerModel
                        ListElement { title: "State"; preferredWidth: 45; fill: false }
                        ListElement { title: "Track Name"; preferredWidth: 100; fill: true }
                        ListElement { title: "Instrument"; preferredWidth: 100; fill: true }
                        ListElement { title: "Pan"; preferredWidth: 35; fill: false }
                        ListElement { title: "Volume"; preferredWidth: 80; fill: true }
                    }

                    Text {
                        objectName: "headerText"
                        required property string title
                        required property int preferredWidth
                        required property bool fill
                        Layout.preferredWidth: preferredWidth
                        Layout.fillWidth: fill
                        Layout.alignment: Qt.AlignVCenter
                        text: title
                        color: control.theme.default_text_header_color
                        verticalAlignment: Text.AlignVCenter
                    }
                }
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.preferredHeight: trackLayout.height + control.mainMargin

            ColumnLayout {
                id: trackLayout
                anchors.left: parent.left
                anchors.leftMargin: control.mainMargin
                anchors.right: parent.right

                Repeater {
                    id: trackRepeater

                    MixerTrack {
                        id: trackControl
                        objectName: "mixerTrack"
                        Layout.fillWidth: true

                        required property var model

                        name: model.name
                        isMuted: model.isMuted
                        isSolo: model.isSolo
                        volumeScaledDb: model.volumeScaledDb
                        pan: model.pan
                        instrumentModel: model.instrumentModel
                        enableMute: true
                        enableSolo: true
                        muteToolTip: "Mute Track"
                        soloToolTip: "Solo Track"

                        Component.onCompleted: showInstrument(model.instrument)

                        onInstrumentSet: (instrumentValue) => { model.instrument = instrumentValue }
                        onMuteClicked: model.isMuted = !trackControl.isMuted
                        onSoloClicked: model.isSolo = !trackControl.isSolo
                        onPanSet: (value) => { model.pan = value }
                        onVolumeSet: (value) => { model.volumeScaledDb = value }
                    }
                }
            }
        }
    }
}
