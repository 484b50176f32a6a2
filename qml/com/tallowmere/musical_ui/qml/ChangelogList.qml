import QtQuick
import QtQuick.Controls.Basic
import com.tallowmere.zarn_ui

// One titled list of change-log versions with the columns "Log Version" and
// "Modified". A left click makes a row current and announces it with
// listHasFocus(isLocal); the keyboard never moves the selection. The row of
// the log in use carries a "loaded" mark; a notice, when set, says in place
// of the rows why the list holds none.
Item {
    id: control

    property bool isLocal: true
    property alias model: list.model
    property alias index: list.currentIndex
    property alias title: heading.text
    property var titles: ["Log Version", "Modified"]
    property int rowHeight: 30
    property var colWidths: [list.width * 0.35, list.width * 0.65]
    property real leftSpacerWidth: 10
    // The row of the change log the player works with; -1 for none.
    property int loadedIndex: -1
    property string notice: ""

    signal listHasFocus(bool isLocal)

    function isSelected() {
        return list.currentIndex > -1
    }

    ZarnTheme { id: theme }

    Component.onCompleted: list.currentIndex = -1

    Column {
        id: top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 5
        spacing: 5

        Text {
            id: heading
            objectName: "listTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            font.pixelSize: 16
            color: "white"
        }

        Row {
            objectName: "headingRow"
            height: 20
            spacing: 1
            Item { width: control.leftSpacerWidth; height: 1 }
            Repeater {
                model: control.titles
                Text {
                    width: control.colWidths[index]
                    text: modelData
                    font.bold: true
                    font.pixelSize: 14
                    color: theme.default_text_header_color
                    elide: Text.ElideRight
                }
            }
        }
    }

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: top.bottom
        anchors.bottom: parent.bottom
        anchors.leftMargin: 5
        anchors.rightMargin: 5
        anchors.bottomMargin: 5
        anchors.topMargin: 5
        color: Qt.lighter(theme.default_bg_color, 1.25)

        Text {
            objectName: "listNotice"
            anchors.fill: parent
            anchors.margins: 10
            visible: control.notice !== ""
            text: control.notice
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: 14
            color: theme.default_text_color
        }

        ListView {
            id: list
            objectName: "logList"
            anchors.fill: parent
            clip: true
            focus: false
            keyNavigationEnabled: false
            boundsBehavior: Flickable.StopAtBounds
            currentIndex: -1
            highlightFollowsCurrentItem: false

            highlight: Rectangle {
                objectName: "selectedRow"
                width: list.width
                height: control.rowHeight
                color: theme.default_selected_color
                y: list.currentItem ? list.currentItem.y : 0
                visible: list.currentIndex > -1
                Behavior on y { SmoothedAnimation { duration: 250 } }
            }

            delegate: Item {
                id: row
                required property int index
                required property string version
                required property string modified
                width: list.width
                height: control.rowHeight

                Row {
                    anchors.fill: parent
                    Item { width: control.leftSpacerWidth; height: 1 }
                    Row {
                        width: control.colWidths[0]
                        height: parent.height
                        spacing: 6

                        Text {
                            objectName: "versionText"
                            width: Math.min(implicitWidth, parent.width - (mark.visible ? mark.width + parent.spacing : 0))
                            height: parent.height
                            verticalAlignment: Text.AlignVCenter
                            text: row.version
                            font.pixelSize: 14
                            font.bold: mark.visible
                            elide: Text.ElideRight
                            color: row.index === list.currentIndex ? "white" : theme.default_text_color
                        }
                        Text {
                            id: mark
                            objectName: "loadedMark"
                            visible: row.index === control.loadedIndex
                            height: parent.height
                            verticalAlignment: Text.AlignVCenter
                            text: "loaded"
                            font.pixelSize: 12
                            color: theme.hyperlink_text_color
                        }
                    }
                    Text {
                        objectName: "modifiedText"
                        width: control.colWidths[1] - control.leftSpacerWidth
                        height: parent.height
                        verticalAlignment: Text.AlignVCenter
                        text: row.modified
                        font.pixelSize: 14
                        elide: Text.ElideRight
                        color: row.index === list.currentIndex ? "white" : theme.default_text_color
                    }
                }

                MouseArea {
                    anchors.fill: parent
                    acceptedButtons: Qt.LeftButton
                    onClicked: {
                        list.currentIndex = row.index
                        control.listHasFocus(control.isLocal)
                    }
                }
            }

            ScrollBar.vertical: ScrollBar {
                id: scroll
                policy: ScrollBar.AsNeeded
                visible: list.contentHeight > list.height
                hoverEnabled: true
                background: Rectangle {
                    implicitWidth: 20
                    color: Qt.lighter(theme.default_bg_color, 0.7)
                }
                contentItem: Rectangle {
                    implicitWidth: 6
                    color: scroll.hovered ? theme.default_bg_color : Qt.lighter(theme.default_bg_color, 0.9)
                    BasicBevel {}
                }
            }
        }
    }
}
