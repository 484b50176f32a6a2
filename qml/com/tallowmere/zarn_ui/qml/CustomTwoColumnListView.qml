import QtQuick
import QtQuick.Controls.Basic
import com.tallowmere.zarn_ui

// A selectable list of rows with two text columns (roles `first` and
// `second`). It holds no theme of its own: `theme` is the one of the document
// that places it. Background and focus frame cover the rows only.
ListView {
    id: listView

    property int rowHeight: 30
    property var colWidths: [width / 2, width / 2]
    property var leftSpacerWidth: 10

    clip: true
    flickableDirection: Flickable.VerticalFlick
    boundsBehavior: Flickable.StopAtBounds
    activeFocusOnTab: true
    highlightFollowsCurrentItem: true
    highlightMoveDuration: 250

    Keys.onDownPressed: (event) => {
        if (currentIndex < count - 1)
            currentIndex += 1
        event.accepted = true
    }
    Keys.onUpPressed: (event) => {
        if (currentIndex > 0)
            currentIndex -= 1
        event.accepted = true
    }

    // Both lie in the scrolling content and cover the rows.
    Rectangle {
        objectName: "rowsBackground"
        y: listView.originY
        z: -5
        width: listView.width
        height: listView.contentHeight
        color: Qt.lighter(theme.default_bg_color, 1.25)
    }
    Rectangle {
        objectName: "focusFrame"
        y: listView.originY
        width: listView.width
        height: listView.contentHeight
        color: "transparent"
        border.width: 2
        border.color: theme.default_selected_color_intense
        opacity: 0.7
        visible: listView.activeFocus
    }

    highlight: Rectangle {
        objectName: "highlight"
        width: listView.currentItem ? listView.currentItem.width : 0
        height: listView.currentItem ? listView.currentItem.height : 0
        color: theme.default_selected_color
    }

    delegate: Item {
        id: row

        readonly property bool isCurrent: ListView.isCurrentItem
        readonly property color textColor: isCurrent ? "white" : theme.default_text_color

        width: parent ? parent.width : 125
        height: listView.rowHeight

        FocusHighlight {
            anchors.fill: parent
            visible: listView.activeFocus && row.isCurrent
        }

        MouseArea {
            anchors.fill: parent
            hoverEnabled: true
            acceptedButtons: Qt.LeftButton
            onClicked: {
                listView.currentIndex = index
                listView.forceActiveFocus()
            }
        }

        Row {
            height: listView.rowHeight

            Item {
                width: listView.leftSpacerWidth
                height: 20
            }
            Text {
                objectName: "firstColumn"
                width: listView.colWidths[0]
                height: listView.rowHeight
                verticalAlignment: Text.AlignVCenter
                elide: Text.ElideRight
                font: theme.default_font
                color: row.textColor
                text: model.first
            }
            Text {
                objectName: "secondColumn"
                width: listView.colWidths[1]
                height: listView.rowHeight
                verticalAlignment: Text.AlignVCenter
                elide: Text.ElideRight
                font: theme.default_font
                color: row.textColor
                text: model.second
            }
        }
    }

    ScrollBar.vertical: CustomScrollBar {}
}
