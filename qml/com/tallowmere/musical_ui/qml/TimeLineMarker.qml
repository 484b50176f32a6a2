import QtQuick
import com.tallowmere.zarn_ui

// A short label at a tick (markers, and the key, tempo and meter values), or
// a small diamond with the text as a tool tip where labels would collide.
// The text comes from show data: it is shown as plain text only.
Item {
    id: control

    property real viewScale: 1.0
    property int basePosition: 0
    property string labelText: "Label"
    property bool visibleLabel: true
    property int diamondSize: 8
    property int diamondHeight: Math.floor(Math.sqrt((2 * diamondSize) ^ 2))
    property color textColorDefault: "white"
    property color textColorHover: "white"
    property color backgroundColorDefault: "#404040"
    property color backgroundColorHover: "white"
    property bool editable: false
    property bool selected: false
    property bool doHighlight: true

    signal clicked()
    signal doubleClicked()
    signal dragged(int start, int end)

    function reportDrag() {
        if (control.editable)
            control.dragged(control.x / control.viewScale, (control.x + control.width) / control.viewScale)
    }

    x: viewScale * basePosition
    z: 16000
    width: metric.width + 5
    height: visibleLabel ? 20 : diamondHeight

    TextMetrics {
        id: metric
        font: mainLabel.font
        text: control.labelText
    }

    Text {
        id: mainLabel
        objectName: "mainLabel"
        y: -2
        height: control.height
        text: control.labelText + " "
        textFormat: Text.PlainText
        font.pixelSize: 10
        verticalAlignment: Text.AlignVCenter
        color: mouseTextArea.containsMouse && control.doHighlight && control.editable
               ? control.textColorHover : control.textColorDefault
        visible: control.visibleLabel

        MouseArea {
            id: mouseTextArea
            objectName: "mouseTextArea"
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: control.editable ? Qt.PointingHandCursor : Qt.ArrowCursor
            drag.target: control.editable ? control : null
            drag.axis: Drag.XAxis
            // The whole travel from the press counts, the drag threshold's
            // too: the item stays under the pointer and lands where it is let go.
            drag.smoothed: false
            onClicked: {
                if (control.editable)
                    control.clicked()
            }
            onDoubleClicked: control.doubleClicked()
            onReleased: {
                if (drag.active)
                    control.reportDrag()
            }
        }

        Rectangle {
            id: selectRectangle
            objectName: "selectRectangle"
            anchors.fill: parent
            color: "transparent"
            antialiasing: true
            radius: 3
            opacity: 0.7
            border.width: 1
            border.color: mouseTextArea.containsMouse && control.editable && !control.selected ? "gray" : "white"
            visible: (control.selected && control.visibleLabel) || (mouseTextArea.containsMouse && control.editable)
        }
    }

    // Made only while the pointer is on the diamond: a themed tool tip per
    // label would cost more than the rest of the label.
    Loader {
        id: toolTipLoader
        objectName: "toolTipLoader"
        active: diamondArea.containsMouse
        sourceComponent: ZarnToolTip {
            id: toolTip
            objectName: "toolTip"
            parent: control
            text: control.labelText
            visible: true
            y: control.y - 1.1 * height
            contentItem: Text {
                text: toolTip.text
                textFormat: Text.PlainText
                color: toolTip.zarnTheme.light_text_color
                font: toolTip.font
            }
        }
    }

    Rectangle {
        id: marker
        objectName: "marker"
        width: control.diamondSize
        height: control.diamondSize
        x: -control.diamondSize / 2
        y: mainLabel.height / 2 + control.diamondHeight / 2
        rotation: 45
        border.color: "#515151"
        color: diamondArea.containsMouse && control.doHighlight && control.editable
               ? control.backgroundColorHover : control.backgroundColorDefault
        visible: !control.visibleLabel

        MouseArea {
            id: diamondArea
            objectName: "diamondArea"
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: control.editable ? Qt.PointingHandCursor : Qt.ArrowCursor
            drag.target: control.editable ? control : null
            drag.axis: Drag.XAxis
            drag.smoothed: false
            onClicked: {
                if (control.editable)
                    control.clicked()
            }
            onReleased: {
                if (drag.active)
                    control.reportDrag()
            }
        }

        Rectangle {
            objectName: "selectRectangleForMarker"
            anchors.fill: parent
            color: "transparent"
            antialiasing: true
            radius: 1
            opacity: 0.7
            border.color: "white"
            border.width: 1
            visible: control.selected
        }
    }
}
