import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import com.tallowmere.zarn_ui
import com.tallowmere.musical_ui

// The lower part of the "Music Edit" page: the edit bar, and under it the
// playlist, the marker list (or the mixer) and the event list with the change
// log's version. It only arranges its children and passes their requests on.
// It declares no theme of its own: it reads the `theme` of its document.
Item {
    id: panel

    property alias songListControl: songList
    property alias markerListControl: markerList
    property alias eventListControl: eventList
    property alias editBarControl: editBar
    property alias mixerControl: mixer
    property alias logVersionText: versionLabel.text
    property bool oscEnable: true
    property bool showMixer: false

    signal caesuraButtonPressed()
    signal cutButtonPressed()
    signal markerButtonPressed()
    signal skipButtonPressed()
    signal vampButtonPressed()
    signal oscButtonPressed()
    signal sfxButtonPressed()
    signal ambientButtonPressed()
    signal transposeButtonPressed()
    signal tempoButtonPressed()
    signal repeatButtonPressed()
    signal clickButtonPressed()
    signal markerSelected(int index)
    signal editSelectedMarkerItem()
    // Declared for the edit controller's connection; the event list's edit
    // requests reach it through the list's own controller.
    signal editSelectedEventItem()

    onShowMixerChanged: middleTabs.currentIndex = showMixer ? 1 : 0

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        TimeLineEditorBar {
            id: editBar
            objectName: "editBar"
            Layout.fillWidth: true
            Layout.rightMargin: 15
            Layout.preferredHeight: 56
            enableOsc: panel.oscEnable

            onCaesuraButton: panel.caesuraButtonPressed()
            onCutButton: panel.cutButtonPressed()
            onMarkerButton: panel.markerButtonPressed()
            onSkipButton: panel.skipButtonPressed()
            onVampButton: panel.vampButtonPressed()
            onOscButton: panel.oscButtonPressed()
            onSfxButton: panel.sfxButtonPressed()
            onAmbientButton: panel.ambientButtonPressed()
            onTransposeButton: panel.transposeButtonPressed()
            onTempoScaleButton: panel.tempoButtonPressed()
            onRepeatButton: panel.repeatButtonPressed()
            onClickButton: panel.clickButtonPressed()
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: theme.bevel_width

            Rectangle {
                objectName: "playlistColumn"
                Layout.preferredWidth: panel.width * 0.333333
                Layout.fillHeight: true
                Layout.leftMargin: theme.bevel_width + 1
                color: theme.default_bg_color

                BasicBevel {}

                ColumnLayout {
                    anchors.fill: parent
                    spacing: 0

                    CustomTabBar {
                        Layout.fillWidth: true
                        currentIndex: 0
                        CustomTabButton {
                            text: "Playlist"
                            source: "qrc:/images/single_note.svg"
                            toolTip.text: "List of songs"
                        }
                    }
                    SongListView {
                        id: songList
                        objectName: "songList"
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                    }
                }
            }

            Rectangle {
                objectName: "middleColumn"
                Layout.preferredWidth: panel.width * 0.333333
                Layout.fillHeight: true
                color: theme.default_bg_color

                BasicBevel {}

                ColumnLayout {
                    anchors.fill: parent
                    spacing: 0

                    CustomTabBar {
                        id: middleTabs
                        objectName: "middleTabs"
                        Layout.fillWidth: true
                        currentIndex: panel.showMixer ? 1 : 0
                        CustomTabButton {
                            objectName: "markerListTab"
                            text: "Marker List"
                            source: "qrc:/images/marker.svg"
                            toolTip.text: "Reference markers pre-set to match the score"
                            showHoverEffect: panel.showMixer
                        }
                        CustomTabButton {
                            objectName: "mixerTab"
                            text: "Mixer  "
                            source: "qrc:/images/mixer.svg"
                            toolTip.text: "Control individual parts. This feature is not available in Kestrun."
                            iconScale: 1.4
                            showHoverEffect: true
                            visible: panel.showMixer
                        }
                    }
                    StackLayout {
                        objectName: "middleStack"
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        currentIndex: middleTabs.currentIndex

                        MarkerListView {
                            id: markerList
                            objectName: "markerList"
                            onItemClicked: panel.markerSelected(markerList.currentIndex)
                            onEditSelectedItem: panel.editSelectedMarkerItem()
                        }
                        MixerView {
                            id: mixer
                            objectName: "mixer"
                        }
                    }
                }
            }

            Rectangle {
                objectName: "eventColumn"
                Layout.preferredWidth: panel.width * 0.33333
                Layout.fillHeight: true
                color: theme.default_bg_color

                ColumnLayout {
                    anchors.fill: parent
                    spacing: 0

                    Item {
                        id: eventHeader
                        Layout.fillWidth: true
                        Layout.preferredHeight: eventTabs.implicitHeight

                        CustomTabBar {
                            id: eventTabs
                            width: parent.width
                            height: parent.height
                            currentIndex: 0
                            CustomTabButton {
                                text: "Event List"
                                source: "qrc:/images/list.svg"
                                toolTip.text: "Pre-set and custom events, color-coded by type"
                            }
                        }
                        Text {
                            id: versionLabel
                            objectName: "logVersionLabel"
                            text: "Log v0.0"
                            textFormat: Text.PlainText
                            color: theme.default_text_header_color
                            font: theme.default_font
                            x: eventHeader.width - width - 20
                            y: eventHeader.height / 2 - height / 2

                            MouseArea {
                                id: versionArea
                                anchors.fill: parent
                                hoverEnabled: true
                                acceptedButtons: Qt.NoButton
                            }
                            ZarnToolTip {
                                text: "Event log version"
                                delay: 500
                                visible: versionArea.containsMouse
                            }
                        }
                    }
                    EventListView {
                        id: eventList
                        objectName: "eventList"
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        enableOsc: panel.oscEnable
                    }
                }
            }
        }
    }
}
