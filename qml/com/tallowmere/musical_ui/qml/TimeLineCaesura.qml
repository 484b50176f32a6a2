import QtQuick

// The caesura sign at a caesura's tick; moved by dragging while editable.
Item {
    id: control

    property real viewScale: 1.0
    property int basePosition: 0
    property bool editable: false
    property bool selected: false

    signal clicked()
    signal doubleClicked()
    signal dragged(int start, int end)

    width: 11
    height: 16
    x: viewScale * basePosition
    z: x

    Image {
        x: 1
        y: 3
        width: 10
        height: 10
        source: "qrc:/images/caesura.svg"
        fillMode: Image.PreserveAspectFit
        smooth: true
    }

    MouseArea {
        id: mouseArea
        objectName: "mouseArea"
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        preventStealing: true
        drag.target: control.editable ? control : null
        drag.axis: Drag.XAxis
        // The whole travel from the press counts, the drag threshold's
        // too: the item stays under the pointer and lands where it is let go.
        drag.smoothed: false
        onClicked: control.clicked()
        onDoubleClicked: control.doubleClicked()
        onReleased: {
            if (!drag.active)
                return
            console.log("caesura control.x =", control.x)
            control.dragged(control.x / control.viewScale, (control.x + 11) / control.viewScale)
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
