import QtQuick

// An icon centred on an event's tick (OSC cues); reacts to the pointer only
// while editable.
Item {
    id: control

    property real viewScale: 1
    property int basePosition: 0
    property bool editable: false
    property bool selected: false
    property alias glyphPath: mainImage.source
    property bool enableOsc: true

    signal clicked()
    signal doubleClicked()
    signal dragged(int start, int end)

    width: 20
    height: 20
    x: viewScale * basePosition - width / 2
    z: 5000

    Image {
        id: mainImage
        objectName: "mainImage"
        anchors.fill: parent
        source: "qrc:/images/sfx.svg"
        fillMode: Image.PreserveAspectFit
        smooth: true
        opacity: control.enableOsc ? 1 : 0.3
    }

    MouseArea {
        id: mouseArea
        objectName: "mouseArea"
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        preventStealing: true
        enabled: control.editable
        drag.target: control
        drag.axis: Drag.XAxis
        // The whole travel from the press counts, the drag threshold's
        // too: the item stays under the pointer and lands where it is let go.
        drag.smoothed: false
        onClicked: control.clicked()
        onDoubleClicked: {
            if (control.enableOsc)
                control.doubleClicked()
        }
        onReleased: {
            if (drag.active)
                control.dragged((control.x + 10) / control.viewScale, (control.x + 20) / control.viewScale)
        }
    }

    Rectangle {
        objectName: "selectionFrame"
        anchors.fill: parent
        color: "transparent"
        antialiasing: true
        border.color: "white"
        border.width: 1
        opacity: 0.7
        radius: 3
        visible: control.selected
    }
}
