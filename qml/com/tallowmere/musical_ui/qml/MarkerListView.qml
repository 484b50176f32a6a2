import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import com.tallowmere.zarn_ui
import com.tallowmere.musical_ui

// The rehearsal markers of the current song: name and bar and beat location
// per row. The row of the marker the playhead passed last (`passedIndex`) is
// tinted, the selected row highlighted. A click selects (and through the
// panel seeks), a double click asks for the marker's edit tool.
Item {
    id: control

    property alias model: listView.model
    property alias currentIndex: listView.currentIndex
    property int passedIndex: -1
    property int marker_loc_col_width: 100
    readonly property int itemRowHeight: 25
    readonly property int headerRowHeight: 35
    // The Location column as it is drawn: `marker_loc_col_width`, or wider
    // where large fonts need it. A row starts 10 px in and runs under the
    // scroll bar, so its widest bar|beat text, a figure's gap and that hidden
    // part must fit, and the heading must fit its cell.
    readonly property int locationColumnWidth: Math.max(
        marker_loc_col_width,
        Math.ceil(columnText.locationWidth + columnText.figureWidth)
            + 10 + listView.ScrollBar.vertical.width,
        Math.ceil(locationHeading.implicitWidth))

    signal currentItemChanged(int index)
    signal itemClicked()
    signal editSelectedItem()

    ZarnTheme { id: theme }

    ColumnTextMetrics {
        id: columnText
        font: theme.default_font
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
                anchors.leftMargin: 10
                spacing: 0

                Text {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    text: "Marker Name"
                    verticalAlignment: Text.AlignVCenter
                    color: theme.default_text_header_color
                    font: theme.default_font
                }
                Text {
                    id: locationHeading
                    Layout.preferredWidth: control.locationColumnWidth
                    Layout.fillHeight: true
                    text: "Location"
                    verticalAlignment: Text.AlignVCenter
                    clip: true
                    color: theme.default_text_header_color
                    font: theme.default_font
                }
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
                objectName: "markerList"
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
                    color: Qt.lighter(theme.default_selected_color, 1.1)
                    width: listView.currentItem ? listView.currentItem.width : 0
                    height: listView.currentItem ? listView.currentItem.height : 0
                    y: listView.currentItem ? listView.currentItem.y : 0
                    Behavior on y { SmoothedAnimation { duration: 250 } }
                }

                delegate: Item {
                    id: rowItem
                    required property int index
                    required property var model

                    x: 10
                    width: ListView.view ? ListView.view.width : 0
                    height: control.itemRowHeight

                    Rectangle {
                        id: bg
                        objectName: "passedTint"
                        anchors.fill: parent
                        color: rowItem.index === control.passedIndex && rowItem.index !== listView.currentIndex
                               ? Qt.darker(theme.default_selected_color, 1.3) : "transparent"
                    }

                    RowLayout {
                        id: row1
                        anchors.fill: parent
                        anchors.leftMargin: 10
                        spacing: 1

                        Text {
                            id: nameText
                            Layout.fillWidth: true
                            text: rowItem.model.name !== undefined ? rowItem.model.name : ""
                            textFormat: Text.PlainText
                            horizontalAlignment: Text.AlignLeft
                            color: "white"
                            font: theme.default_font
                            elide: Text.ElideRight
                            MouseArea {
                                id: maName
                                anchors.fill: parent
                                hoverEnabled: true
                                acceptedButtons: Qt.NoButton
                            }
                            ZarnToolTip {
                                text: nameText.text
                                textFormat: Text.PlainText
                                visible: maName.containsMouse && nameText.truncated
                                delay: 1000
                                timeout: 5000
                            }
                        }
                        Text {
                            id: locField
                            Layout.preferredWidth: control.locationColumnWidth
                            text: rowItem.model.location !== undefined ? rowItem.model.location : ""
                            textFormat: Text.PlainText
                            color: "white"
                            font: theme.default_font
                            maximumLineCount: 1
                            elide: Text.ElideRight
                            MouseArea {
                                id: maLocation
                                anchors.fill: parent
                                hoverEnabled: true
                                acceptedButtons: Qt.NoButton
                            }
                            ZarnToolTip {
                                text: locField.text
                                textFormat: Text.PlainText
                                visible: maLocation.containsMouse && locField.truncated
                                delay: 1000
                                timeout: 5000
                            }
                        }
                    }

                    MouseArea {
                        anchors.fill: parent
                        onClicked: {
                            listView.currentIndex = rowItem.index
                            control.itemClicked()
                            control.currentItemChanged(listView.currentIndex)
                        }
                        onDoubleClicked: control.editSelectedItem()
                    }
                }
            }
        }
    }
}
