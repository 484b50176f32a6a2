import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import com.tallowmere.zarn_ui
import com.tallowmere.musical_ui

// The playlist of the loaded show: one row per song with its number, its
// playback state icon and its name. A row click asks for the song; a click on
// the state icon asks for the next state. The view changes no state itself:
// the icon follows the model's `status`.
Item {
    id: control

    property alias model: listView.model
    property alias currentIndex: listView.currentIndex
    readonly property int status_col_size: 60
    readonly property int song_num_col_width: 45
    readonly property int itemRowHeight: 25
    readonly property int headerRowHeight: 35
    // The number and State columns as drawn: their set widths, or wider where
    // large fonts need it, so each heading stands centred with a figure's
    // width on either side and does not run into the next one; and wide
    // enough for the longest song number ("Entr'acte") with half a figure on
    // either side, so no number is cut or runs under the State icon.
    readonly property int numberColumnWidth:
        Math.max(song_num_col_width, Math.ceil(numberHeading.implicitWidth + 2 * columnText.figureWidth),
                 Math.ceil(widestSongNumber + columnText.figureWidth))
    readonly property int stateColumnWidth:
        Math.max(status_col_size, Math.ceil(stateHeader.implicitWidth + 2 * columnText.figureWidth))

    signal itemClicked(int index)
    signal attaccaStateChanged(string song_number)

    ZarnTheme { id: theme }

    ColumnTextMetrics {
        id: columnText
        font: theme.default_font
    }

    // Every song's number measured, not only the rows on screen, so the
    // column does not change width as the list scrolls.
    property real widestSongNumber: 0
    function measureSongNumbers() {
        let widest = 0
        for (let i = 0; i < songNumberWidths.count; ++i) {
            const metrics = songNumberWidths.objectAt(i)
            if (metrics) widest = Math.max(widest, metrics.advanceWidth)
        }
        widestSongNumber = widest
    }
    Instantiator {
        id: songNumberWidths
        model: listView.model
        delegate: TextMetrics {
            required property var model
            font: theme.default_font
            text: model.song_number !== undefined ? model.song_number : ""
            onAdvanceWidthChanged: Qt.callLater(control.measureSongNumbers)
        }
        onObjectAdded: Qt.callLater(control.measureSongNumbers)
        onObjectRemoved: Qt.callLater(control.measureSongNumbers)
    }

    function statusImage(status) {
        if (status === "x") return "qrc:/images/x.svg"
        if (status === "continue") return "qrc:/images/down.svg"
        return "qrc:/images/check.svg"
    }

    function statusToolTip(status) {
        if (status === "x") return "Skip song"
        if (status === "continue") return "Auto-play next song (attacca)"
        return "Play song when cued"
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: theme.bevel_width
        spacing: 0

        Rectangle {
            id: headerBar
            Layout.fillWidth: true
            Layout.preferredHeight: control.headerRowHeight
            color: theme.default_bg_color

            RowLayout {
                id: headerRow
                objectName: "headerRow"
                anchors.fill: parent
                anchors.leftMargin: 0
                spacing: 0

                Item {
                    Layout.preferredWidth: control.numberColumnWidth
                    Layout.fillHeight: true
                    Text {
                        id: numberHeading
                        anchors.centerIn: parent
                        text: "#"
                        color: theme.default_text_header_color
                        font: theme.default_font
                    }
                }
                Item {
                    Layout.preferredWidth: control.stateColumnWidth
                    Layout.fillHeight: true
                    clip: true
                    Text {
                        id: stateHeader
                        anchors.centerIn: parent
                        text: "State"
                        color: theme.default_text_header_color
                        font: theme.default_font
                        MouseArea {
                            id: stateMouseArea
                            anchors.fill: parent
                            hoverEnabled: true
                            acceptedButtons: Qt.NoButton
                        }
                        ZarnToolTip {
                            text: "Click icons below to change the playback state"
                            delay: 500
                            visible: stateMouseArea.containsMouse
                        }
                    }
                }
                Text {
                    text: "Song Name"
                    color: theme.default_text_header_color
                    font: theme.default_font
                }
                Item { Layout.fillWidth: true }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: theme.bevel_width
            color: theme.bevel_dark_color
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: theme.bevel_width
            color: theme.bevel_light_color
        }

        Flickable {
            id: flickable
            Layout.fillWidth: true
            Layout.fillHeight: true

            ListView {
                id: listView
                objectName: "songList"
                anchors.fill: parent
                clip: true
                highlightFollowsCurrentItem: false
                ScrollBar.vertical: CustomScrollBar { policy: ScrollBar.AlwaysOn }

                Rectangle {
                    anchors.fill: parent
                    z: -5
                    color: theme.default_bg_color
                }

                highlight: Rectangle {
                    color: theme.default_selected_color
                    width: listView.currentItem ? listView.currentItem.width : 0
                    height: listView.currentItem ? listView.currentItem.height : 0
                    y: listView.currentItem ? listView.currentItem.y : 0
                    Behavior on y { SmoothedAnimation { duration: 250 } }
                }

                delegate: Item {
                    id: rowItem
                    required property int index
                    required property var model
                    readonly property string songNumber: model.song_number !== undefined ? model.song_number : ""
                    readonly property var status: model.status

                    x: 0
                    width: ListView.view ? ListView.view.width : 0
                    height: control.itemRowHeight

                    MouseArea {
                        anchors.fill: parent
                        onClicked: {
                            listView.currentIndex = rowItem.index
                            console.log("index = " + rowItem.index)
                            control.itemClicked(rowItem.index)
                        }
                    }

                    RowLayout {
                        id: row1
                        anchors.fill: parent
                        anchors.leftMargin: 0
                        spacing: 0

                        Text {
                            objectName: "numberField"
                            Layout.preferredWidth: control.numberColumnWidth
                            horizontalAlignment: Text.AlignHCenter
                            text: rowItem.songNumber
                            textFormat: Text.PlainText
                            color: "white"
                            font: theme.default_font
                        }
                        Image {
                            id: statusImage
                            objectName: "statusImage"
                            property alias toolTip: toolTipControl
                            Layout.preferredWidth: control.stateColumnWidth
                            Layout.preferredHeight: 20
                            source: control.statusImage(rowItem.status)
                            sourceSize.width: 20
                            sourceSize.height: 20
                            fillMode: Image.PreserveAspectFit
                            antialiasing: true

                            MouseArea {
                                id: statusArea
                                anchors.fill: parent
                                hoverEnabled: true
                                onClicked: control.attaccaStateChanged(rowItem.songNumber)
                            }
                            ZarnToolTip {
                                id: toolTipControl
                                delay: 500
                                text: control.statusToolTip(rowItem.status)
                                visible: statusArea.containsMouse
                            }
                        }
                        Text {
                            id: nameField
                            objectName: "nameField"
                            Layout.fillWidth: true
                            Layout.rightMargin: 40
                            text: model.song_name !== undefined ? model.song_name : ""
                            textFormat: Text.PlainText
                            color: "white"
                            font: theme.default_font
                            maximumLineCount: 1
                            elide: Text.ElideRight
                        }
                    }
                }
            }
        }
    }
}
