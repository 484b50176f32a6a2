import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import com.tallowmere.zarn_ui
import com.tallowmere.musical_ui

// The edit events of the current song's change log: icon, In and Out bar and
// beat, kind and value per row, in the model's order. A click selects, a
// double click asks for the edit tool (not for an OSC cue while OSC is off).
Item {
    id: control

    property alias model: listView.model
    property alias currentIndex: listView.currentIndex
    property var headerNames: ["", "In", "Out", "Type", "Value"]
    property var headerWidths: [0.07, 0.22, 0.22, 0.19, 0.3]
    readonly property int itemRowHeight: 25
    readonly property int headerRowHeight: 35
    // The width the five columns share: the list less its scroll bar and 10.
    property int headerBarWidth: Math.trunc(listView.width - listView.ScrollBar.vertical.width - 10)
    property bool enableOsc: true

    signal currentItemChanged(int index)
    signal editSelectedItem()

    ZarnTheme { id: theme }

    readonly property var icons: ({
        "Caesura": "qrc:/images/caesura.svg",
        "Click": "qrc:/images/click_event.svg",
        "Cut": "qrc:/images/cut.svg",
        "Fermata": "qrc:/images/fermata_event.svg",
        "Skip": "qrc:/images/fermata_event.svg",
        "Repeat": "qrc:/images/repeat_event.svg",
        "Tempo": "qrc:/images/tempo_event.svg",
        "TempoScale": "qrc:/images/tempo_event.svg",
        "Vamp": "qrc:/images/vamp_event.svg",
        "Transpose": "qrc:/images/transpose_event.svg",
        "Sfx": "qrc:/images/sfx.svg",
        "Ambient Sfx": "qrc:/images/ambient_audio_event.svg",
        "OSC": "qrc:/images/lan.svg"
    })

    function getSourceImage(type) {
        return Object.prototype.hasOwnProperty.call(icons, type) ? icons[type] : ""
    }

    // A figure's width between the texts of two columns, so they read apart.
    readonly property real columnGap: columnText.figureWidth

    // Each column takes its share of the width, or what its widest text needs
    // with the gap where that is more (In and Out a bar|beat text, Type its
    // longest kind "TempoScale"); the Value column gives up what they take.
    function columnWidth(i) {
        const location = Math.ceil(columnText.locationWidth + columnGap)
        const needs = [0, location, location, Math.ceil(longestType.width + columnGap), 0]
        const shares = headerWidths.map(w => Math.floor(w * headerBarWidth))
        const widths = shares.map((share, j) => Math.max(share, needs[j]))
        const taken = widths[1] - shares[1] + widths[2] - shares[2] + widths[3] - shares[3]
        widths[4] = Math.max(0, shares[4] - taken)
        return widths[i]
    }

    ColumnTextMetrics {
        id: columnText
        font: theme.default_font
    }

    TextMetrics {
        id: longestType
        font: theme.default_font
        text: "TempoScale"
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

                Repeater {
                    model: control.headerNames
                    Item {
                        required property int index
                        required property string modelData
                        objectName: "header" + index
                        Layout.preferredWidth: control.columnWidth(index)
                        Layout.fillHeight: true
                        Text {
                            anchors.fill: parent
                            text: parent.modelData
                            horizontalAlignment: Text.AlignLeft
                            verticalAlignment: Text.AlignVCenter
                            color: theme.default_text_header_color
                            font: theme.default_font
                        }
                    }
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
                objectName: "eventList"
                anchors.fill: parent
                clip: true
                highlightFollowsCurrentItem: false
                ScrollBar.vertical: CustomScrollBar { policy: ScrollBar.AlwaysOn }

                onCurrentIndexChanged: control.currentItemChanged(listView.currentIndex)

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
                    readonly property string type: model.type !== undefined ? model.type : ""

                    x: 10
                    width: ListView.view ? ListView.view.width : 0
                    height: control.itemRowHeight

                    RowLayout {
                        id: row1
                        anchors.fill: parent
                        anchors.leftMargin: 0
                        spacing: 0

                        Item {
                            objectName: "iconCell"
                            Layout.preferredWidth: control.columnWidth(0)
                            Layout.preferredHeight: firstText.height
                            Layout.alignment: Qt.AlignVCenter
                            Image {
                                objectName: "icon"
                                anchors.centerIn: parent
                                height: firstText.height
                                source: control.getSourceImage(rowItem.type)
                                fillMode: Image.PreserveAspectFit
                                smooth: true
                            }
                        }
                        Text {
                            id: firstText
                            objectName: "inText"
                            Layout.preferredWidth: control.columnWidth(1)
                            Layout.alignment: Qt.AlignVCenter
                            text: rowItem.model.inbeat !== undefined ? rowItem.model.inbeat : ""
                            textFormat: Text.PlainText
                            color: "white"
                            font: theme.default_font
                            elide: Text.ElideRight
                            wrapMode: Text.NoWrap
                        }
                        Text {
                            objectName: "outText"
                            Layout.preferredWidth: control.columnWidth(2)
                            Layout.alignment: Qt.AlignVCenter
                            text: rowItem.model.out !== undefined ? rowItem.model.out : ""
                            textFormat: Text.PlainText
                            color: "white"
                            font: theme.default_font
                            elide: Text.ElideRight
                            wrapMode: Text.NoWrap
                        }
                        Text {
                            objectName: "typeText"
                            Layout.preferredWidth: control.columnWidth(3)
                            Layout.alignment: Qt.AlignVCenter
                            text: rowItem.type
                            textFormat: Text.PlainText
                            color: "white"
                            font: theme.default_font
                            elide: Text.ElideRight
                            wrapMode: Text.NoWrap
                        }
                        Text {
                            objectName: "valueText"
                            Layout.preferredWidth: control.columnWidth(4)
                            Layout.alignment: Qt.AlignVCenter
                            text: rowItem.model.count !== undefined ? rowItem.model.count : ""
                            textFormat: Text.PlainText
                            color: "white"
                            font: theme.default_font
                            elide: Text.ElideRight
                            wrapMode: Text.NoWrap
                        }
                        Item { Layout.fillWidth: true }
                    }

                    MouseArea {
                        anchors.fill: parent
                        onClicked: {
                            listView.currentIndex = rowItem.index
                            control.currentItemChanged(rowItem.index)
                        }
                        onDoubleClicked: {
                            if (rowItem.type !== "OSC" || control.enableOsc) control.editSelectedItem()
                        }
                    }
                }
            }
        }
    }
}
